#pragma once

#include <QLabel>

#include <cstdint>
#include <functional>

namespace platform {

// The forms' owner-drawn button: a panel with a centred caption, in its
// normal colour, and in the pressed colour while the mouse is down on it.
// Which mouse button was used is not examined. Colours are 0x00BBGGRR.
class PanelButton : public QLabel {
 public:
  static constexpr std::int32_t kNormalColor = 0x573523;
  static constexpr std::int32_t kPressedColor = 0x24160E;

  PanelButton(QWidget* parent, const QString& caption, std::int32_t textColor);

  void SetPressed(bool pressed);
  // After a press on it whose release it will not get: shown released, as
  // the release would leave it, and OnMouseUp does not run.
  void CancelPress();
  // Any background colour, as a switch that is on shows it.
  void SetColor(std::int32_t bgr);
  // The caption's colour, as a switch that is on blinks it.
  void SetTextColor(std::int32_t bgr);

  std::function<void()> OnMouseDown;
  std::function<void()> OnMouseUp;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::int32_t color_ = kNormalColor;
  std::int32_t textColor_;
  bool held_ = false;  // pressed by the mouse, not yet released
};

}  // namespace platform
