/*
 * Translates Qt's mouse buttons and modifier flags into the form world's button codes and
 * shift-state bits declared in the header.
 */
#include "platform/ui/mouse_state.h"

namespace platform {

// Any button other than right or middle, NoButton and extra buttons included, maps to left (0).
int ToMouseButtonCode(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton: return kRightButton;
    case Qt::MiddleButton: return kMiddleButton;
    default: return kLeftButton;
  }
}

// Each flag ORs in its own bit: for example, Shift held with the left and right buttons down gives
// 1 | 8 | 16 = 25.
int ToShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick) {
  int state = 0;
  if (modifiers & Qt::ShiftModifier) state |= kShiftKey;
  if (modifiers & Qt::AltModifier) state |= kAltKey;
  if (modifiers & Qt::ControlModifier) state |= kCtrlKey;
  if (buttons & Qt::LeftButton) state |= kLeftDown;
  if (buttons & Qt::RightButton) state |= kRightDown;
  if (buttons & Qt::MiddleButton) state |= kMiddleDown;
  if (doubleClick) state |= kDoubleClick;
  return state;
}

}  // namespace platform
