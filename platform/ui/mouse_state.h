#pragma once

#include <Qt>

namespace platform {

// Mouse buttons as the form world numbers them: 0 left, 1 right, 2 middle.
enum MouseButtonCode { kLeftButton = 0, kRightButton = 1, kMiddleButton = 2 };

// Shift state bits: Shift 1, Alt 2, Ctrl 4, left 8, right 16, middle 32,
// double click 64.
enum ShiftBits {
  kShiftKey = 1,
  kAltKey = 2,
  kCtrlKey = 4,
  kLeftDown = 8,
  kRightDown = 16,
  kMiddleDown = 32,
  kDoubleClick = 64,
};

int ToMouseButtonCode(Qt::MouseButton button);
int ToShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick = false);

}  // namespace platform
