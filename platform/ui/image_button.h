#pragma once

#include <QLabel>

#include <functional>

namespace platform {

// An image component that acts as a button: it shows a picture and runs
// its click handler when the left button is pressed and released over it.
// A disabled or hidden button raises no click.
class ImageButton : public QLabel {
 public:
  using ClickHandler = std::function<void(ImageButton& sender)>;

  explicit ImageButton(QWidget* parent = nullptr);

  void SetOnClick(ClickHandler handler) { onClick_ = std::move(handler); }
  // Copies the picture in; null clears it.
  void SetPicture(const QImage* picture);
  // Runs the click handler as a click would (for keyboard and tests).
  void Click();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ClickHandler onClick_;
  bool pressed_ = false;
};

}  // namespace platform
