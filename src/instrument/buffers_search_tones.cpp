#include "src/instrument/buffers_search_tones.h"

#include <mutex>

#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"

// Tone 0 is written straight into the sequence. Each later tone is built in the scratch buffer and
// appended, giving 5 x 3072 = 15360 samples. Because CreateSinus2205 overwrites every sample of
// the scratch buffer, nothing from the previous tone remains.
std::unique_ptr<SoundBufferBase> MakeSearchToneSequence() {
  auto sequence = std::make_unique<SoundBufferBase>(kSearchToneSamples);
  SoundBufferBase tone(kSearchToneSamples);
  for (int k = 0; k < kSearchToneCount; ++k) {
    SoundBufferBase& target = k == 0 ? *sequence : tone;
    target.CreateSinus2205(SearchToneHz(k));
    target.RampUp(kSearchToneFadeSamples);
    target.RampDown(kSearchToneFadeSamples);
    if (k > 0) sequence->Add(&tone);
  }
  // The last sample is set to silence before the byte swap, so the silence value is swapped along
  // with everything else.
  sequence->EndAtCentre();
  sequence->ExchangeBytes();
  return sequence;
}

bool StoreSearchTones() {
  const std::unique_ptr<SoundBufferBase> tones = MakeSearchToneSequence();
  // The sequence is built before the lock is taken, so DeviceLock is held only for the transfer.
  std::lock_guard lock(*DeviceLock);
  return Hardware->StoreSound(tones.get(), 0, 0);
}
