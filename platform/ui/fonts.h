#pragma once

#include <QFont>
#include <QString>

namespace platform {

// Maps the Windows font names the forms ask for to the installed free
// fonts: Verdana -> DejaVu Sans, Arial and "MS Sans Serif" -> Liberation
// Sans, Consolas -> DejaVu Sans Mono. Call once after the application exists.
void InstallFontSubstitutions();

// A font of the given family and height in pixels, as the form layouts give it.
QFont PixelFont(const QString& family, int pixelHeight, bool bold = false);

}  // namespace platform
