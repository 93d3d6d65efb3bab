// The service tests that run in worker threads: the A/D inputs, the IF
// filter check, the A-mode sweep and the audio FFT loop-back.
#include <QString>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <vector>

#include "platform/core/locale_format.h"
#include "platform/core/event.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads.h"
#include "src/service/filteruserframeunit.h"
#include "src/service/sweepaframeunit.h"
#include "src/service/testframeunit.h"

namespace {

// Each A/D display plots 250 points over an x axis of 0 to 250, with levels up to 255.
constexpr int kAdPoints = 250;
constexpr float kLevelTop = 255.0f;
constexpr int kFilterPoints = 250;
struct FilterRange {
  float start, stop;
};
constexpr FilterRange kFilterRanges[3] = {{1700000, 19700000}, {8700000, 12700000}, {10200000, 11200000}};
// Titles for filter-check display slots 0 to 4, in slot order.
const char* const kFilterTitles[5] = {"Fi0  Total", "Fi1  2 MHz", "Fi2  250 kHz", "Fi3  150 kHz", "Fi4  50 kHz"};

constexpr int kSweepAPoints = 500;
constexpr double kSweepAStart = 18300000;
constexpr double kSweepACentre = 27300000;
constexpr double kSweepAFirstSpan = 18000000;
// span x 36000 / 18 MHz: 500 points over the span.
constexpr double kSweepAStepPerSpan = 36000 * 5.5555555555555555e-8;

// The loop-back tone has 1024 samples, stored as 1024 / 128 = 8 blocks; the spectrum shows half
// that, 512 bins.
constexpr int kFftSamples = 1024;
constexpr double kFftToneHz = 3300;
constexpr float kFftTop = 10000.0f;
constexpr int kSamplesPerBlock = 128;

// Hz to MHz text with three decimals, so 26800000 shows as 26.8 MHz to three places.
QString MHz(double hz) { return QString::fromStdString(platform::FixedToText(hz * 1e-6, 3)); }

}  // namespace

// With sender null the screen stops its own test: the pointer is emptied first, so a late end
// handler from that thread no longer matches, and then the thread is stopped. With a sender the
// thread ended by itself. It returns true, with the displays freed, only when the current worker
// was stopped or was the sender; the sweep and FFT handlers reset MeasureState only then.
template <typename Worker>
bool TTestFrame::EndTest(std::shared_ptr<Worker>& worker, platform::Thread* sender) {
  if (sender == nullptr) {
    // With nothing running there is nothing to stop, and the displays are left alone.
    if (!worker) return false;
    std::shared_ptr<IOThreadBase> stopping = std::move(worker);
    worker.reset();
    StopWorkerThread(stopping);
  } else {
    HandleWorkerEnd(*sender);
    // A thread stopped before its end handler ran is no longer this test's.
    if (worker.get() != sender) return false;
    worker.reset();
  }
  FreeDisplays();
  return true;
}

// --- A/D inputs ------------------------------------------------------------------

void TTestFrame::StartADDisplays() {
  if (!DeviceOk) return;
  // Stops any A/D thread still running before the displays and their buffers are made again.
  OnADThreadTerminate(nullptr);
  MeasureState = 1;
  // Two rows of three 300 x 300 displays: k % 3 gives x = 30, 360 or 690, and slots 0-2 sit at y =
  // 30, slots 3-5 at y = 370.
  for (int k = 0; k < kSlots; ++k) {
    const QByteArray title = QString("AD-%1").arg(k).toLatin1();
    MakeDisplay(k, title.constData(), 30 + 330 * (k % 3), k < 3 ? 30 : 370, 300, 300, kAdPoints, 0, kAdPoints, kLevelTop,
                false);
  }
  ShowDisplays();
  auto thread = std::make_shared<ADCheckThread>();
  // The thread writes into the same buffers the displays show, so buffer k appears in slot k.
  for (int k = 0; k < kSlots; ++k) thread->Buffers[static_cast<std::size_t>(k)] = Buffers[static_cast<std::size_t>(k)];
  // Set before HandOver starts the thread, so an end handler from it matches ADThread.
  ADThread = thread;
  HandOver(*thread, &TTestFrame::OnADThreadTerminate);
}

void TTestFrame::OnADThreadTerminate(platform::Thread* sender) { EndTest(ADThread, sender); }

// --- IF filters ------------------------------------------------------------------

void TTestFrame::StartFilterCheck(int width, int module) {
  // A width outside 0..2 returns before any running check is stopped.
  if (!DeviceOk || width < 0 || width > 2) return;
  OnFilterThreadTerminate(nullptr);
  const FilterRange range = kFilterRanges[width];
  // Slots 0 and 1 sit side by side at the top, 450 wide; slots 2-4 form a row below at x = 30, 360
  // and 690.
  MakeDisplay(0, kFilterTitles[0], 30, 30, 450, 340, kFilterPoints, range.start, range.stop, kLevelTop, true);
  MakeDisplay(1, kFilterTitles[1], 520, 30, 450, 340, kFilterPoints, range.start, range.stop, kLevelTop, true);
  for (int k = 2; k < 5; ++k)
    MakeDisplay(k, kFilterTitles[k], 30 + 330 * (k - 2), 390, 300, 340, kFilterPoints, range.start, range.stop,
                kLevelTop, true);
  ShowDisplays();
  auto thread = std::make_shared<FilterCheckThreadV2>();
  for (int k = 0; k < FilterCheckThreadV2::kFilters; ++k)
    thread->Buffers[static_cast<std::size_t>(k)] = Buffers[static_cast<std::size_t>(k)];
  // Width 1, for example, sweeps 8.7 to 12.7 MHz.
  thread->StartFrequency = range.start;
  thread->StopFrequency = range.stop;
  // The module is not range-checked; it is only cast to a byte.
  thread->Module = static_cast<std::uint8_t>(module);
  thread->SweepSetting = 0;
  FilterThread = thread;
  HandOver(*thread, &TTestFrame::OnFilterThreadTerminate);
}

void TTestFrame::OnFilterThreadTerminate(platform::Thread* sender) { EndTest(FilterThread, sender); }

void TTestFrame::OnFilterPanelChange() {
  if (FilterPanel == nullptr) return;
  // Width and module are read before the stop. An out-of-range width makes StartFilterCheck return
  // at once, so the explicit stop still ends the old check; otherwise StartFilterCheck's own stop
  // finds FilterThread already empty.
  const int width = FilterPanel->SweepWidth();
  const int module = FilterPanel->Module();
  OnFilterThreadTerminate(nullptr);
  StartFilterCheck(width, module);
}

// --- A-mode sweep ------------------------------------------------------------------

void TTestFrame::StartSweepA() {
  if (!DeviceOk || Hardware == nullptr) return;
  if (SweepAPanel != nullptr) {
    SweepAPanel->ShowFrame();
    // Changes on the panel retune the running sweep.
    SweepAPanel->OnChange = [this](std::uint8_t module, float span) { OnSweepAPanelChange(module, span); };
  }
  // 27.3 MHz + 9 MHz = 36.3 MHz, so the first sweep covers 18.3 to 36.3 MHz.
  const double stop = kSweepACentre + kSweepAFirstSpan / 2;
  // The axis shows the range that is swept.
  StdDisplay& display = MakeDisplay(0, "Sweep A-Mode", 30, 30, 950, 700, kSweepAPoints, static_cast<float>(kSweepAStart),
                                    static_cast<float>(stop), kLevelTop, true);
  display.Style = 0;
  ShowDisplays();
  // Each hardware call takes DeviceLock on its own, and the || chain skips the remaining calls
  // after the first failure.
  const auto step = [](const auto& call) {
    std::lock_guard lock(*DeviceLock);
    return call();
  };
  if (!step([] { return Hardware->ResetDds(2); }) || !step([] { return Hardware->ResetDds(3); }) ||
      !step([] { return Hardware->SetIfFilterSwitch(2, 0); })) {
    // A failed set-up undoes the screen: the link is marked down, the display freed, the panel
    // hidden and the state cleared.
    DeviceOk = false;
    FreeDisplays();
    if (SweepAPanel != nullptr) SweepAPanel->HideFrame();
    MeasureState = 0;
    return;
  }
  auto thread = std::make_shared<SweepAModeThread>();
  thread->Levels = Buffers[0];
  thread->StartFrequency = kSweepAStart;
  thread->StopFrequency = stop;
  // 18 MHz x 36000 x 5.5556e-8 = 36000 Hz, and 18 MHz / 36 kHz = 500 steps, matching
  // kSweepAPoints.
  thread->StepFrequency = kSweepAFirstSpan * kSweepAStepPerSpan;
  thread->SweepSetting = 0;
  SweepAThread = thread;
  HandOver(*thread, &TTestFrame::OnSweepAThreadTerminate);
}

void TTestFrame::OnSweepAThreadTerminate(platform::Thread* sender) {
  // The panel is hidden and the state cleared only when the ending thread was this test's.
  if (!EndTest(SweepAThread, sender)) return;
  if (SweepAPanel != nullptr) SweepAPanel->HideFrame();
  MeasureState = 0;
}

void TTestFrame::OnSweepAPanelChange(std::uint8_t module, float spanHz) {
  // A panel change that arrives while no sweep runs is dropped.
  if (!SweepAThread) return;
  SweepAModeThread& thread = *SweepAThread;
  {
    // Span, step and channel are stored under DeviceLock, and only then is the request raised. A 1
    // MHz span gives a step of 1e6 x 0.002 = 2000 Hz, again 500 steps.
    std::lock_guard lock(*DeviceLock);
    thread.NewSpan.store(spanHz);
    thread.NewStep.store(spanHz * kSweepAStepPerSpan);
    thread.UseChannel1.store(module != 0);
    RaiseRequest(thread.RetuneRequest);
  }
  // The axis of the zoomed window; the worker moves the buffer's range.
  if (StdDisplay* display = TestDisplays[0].get())
    display->CustomText(MHz(kSweepACentre - spanHz / 2.0).toStdString(), MHz(kSweepACentre).toStdString(),
                        MHz(kSweepACentre + spanHz / 2.0).toStdString());
}

// --- audio FFT loop-back ------------------------------------------------------------

void TTestFrame::StartFFTTest() {
  if (!DeviceOk || Hardware == nullptr) return;
  // The spectrum uses 512 bins on an axis of 0 to 512, and the scope below it uses 1024 samples.
  StdDisplay& spectrum = MakeDisplay(0, "FFT Test", 30, 30, 950, 350, kFftSamples / 2, 0, kFftSamples / 2, kFftTop, true);
  spectrum.Style = 1;
  StdDisplay& scope = MakeDisplay(1, "Scope", 30, 410, 950, 350, kFftSamples, 0, kFftSamples, kFftTop, true);
  scope.Style = 0;
  ShowDisplays();
  std::vector<std::uint16_t> tone(kFftSamples);
  MakeTestTone(tone.data(), kFftSamples, kFftToneHz);
  {
    std::lock_guard lock(*DeviceLock);
    // The tone's bytes go out as 8 blocks of 128 samples from block 0, under the lock like every
    // other hardware call here.
    Hardware->StoreBlocks(reinterpret_cast<const std::uint8_t*>(tone.data()), 0, kFftSamples / kSamplesPerBlock, 0);
    // The tone took the place of the test tones in sound bank 0.
    TestTonesStored = false;
  }
  // The thread is sized for 1024 samples; the spectrum goes to buffer 0 and the signal to buffer
  // 1.
  auto thread = std::make_shared<FFTTestThread>(kFftSamples);
  thread->Spectrum = Buffers[0];
  thread->Signal = Buffers[1];
  FFTThread = thread;
  HandOver(*thread, &TTestFrame::OnFFTThreadTerminate);
}

void TTestFrame::OnFFTThreadTerminate(platform::Thread* sender) {
  if (!EndTest(FFTThread, sender)) return;
  MeasureState = 0;
}

void TTestFrame::MakeTestTone(std::uint16_t* samples, int count, double hz) {
  // A null pointer or a count of 0 or less writes nothing.
  if (samples == nullptr || count <= 0) return;
  // A tone of 0 Hz fills with 0 rather than the 0x7FFF offset, and the fades and byte swap are
  // skipped.
  if (hz == 0) {
    std::fill(samples, samples + count, 0);
    return;
  }
  std::vector<double> s(static_cast<std::size_t>(count));
  // The amplitude is ±32760; the phase grows with hz times the sample index, scaled by the two
  // constants and π.
  for (int i = 0; i < count; ++i)
    s[static_cast<std::size_t>(i)] = std::sin(hz * i * 0.0163265306122449 * 0.005555555555555556 * std::numbers::pi) * 32760;
  // With count 1024, in = 102 and the factor i / 101 runs from 0 at sample 0 to 1 at sample 101.
  // The in > 1 guard keeps counts under 20 from dividing by zero.
  const int in = count / 10;
  for (int i = 0; in > 1 && i < in; ++i) s[static_cast<std::size_t>(i)] *= i / (in - 1.0);
  const int out = count / 5;
  // With count 1024, out = 204: the last 204 samples fall from full level to 0 at the final
  // sample.
  for (int i = 0; out > 1 && i < out; ++i) s[static_cast<std::size_t>(count - out + i)] *= 1 - i / (out - 1.0);
  for (int i = 0; i < count; ++i) {
    // Adding 32767 puts the samples between 7 and 65527 before truncation, and the swap turns
    // 0x1234 into 0x3412.
    const auto sample = static_cast<std::uint16_t>(s[static_cast<std::size_t>(i)] + 32767.0);
    samples[i] = static_cast<std::uint16_t>((sample << 8) | (sample >> 8));
  }
}
