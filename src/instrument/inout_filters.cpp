/*
 * Drives the two sets of IF filter potentiometers through the instrument's serial-word writes. A
 * preset clears channels 1 to 3 of a set's third chip and may raise one of them to 255. The nine
 * stored values go to channels of all three chips of a set. LoadFilterSettings ties these to a
 * measuring mode: it applies the preset to both sets and, for modes 2 to 4, then writes the values
 * read from two PIC filter slots.
 */
#include "src/instrument/inout_filters.h"

#include "src/instrument/inout_iocontrol.h"

namespace {

struct PotSet {
  std::uint8_t first;
  std::uint8_t second;
  std::uint8_t third;
};
// Chip numbers as first, second and third chip: set 0 uses chips 1, 0, 2 and set 1 uses chips 4,
// 3, 5.
constexpr PotSet kPotSets[] = {{1, 0, 2}, {4, 3, 5}};
constexpr std::uint8_t kPotMaximum = 255;

// Filter slots of the sets for modes 2, 3 and 4.
struct SlotPair {
  std::uint8_t set0;
  std::uint8_t set1;
};
// Indexed by mode minus 2: mode 3 gives slot 1 for set 0 and slot 4 for set 1.
constexpr SlotPair kModeSlots[] = {{0, 3}, {1, 4}, {2, 5}};

// Sets other than 0 and 1 give null, which each caller turns into a failure before any write.
const PotSet* SetChips(int set) { return set == 0 || set == 1 ? &kPotSets[set] : nullptr; }

}  // namespace

bool ApplyFilterPreset(IOControl& instrument, int type, int set) {
  const PotSet* chips = SetChips(set);
  if (chips == nullptr) return false;
  for (std::uint8_t channel = 1; channel <= 3; ++channel) {
    if (!instrument.WriteSerialWord(chips->third, channel, 0)) return false;
  }
  // Types outside 0 to 2 keep the clearing and report success; type 2 raises channel 3.
  if (type < 0 || type > 2) return true;
  return instrument.WriteSerialWord(chips->third, static_cast<std::uint8_t>(type + 1), kPotMaximum);
}

bool WriteFilterSettings(IOControl& instrument, int set, const FilterSettings* settings) {
  if (settings == nullptr) return true;
  const PotSet* chips = SetChips(set);
  if (chips == nullptr) return false;
  for (std::uint8_t channel = 0; channel < 4; ++channel) {
    if (!instrument.WriteSerialWord(chips->first, channel, settings->FirstGroup[channel])) return false;
  }
  for (std::uint8_t channel = 0; channel < 4; ++channel) {
    if (!instrument.WriteSerialWord(chips->second, channel, settings->SecondGroup[channel])) return false;
  }
  return instrument.WriteSerialWord(chips->third, 0, settings->Ninth);
}

bool LoadFilterSettings(IOControl& instrument, int mode) {
  if (mode < 0 || mode > 4) return true;
  // Mode 0 or 1 picks preset 0 or 1; modes 2, 3 and 4 share preset 2.
  const int presetType = mode < 2 ? mode : 2;
  if (!ApplyFilterPreset(instrument, presetType, 0) || !ApplyFilterPreset(instrument, presetType, 1)) return false;
  if (mode < 2) return true;
  const SlotPair slots = kModeSlots[mode - 2];
  // Both records start zeroed; the && chain stops at the first failed read, before anything is
  // written to the pots.
  FilterRecord set0{};
  FilterRecord set1{};
  return instrument.ReadFilterSlot(slots.set0, set0) && instrument.ReadFilterSlot(slots.set1, set1) &&
         WriteFilterSettings(instrument, 0, &set0.Settings) && WriteFilterSettings(instrument, 1, &set1.Settings);
}

