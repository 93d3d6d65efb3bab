/*
 * Registers Qt substitutions for Windows family names and builds fonts sized in pixels.
 */
#include "platform/ui/fonts.h"

namespace platform {

void InstallFontSubstitutions() {
  QFont::insertSubstitution("Verdana", "DejaVu Sans");
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
  QFont::insertSubstitution("Consolas", "DejaVu Sans Mono");
}

QFont PixelFont(const QString& family, int pixelHeight, bool bold) {
  QFont font(family);
  // A pixel size, not points, so the height does not follow the screen's DPI.
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

}  // namespace platform
