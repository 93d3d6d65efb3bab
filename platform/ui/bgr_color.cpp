/*
 * Converts 0x00BBGGRR integers to and from QColor by byte shifts, and applies such colours to a
 * widget's palette.
 */
#include "platform/ui/bgr_color.h"

#include <QPalette>
#include <QWidget>

namespace platform {

QColor QColorFromBgr(std::int32_t bgr) {
  // Unsigned, so the shifts see the raw bits: 0x0080FF20 gives red 0x20, green 0xFF, blue 0x80.
  const auto value = static_cast<std::uint32_t>(bgr);
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

std::int32_t BgrFromQColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  // Alpha is dropped, so the top byte of the result is always zero.
  return static_cast<std::int32_t>(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}

void SetBgrColors(QWidget& widget, std::int32_t background, std::int32_t text) {
  QPalette palette = widget.palette();
  // Window and Base are both set, so frames and input fields alike take the background; auto fill
  // makes the widget paint it.
  palette.setColor(QPalette::Window, QColorFromBgr(background));
  palette.setColor(QPalette::Base, QColorFromBgr(background));
  palette.setColor(QPalette::WindowText, QColorFromBgr(text));
  palette.setColor(QPalette::Text, QColorFromBgr(text));
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

}  // namespace platform
