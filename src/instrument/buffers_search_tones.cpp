#include "src/instrument/buffers_search_tones.h"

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
  sequence->EndAtCentre();
  sequence->ExchangeBytes();
  return sequence;
}
