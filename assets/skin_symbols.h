#pragma once

#include <QImage>

// The symbols of the skin folder, the same for every skin: 0 to 8 the icons
// of main buttons 1 to 9 (analyzer, auto, locate, VLF, video, fingerprint,
// project, settings, help), 9 play, 10 stop, 11 the up and 12 the down
// arrow of the up/down buttons. Light shapes with a soft shadow on a
// transparent 48 x 48 picture.
inline constexpr int kSkinSymbolCount = 13;
inline constexpr int kSkinSymbolSize = 48;

QImage MakeSkinSymbol(int symbol);
