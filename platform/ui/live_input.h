#pragma once

#include <QObject>

#include <initializer_list>
#include <vector>

#include "platform/core/main_thread.h"

namespace platform {

// User input during a long run of the main thread that lets messages run
// (the self-check, the filter adjustment: many seconds).
//
// ProcessMessages holds input back until the handler that started a
// sequence has returned, which suits the short sequences (a volume ramp, a
// screen's Enter or Leave): the clicks run after them, the last one wins.
// Held through a long run, they would run after it onto a screen that has
// changed since. While a LiveInput lives, input is delivered as it arrives
// and judged against the screen as it stands then: input for the run's own
// `live` objects (and what lies inside them) reaches them, where a disabled
// or hidden control takes none and a handler refuses what the run forbids;
// all other input (mouse, wheel, keys, shortcuts) is dropped. Nothing is
// kept for after the run. A window's close request is not dropped: it
// reaches the window, whose close handling decides (the main window defers
// its close while an instrument sequence runs).
//
// Hold one only while the run's controls show the run's state (disabled,
// hidden, refusing): input that arrives before or after that is held as
// usual. Main thread only.
class LiveInput : public QObject {
 public:
  LiveInput(std::initializer_list<const QObject*> live);
  ~LiveInput() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // True when `target` is one of the live objects or lies inside one.
  bool IsLive(const QObject* target) const;
  // The object an input event is for: the receiver, or for a wheel turn
  // that reaches its window first, the widget under the mouse.
  static const QObject* TargetOf(QObject* watched, const QEvent& event);

  std::vector<const QObject*> live_;
  InputAsItArrives delivered_;
};

}  // namespace platform
