/*
 * Holds the three candidate lists of a fast-detect run, one per stage, reached by number through
 * List. Each list owns its items in the order they were added. Most methods run their work inside
 * GuardFatal under the method's name, while Delete and List do not.
 */
#include "src/instrument/threads_fastdetect_result.h"

#include "src/services/log.h"

FastDetectResultList::~FastDetectResultList() { KillAll(); }

void FastDetectResultList::KillAll() {
  GuardFatal("FastDetectResultList::KillAll", [&] { items_.clear(); });
}

void FastDetectResultList::AddResult(double frequency) {
  GuardFatal("FastDetectResultList::AddResult", [&] {
    auto item = std::make_unique<FastDetectResultItem>();
    item->Frequency = frequency;
    items_.push_back(std::move(item));
  });
}

FastDetectResultItem* FastDetectResultList::GetResult(int index) const {
  return GuardFatal("FastDetectResultList::GetResult", [&]() -> FastDetectResultItem* {
    // Casting to unsigned turns a negative index into a large value, so a single comparison
    // rejects both negative and too-large indexes.
    if (static_cast<std::size_t>(static_cast<unsigned>(index)) >= items_.size()) return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
  });
}

void FastDetectResultList::Delete(int index) {
  // The same bounds check as GetResult, which makes an index out of range a no-op.
  if (static_cast<std::size_t>(static_cast<unsigned>(index)) >= items_.size()) return;
  items_.erase(items_.begin() + index);
}

FastDetectResult::FastDetectResult() {
  GuardFatal("FastDetectResult::FastDetectResult", [&] {
    List10MHz = std::make_unique<FastDetectResultList>();
    List1MHz = std::make_unique<FastDetectResultList>();
    List150kHz = std::make_unique<FastDetectResultList>();
  });
}

FastDetectResult::~FastDetectResult() {
  GuardFatal("FastDetectResult::~FastDetectResult", [&] {
    // The lists are freed in the reverse order of their creation.
    List150kHz.reset();
    List1MHz.reset();
    List10MHz.reset();
  });
}

void FastDetectResult::Clear() {
  GuardFatal("FastDetectResult::Clear", [&] {
    // Clear empties every list's items but keeps the lists themselves.
    for (int number = 0; number < kListCount; ++number) List(number)->KillAll();
  });
}

FastDetectResultList* FastDetectResult::List(int number) const {
  // Numbers 0, 1 and 2 select the 10 MHz, 1 MHz and 150 kHz lists, and any other number gives
  // null.
  switch (number) {
    case 0: return List10MHz.get();
    case 1: return List1MHz.get();
    case 2: return List150kHz.get();
    default: return nullptr;
  }
}
