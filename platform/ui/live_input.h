#pragma once

#include <QObject>

#include <initializer_list>
#include <vector>

#include "platform/core/main_thread.h"

class QWidget;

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
// input for a modal window (a message box opened during the run, which the
// user must be able to answer) reaches it too. All other input (mouse,
// wheel, keys, shortcuts) is dropped; a dropped release leaves the button
// that took its press released, without its click. A window's close
// request is not dropped: it reaches the window, whose close handling
// decides (the main window defers its close while an instrument sequence
// runs).
//
// Nothing is kept for after the run. Input already waiting when it begins
// (held back by an earlier turn of the queue) came after the input that
// started the run, and is judged in the same way. When it ends, the input
// that has reached the program by then (given while an instrument call held
// the main thread, say) is judged before it goes: end it while the run's
// controls still show the run, and bring them back without letting
// messages run in between.
//
// Hold one only while the run's controls show the run's state (disabled,
// hidden, refusing). Main thread only.
class LiveInput : public QObject {
 public:
  LiveInput(std::initializer_list<const QObject*> live);
  ~LiveInput() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // True when `target` is one of the live objects or lies inside one, or
  // inside a modal window.
  bool IsLive(const QObject* target) const;
  // The object an input event is for: the receiver, or for a wheel turn
  // that reaches its window first, the widget under the mouse.
  static const QObject* TargetOf(QObject* watched, const QEvent& event);
  // After a press that `widget` took, whose release is dropped.
  static void ReleaseWithoutClick(QWidget& widget);

  std::vector<const QObject*> live_;
  InputAsItArrives delivered_;
  // Exceptions in flight when the run began: more at its end means it is
  // being unwound, and no input is handled then.
  int unwinding_;
};

}  // namespace platform
