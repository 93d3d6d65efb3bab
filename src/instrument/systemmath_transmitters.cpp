/*
 * Keeps transmitters, each owning a list of signals. A transmitter's first signal gives its base
 * frequency, and ZTransmitterList::Add creates a transmitter with exactly one signal. Lookups go
 * through ItemAt, which gives null for any index outside the vector. BaseFrequency,
 * RemoveFrequency and SortByFrequency all read signal 0.
 */
#include "src/instrument/systemmath_transmitters.h"

#include <utility>

namespace {

template <typename Items>
auto* ItemAt(const Items& items, int index) {
  // The unsigned cast turns a negative index into a huge one, so one comparison rejects both ends.
  return static_cast<std::size_t>(static_cast<unsigned>(index)) < items.size() ? items[index].get() : nullptr;
}

}  // namespace

ZTransmitter::~ZTransmitter() { Clear(); }

void ZTransmitter::AddSignal(double frequency, double tolerance) {
  auto signal = std::make_unique<ZSignal>();
  signal->Frequency = frequency;
  signal->Tolerance = tolerance;
  signals_.push_back(std::move(signal));
}

ZSignal* ZTransmitter::GetSignal(int index) const { return ItemAt(signals_, index); }

void ZTransmitter::Clear() { signals_.clear(); }

ZTransmitterList::~ZTransmitterList() { Clear(); }

void ZTransmitterList::Add(double frequency, double tolerance) {
  auto transmitter = std::make_unique<ZTransmitter>();
  transmitter->AddSignal(frequency, tolerance);
  transmitters_.push_back(std::move(transmitter));
}

ZTransmitter* ZTransmitterList::GetTransmitter(int index) const { return ItemAt(transmitters_, index); }

void ZTransmitterList::RemoveAt(int index) {
  if (ItemAt(transmitters_, index) == nullptr) return;
  transmitters_.erase(transmitters_.begin() + index);
}

void ZTransmitterList::Clear() { transmitters_.clear(); }

double ZTransmitterList::BaseFrequency(int index) const {
  const ZTransmitter* transmitter = GetTransmitter(index);
  const ZSignal* base = transmitter ? transmitter->GetSignal(0) : nullptr;
  return base ? base->Frequency : 0.0;
}

bool ZTransmitterList::RemoveFrequency(double x) {
  for (int i = 0; i < Count(); ++i) {
    const ZSignal* base = transmitters_[i]->GetSignal(0);
    // Frequencies must match exactly, and only the first matching transmitter is removed.
    if (base != nullptr && base->Frequency == x) {
      RemoveAt(i);
      return true;
    }
  }
  return false;
}

// This is a bubble sort, so transmitters with equal base frequencies keep their order. One without
// a signal counts as 0.0 and moves to the front.
void ZTransmitterList::SortByFrequency() {
  if (Count() < 2) return;
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int i = 0; i + 1 < Count(); ++i) {
      if (BaseFrequency(i) > BaseFrequency(i + 1)) {
        std::swap(transmitters_[i], transmitters_[i + 1]);
        exchanged = true;
      }
    }
  }
}
