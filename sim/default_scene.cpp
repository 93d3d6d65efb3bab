/*
 * Holds the built-in scene as INI text that Device::DefaultScene parses at startup and on
 * SimReset.
 */
#include "default_scene.h"

namespace sim {

// Sets realtime timing and a set of transmitter sections, each with a frequency, a level and a
// kind. Some sections add a harmonic or per-input levels, on/off times with a repeat, burst period
// and duty for the digital ones, or a vlf flag. The [probe] section takes its source from the
// transmitter section named hidden. The timing line can be overridden by the timing environment
// variable in Device::ApplyEnvironment.
const char kDefaultSceneText[] = R"INI(
[scene]
timing = realtime

; A room bug on the 433 MHz band, heard again on its 2nd harmonic.
[transmitter bug433]
frequency = 433.92 MHz
level = 34 dB
kind = bug
harmonic = -11 dB

; Two bugs 200 MHz apart.
[transmitter bug1200]
frequency = 1200 MHz
level = 26 dB
kind = bug
input2 = -1 dB
input3 = -12 dB

[transmitter bug1400]
frequency = 1400 MHz
level = 24 dB
kind = bug
input2 = -9 dB
input3 = -2 dB

; A broadcaster with programme sound.
[transmitter radio]
frequency = 98.5 MHz
level = 38 dB
kind = broadcast

; Handsets that start talking a few seconds in and call again and again.
[transmitter gsm900]
frequency = 897.4 MHz
level = 30 dB
kind = digital
start = 4 s
stop = 24 s
repeat = 40 s
burst_period = 4.615 ms
duty = 0.125

[transmitter gsm1800]
frequency = 1747.8 MHz
level = 27 dB
kind = digital
start = 6 s
stop = 20 s
repeat = 45 s
burst_period = 4.615 ms
duty = 0.125

[transmitter umts]
frequency = 1950 MHz
level = 25 dB
kind = digital
start = 8 s
stop = 30 s
repeat = 50 s
burst_period = 10 ms
duty = 0.6

; A DECT base station.
[transmitter dect]
frequency = 1888.704 MHz
level = 28 dB
kind = digital
burst_period = 10 ms
duty = 0.08

; A video sender above 5 GHz.
[transmitter video5800]
frequency = 5800 MHz
level = 22 dB
kind = carrier

; A bug on the VLF section (mains line or telephone wire).
[transmitter vlfbug]
frequency = 1.25 MHz
level = 30 dB
kind = bug
vlf = 1

; A hidden bug that the sonar probe approaches and leaves again.
[transmitter hidden]
frequency = 2420 MHz
level = 30 dB
kind = bug

[probe]
source = hidden
period = 20 s
far = -30 dB
)INI";

}  // namespace sim
