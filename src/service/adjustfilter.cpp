// The IF filter auto-adjustment: four potentiometers of the second group by
// successive approximation on the level, four of the first group on the
// peak's position, the ninth by scanning for the highest level, a common
// second-group value for the target level, and three narrowing steps.
#include "src/service/adjustfilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "platform/core/clock.h"
#include "platform/core/main_thread.h"
#include "src/display/directxbase.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_filters.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/service/testgraph.h"

// AdjustFilters writes this table only after a whole run has succeeded.
std::array<FilterRecord, kFilterAdjustRecords> FilterAdjustTable{};

namespace {

constexpr double kIfCentreMHz = 10.7;
constexpr double kWideSpanMHz = 1.0;
constexpr double kNarrowSpanMHz = 0.5;
constexpr int kSmoothing = 5;
constexpr int kSweepPoints = 200;
constexpr std::uint8_t kSweepSetting = 10;
constexpr std::uint8_t kPotMaximum = 255;
constexpr std::uint8_t kStartNinth = 120;
constexpr double kSecondGroupThreshold = 200;
constexpr double kFirstGroupStart = 80;
constexpr int kMiddlePoint = 100;
constexpr unsigned kSettleMs = 100;
constexpr int kCoarseNinthStep = 16;
constexpr int kCoarseNinthValues = 16;
constexpr int kFineNinthReach = 8;
constexpr int kLevelStart = 150;
constexpr double kTargetLevel = 229.5;
constexpr double kNarrowingWidths[3] = {0.5, 0.3, 0.15};
constexpr double kNarrowestWithLift = 0.2;
constexpr int kNarrowLift = 4;
constexpr double kTopWidthPercent = 13;
constexpr double kHalfWidthPercent = 50;

// The value is truncated, then clamped to a pot byte: 127.9 gives 127, 256 gives 255 and -1 gives
// 0.
std::uint8_t PotValue(double value) { return static_cast<std::uint8_t>(std::clamp(std::trunc(value), 0.0, 255.0)); }

// One run for one module. Every step reports failure; the first failure
// ends the run.
class FilterAdjuster {
 public:
  // The adjuster holds only references; AdjustFilters builds one per run and drops it after Run.
  FilterAdjuster(IOControl& instrument, int module, TestGraph& graph, StdDisplay* display)
      : instrument_(instrument), module_(module), graph_(graph), display_(display) {}

  bool Run(std::array<FilterRecord, kFilterAdjustRecords>& table);

 private:
  bool AdjustSecondGroupPot(int i, std::uint8_t& result);
  bool AdjustFirstGroupPot(int i, std::uint8_t r, std::uint8_t& result);
  bool AdjustNinthPot(const FilterRecord& t, std::uint8_t& result);
  bool AdjustSecondGroupLevel(const FilterRecord& t, FilterRecord& result);
  bool AdjustFilterWidth(const FilterRecord& r, double width, FilterRecord& result);

  // Writes the settings, sweeps, draws; false when either step failed.
  bool Measure(const FilterSettings& settings, double span = kWideSpanMHz);
  // As Measure, with the pause after the write; the level at 10.7 MHz.
  bool MeasureWithSettings(const FilterSettings& settings, double& level);
  bool Write(const FilterSettings& settings);
  bool SweepFilterResponse(double span);
  double Level() const { return graph_.ValueAt(kIfCentreMHz); }

  IOControl& instrument_;
  int module_;
  TestGraph& graph_;
  StdDisplay* display_;
};

FilterSettings Uniform(std::uint8_t first, std::uint8_t second, std::uint8_t ninth) {
  FilterSettings settings{};
  std::fill(std::begin(settings.FirstGroup), std::end(settings.FirstGroup), first);
  std::fill(std::begin(settings.SecondGroup), std::end(settings.SecondGroup), second);
  settings.Ninth = ninth;
  return settings;
}

bool FilterAdjuster::Write(const FilterSettings& settings) {
  std::lock_guard lock(*DeviceLock);
  return WriteFilterSettings(instrument_, module_, &settings);
}

bool FilterAdjuster::SweepFilterResponse(double span) {
  const double start = kIfCentreMHz - span / 2;
  // The 200 points of span times 0.005 cover the whole span. At 1 MHz the sweep starts at 10.2 MHz
  // and moves in 5 kHz steps.
  const double step = span * 0.005;
  graph_.Reset(start, kIfCentreMHz + span / 2, step, 0, 255);
  // The module selects both the DDS, numbered module + 2, and the channel, numbered module.
  const auto dds = static_cast<std::uint8_t>(2 + module_);
  {
    std::lock_guard lock(*DeviceLock);
    if (!instrument_.SetDdsFrequency(dds, kDdsClock, start * 1e6) ||
        !instrument_.SelectChannel(static_cast<std::uint8_t>(module_))) {
      return false;
    }
  }
  // The lock is released between tuning and sweeping, so queued events can run here.
  platform::ProcessMessages();
  std::array<std::uint8_t, kSweepPoints> bytes{};
  {
    std::lock_guard lock(*DeviceLock);
    double end = 0;
    if (!instrument_.Sweep(kSweepPoints, kSweepSetting, start * 1e6, step * 1e6, kDdsClock, dds, end, bytes.data()))
      return false;
  }
  for (int k = 0; k < kSweepPoints; ++k) graph_.SetValue(k, bytes[static_cast<std::size_t>(k)]);
  // The graph is smoothed before any level or peak is read from it.
  graph_.Smooth(kSmoothing);
  return true;
}

bool FilterAdjuster::Measure(const FilterSettings& settings, double span) {
  if (!Write(settings) || !SweepFilterResponse(span)) return false;
  DrawTestGraph(display_, &graph_);
  return true;
}

bool FilterAdjuster::MeasureWithSettings(const FilterSettings& settings, double& level) {
  if (!Write(settings)) return false;
  platform::Sleep(kSettleMs);
  if (!SweepFilterResponse(kWideSpanMHz)) return false;
  platform::ProcessMessages();
  DrawTestGraph(display_, &graph_);
  level = Level();
  return true;
}

// Successive approximation on the level at 10.7 MHz: down while it is at
// most 200, up while above; then two steps more.
bool FilterAdjuster::AdjustSecondGroupPot(int i, std::uint8_t& result) {
  FilterSettings settings = Uniform(kPotMaximum, kPotMaximum, kStartNinth);
  if (!Measure(settings)) return false;
  // The step halves nine times, from 128 down to 0.5, with a measurement after each. For example,
  // a level at or below 200 every time brings v down to 0.5, which is pot 0, and the final +2
  // leaves 2.
  double v = 256;
  double step = 256;
  bool down = true;
  while (step >= 1) {
    step /= 2;
    v = down ? v - step : v + step;
    settings.SecondGroup[i] = PotValue(v);
    if (!Measure(settings)) return false;
    down = Level() <= kSecondGroupThreshold;
  }
  v += 2;
  settings.SecondGroup[i] = PotValue(v);
  if (!Measure(settings)) return false;
  result = settings.SecondGroup[i];
  return true;
}

// Successive approximation on the peak's position, then the best of three
// neighbours on the 0.5 MHz span.
bool FilterAdjuster::AdjustFirstGroupPot(int i, std::uint8_t r, std::uint8_t& result) {
  FilterSettings settings = Uniform(kPotMaximum, kPotMaximum, kStartNinth);
  // Only pot i differs from the all-maximum start: its first-group pot is at 80 and its
  // second-group pot at its own result.
  settings.FirstGroup[i] = PotValue(kFirstGroupStart);
  settings.SecondGroup[i] = r;
  if (!Measure(settings)) return false;
  double v = kFirstGroupStart;
  double step = kFirstGroupStart;
  for (;;) {
    const int peak = graph_.FindPeak();
    if (step < 1) break;
    step /= 2;
    // A peak left of point 100, the middle of the 200 points, raises v; otherwise v goes down. The
    // steps 40, 20, 10, 5, 2.5, 1.25 and 0.625 let v move at most 79.375 from 80.
    v = peak < kMiddlePoint ? v + step : v - step;
    settings.FirstGroup[i] = PotValue(v);
    if (!Measure(settings)) return false;
  }
  if (!Measure(settings, kNarrowSpanMHz)) return false;
  const double atV = Level();
  settings.FirstGroup[i] = PotValue(v - 1);
  if (!Measure(settings, kNarrowSpanMHz)) return false;
  const double below = Level();
  settings.FirstGroup[i] = PotValue(v + 1);
  if (!Measure(settings, kNarrowSpanMHz)) return false;
  const double above = Level();
  // The default is v - 1. It becomes v when v's level beats that of v - 1, and v + 1 when v + 1's
  // level beats v's, which overrides. For example, levels 200, 210 and 205 for v - 1, v and v + 1
  // pick v.
  double w = v - 1;
  if (atV > below) w = v;
  if (above > atV) w = v + 1;
  settings.FirstGroup[i] = PotValue(w);
  if (!Measure(settings, kNarrowSpanMHz)) return false;
  result = settings.FirstGroup[i];
  return true;
}

// The index of the first strictly highest level (0 when none is above 0).
int FirstHighest(const int* levels, int count) {
  // best starts at 0, so levels of 0 or below never win, and ties keep the first index.
  int best = 0;
  int index = 0;
  for (int k = 0; k < count; ++k) {
    if (levels[k] > best) {
      best = levels[k];
      index = k;
    }
  }
  return index;
}

// A coarse scan in steps of 16, then every value within 8 of the best.
bool FilterAdjuster::AdjustNinthPot(const FilterRecord& t, std::uint8_t& result) {
  FilterSettings settings = t.Settings;
  double level = 0;
  int coarse[kCoarseNinthValues] = {};
  for (int k = 0; k < kCoarseNinthValues; ++k) {
    // The coarse values are 0, 16, ..., 240.
    settings.Ninth = PotValue(k * kCoarseNinthStep);
    if (!MeasureWithSettings(settings, level)) return false;
    coarse[k] = static_cast<int>(level);
  }
  const int best = FirstHighest(coarse, kCoarseNinthValues) * kCoarseNinthStep;
  settings.Ninth = PotValue(best);
  if (!MeasureWithSettings(settings, level)) return false;
  // The fine window is clamped to the pot range: a best of 0 gives 0..8, nine values, and a best
  // of 240 gives 232..248. The array has room for 17.
  const int low = std::max(0, best - kFineNinthReach);
  const int high = std::min<int>(kPotMaximum, best + kFineNinthReach);
  int fine[2 * kFineNinthReach + 1] = {};
  for (int v = low; v <= high; ++v) {
    settings.Ninth = PotValue(v);
    if (!MeasureWithSettings(settings, level)) return false;
    fine[v - low] = static_cast<int>(level);
  }
  // The fine index is offset by low to get back to the pot value.
  settings.Ninth = PotValue(low + FirstHighest(fine, high - low + 1));
  if (!MeasureWithSettings(settings, level)) return false;
  result = settings.Ninth;
  return true;
}

// One common second-group value, lowered from 150 until the level reaches
// the target (or 0 has been measured).
bool FilterAdjuster::AdjustSecondGroupLevel(const FilterRecord& t, FilterRecord& result) {
  result = t;
  // The first group and the ninth come from the single-stage results. The second group keeps t's
  // value, 255 from Run, for the first measurement.
  std::copy_n(t.AdjustmentResults, 4, result.Settings.FirstGroup);
  result.Settings.Ninth = t.AdjustmentResults[8];
  if (!Measure(result.Settings)) return false;
  // If the level never reaches 229.5, the loop ends with the second group at 0 and the step still
  // succeeds.
  for (int p = kLevelStart; p >= 0; --p) {
    std::fill(std::begin(result.Settings.SecondGroup), std::end(result.Settings.SecondGroup), PotValue(p));
    if (!Measure(result.Settings)) return false;
    if (Level() >= kTargetLevel) break;
  }
  return true;
}

// Narrowing: the common second-group value goes down one step at a time,
// the ninth down until the level is back at the target, until the width
// at half level is at most `width` (or the second group has come down to
// the highest single-stage result).
bool FilterAdjuster::AdjustFilterWidth(const FilterRecord& r, double width, FilterRecord& result) {
  result = r;
  FilterSettings& settings = result.Settings;
  int p = settings.SecondGroup[0];
  int n = settings.Ninth;
  // The floor is the highest of the four second-group results, AdjustmentResults 4 to 7. When it
  // is not below the starting common value, the loop does not run.
  const int floor = *std::max_element(r.AdjustmentResults + 4, r.AdjustmentResults + 8);
  while (floor < p) {
    std::fill(std::begin(settings.SecondGroup), std::end(settings.SecondGroup), PotValue(p));
    if (!Write(settings)) return false;
    for (;;) {
      if (!SweepFilterResponse(kWideSpanMHz)) return false;
      DrawTestGraph(display_, &graph_);
      // The ninth drops by one per sweep until the level is at most the target or the ninth
      // reaches 0.
      if (n <= 0 || Level() <= kTargetLevel) break;
      --n;
      settings.Ninth = PotValue(n);
      if (!Write(settings)) return false;
    }
    // The loop stops at the first common value whose width at 50 % level is at most the asked
    // width; otherwise the common value goes down by one.
    if (graph_.WidthAtLevel(kHalfWidthPercent) <= width) break;
    --p;
  }
  // After the loop the ninth goes up by one, clamped at 255.
  settings.Ninth = PotValue(settings.Ninth + 1);
  if (width <= kNarrowestWithLift) {
    // Of the three widths, only 0.15 is at or below 0.2, so only the last narrowing lifts the
    // second group, by 4 and clamped at 255.
    for (std::uint8_t& v : settings.SecondGroup) v = PotValue(v + kNarrowLift);
  }
  return true;
}

bool FilterAdjuster::Run(std::array<FilterRecord, kFilterAdjustRecords>& table) {
  std::uint8_t second[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (!AdjustSecondGroupPot(i, second[i])) return false;
    platform::ProcessMessages();
  }
  std::uint8_t first[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (!AdjustFirstGroupPot(i, second[i], first[i])) return false;
    platform::ProcessMessages();
  }
  FilterRecord t{};
  t.Settings = Uniform(kPotMaximum, kPotMaximum, kStartNinth);
  std::copy_n(first, 4, t.Settings.FirstGroup);
  std::copy_n(first, 4, t.AdjustmentResults);
  std::copy_n(second, 4, t.AdjustmentResults + 4);
  if (!AdjustNinthPot(t, t.AdjustmentResults[8])) return false;
  platform::ProcessMessages();
  if (!AdjustSecondGroupLevel(t, table[0])) return false;
  // Record 0 always holds the level setting. The three narrowing records go to 1..3, or to 4..6
  // for the audio module, and each starts from the one before it.
  const int firstRecord = module_ == kAudioModule ? 4 : 1;
  const FilterRecord* previous = &table[0];
  for (int k = 0; k < 3; ++k) {
    FilterRecord& record = table[static_cast<std::size_t>(firstRecord + k)];
    if (!AdjustFilterWidth(*previous, kNarrowingWidths[k], record)) return false;
    // Both widths are read from the graph as the last sweep in AdjustFilterWidth left it.
    record.WidthAt13Percent = graph_.WidthAtLevel(kTopWidthPercent);
    record.WidthAt50Percent = graph_.WidthAtLevel(kHalfWidthPercent);
    previous = &record;
  }
  return true;
}

}  // namespace

void DrawTestGraph(StdDisplay* display, const TestGraph* graph) {
  // Nothing is drawn when the display, the graph or the display's buffer is missing.
  if (display == nullptr || graph == nullptr || display->Buffer == nullptr) return;
  {
    // Only the buffer update holds DeviceLock; rendering runs after the lock is released.
    std::lock_guard lock(*DeviceLock);
    NormalBuffer& buffer = *display->Buffer;
    buffer.SetRange(static_cast<float>(graph->Start * 1e6), static_cast<float>(graph->Stop * 1e6),
                    static_cast<float>(graph->Minimum), static_cast<float>(graph->Maximum));
    for (int i = 0; i < graph->Count; ++i) buffer.SetAt(i, static_cast<float>(graph->Values[static_cast<std::size_t>(i)]));
  }
  // Without XBase the buffer is still updated, but nothing is drawn.
  if (XBase == nullptr) return;
  XBase->BeginScene();
  display->Render();
  XBase->EndScene();
}

bool AdjustFilters(IOControl* instrument, int module, TestGraph* graph, StdDisplay* display) {
  // A null display is allowed: DrawTestGraph then draws nothing, and the run still adjusts.
  if (instrument == nullptr || graph == nullptr) return false;
  // The run works on a copy: a run that fails leaves the table as it was.
  std::array<FilterRecord, kFilterAdjustRecords> table = FilterAdjustTable;
  if (!FilterAdjuster(*instrument, module, *graph, display).Run(table)) return false;
  FilterAdjustTable = table;
  return true;
}
