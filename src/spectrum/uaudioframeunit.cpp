#include "src/spectrum/uaudioframeunit.h"

#include <QLabel>

#include <mutex>

#include "src/display/display_std.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/threads.h"
#include "src/spectrum/testsoundframeunit.h"

namespace {
constexpr int kTestSoundX = 880, kTestSoundY = 8;
constexpr std::uint32_t kFftCurveColor = 0x00FF00;

// The sound displays name the kHz of the 256 bins shown.
void SetFftTexts(StdDisplay& display) { display.CustomText("0", "2.5", "5"); }
}  // namespace

const AnalyzerViewLook TUAudioFrame::kLook{.Name = "TUAudioFrame", .StartsResizeTimer = false, .ParksVolumeOnLeave = false};

TUAudioFrame::TUAudioFrame(QWidget* owner, const AnalyzerHost& host) : LevelsView(owner, host, kLook) {
  setObjectName("UAudioFrame");
  FftBuffer = std::make_shared<NormalBuffer>(kFftBins);
  FftBuffer->SetRange(0.0f, static_cast<float>(kFftBins), 0.0f, 1.0f);
  FftWaterfall = std::make_shared<WaterfallBuffer>(kFftBins, kFftWaterfallRows);
  Guarded("CreateDisplays", [&] {
    CreateModeDisplays({20, 60, 600, 700}, 50, 200);
    OverviewDisplay->Style = 1;
    FftSpectrumDisplay = AddDisplay("FFT Spectrum", {640, 400, 1004, 700}, true);
    FftSpectrumDisplay->GridCountX = 5;
    FftSpectrumDisplay->GridCountY = 4;
    FftSpectrumDisplay->Buffer = FftBuffer.get();
    FftSpectrumDisplay->Style = 1;
    FftSpectrumDisplay->CurveColor = kFftCurveColor;
    SetFftTexts(*FftSpectrumDisplay);
    FftWaterfallDisplay = AddDisplay("FFT Waterfall", {640, 60, 1004, 400}, true);
    FftWaterfallDisplay->GridCountX = 1;
    FftWaterfallDisplay->GridCountY = 1;
    FftWaterfallDisplay->WaterBuffer = FftWaterfall.get();
    FftWaterfallDisplay->Style = 4;
    SetFftTexts(*FftWaterfallDisplay);
  });
}

TUAudioFrame::~TUAudioFrame() { ReturnLentFrame(Host().TestSound); }

std::shared_ptr<Sweep10MhzThread> TUAudioFrame::MakeNarrowWorker() {
  auto thread = std::make_shared<SweepFFTThread>();
  thread->Levels = NarrowBuffer;
  thread->Spectrum = FftBuffer;
  thread->SpectrumWater = FftWaterfall;
  // After the test sounds of its start the worker returns to the volume
  // the start sequence ramped to.
  thread->RestoreVolume.store(Controls().Volume());
  return thread;
}

std::shared_ptr<SweepWideThread> TUAudioFrame::MakeWideWorker() {
  auto thread = std::make_shared<SweepWideThread>();
  thread->Levels = OverviewBuffer;
  return thread;
}

void TUAudioFrame::FramesBorrowed() {
  TTestSoundFrame* frame = Host().TestSound;
  if (!frame) return;
  LendFrame(*frame, this, kTestSoundX, kTestSoundY);
  frame->Enable();
  frame->Update();
  frame->OnStart = [this] { StartTestSound(); };
}

void TUAudioFrame::GivingBackFrames() {
  // The frame keeps its Start pointing here; without a worker it does nothing.
  TTestSoundFrame* frame = Host().TestSound;
  if (!frame) return;
  TakeBackFrame(*frame);
  frame->Disable();
}

void TUAudioFrame::WindowChanged() {
  // Only the 10 MHz worker writes the sound's spectrum and waterfall, under
  // LevelsLock: the clear waits for one write at most, never for a record.
  std::lock_guard lock(LevelsLock);
  FftWaterfall->Clear();
  FftBuffer->Clear();
}

void TUAudioFrame::StartTestSound() {
  Guarded("StartTestSound", [&] {
    if (!NarrowThread) return;
    auto& thread = static_cast<SweepFFTThread&>(*NarrowThread);
    const std::uint8_t volume = Controls().Volume();
    HandOver(thread, [&] { thread.RequestTestSound(volume); });
  });
}
