#pragma once

#include <memory>

#include "src/instrument/buffers_sound.h"

// The search tones that the instrument plays through its speaker while the
// receiver listens for them in the demodulated sound: five tones of 3072
// samples at 22050 samples per second, 1200 to 2000 Hz in steps of 200 Hz,
// each faded in and out over 256 samples.
inline constexpr int kSearchToneCount = 5;
inline constexpr int kSearchToneSamples = 3072;
inline constexpr double kFirstSearchToneHz = 1200.0;
inline constexpr double kSearchToneStepHz = 200.0;
inline constexpr int kSearchToneFadeSamples = 256;

// The frequency of tone k (0 to 4).
constexpr double SearchToneHz(int k) { return kFirstSearchToneHz + kSearchToneStepHz * k; }

// The five tones one after the other (15360 samples, 120 blocks of 128), the
// last sample at silence, in the byte order of the instrument's sound memory.
std::unique_ptr<SoundBufferBase> MakeSearchToneSequence();

// Builds the sequence and stores it in sound bank 0 from block 0, under
// DeviceLock, for a worker that plays it while it listens; false when the
// transfer failed.
bool StoreSearchTones();
