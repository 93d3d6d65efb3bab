#pragma once

#include <QImage>

#include "assets/skin_palette.h"

// The pictures of one skin. Captions and symbols are drawn onto them by the
// program, so the faces leave room: the main-button symbol sits at (16, 8),
// its caption at the bottom; the frame-button caption is centred.

inline constexpr int kMainButtonSize = 80;
inline constexpr int kPanelCount = 7;
inline constexpr QSize kFrameButtonSize{140, 40};

// Main button face, normal or active (lit in the accent colour).
QImage MakeMainButton(const SkinPalette& palette, bool active);

// Panel k = 1 to 7 at the size it has in a 1024 x 768 window: 1 left edge,
// 2 title bar, 3 control strip and screen background, 4 status line,
// 5 main-button bar, 6 version corner with the product mark, 7 menu column.
QImage MakePanel(const SkinPalette& palette, int panel);

// The frame-button face (the program darkens a copy for the selected state).
QImage MakeFrameButton(const SkinPalette& palette);
