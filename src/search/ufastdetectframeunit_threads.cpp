// The fast-detect cycle: Start and Stop, the scan, the search and the
// listening sweep, their hand-over and their ends.
#include <QScrollArea>

#include "platform/core/event.h"
#include "platform/core/timer.h"
#include "src/display/display_std.h"
#include "src/display/display_text.h"
#include "src/display/display_worker_link.h"
#include "src/display/renderobjects_bargraph.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/systemmath_matrix.h"
#include "src/instrument/threads.h"
#include "src/instrument/threads_screen_end.h"
#include "src/search/search_button_panel.h"
#include "src/search/ufastdetectframeunit.h"
#include "src/services/instrument_sequence.h"
#include "src/services/log.h"

namespace {

constexpr std::uint16_t kSoundOutputs = 131;
constexpr std::uint8_t kSearchVolume = 180;
// The listening sweep covers 22.3 to 32.3 MHz in 10 kHz steps, 1000 steps in all, matching the
// 1000 points the main display shows while listening.
constexpr double kIfStartHz = 22.3e6;
constexpr double kIfStopHz = 32.3e6;
constexpr double kIfStepHz = 1e4;
constexpr std::uint8_t kListenIfFilter = 3;
constexpr std::uint8_t kControlExpander = 0x74;

// The curves of the search phase: the finest smoothed level, its mask and
// the marked signal middles.
struct SearchCurve {
  int row;
  std::uint8_t style;
  TColor color;
  int width;
};
// Rows 2, 5 and 8 of the result buffer, drawn over row 9; the fields go to AddCommand as row,
// style, colour and width.
constexpr SearchCurve kSearchCurves[] = {{2, 2, 0x00FFFF, 3}, {5, 2, 0xFFFF00, 1}, {8, 3, 0x0000FF, 1}};

// A worker that ended by itself (sender) is forgotten after its failure
// flag was read; without a sender the running worker is stopped. Returns
// the worker either way, for what the caller still reads of it.
template <typename Worker>
std::shared_ptr<Worker> ForgetWorker(std::shared_ptr<Worker>& worker, platform::Thread* sender) {
  // The member is emptied before the end is handled or the stop runs, so any end-handler call
  // reached meanwhile finds no current worker and returns at its guard; the moved-out pointer
  // keeps the object alive for the caller.
  std::shared_ptr<Worker> ended = std::move(worker);
  worker.reset();
  if (sender != nullptr) {
    HandleWorkerEnd(*sender);
  } else {
    std::shared_ptr<IOThreadBase> stopping = ended;
    StopWorkerThread(stopping);
  }
  return ended;
}

}  // namespace

bool TFastDetectFrame::PrepareSoundOutputs() {
  // The && chain stops at the first failed step, so no later output is set after a failure.
  return Hardware->SetFrontEnd(true, true, true, true, false, false, true) &&
         Hardware->WriteControlExpander(kSoundOutputs) && Hardware->SetVolume(kSearchVolume);
}

void TFastDetectFrame::StopWorkers() {
  ForgetWorker(ListenThread, nullptr);
  ForgetWorker(ScanThread, nullptr);
  ForgetWorker(SearchThread, nullptr);
}

// --- Start and Stop ----------------------------------------------------------

void TFastDetectFrame::Start() {
  // The session count is read before InitNewScan; StopAll raises it, so a Stop handled during the
  // set-up is caught by the comparison below.
  const unsigned session = session_;
  FastDetectActive = 1;
  Alarm = false;
  Running = true;
  Panel1->setText("Stop");
  BarsShown = true;
  CheckAlarmTimer->SetEnabled(true);
  ShowPhaseLabels(true);
  ShowProgressBars();
  InitNewScan();
  // The set-up lets messages run: a Stop or Leave meanwhile starts nothing,
  // and neither does a set-up that failed.
  if (!SameSession(session) || !DeviceOk) return;
  StartScanThread();
}

void TFastDetectFrame::StopAll() {
  // Raising the session first makes a Start that is still in its set-up return without starting a
  // scan.
  ++session_;
  Running = false;
  // Each stop goes through its end handler with no sender, which never chains on: the scan's
  // handler starts the search only when a sender is given.
  OnFFTThreadTerminate(nullptr);
  OnScanThreadTerminate(nullptr);
  OnSearchThreadTerminate(nullptr);
  ResetIdle();
}

void TFastDetectFrame::ResetIfNoAlarm() {
  // With an alarm the results stay on screen until Stop; a cycle that is not running is left as it
  // is.
  if (Running && !Alarm) ResetIdle();
}

void TFastDetectFrame::ResetIdle() {
  HideRadar();
  Alarm = false;
  ShowPhaseLabels(false);
  for (auto& bar : ProgressBars) bar->Visible = false;
  Running = false;
  Panel1->setText("Start");
  BarsShown = false;
  Panel1->setEnabled(true);
  CheckAlarmTimer->SetEnabled(false);
  KillResultPanels();
  if (ScrollBox) ScrollBox->hide();
  RenewResults();
  ShowScanBuffers();
}

void TFastDetectFrame::RenewResults() {
  Result = std::make_shared<FastDetectResult>();
  TransmitterMatrix = std::make_shared<DoubleMatrixBase>();
  PairingMatrix = std::make_shared<DoubleMatrixBase>();
  SenderMatrix = std::make_shared<DoubleMatrixBase>();
  ResultBuffer = NewScanBuffer();
}

void TFastDetectFrame::ShowScanBuffers() {
  MainDisplay->Buffer = nullptr;
  MainDisplay->DigBuffer = ResultBuffer.get();
  MainDisplay->Row = 9;
  // Row 9 over points 6000 to 10000 is 300 to 500 MHz at 20 bins per MHz.
  MainDisplay->FirstIndex = kIdleFirstPoint;
  MainDisplay->LastIndex = kIdleLastPoint;
  MainDisplay->GenerateText();
  SoundDisplay->Buffer = nullptr;
  SoundDisplay->DigBuffer = SoundBuffer.get();
  SoundDisplay->Row = 1;
  SoundDisplay->Style = 2;
  SoundBuffer->Clear();
}

void TFastDetectFrame::InitNewScan() {
  GuardFatal("TFastDetectFrame::InitNewScan", [&] {
    OnFFTThreadTerminate(nullptr);
    ShowProgressBars();
    // With the instrument already lost the bars are shown but nothing is renewed, and Start
    // returns at its DeviceOk test.
    if (!DeviceOk) return;
    bool prepared = false;
    {
      InstrumentSequence sequence;
      prepared = PrepareSoundOutputs() && Hardware->InitSpectrumMode();
    }
    if (!prepared) {
      // A failed set-up marks the instrument lost, which stops Start before the scan.
      DeviceOk = false;
      return;
    }
    KillResultPanels();
    if (ScrollBox) ScrollBox->hide();
    RenewResults();
    ShowScanBuffers();
  });
}

// --- the scan ----------------------------------------------------------------

void TFastDetectFrame::StartScanThread() {
  // Drops the three search curves that a previous cycle added.
  MainDisplay->Commands->ClearAll();
  auto thread = std::make_shared<FastDetectScanThread>();
  HandOverEnd(*thread, DoneEvent, alive_, [this](platform::Thread& sender) { OnScanThreadTerminate(&sender); });
  thread->ScanBuffer = ResultBuffer;
  thread->Result = Result;
  thread->ViewDisplay = mainDisplayLink_;
  thread->ViewBuffer = PreviewBuffer;
  // During the scan the main display shows row 0 of the preview buffer, the segment just swept,
  // not the result buffer.
  MainDisplay->DigBuffer = PreviewBuffer.get();
  MainDisplay->Row = 0;
  MainDisplay->Style = 2;
  // Stored before Resume so that the end handler, which compares its sender with ScanThread,
  // recognises this thread.
  ScanThread = thread;
  thread->Resume();
  StatusTimer->SetEnabled(true);
}

void TFastDetectFrame::OnScanThreadTerminate(platform::Thread* sender) {
  GuardFatal("TFastDetectFrame::OnScanThreadTerminate", [&] {
    // A stop with no scan running does nothing, and the end of a scan that is no longer current,
    // such as one stopped earlier, is ignored.
    if (sender == nullptr && !ScanThread) return;
    if (sender != nullptr && sender != ScanThread.get()) return;
    ForgetWorker(ScanThread, sender);
    StatusTimer->SetEnabled(false);
    BarsShown = false;
    ShowPhaseLabels(false);
    // Only a scan that ended by itself hands over to the search; a stop never does.
    if (sender != nullptr && DeviceOk) StartSearchThread();
  });
}

// --- the search --------------------------------------------------------------

void TFastDetectFrame::StartSearchThread() {
  GuardFatal("TFastDetectFrame::StartSearchThread", [&] {
    auto thread = std::make_shared<FastDetectSearchThread>();
    HandOverEnd(*thread, DoneEvent, alive_, [this](platform::Thread& sender) { OnSearchThreadTerminate(&sender); });
    thread->WorkBuffer = SoundBuffer;
    thread->Result = Result;
    thread->HarmonicMatrix = TransmitterMatrix;
    thread->SpacingMatrix = PairingMatrix;
    thread->GroupMatrix = SenderMatrix;
    for (const SearchCurve& curve : kSearchCurves)
      MainDisplay->Commands->AddCommand(curve.row, curve.style, curve.color, curve.width);
    MainDisplay->DigBuffer = ResultBuffer.get();
    MainDisplay->Row = 9;
    MainDisplay->GenerateText();
    MainDisplay->ClampCurves = true;
    thread->ViewDisplay = mainDisplayLink_;
    SearchThread = thread;
    thread->Resume();
  });
}

void TFastDetectFrame::OnSearchThreadTerminate(platform::Thread* sender) {
  GuardFatal("TFastDetectFrame::OnSearchThreadTerminate", [&] {
    if (sender == nullptr && !SearchThread) return;
    if (sender != nullptr && sender != SearchThread.get()) return;
    const std::shared_ptr<FastDetectSearchThread> ended = ForgetWorker(SearchThread, sender);
    // A confirmation after the last poll still counts.
    if (ended->Alarm.load() != 0) Alarm = true;
    if (Alarm)
      ShowResults();
    else
      HideRadar();
    if (!DeviceOk) return;
    // The search tones are silenced; if that fails the instrument is marked lost, and the screen
    // is neither reset nor the USB poll resumed.
    if (!Hardware->SetVolume(0)) {
      DeviceOk = false;
      return;
    }
    ResetIfNoAlarm();
    if (!leaving_) UsbTimer->SetEnabled(true);
  });
}

// --- listening ---------------------------------------------------------------

void TFastDetectFrame::ListenAt(double mhz) {
  UsbTimer->SetEnabled(false);
  if (!DeviceOk) return;
  const bool tuned = Hardware->SetFrequency(mhz * 1e6) && Hardware->SetAttenuator(0) &&
                     Hardware->SelectIfFilter(kListenIfFilter) && Hardware->WriteExpander16(kControlExpander, 0);
  if (!tuned) {
    DeviceOk = false;
    return;
  }
  Hardware->SetVolume(0);
  MainDisplay->Style = 2;
  // Listening shows the normal buffers the sweep fills: points 0 to 1000 of its levels on the main
  // display and its FFT, drawn in style 1, on the sound display.
  MainDisplay->Buffer = ListenSpectrum.get();
  MainDisplay->FirstIndex = 0;
  MainDisplay->LastIndex = kListenPoints;
  MainDisplay->DigBuffer = nullptr;
  SoundDisplay->DigBuffer = nullptr;
  SoundDisplay->Buffer = ListenFFT.get();
  SoundDisplay->Style = 1;

  auto thread = std::make_shared<SweepFFTThread>();
  thread->Levels = ListenSpectrum;
  thread->Spectrum = ListenFFT;
  HandOverEnd(*thread, ListenDoneEvent, alive_, [this](platform::Thread& sender) { OnFFTThreadTerminate(&sender); });
  thread->Mirror = true;
  thread->StartFrequency = kIfStartHz;
  thread->StopFrequency = kIfStopHz;
  thread->StepFrequency = kIfStepHz;
  thread->SweepSetting = 0;
  ListenThread = thread;
  thread->Resume();
}

void TFastDetectFrame::OnFFTThreadTerminate(platform::Thread* sender) {
  // Same guards as the scan's end handler; MeasureState goes back to 0 on either path once a
  // current sweep is forgotten.
  if (sender == nullptr && !ListenThread) return;
  if (sender != nullptr && sender != ListenThread.get()) return;
  ForgetWorker(ListenThread, sender);
  MeasureState.store(0);
}
