/*
 * Draws and styles the small control frames: a background picture with a lighter rounded ring,
 * their font, their colours, centred captions and two component types. Colours are 0x00BBGGRR
 * integers turned into Qt colours by the platform's BGR helpers. FramePicture hands its Qt mouse
 * events to optional callbacks, and CreateViewButton makes a bold Arial button panel.
 */
#include "src/spectrum/control_frame_look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "platform/ui/bgr_color.h"
#include "platform/ui/form_fonts.h"

namespace spectrum {
namespace {

// The class library's default form font; the forms give only sizes.
const char* const kFrameFontFamily = "MS Sans Serif";

// A rounded rectangle from (left, top) to (right, bottom), right and bottom
// excluded, with 8 x 8 corners, filled with `bgr`.
void FillRoundRect(QPainter& painter, int left, int top, int right, int bottom, std::int32_t bgr) {
  // An empty or inverted rectangle draws nothing, so frames narrower than 16 pixels get no inner
  // fill. Radius 4 gives the 8 x 8 corners, and width = right - left excludes right.
  if (right <= left || bottom <= top) return;
  painter.setBrush(platform::QColorFromBgr(bgr));
  painter.drawRoundedRect(QRect(left, top, right - left, bottom - top), 4, 4);
}

}  // namespace

QImage MakeFrameBackground(QSize size) {
  // A zero or negative size still gives a 1 x 1 picture to paint on.
  QImage picture(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  picture.fill(platform::QColorFromBgr(kFrameBackgroundColor));
  QPainter painter(&picture);
  // With no pen only the brush fills, so the rectangles get no outline.
  painter.setPen(Qt::NoPen);
  const int width = size.width();
  const int height = size.height();
  // The ring is the outer shape in the ring colour, and the inner shape covers all but a 4-pixel
  // band. A 393 x 93 picture gets (4,4)-(389,89), then (8,8)-(385,85).
  FillRoundRect(painter, 4, 4, width - 4, height - 4, kFrameRingColor);
  FillRoundRect(painter, 8, 8, width - 8, height - 8, kFrameBackgroundColor);
  return picture;
}

QFont ControlFrameFont(int pixels, bool bold) {
  QFont font = platform::FormFont(kFrameFontFamily, pixels);
  font.setBold(bold);
  return font;
}

void PrepareControlFrame(QWidget& frame, int width, int height) {
  frame.setFixedSize(width, height);
  SetFrameColors(frame, kFrameBackgroundColor, kButtonTextColor);
}

void SetFrameColors(QWidget& widget, std::int32_t background, std::int32_t text) {
  platform::SetBgrColors(widget, background, text);
}

void SetFrameTextColor(QWidget& widget, std::int32_t text) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, platform::QColorFromBgr(text));
  widget.setPalette(palette);
}

QLabel* CreateFrameCaption(QWidget* parent, const char* name, const QRect& place, int pixels) {
  auto* caption = new QLabel(parent);
  caption->setObjectName(name);
  caption->setGeometry(place);
  caption->setAlignment(Qt::AlignCenter);
  caption->setFont(ControlFrameFont(pixels));
  SetFrameTextColor(*caption, kButtonTextColor);
  return caption;
}

QString FrameText(const std::string& text) { return QString::fromStdString(text); }

FramePicture::FramePicture(QWidget* parent, const char* name) : QLabel(parent) { setObjectName(name); }

void FramePicture::SetPicture(const QImage& picture) { setPixmap(QPixmap::fromImage(picture)); }

// With the callback unset the event is dropped, and the QLabel handler is not called.
void FramePicture::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(*event);
}

void FramePicture::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(*event);
}

void FramePicture::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(*event);
}

FrameButtonPanel::FrameButtonPanel(QWidget* parent, const QString& caption)
    : platform::PanelButton(parent, caption, kButtonTextColor) {}

FrameButtonPanel* CreateViewButton(QWidget* parent, const QString& caption, const QRect& place, int pixels) {
  auto* button = new FrameButtonPanel(parent, caption);
  button->setGeometry(place);
  // The pixel size is in pixels, not points, as the frames' fonts are.
  QFont font("Arial");
  font.setPixelSize(pixels);
  font.setBold(true);
  button->setFont(font);
  return button;
}

}  // namespace spectrum
