/*
 * Copies the Ini service's display settings into a StdDisplay when Ini exists, setting ShowUnit
 * before GenerateText so the regenerated axis texts use it.
 */
#include "src/display/display_ini_settings.h"

#include "src/display/display_std.h"
#include "src/services/iniservice.h"

void CopyIniDisplaySettings(StdDisplay& display) {
  if (!Ini) return;
  display.GridColor = Ini->GetGridColor();
  display.GridAlpha = static_cast<std::uint8_t>(Ini->GetGridTransparence());
  display.LineWidth = static_cast<float>(Ini->GetGridSize() * 0.1);
  display.TextColor = Ini->GetDisplayTextColor();
  display.ShowUnit = Ini->GetDisplayDims();
  display.GenerateText();
  display.BackgroundColor = Ini->GetDisplayBgColor();
}
