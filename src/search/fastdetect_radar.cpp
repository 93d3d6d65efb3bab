#include "src/search/fastdetect_radar.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstring>

#include "platform/gfx/matrix.h"
#include "src/display/directxbase.h"
#include "src/display/directxbase_textures.h"
#include "src/display/display_text.h"
#include "src/display/imagebase.h"

RadarMotion RadarState;

namespace {

using platform::gfx::Matrix;
using platform::gfx::Scaling;
using platform::gfx::Translation;

constexpr double kPi = std::numbers::pi;
constexpr int kPicture = 1024;
constexpr int kMaskPicture = 2048;
constexpr int kPointPicture = 128;
constexpr double kCentre = 511.0;
constexpr TColor kGridColor = 0x67BEFE;
constexpr TColor kBeamColor = 0x008000;
constexpr TColor kRingColor = 0x0000FF;
constexpr TColor kPointColor = 0x00FF00;
constexpr std::uint8_t kGridAlpha = 160;
constexpr int kFanLines = 640;
constexpr double kBlipStartScale = 0.2;
constexpr double kBlipGrowth = 1.04;
constexpr double kBlipLargestScale = 1.5;
constexpr double kBlipFade = 5.0;
constexpr int kAlphaKeep = 32;  // ring picture: greys above become opaque
constexpr TColor kNearBlack = 0x010101;

QImage FilledPicture(int size, TColor background) {
  QImage picture(size, size, QImage::Format_RGB32);
  picture.fill(ToQColor(background));
  return picture;
}

QPointF OnCircle(double angle, double radius) {
  return {kCentre - std::cos(angle) * radius, kCentre - std::sin(angle) * radius};
}

// Scaling (s x 0.75, s) about the origin, then a move to (x, y).
Matrix Placed(double scale, double x, double y) {
  const auto s = static_cast<float>(scale);
  return Scaling(s * 0.75f, s, 1.0f) * Translation(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

// Where the mask lies: its transparent disc exactly over the radar circle.
Matrix MaskPlace() {
  const double s = FastDetectRadar::kScale;
  return Placed(s, FastDetectRadar::kCentreX - s * 512 * 0.75, FastDetectRadar::kCentreY - s * 512);
}

// The pixels of a 32-bit picture as Argb words (what a bitmap file of it
// would give the texture loader: opaque).
std::vector<platform::gfx::Argb> ArgbPixels(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  std::vector<platform::gfx::Argb> pixels(static_cast<size_t>(rgb.width()) * rgb.height());
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * rgb.width(), rgb.constScanLine(y),
                static_cast<size_t>(rgb.width()) * 4);
  return pixels;
}

// The pixels of an RGBA image (bytes red, green, blue, alpha) as Argb words.
std::vector<platform::gfx::Argb> ArgbPixels(const ZImage& rgba) {
  std::vector<platform::gfx::Argb> pixels(static_cast<size_t>(rgba.width) * rgba.height);
  for (int y = 0; y < rgba.height; ++y) {
    const std::uint8_t* row = rgba.data + static_cast<size_t>(rgba.stride) * y;
    platform::gfx::Argb* out = pixels.data() + static_cast<size_t>(y) * rgba.width;
    for (int x = 0; x < rgba.width; ++x, row += 4) out[x] = platform::gfx::MakeArgb(row[3], row[0], row[1], row[2]);
  }
  return pixels;
}

}  // namespace

void RadarMotion::Trigger(double bearing, double beamSteps) {
  if (bearing <= BeamAngle && BeamAngle < bearing + kPi / beamSteps) {
    BlipActive = true;
    BlipScale = kBlipStartScale;
    BlipAlpha = 255.0;
  }
}

void RadarMotion::Advance(double beamSteps) {
  BeamAngle += kPi / beamSteps;
  if (BeamAngle > 2 * kPi) BeamAngle = 0.0;
  BlipScale *= kBlipGrowth;
  if (BlipScale > kBlipLargestScale) {
    BlipScale = kBlipStartScale;
    BlipActive = false;
  }
  BlipAlpha = std::max(BlipAlpha - kBlipFade, 0.0);
}

FastDetectRadar::FastDetectRadar(ZXBase* base, TColor background, const std::string& meshFolder)
    : background_(background), meshFolder_(meshFolder) {
  if (base == nullptr || !base->Device) return;
  CreateGridSprite(*base);
  CreateBeamSprite(*base);
  CreateSignalSprite(*base);
  CreateMaskSprite(*base);
  CreatePointSprite(*base);
  if (!Beam || !SignalRing || !Mask || !Point) {
    Grid.reset();
    return;
  }
  const platform::gfx::Vec3 centre{static_cast<float>(kCentre), static_cast<float>(kCentre), 0};
  maskSolid_ = maskPatches_->SolidBoxes(MaskPlace(), centre, {0, 0, 0});
}

FastDetectRadar::~FastDetectRadar() = default;

std::unique_ptr<ZSprite> FastDetectRadar::SpriteOf(ZXBase& base, std::vector<platform::gfx::Argb>& pixels, int size,
                                                   std::uint8_t alpha, Patches* patches) {
  auto sprite = std::make_unique<ZSprite>(base.Device.get());
  if (!sprite->LoadTextureFromPixels(pixels, size, size, false)) return nullptr;
  sprite->SetColor(0xFFFFFF, alpha);
  if (patches != nullptr) *patches = std::make_unique<platform::gfx::SpritePatches>(pixels.data(), size, size);
  return sprite;
}

std::unique_ptr<ZSprite> FastDetectRadar::LoadPicture(ZXBase& base, ZImage& picture, const std::string& name,
                                                      Patches* patches) {
  picture.SavePNG(meshFolder_ + name, true);
  std::vector<platform::gfx::Argb> pixels = ArgbPixels(picture);
  return SpriteOf(base, pixels, picture.width, 255, patches);
}

void FastDetectRadar::CreateGridSprite(ZXBase& base) {
  QImage picture = FilledPicture(kPicture, background_);
  {
    QPainter painter(&picture);
    painter.setPen(QPen(ToQColor(kGridColor), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(0, 0, 1022, 1022));
    for (double radius : {491.0, 408.0, 323.0, 240.0, 220.0, 147.0, 74.0})
      painter.drawEllipse(QPointF(kCentre, kCentre), radius, radius);
    for (int i = 0; i < 8; ++i) painter.drawLine(OnCircle(i * kPi / 4, 74), OnCircle(i * kPi / 4, 511));
    for (int j = 0; j < 64; ++j) {
      painter.drawLine(OnCircle(j * kPi / 32, 491), OnCircle(j * kPi / 32, 511));
      painter.drawLine(OnCircle(j * kPi / 32, 240), OnCircle(j * kPi / 32, 220));
    }
  }
  std::vector<platform::gfx::Argb> pixels = ArgbPixels(picture);
  Grid = SpriteOf(base, pixels, kPicture, kGridAlpha, nullptr);
}

void FastDetectRadar::CreateBeamSprite(ZXBase& base) {
  QImage disc = FilledPicture(kPicture, background_);
  {
    QPainter painter(&disc);
    painter.setPen(ToQColor(kBeamColor));
    painter.setBrush(ToQColor(kBeamColor));
    painter.drawEllipse(QRectF(0, 0, 1023, 1023));
  }
  QImage fan = FilledPicture(kPicture, 0);
  {
    QPainter painter(&fan);
    for (int i = 0; i < kFanLines; ++i) {
      const int g = std::min(static_cast<int>(i * 0.25), 255);
      painter.setPen(QPen(QColor(g, g, g), 3));
      painter.drawLine(OnCircle(i * kPi / 320, 511), QPointF(kCentre, kCentre));
    }
  }
  ZImage picture(disc, {});
  ZImage alpha(fan, {});
  if (!picture.ToRGBA(255, {}) || !alpha.ToGray({}) || !picture.SetChannel(alpha, 3)) return;
  Beam = LoadPicture(base, picture, "radartmp.png", nullptr);
}

void FastDetectRadar::CreateSignalSprite(ZXBase& base) {
  QImage rings = FilledPicture(kPicture, background_);
  {
    QPainter painter(&rings);
    painter.setPen(QPen(ToQColor(kRingColor), 12));
    painter.setBrush(ToQColor(background_));
    for (int inset : {51, 251, 411}) painter.drawEllipse(QRectF(inset, inset, 1022 - 2 * inset, 1022 - 2 * inset));
  }
  ZImage picture(rings, {});
  std::unique_ptr<ZImage> alpha = picture.ToGray_C({});
  if (!alpha) return;
  for (int y = 0; y < alpha->height; ++y) {
    std::uint8_t* row = alpha->data + static_cast<size_t>(alpha->stride) * y;
    for (int x = 0; x < alpha->width; ++x)
      if (row[x] > kAlphaKeep) row[x] = 255;
  }
  if (!picture.ToRGBA(255, {}) || !picture.SetChannel(*alpha, 3)) return;
  SignalRing = LoadPicture(base, picture, "signaltmp.png", &ringPatches_);
}

void FastDetectRadar::CreateMaskSprite(ZXBase& base) {
  // Textures load with opaque black as their transparent colour; the mask
  // must stay opaque on a black background too, so it is a hair lighter.
  const TColor cover = background_ == 0 ? kNearBlack : background_;
  Mask = DiscSprite(base, {kMaskPicture, cover, 255, 511, 0}, "masktmp.png", &maskPatches_);
}

void FastDetectRadar::CreatePointSprite(ZXBase& base) {
  Point = DiscSprite(base, {kPointPicture, kPointColor, 0, 20, 255}, "pointtmp.png", nullptr);
}

std::unique_ptr<ZSprite> FastDetectRadar::DiscSprite(ZXBase& base, const DiscPicture& disc, const std::string& name,
                                                     Patches* patches) {
  ZImage picture(disc.size, disc.size, 4, ZImageType::Bits8);
  picture.FillRect({0, 0, disc.size, disc.size}, disc.color);
  auto alpha = std::make_unique<ZImage>(disc.size, disc.size, 1, ZImageType::Bits8);
  alpha->FillRect({0, 0, disc.size, disc.size}, disc.alpha * 0x010101);
  const int centre = disc.size / 2 - 1;
  alpha->DrawEllipse(QPoint(centre, centre), disc.radius, disc.radius, disc.discAlpha * 0x010101, true);
  if (!picture.SetChannel(*alpha, 3)) return nullptr;
  return LoadPicture(base, picture, name, patches);
}

void FastDetectRadar::DrawPatched(ZSprite& sprite, const platform::gfx::SpritePatches& patches,
                                  const platform::gfx::Matrix& transform, const std::vector<platform::gfx::Box>& covered) {
  sprite.Transform = transform;
  patches.Draw(*sprite.Device, *sprite.Texture, transform, sprite.Center, sprite.Position, sprite.Color, covered);
}

void FastDetectRadar::Render(bool alarm) {
  if (!Grid) return;
  RadarMotion& motion = RadarState;
  const double s = kScale;
  for (ZSprite* sprite : {Grid.get(), Beam.get(), SignalRing.get(), Mask.get()}) {
    sprite->Center = {static_cast<float>(kCentre), static_cast<float>(kCentre), 0};
    sprite->Position = {0, 0, 0};
  }
  Point->Center = {63, 63, 0};
  Point->Position = {0, 0, 0};

  Grid->DrawTransformed(Placed(s, kCentreX, kCentreY));
  Beam->DrawTransformed(platform::gfx::RotationZ(static_cast<float>(motion.BeamAngle + kPi)) *
                        Placed(s, kCentreX, kCentreY));
  motion.Trigger(BlipBearing, BeamSteps);
  if (motion.BlipActive && alarm) {
    const double dx = std::cos(BlipBearing) * kBlipRadius * s * 0.75;
    const double dy = std::sin(BlipBearing) * kBlipRadius * s;
    Point->SetColor(0xFFFFFF, static_cast<std::uint8_t>(motion.BlipAlpha));
    Point->DrawTransformed(Placed(s, kCentreX + dx, kCentreY + dy));
    // What the mask covers with its opaque colour need not be drawn.
    DrawPatched(*SignalRing, *ringPatches_, Placed(s * motion.BlipScale, kCentreX + dx, kCentreY + dy), maskSolid_);
  }
  motion.Advance(BeamSteps);
  DrawPatched(*Mask, *maskPatches_, MaskPlace());
}
