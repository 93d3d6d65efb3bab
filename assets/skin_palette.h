#pragma once

#include <QColor>

// The colours of one skin. Skin 1 is blue-grey with a cyan accent, skin 2
// dark green with an amber accent.
struct SkinPalette {
  QColor base;       // darkest background
  QColor surface;    // panel surface
  QColor faceTop;    // button face, top of its gradient
  QColor faceBottom; // button face, bottom of its gradient
  QColor edge;       // thin borders
  QColor accent;     // highlights of the active state and the lines
};

// The palette of skin 1 or 2; any other number gets skin 1's.
SkinPalette PaletteOfSkin(int skin);

// The skins the build ships.
inline constexpr int kShippedSkins[] = {1, 2};
