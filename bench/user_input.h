#pragma once
// Mouse and wheel input as the window system hands it to the program's
// widgets: each call delivers one event at once, so that the handler it
// starts runs inside the call.

#include <Qt>

class QPoint;
class QWidget;

namespace benchsupport {

// The left button pressed, then let go, over the middle of `widget`.
void PressLeft(QWidget& widget);
void ReleaseLeft(QWidget& widget);
// A button pressed or let go at `at` in `widget`'s own coordinates.
void PressAt(QWidget& widget, Qt::MouseButton button, const QPoint& at);
void ReleaseAt(QWidget& widget, Qt::MouseButton button, const QPoint& at);
// The mouse moved to `at` with the left button held.
void MoveHeld(QWidget& widget, const QPoint& at);
// One wheel notch (120 away from the user, -120 towards) over the middle
// of `over`, as the top-level window receives it.
void TurnWheel(QWidget& over, int angle);

}  // namespace benchsupport
