/*
 * Keeps the named frequency bands. CreateDefaultList appends the built-in bands through AddItem,
 * and SortList orders them by start, then has CheckInside flag bands that lie within another. Each
 * item sits in its own unique_ptr, so sorting swaps only pointers, and a pointer from GetItem
 * keeps pointing at the same band even when its index changes. Any exception thrown in the guarded
 * methods ends the program through GuardFatal.
 */
#include "src/services/settings_rangedefs.h"

#include <utility>

#include "src/services/log.h"

RangeDefList* RangeDefs = nullptr;

namespace {

struct BuiltInBand {
  const char* name;
  double start;
  double stop;
};

// The last two entries break the ascending start order, so the list is ordered only after
// SortList.
constexpr BuiltInBand kBuiltInBands[] = {
    {"CB-Funk", 26.5, 27.4},
    {"TV-VHF1", 41, 68},
    {"6m Band", 50.08, 51},
    {"Rundfunk", 87.5, 108},
    {"2m Band", 144, 146},
    {"TV-VHF DVB-T", 174, 230},
    {"T-DAB", 223, 230},
    {"BOS", 380, 385},
    {"BOS", 390, 395},
    {"70cm Band", 430, 440},
    {"ISM-433", 433, 435},
    {"PMR-446", 446, 446.1},
    {"TV-UHF DVB-T", 470, 862},
    {"Funk-Mikros", 863, 865},
    {"ISM-868", 868, 870},
    {"GSM", 876, 960},
    {"Flugnavigation", 960, 1215},
    {"Sat.Nav.", 1215, 1240},
    {"23cm Band", 1240, 1300},
    {"Radar", 1300, 1400},
    {"Dig.Rundfunk", 1452, 1479.5},
    {"Richtfunk", 1492, 1525},
    {"Sat.Nav", 1559, 1610},
    {"Sat.Mobilf.", 1616, 1626.5},
    {"GSM 1800", 1710, 1880},
    {"DECT", 1880, 1900},
    {"UMTS", 1900, 2200},
    {"Richtfunk", 2290, 2300},
    {"WLAN/Video/Blue.", 2320, 2500},
    {"Richtfunk", 2500, 2670},
    {"Radar", 2700, 3400},
    {"9cm Band", 3400, 3475},
    {"WIMAX", 3410, 3594},
    {"Richtfunk", 3600, 4200},
    {"Richtfunk", 4400, 5000},
    {"WLAN", 5150, 5350},
    {"WLAN", 5470, 5725},
    {"5cm Band", 5650, 5825},
    {"DECT2/WLAN", 5725, 5825},
    {"Radar", 9000, 9200},
    {"Radar", 9300, 9500},
    {"3cm Band", 10000, 10500},
    {"BOS", 165.21, 173.98},
    {"BOS", 443.6, 450},
};

}  // namespace

RangeDefItem::RangeDefItem() = default;

RangeDefList::~RangeDefList() {
  GuardFatal("RangeDefList::~RangeDefList", [this] { items_.clear(); });
}

void RangeDefList::AddItem(const std::string& name, double stop, double start) {
  GuardFatal("RangeDefList::AddItem", [&] {
    auto item = std::make_unique<RangeDefItem>();
    item->Name = name;
    item->Start = start;
    item->Stop = stop;
    items_.push_back(std::move(item));
  });
}

RangeDefItem* RangeDefList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

void RangeDefList::CreateDefaultList() {
  GuardFatal("RangeDefList::CreateDefaultList", [this] {
    // Passes stop before start to match AddItem's parameter order. The list is not cleared first,
    // so a second call appends every band again.
    for (const BuiltInBand& band : kBuiltInBands) AddItem(band.name, band.stop, band.start);
  });
}

void RangeDefList::SortList() {
  if (items_.size() < 2) return;
  // Neighbour exchanges until a pass changes nothing; equal starts never
  // exchange, so the passes end for any list.
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (size_t i = 0; i + 1 < items_.size(); ++i) {
      // The strict comparison keeps bands with equal starts in their insertion order.
      if (items_[i]->Start > items_[i + 1]->Start) {
        std::swap(items_[i], items_[i + 1]);
        exchanged = true;
      }
    }
  }
  CheckInside();
}

void RangeDefList::CheckInside() {
  for (size_t i = 0; i < items_.size(); ++i) {
    RangeDefItem& item = *items_[i];
    item.Inside = false;
    for (size_t j = 0; j < items_.size(); ++j) {
      if (j == i) continue;
      // Equal bounds count as inside, so two identical bands flag each other. Example: ISM-433
      // (433 to 435) lies within 70cm Band (430 to 440), so it gets Inside set.
      if (item.Start >= items_[j]->Start && item.Stop <= items_[j]->Stop) {
        item.Inside = true;
        break;
      }
    }
  }
}
