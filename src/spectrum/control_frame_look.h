#pragma once

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/panel_button.h"

class QMouseEvent;

// The look that the small control frames share: their colours, the grey
// ring of their background picture, their fonts and their two kinds of
// component, the picture and the button panel. Colours are 0x00BBGGRR.
namespace spectrum {

inline constexpr std::int32_t kFrameBackgroundColor = 0x606060;
inline constexpr std::int32_t kFrameRingColor = 0x808080;
inline constexpr std::int32_t kButtonColor = 0x573523;
inline constexpr std::int32_t kButtonTextColor = 0xC8D0D4;
inline constexpr std::int32_t kButtonPressedColor = 0x24160E;
inline constexpr std::int32_t kEditColor = 0x747474;

// A picture of `size` filled with the background colour, with a 4-pixel
// grey rounded ring from (4, 4) to (width - 4, height - 4), 8 x 8 corners.
QImage MakeFrameBackground(QSize size);

// The frames' font with a cell of `pixels` pixels.
QFont ControlFrameFont(int pixels, bool bold = false);

// Gives a control frame its fixed size, its background and text colours.
void PrepareControlFrame(QWidget& frame, int width, int height);

// Fills `widget` with `background` and writes its texts in `text`.
void SetFrameColors(QWidget& widget, std::int32_t background, std::int32_t text);

// Writes the texts of a transparent component (a label) in `text`.
void SetFrameTextColor(QWidget& widget, std::int32_t text);

// A caption of `pixels` pixels in the button text colour on a transparent
// background, centred in its place.
QLabel* CreateFrameCaption(QWidget* parent, const char* name, const QRect& place, int pixels);

// A text of the skin object for a label.
QString FrameText(const std::string& text);

// A picture component: shows an image (stretched or at its own size) and
// reports the mouse. A press captures the mouse, so moves and the release
// arrive here even outside the picture.
class FramePicture : public QLabel {
 public:
  FramePicture(QWidget* parent, const char* name);

  void SetPicture(const QImage& picture);

  std::function<void(QMouseEvent&)> OnMouseDown;
  std::function<void(QMouseEvent&)> OnMouseUp;
  std::function<void(QMouseEvent&)> OnMouseMove;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

// A button made of a panel in the frames' look (platform::PanelButton with
// the button text colour).
class FrameButtonPanel : public platform::PanelButton {
 public:
  FrameButtonPanel(QWidget* parent, const QString& caption);
};

// A button panel of a view's own control strip: bold Arial of `pixels`.
FrameButtonPanel* CreateViewButton(QWidget* parent, const QString& caption, const QRect& place, int pixels);

}  // namespace spectrum
