#pragma once

class StdDisplay;

// Copies the display settings of the INI file into a screen's display, as
// every screen does when it builds its displays: grid colour, transparence
// and line width (the size x 0.1), text colour, the unit on the axis texts
// (which are made again) and the background colour. Nothing without Ini.
void CopyIniDisplaySettings(StdDisplay& display);
