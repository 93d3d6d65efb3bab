// The service tests that run on the main thread: the IF filter
// auto-adjustment and the PLL sweep; and the camera test.
#include <QListWidget>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/ui/live_input.h"
#include "src/display/c_cap.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_filters.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/instrument_sequence.h"
#include "src/services/log.h"
#include "src/service/adjustfilter.h"
#include "src/service/testframeunit.h"
#include "src/service/testgraph.h"

namespace {

constexpr int kAdjustPoints = 200;
constexpr double kAdjustStartMHz = 10.2, kAdjustStopMHz = 11.2, kAdjustStepMHz = 0.005;
constexpr int kAdjustPreset = 2;
constexpr int kWobbleSlots = 3;

constexpr int kSweepAllPoints = 5000;
constexpr double kSweepAllDds4 = 27300000;
constexpr std::uint16_t kSweepAllTimeoutMs = 5000;
constexpr double kSweepAllStart = 19531250.0;
constexpr double kSweepAllStep = 3906.25;
constexpr double kSweepAllRetune = 23101562.5;

// Marks a test that runs on the main thread: the buttons wait for it, and
// the link polling and a close of the main window wait for its instrument
// sequence.
class BusyRun {
 public:
  explicit BusyRun(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyRun() { busy_ = false; }
  BusyRun(const BusyRun&) = delete;
  BusyRun& operator=(const BusyRun&) = delete;

 private:
  bool& busy_;
  InstrumentSequence sequence_;
};

// One stored narrowing step for the log: the nine values and the widths.
std::string AdjustmentText(int slot, const FilterRecord& record) {
  const FilterSettings& s = record.Settings;
  char text[160];
  std::snprintf(text, sizeof text, "Filterabgleich Slot %d: %d %d %d %d / %d %d %d %d / %d, Breite 13%%: %.3f MHz, 50%%: %.3f MHz",
                slot, s.FirstGroup[0], s.FirstGroup[1], s.FirstGroup[2], s.FirstGroup[3], s.SecondGroup[0],
                s.SecondGroup[1], s.SecondGroup[2], s.SecondGroup[3], s.Ninth, record.WidthAt13Percent,
                record.WidthAt50Percent);
  return text;
}

bool Locked(const std::function<bool()>& step) {
  std::lock_guard lock(*DeviceLock);
  return step();
}

}  // namespace

void TTestFrame::RunAutoAdjustFilter() {
  if (!DeviceOk || Hardware == nullptr) return;
  BusyRun run(busy_);
  // The adjustment takes seconds: input meanwhile is taken as it comes, the
  // screen's buttons refusing all but the log list's, whose list is live
  // too; the rest of the window takes none, and nothing is left over for
  // after the adjustment.
  platform::LiveInput input{this, LogListBox};
  // The adjustment draws its display itself: it is set up with the list's
  // settings and taken out of the list again.
  StdDisplay& display = MakeDisplay(0, "Auto Adj Fil. Wob", 30, 30, 950, 700, kAdjustPoints,
                                    static_cast<float>(kAdjustStartMHz * 1e6), static_cast<float>(kAdjustStopMHz * 1e6),
                                    255.0f, false);
  ShowDisplays();
  HideDisplays();
  TestGraph graph(kAdjustStartMHz, kAdjustStopMHz, kAdjustStepMHz, 0, 255);
  bool ok = Locked([] { return ApplyFilterPreset(*Hardware, kAdjustPreset, kWobbleModule); }) &&
            AdjustFilters(Hardware, kWobbleModule, &graph, &display);
  for (int slot = 0; ok && slot < kWobbleSlots; ++slot) {
    const FilterRecord& record = FilterAdjustTable[static_cast<std::size_t>(1 + slot)];
    ok = Locked([&] { return Hardware->StoreFilterSlot(static_cast<std::uint8_t>(slot), record); });
    if (ok) WriteLog(AdjustmentText(slot, record), true);
  }
  FreeDisplays();
  if (!ok) {
    WriteLog("Filterabgleich fehlgeschlagen", true);
    DeviceOk = false;
  }
}

void TTestFrame::RunSweepAll() {
  if (!DeviceOk || Hardware == nullptr) return;
  BusyRun run(busy_);
  StdDisplay& display = MakeDisplay(0, "Sweep All", 30, 30, 950, 350, kSweepAllPoints, 0, 5000000, 255.0f, true);
  display.Style = 0;
  ShowDisplays();
  IOControl& hardware = *Hardware;
  const std::function<bool()> steps[] = {
      [&] { return LoadFilterSettings(hardware, 1); },
      [&] { return hardware.SelectChannel(0); },
      [&] { return hardware.Command19(); },
      [&] { return hardware.SendCommand17(1, 0, 4, 0); },
      [&] { return hardware.SetDdsFrequency(4, kDdsClock, kSweepAllDds4); },
      [&] { return hardware.SetControlBits(1); },
      [&] { return hardware.SetAttenuator(0); },
      [&] { return hardware.TuneOscillatorLow(); },
  };
  // The test's buffer, held here: the oscillator's tuning lets messages
  // run, and a stop that comes in there (the screen left) takes the test's
  // display and buffer and ends the chain.
  const std::shared_ptr<NormalBuffer> shown = Buffers[0];
  // One step under the lock; false ends the chain. A failed step clears the
  // link and takes the curve off the screen.
  const auto carryOn = [&](const std::function<bool()>& step) {
    const bool ok = Locked(step);
    if (!ok) DeviceOk = false;
    if (Buffers[0] != shown) return false;
    if (!ok) StopSweepAll();
    return ok;
  };
  for (const auto& step : steps) {
    if (!carryOn(step)) return;
  }
  hardware.ParSetTimeout(kSweepAllTimeoutMs);
  std::array<std::uint8_t, kSweepAllPoints> levels{};
  if (!carryOn([&] { return hardware.SweepPll(kSweepAllPoints, 0, kSweepAllStart, kSweepAllStep, levels.data()); }))
    return;
  {
    std::lock_guard lock(*DeviceLock);
    for (int k = 0; k < kSweepAllPoints; ++k) shown->SetAt(k, levels[static_cast<std::size_t>(k)]);
  }
  carryOn([&] { return hardware.SetFrequency32(kSweepAllRetune); });
}

void TTestFrame::StopSweepAll() {
  if (MeasureState != 6) return;
  std::lock_guard lock(*DeviceLock);
  FreeDisplays();
}

void TTestFrame::StartVideoTest() {
  if (DisplayHost == nullptr) return;
  Capture = std::make_unique<TCap>(DisplayHost);
  Capture->ListDrivers();
  for (const TCap::DriverEntry& driver : Capture->Drivers) {
    if (LogListBox != nullptr) LogListBox->addItem(QString::fromStdString(driver.Text));
  }
  if (!Capture->Drivers.empty()) Capture->ConnectDriver(0);
}

void TTestFrame::StopVideoTest() {
  if (MeasureState != 8) return;
  Capture.reset();
  MeasureState = 0;
  if (DisplayHost != nullptr && DisplayHost->parentWidget() != nullptr)
    DisplayHost->setGeometry(DisplayHost->parentWidget()->rect());
}
