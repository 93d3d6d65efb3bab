/*
 * Stores the default spectrum and VLF tuning values, in Hz.
 */
#include "src/instrument/inout_iosettings.h"

IOSettings* Tuning = nullptr;

void IOSettings::SetDefaults() {
  CenterFrequency = 500000000;
  Span = 1000000000;
  VlfCenterFrequency = 2500000;
  VlfSpan = 5000000;
}
