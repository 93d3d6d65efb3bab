#pragma once

class StdDisplay;

// Copies the INI file's display settings into a display, in the screens'
// order: grid colour, grid transparence, grid size x 0.1 as the line width,
// text colour, the units flag (then the axis texts anew), background
// colour. Nothing while the INI service does not exist.
void ApplyIniDisplaySettings(StdDisplay& display);
