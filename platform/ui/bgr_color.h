#pragma once

#include <QColor>

class QWidget;

#include <cstdint>

namespace platform {

// The form world's colours are integers 0x00BBGGRR. These two convert at the
// boundary to Qt; system colours (0x800000nn) must be resolved to a plain
// colour before (ColorToRGB in system_colors.h), the top byte is ignored here.
QColor QColorFromBgr(std::int32_t bgr);
std::int32_t BgrFromQColor(const QColor& color);

// Fills `widget` with `background` (it paints its background from now on) and
// writes its texts in `text`.
void SetBgrColors(QWidget& widget, std::int32_t background, std::int32_t text);

}  // namespace platform
