#pragma once

#include <QImage>

// The pictures of the measurement displays: white shapes on transparent
// ground, tinted and faded by the display when drawn.

// Display symbol 1 to 7 (100 x 128), flashed on a display after an action:
// 1 narrow mode entered, 2 wide mode entered, 3 centred on a peak,
// 4 window moved up, 5 window moved down, 6 jumped to the next peak above,
// 7 jumped to the next peak below.
inline constexpr int kDisplaySymbolCount = 7;
inline constexpr QSize kDisplaySymbolSize{100, 128};
QImage MakeDisplaySymbol(int symbol);

// The marker cursor (32 x 32), drawn centred on the marked point: a pointer
// whose tip is the centre.
inline constexpr QSize kCursorSize{32, 32};
QImage MakeCursor();
