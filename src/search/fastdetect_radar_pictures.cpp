/*
 * Builds the radar's pictures as square Argb pixel arrays. Filled makes a one-colour array. Canvas
 * lets a QPainter draw straight into that array. Disc writes a filled circle row by row without a
 * painter. Grid, Beam and SignalRing paint on 1024 pixels about the point (511, 511); Beam and
 * SignalRing then rewrite each pixel's alpha byte, either from a second grey picture or from the
 * pixel's own grey. Mask and Point only set a disc's alpha against its surroundings.
 */
#include "src/search/fastdetect_radar_pictures.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/image/drawing.h"
#include "src/display/display_text.h"

namespace radarpictures {
namespace {

using platform::gfx::Argb;

constexpr double kPi = std::numbers::pi;
constexpr double kCentre = 511.0;
constexpr TColor kGridColor = 0x67BEFE;
constexpr TColor kBeamColor = 0x008000;
constexpr TColor kRingColor = 0x0000FF;
constexpr TColor kPointColor = 0x00FF00;
constexpr int kFanLines = 640;
constexpr int kAlphaKeep = 32;  // ring picture: greys above become opaque
constexpr int kMaskRadius = 511;
constexpr int kPointRadius = 20;
constexpr Argb kColorBits = 0x00FFFFFFu;

// The colour's red, green and blue with `alpha`.
Argb ArgbOf(TColor color, int alpha) {
  const auto c = static_cast<Argb>(ColorToRGB(color));  // red in the lowest byte
  // ColorToRGB's byte order is the reverse of Argb's, so red, green and blue are taken from the
  // low, middle and high bytes and handed over in that order.
  return platform::gfx::MakeArgb(static_cast<std::uint8_t>(alpha), c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The luminance a grey copy of the pixel gives.
int Grey(Argb pixel) {
  const int r = static_cast<int>((pixel >> 16) & 0xFF), g = static_cast<int>((pixel >> 8) & 0xFF);
  const int b = static_cast<int>(pixel & 0xFF);
  // The weights are in thousandths, and 500 is added so the division rounds to nearest: pure red
  // (r 255) gives (76245 + 500) / 1000 = 76.
  return (r * 299 + g * 587 + b * 114 + 500) / 1000;
}

// A square picture of one colour (opaque unless `alpha` says otherwise),
// to be painted on through Canvas.
Picture Filled(int size, TColor color, int alpha = 255) {
  return {size, std::vector<Argb>(static_cast<size_t>(size) * size, ArgbOf(color, alpha))};
}

// The picture's pixels as a painter's 32-bit canvas: painting changes them.
QImage Canvas(Picture& picture) {
  // The QImage wraps the vector's memory without copying, at 4 bytes a pixel, so the picture must
  // not be resized or freed while the canvas or a painter on it lives.
  return QImage(reinterpret_cast<uchar*>(picture.pixels.data()), picture.size, picture.size, picture.size * 4,
                QImage::Format_RGB32);
}

QPointF OnCircle(double angle, double radius) {
  // Angle 0 points left of the centre and pi / 2 straight up, so growing angles turn clockwise on
  // screen.
  return {kCentre - std::cos(angle) * radius, kCentre - std::sin(angle) * radius};
}

// `color` with `alpha` everywhere, but `discAlpha` on the disc of `radius`
// about the middle.
Picture Disc(int size, TColor color, int alpha, int radius, int discAlpha) {
  Picture picture = Filled(size, color, alpha);
  const Argb inside = ArgbOf(color, discAlpha);
  // The middle is one pixel up and left of half the size: 1023 for the 2048 mask and 63 for the
  // 128 point, matching kCentre's 511 for 1024.
  const int centre = size / 2 - 1;
  platform::image::FilledEllipseRows(centre, centre, radius, radius, [&](int y, int x0, int x1) {
    // Rows and spans outside the picture are clipped; x1 is inclusive, hence the + 1 on the end of
    // the fill.
    if (y < 0 || y >= size) return;
    Argb* row = picture.pixels.data() + static_cast<size_t>(y) * size;
    std::fill(row + std::max(x0, 0), row + std::min(x1 + 1, size), inside);
  });
  return picture;
}

}  // namespace

Picture Grid(TColor background) {
  Picture picture = Filled(kPicture, background);
  QImage canvas = Canvas(picture);
  QPainter painter(&canvas);
  painter.setPen(QPen(ToQColor(kGridColor), 3));
  painter.setBrush(Qt::NoBrush);
  // The bounding rectangle 0 to 1022 gives the outer circle of radius 511 about (511, 511).
  painter.drawEllipse(QRectF(0, 0, 1022, 1022));
  for (double radius : {491.0, 408.0, 323.0, 240.0, 220.0, 147.0, 74.0})
    painter.drawEllipse(QPointF(kCentre, kCentre), radius, radius);
  // Eight spokes every 45 degrees run from the 74 ring out to the edge; the 64 ticks below, every
  // 5.625 degrees, fill the bands 491 to 511 and 220 to 240.
  for (int i = 0; i < 8; ++i) painter.drawLine(OnCircle(i * kPi / 4, 74), OnCircle(i * kPi / 4, 511));
  for (int j = 0; j < 64; ++j) {
    painter.drawLine(OnCircle(j * kPi / 32, 491), OnCircle(j * kPi / 32, 511));
    painter.drawLine(OnCircle(j * kPi / 32, 240), OnCircle(j * kPi / 32, 220));
  }
  return picture;
}

Picture Beam(TColor background) {
  Picture picture = Filled(kPicture, background);
  {
    QImage canvas = Canvas(picture);
    QPainter painter(&canvas);
    painter.setPen(ToQColor(kBeamColor));
    painter.setBrush(ToQColor(kBeamColor));
    painter.drawEllipse(QRectF(0, 0, 1023, 1023));
  }
  // The fan in greys on black: its grey is the picture's opacity.
  Picture fan = Filled(kPicture, 0);
  {
    QImage canvas = Canvas(fan);
    QPainter painter(&canvas);
    for (int i = 0; i < kFanLines; ++i) {
      // Line i gets grey i / 4 truncated, so the fan rises from 0 at angle 0 to 159 at the last
      // line; the 640 lines in steps of pi / 320 cover the whole circle, later lines overwriting
      // earlier ones near the centre.
      const int g = std::min(static_cast<int>(i * 0.25), 255);
      painter.setPen(QPen(QColor(g, g, g), 3));
      painter.drawLine(OnCircle(i * kPi / 320, 511), QPointF(kCentre, kCentre));
    }
  }
  // The fan's blue byte, equal to its grey, becomes each pixel's alpha while the colour bits stay;
  // where no line passed the fan is black, so alpha there is 0.
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = ((fan.pixels[i] & 0xFF) << 24) | (picture.pixels[i] & kColorBits);
  return picture;
}

Picture SignalRing(TColor background) {
  Picture picture = Filled(kPicture, background);
  {
    QImage canvas = Canvas(picture);
    QPainter painter(&canvas);
    painter.setPen(QPen(ToQColor(kRingColor), 12));
    painter.setBrush(ToQColor(background));
    // Insets 51, 251 and 411 give rings of radius 460, 260 and 100 about (511, 511); each fills
    // its inside with the background, so drawing the outermost first keeps the inner fills from
    // covering the rings already drawn.
    for (int inset : {51, 251, 411}) painter.drawEllipse(QRectF(inset, inset, 1022 - 2 * inset, 1022 - 2 * inset));
  }
  for (Argb& pixel : picture.pixels) {
    const int grey = Grey(pixel);
    // A grey of 33 or more makes the pixel opaque, and below that the grey itself is the alpha: a
    // red ring pixel has grey 76 and stays opaque, while a black background turns fully clear.
    pixel = (Argb(grey > kAlphaKeep ? 255 : grey) << 24) | (pixel & kColorBits);
  }
  return picture;
}

Picture Mask(TColor cover) { return Disc(kMaskPicture, cover, 255, kMaskRadius, 0); }

Picture Point() { return Disc(kPointPicture, kPointColor, 0, kPointRadius, 255); }

}  // namespace radarpictures
