#pragma once

#include <cstdint>
#include <string>

#include "src/instrument/inout_filterrecord.h"

class IOControl;

// The IF filter potentiometers: six quad potentiometers on the serial line
// in two sets (set 0: chips 1, 0, 2; set 1: chips 4, 3, 5 as first, second
// and third chip), set 0 for the sweep module and set 1 for the audio
// module. Each operation returns false at the first failed write.

// Channels 1 to 3 of the set's third chip to 0, then type 0, 1 or 2 sets
// channel 1, 2 or 3 to 255; other types stop after the clearing.
bool ApplyFilterPreset(IOControl& instrument, int type, int set);
// The nine values: first group to channels 0 to 3 of the first chip, second
// group to those of the second chip, the ninth to channel 0 of the third.
// No record: success without writes.
bool WriteFilterSettings(IOControl& instrument, int set, const FilterSettings* settings);
// Mode 0 and 1: presets 0 or 1 for both sets; modes 2 to 4: preset 2 for
// both sets, then PIC filter slots (0, 3), (1, 4) or (2, 5) to set 0 and
// set 1. Other modes do nothing.
bool LoadFilterSettings(IOControl& instrument, int mode);

