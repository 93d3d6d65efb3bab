#pragma once

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// Asks the user for a colour, opening on `initial` (0x00BBGGRR); gives the
// chosen colour, or nothing when the user cancels.
using ColorPicker = std::function<std::optional<std::int32_t>(std::int32_t initial, QWidget* parent)>;

// Replaces the on-screen dialog (for tests that must not block on it); the
// picker runs on the main thread. Null restores the dialog.
void SetColorPicker(ColorPicker picker);

// A colour dialog as a form holds one: it opens on `Color` and keeps the
// colour the user chose there, so it opens on its last answer next time.
class ColorDialog {
 public:
  // True with `Color` set to the choice; false on cancel, `Color` unchanged.
  bool Execute(QWidget* parent = nullptr);

  std::int32_t Color = 0;
};

}  // namespace platform
