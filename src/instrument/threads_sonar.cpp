// The sonar threads: the hand probe's level on its LED bar and display,
// the receiver's sweep on the screen.
#include "src/instrument/threads_sonar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/locale_format.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/log.h"

namespace {

// Passed as the first argument of WritePotRegister: the false register takes the sensitivity, the
// true register takes the clock.
constexpr std::uint8_t kProbePot = 0x2C;
// EEPROM byte indices. They are read at start-up and written only when the screen asks to store
// the settings.
constexpr std::uint8_t kSensitivityByte = 17;
constexpr std::uint8_t kClockByte = 18;
constexpr std::uint8_t kDisplayDataLatch = 0x20;
constexpr std::uint8_t kDisplayControlLatch = 0x9C;
constexpr std::uint8_t kProbeChannel = 4;
constexpr std::uint8_t kSweepChannel = 0;
constexpr std::uint8_t kProbeFloor = 48;
constexpr double kProbeScale = 1.232;
constexpr double kSmoothing = 8.0;
// Caps the LED count after the shift by 3. The largest reading gives (255 - 48) x 1.232 ≈ 255.02,
// so the count never passes 255 >> 3 = 31.
constexpr unsigned kBarMask = 31;
// The table holds value x 100. For example, level 122 gives 100, which is shown as 1.00.
constexpr double kValueScale = 0.01;

constexpr std::uint16_t kProbeOutputs = 135;
constexpr std::uint8_t kSonarVolume = 200;
constexpr std::uint8_t kVlfSonarVolume = 150;
constexpr std::uint8_t kSonarFilter = 2;
constexpr std::uint8_t kSweepSetting = 0;
constexpr std::uint8_t kSweepMode = 4;
// Passed to CheckSupplyWhenDue in RunLoop.
constexpr double kSupplySeconds = 5.0;

// The knots of the value table: (level, value x 100).
constexpr std::array<std::pair<int, double>, 20> kKnots{{{0, 1},     {10, 10},   {30, 20},   {47, 30},
                                                         {60, 40},   {73, 50},   {90, 60},   {99, 70},
                                                         {107, 80},  {115, 90},  {122, 100}, {134, 110},
                                                         {140, 120}, {145, 130}, {149, 140}, {155, 150},
                                                         {171, 200}, {200, 300}, {224, 400}, {255, 600}}};

// The probe's receiver outputs: switches 3 and 5 on, the probe's control
// expander word.
bool SetProbeOutputs() {
  return Hardware->SetFrontEnd(false, false, true, false, true, false, false) &&
         Hardware->WriteControlExpander(kProbeOutputs);
}

}  // namespace

// --- the probe --------------------------------------------------------------

const std::array<double, ProbeThread::kTableSize>& ProbeThread::ValueTable() {
  // Built once, on the first call, as a function-local static.
  static const std::array<double, kTableSize> table = [] {
    std::array<double, kTableSize> values{};
    // Each pair of neighbouring knots fills levels a to b inclusive, and a shared knot is written
    // twice with the same value. The last knot is 255, so all 256 entries are set. For example,
    // between (10, 10) and (30, 20), level 20 gets 10 + 10 / 20 x 10 = 15.
    for (std::size_t k = 0; k + 1 < kKnots.size(); ++k) {
      const auto [a, va] = kKnots[k];
      const auto [b, vb] = kKnots[k + 1];
      for (int i = a; i <= b; ++i) values[i] = va + (vb - va) / (b - a) * (i - a);
    }
    return values;
  }();
  return table;
}

// A moving average weighted by 1/8. For example, an average of 255 and a reading of 100 give a
// value of 52 x 1.232 = 64.064, and the result is 255 - 31.875 + 8.008 = 231.133.
double ProbeThread::Smooth(double average, std::uint8_t reading) {
  const double value = reading < kProbeFloor ? 0.0 : (reading - kProbeFloor) * kProbeScale;
  return average - average / kSmoothing + value / kSmoothing;
}

unsigned ProbeThread::BarCount(double average) {
  // The max keeps a negative average from wrapping when cast to unsigned. For example, 231.133
  // becomes 231 >> 3 = 28 LEDs.
  return (static_cast<unsigned>(std::max(average, 0.0)) >> 3) & kBarMask;
}

bool ProbeThread::LoadProbeSettings() {
  std::uint8_t sensitivity = 0, clock = 0;
  // Both EEPROM reads come before any pot write. The first failure returns before the display
  // latches are set.
  if (!Hardware->ReadEepromByte(kSensitivityByte, &sensitivity) || !Hardware->ReadEepromByte(kClockByte, &clock) ||
      !Hardware->WritePotRegister(kProbePot, false, sensitivity) ||
      !Hardware->WritePotRegister(kProbePot, true, clock))
    return false;
  Hardware->DisplayData = kDisplayDataLatch;
  Hardware->DisplayControl = kDisplayControlLatch;
  return true;
}

ProbeThread::ProbeRead ProbeThread::ReadProbe(unsigned settleMs) {
  // The settling pause stays within the hold: nobody selects another
  // channel before the read.
  return Locked([&] {
    std::uint8_t reading = 0;
    if (!Hardware->SelectChannel(kProbeChannel)) return ProbeRead::Failed;
    if (settleMs > 0 && !PauseFor(settleMs)) return ProbeRead::Stopped;
    if (!Hardware->ReadByte(&reading)) return ProbeRead::Failed;
    // The previous average is folded with this reading and stored so that watchers see it.
    const double average = Smooth(Average.load(std::memory_order_relaxed), reading);
    Average.store(average);
    bool answered = true;
    // The call's result says whether the instrument worked; `answered` says whether the probe
    // replied. Only the latter marks the probe absent.
    if (!Hardware->ShowBar(BarCount(average), answered)) return ProbeRead::Failed;
    ProbePresent.store(answered);
    if (!answered) return ProbeRead::Absent;
    // The average can reach about 255.02, so the clamp keeps the index within 0 to 255.
    const int k = std::clamp(static_cast<int>(average), 0, kTableSize - 1);
    if (!Hardware->ShowValue(ValueTable()[k] * kValueScale, answered)) return ProbeRead::Failed;
    // Updated again, because the probe can drop out between the bar and the value.
    ProbePresent.store(answered);
    return answered ? ProbeRead::Shown : ProbeRead::Absent;
  });
}

bool ProbeThread::RampVolumeUp(std::uint8_t volume) {
  const std::vector<std::uint8_t> volumes = IOControl::RampUpVolumes(volume);
  // Only Failed counts as failure. A ramp cut short by a stop returns true, and RunLoop's
  // Terminated checks then end the thread.
  return SweepInBlocks(static_cast<int>(volumes.size()), 1,
                       [&](int step, int) { return Hardware->SetVolume(volumes[step]); }) != Swept::Failed;
}

template <typename SweepStep, typename ExtraStep>
void ProbeThread::RunLoop(SweepStep&& sweep, unsigned settleMs, ExtraStep&& extra) {
  // Starts out present, so watchers see no absence until a read reports one.
  ProbePresent.store(true);
  while (!Terminated()) {
    if (!sweep()) {
      SetError("sonar sweep");
      return;
    }
    // Checked before the probe read so that a stop does not begin a settling pause.
    if (Terminated()) return;
    switch (ReadProbe(settleMs)) {
      case ProbeRead::Shown: break;
      case ProbeRead::Failed: SetError("sonar probe read"); return;
      // An unplugged probe ends the thread quietly.
      case ProbeRead::Absent:
      case ProbeRead::Stopped: return;
    }
    if (!extra()) {
      SetError("sonar settings");
      return;
    }
    if (Terminated()) return;
    if (!CheckSupplyWhenDue(kSupplySeconds)) {
      SetError("sonar supply");
      return;
    }
    // Counts only passes that got through every step.
    Passes.fetch_add(1);
  }
}

// --- the sonar thread -----------------------------------------------------------

SonarThread::SonarThread(double centre) : Center(centre) { Hardware->StartTimer(); }

// The values are stored before the flag is raised, as ApplySettings reads them only once the
// request is taken.
void SonarThread::RequestSettings(std::uint8_t clock, std::uint8_t sensitivity, bool store) {
  clockValue_.store(clock, std::memory_order_relaxed);
  sensitivityValue_.store(sensitivity, std::memory_order_relaxed);
  storeSettings_.store(store, std::memory_order_relaxed);
  RaiseRequest(settingsRequest_);
}

void SonarThread::Body() {
  CheckSetup();
  // The point count must fit the uint16_t that Sweep passes to SweepWide, so it must lie between 1
  // and 65535.
  if (!Buffer || Buffer->Count == 0 || Buffer->Count > UINT16_MAX) return;
  if (!Init()) {
    // A stop within a settling pause of the set-up is no failure.
    if (!Terminated()) SetError("SonarThread::Init");
    return;
  }
  const auto n = static_cast<std::size_t>(Buffer->Count);
  // Sized once, to the buffer's point count; Sweep takes n from bytes_.size().
  bytes_.assign(n, 0);
  levels_.assign(n, 0.0f);
  rows_ = locate::TrackingRows(static_cast<int>(n));
  // There is no settling pause before the probe read here. The extra step applies a pending set-up
  // first and runs tracking only when the screen switched it on.
  RunLoop([this] { return Sweep(); }, 0, [this] {
    if (TakeRequest(settingsRequest_) && !ApplySettings()) return false;
    if (Tracking.load(std::memory_order_acquire)) AutoTracking();
    return true;
  });
}

bool SonarThread::Init() {
  // Kept so that AutoTracking can return here when it finds no run.
  StartCenter = Center.load();
  const auto pause = StopAwarePause();
  // The whole set-up runs in one hold of the lock, stopping at the first failing step. The volume
  // ramp comes after it, outside that hold.
  return Locked([&] {
           return Hardware->InitSpectrumMode(pause) && Hardware->SetFrequency(StartCenter) &&
                  Hardware->InitSpectrumModeB(pause) && Hardware->SelectIfFilter(kSonarFilter) &&
                  LoadProbeSettings() && SetProbeOutputs();
         }) &&
         RampVolumeUp(kSonarVolume);
}

bool SonarThread::Sweep() {
  const auto n = static_cast<int>(bytes_.size());
  // Read once, so that the sweep and its axis texts use the same centre even if tracking or the
  // screen moves it.
  const double centre = Center.load();
  // With n = 400, the start is 27.3 MHz - 200 x 25 kHz = 22.3 MHz, and the window spans 10 MHz.
  const double start = kIfCentre - n * 0.5 * kStep;
  double end = 0;
  const bool swept = Locked([&] {
    return Hardware->SetFrequency(centre) && Hardware->SelectChannel(kSweepChannel) &&
           Hardware->SweepWide(static_cast<std::uint16_t>(n), kSweepSetting, start, kStep, kDdsClock, kSweepMode,
                               end, bytes_.data());
  });
  if (!swept) return false;
  // Flips the point order before the levels are stored.
  if (ReverseSweep) std::reverse(bytes_.begin(), bytes_.end());
  std::copy(bytes_.begin(), bytes_.end(), levels_.begin());
  // Only the copy into the shared buffer needs the lock.
  Locked([&] { Buffer->Copy(levels_.data(), locate::kLevelsRow, 1.0f); });
  if (Display) {
    // The texts follow the swept window: n points of 25 kHz around the centre.
    const double mhz = centre / 1e6, half = n * 0.5 * kStep / 1e6;
    Display->SetAxisTexts(platform::FixedToText(mhz - half, 1), platform::FixedToText(mhz, 3),
                          platform::FixedToText(mhz + half, 1));
  }
  return true;
}

bool SonarThread::ApplySettings() {
  const std::uint8_t clock = clockValue_.load(std::memory_order_relaxed);
  const std::uint8_t sensitivity = sensitivityValue_.load(std::memory_order_relaxed);
  const bool store = storeSettings_.load(std::memory_order_relaxed);
  return Locked([&] {
    // The clock is written before the sensitivity, the reverse of LoadProbeSettings. The EEPROM is
    // touched only after both pot writes succeed.
    if (!Hardware->WritePotRegister(kProbePot, true, clock) ||
        !Hardware->WritePotRegister(kProbePot, false, sensitivity))
      return false;
    // Without `store`, the pot writes alone decide the result.
    return !store ||
           (Hardware->WriteEepromByte(kSensitivityByte, sensitivity) && Hardware->WriteEepromByte(kClockByte, clock));
  });
}

void SonarThread::AutoTracking() {
  // Works on the levels of the last Sweep, outside the lock. Only the copies into the shared
  // buffer are held.
  rows_.Smooth(levels_.data());
  rows_.MarkRuns();
  Locked([&] {
    Buffer->Copy(rows_.Smoothed.data(), locate::kSmoothedRow, 1.0f);
    Buffer->Copy(rows_.Threshold.data(), locate::kThresholdRow, 1.0f);
    Buffer->Copy(rows_.Marks.data(), locate::kMarksRow, 1.0f);
    Buffer->Copy(rows_.RunMiddles.data(), locate::kRunMiddlesRow, 1.0f);
  });
  // A point is 25 kHz wide but the centre moves 10 kHz per point of
  // distance: it closes in on the run over a few passes.
  const int found = rows_.NearestRunMiddle();
  // For example, with 400 points and a run middle at 230, the centre moves by (230 - 200) x 10 kHz
  // = +300 kHz. With no run, it jumps back to StartCenter.
  Center.store(found < 0 ? StartCenter : Center.load() + (found - rows_.Points() / 2) * kTrackingStep);
}

// --- the VLF sonar thread ---------------------------------------------------------

void VlfSonarThread::Body() {
  CheckSetup();
  // Must match exactly, since bytes_ is a fixed array of kPoints.
  if (!Buffer || Buffer->Count != kPoints) return;
  if (!Init()) {
    if (!Terminated()) SetError("VlfSonarThread::Init");
    return;
  }
  // Waits 50 ms after the channel selection before each probe read; there is no extra step.
  RunLoop([this] { return Sweep(); }, kSettleMs, [] { return true; });
}

bool VlfSonarThread::Init() {
  // SonarThread starts the timer in its constructor instead.
  Hardware->StartTimer();
  const auto pause = StopAwarePause();
  const bool ready = Locked([&] {
                      return Hardware->InitSpectrumModeB(pause) && Hardware->SetSwitch26(true, pause) &&
                             Hardware->InitLowFrequencyMode(pause) && LoadProbeSettings() && SetProbeOutputs();
                    }) &&
                    RampVolumeUp(kVlfSonarVolume) && Locked([&] { return Hardware->SetDds5(Center + kIfOffset); });
  if (ready && Display) {
    // For example, a Center of 1 MHz gives texts for 0.80, 1.00 and 1.20 MHz.
    const double mhz = (Center - kHalfWindow) / 1e6;
    const auto text = [](double value) { return platform::FixedToText(value, 2) + " MHz"; };
    Display->SetAxisTexts(text(mhz), text(mhz + kHalfWindow / 1e6), text(mhz + 2 * kHalfWindow / 1e6));
  }
  return ready;
}

bool VlfSonarThread::Sweep() {
  // 160 points of 2.5 kHz cover the 400 kHz window. For example, a Center of 1 MHz starts at 26.1
  // MHz.
  const double start = Center + kIfOffset - kHalfWindow;
  double end = 0;
  if (!Locked([&] {
        return Hardware->SelectChannel(kSweepChannel) &&
               Hardware->SweepWide(kPoints, kSweepSetting, start, kStep, kDdsClock, kSweepMode, end, bytes_.data());
      }))
    return false;
  // Unlike SonarThread, the bytes are not reversed here.
  std::array<float, kPoints> levels{};
  std::copy(bytes_.begin(), bytes_.end(), levels.begin());
  Locked([&] { Buffer->Copy(levels.data(), locate::kLevelsRow, 1.0f); });
  return true;
}
