/*
 * Builds fonts for form layouts. Each builder first makes sure the Windows family names map to
 * installed fonts, registered once per process.
 */
#include "platform/ui/form_fonts.h"

#include <QFontMetrics>

#include <algorithm>
#include <mutex>

namespace platform {

void InstallFontSubstitutes() {
  static std::once_flag installed;
  // call_once makes repeated or concurrent calls register the substitutions a single time.
  std::call_once(installed, [] {
    QFont::insertSubstitution("Verdana", "DejaVu Sans");
    QFont::insertSubstitution("Arial", "Liberation Sans");
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
    QFont::insertSubstitution("Consolas", "DejaVu Sans Mono");
  });
}

QFont FormFont(const QString& family, int cellHeight) {
  InstallFontSubstitutes();
  QFont font(family);
  font.setPixelSize(cellHeight);
  // The pixel size is the em; the cell is taller by the font's leading.
  const int cell = QFontMetrics(font).height();
  // Shrinks the em in proportion: a cellHeight of 16 whose cell measures 19 gives 16*16/19 = 13
  // pixels, never below 1.
  if (cell > cellHeight) font.setPixelSize(std::max(1, cellHeight * cellHeight / cell));
  return font;
}

QFont PixelFont(const QString& family, int pixelHeight, bool bold) {
  InstallFontSubstitutes();
  QFont font(family);
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

}  // namespace platform
