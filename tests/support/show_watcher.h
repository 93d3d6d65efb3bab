#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace testsupport {

// Watches a window for being shown.
class ShowWatcher : public QObject {
 public:
  explicit ShowWatcher(QWidget& widget) { widget.installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) shown = true;
    return false;
  }
  bool shown = false;
};

}  // namespace testsupport
