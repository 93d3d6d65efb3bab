#pragma once

#include <QFont>
#include <QString>

namespace platform {

// Makes the form world's font names find the fonts this system has:
// Verdana -> DejaVu Sans, Arial and "MS Sans Serif" -> Liberation Sans,
// Consolas -> DejaVu Sans Mono. Safe to call more than once.
void InstallFontSubstitutes();

// A font of the given family whose cell (ascent plus descent) is
// `cellHeight` pixels, as the forms' positive font heights mean; installs
// the substitutes first.
QFont FormFont(const QString& family, int cellHeight);

// A font of the given family whose em is `pixelHeight` pixels (the forms'
// negative font heights).
QFont PixelFont(const QString& family, int pixelHeight, bool bold = false);

}  // namespace platform
