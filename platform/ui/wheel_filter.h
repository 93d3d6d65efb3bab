#pragma once

#include <QObject>

#include <functional>

namespace platform {

// Watches every mouse-wheel message of the application, before any window
// sees it, and hands each notch (delta +120 or -120, positive away from the
// user) to its handler. Fine-grained wheels are summed to whole notches.
// The message is never swallowed: it goes on to the window under the mouse.
class ApplicationWheelFilter : public QObject {
 public:
  using Handler = std::function<void(int delta)>;

  explicit ApplicationWheelFilter(Handler handler);
  ~ApplicationWheelFilter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Handler handler_;
  int pending_ = 0;
};

}  // namespace platform
