#pragma once

#include <QColor>

#include <cstdint>

namespace platform {

// The form world's colour values are 0x00BBGGRR integers; Qt wants RGB.
// System colours (0x800000nn) are resolved by the caller before this.
QColor QColorFromBgr(std::int32_t bgr);
std::int32_t BgrFromQColor(const QColor& color);

}  // namespace platform
