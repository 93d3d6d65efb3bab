#pragma once

#include <QFrame>

#include <cstdint>
#include <functional>

namespace platform {

// A panel that shows one colour and reports a left click, as the forms use
// them for colour choices: lowered bevel, filled with its colour.
class ColorPanel : public QFrame {
 public:
  explicit ColorPanel(QWidget* parent = nullptr);

  // 0x00BBGGRR; system colours must be resolved before.
  void SetColor(std::int32_t bgr);
  std::int32_t Color() const { return color_; }

  // Called for a left button released over the panel.
  std::function<void()> OnClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::int32_t color_ = 0;
  bool pressed_ = false;
};

}  // namespace platform
