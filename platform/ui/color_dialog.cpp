/*
 * Asks for a colour through a replaceable picker. Execute uses the picker stored by
 * SetColorPicker, or Qt's colour dialog when none is set, and keeps the answer in Color.
 */
#include "platform/ui/color_dialog.h"

#include <QColorDialog>

#include <utility>

#include "platform/ui/bgr_color.h"

namespace platform {
namespace {

std::optional<std::int32_t> AskWithDialog(std::int32_t initial, QWidget* parent) {
  const QColor chosen = QColorDialog::getColor(QColorFromBgr(initial), parent);
  // Qt gives an invalid colour on cancel.
  if (!chosen.isValid()) return std::nullopt;
  return BgrFromQColor(chosen);
}

ColorPicker& CurrentColorPicker() {
  // One picker for the process, created on first use; an empty function means the dialog.
  static ColorPicker picker;
  return picker;
}

}  // namespace

void SetColorPicker(ColorPicker picker) { CurrentColorPicker() = std::move(picker); }

bool ColorDialog::Execute(QWidget* parent) {
  const ColorPicker& picker = CurrentColorPicker();
  const std::optional<std::int32_t> chosen = picker ? picker(Color, parent) : AskWithDialog(Color, parent);
  if (!chosen) return false;
  Color = *chosen;
  return true;
}

}  // namespace platform
