#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

namespace testsupport {

// Watches a window for being shown; with `when`, for being shown while
// `when()` holds.
class ShowWatcher : public QObject {
 public:
  explicit ShowWatcher(QWidget& widget, std::function<bool()> when = {}) : when_(std::move(when)) {
    widget.installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show && (!when_ || when_())) shown = true;
    return false;
  }
  bool shown = false;

 private:
  std::function<bool()> when_;
};

}  // namespace testsupport
