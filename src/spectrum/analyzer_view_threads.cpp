// The analyzer views' two workers: start sequences, hand-over of new
// settings through the worker's request gate, the switch at 10 MHz and the
// stops.
#include "platform/core/event.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads.h"
#include "src/instrument/threads_screen_end.h"
#include "src/services/log.h"
#include "src/spectrum/analyzer_view.h"
#include "src/spectrum/frequency_text.h"

namespace {

// The narrow worker sweeps the IF from 22.3 to 32.3 MHz in 10 kHz steps, 1000 steps over its 10
// MHz. StartAThread sets these on every new narrow worker.
constexpr double kIfStartHz = 22.3e6;
constexpr double kIfStopHz = 32.3e6;
constexpr double kIfStepHz = 1e4;
// Spans above 200 MHz sweep in 1 MHz steps, all others in 100 kHz steps. A 500 MHz span takes 500
// steps and a 100 MHz span 1000.
constexpr double kWideCoarseSpanHz = 2e8;
constexpr double kWideCoarseStepHz = 1e6;
constexpr double kWideFineStepHz = 1e5;
// There is one overview bin per 50 kHz: 100 MHz becomes bin 100e6 * 0.00002 = 2000.
constexpr double kBinsPerHz = 0.00002;
constexpr float kProgressMarkStopHz = 2.5e9f;
constexpr std::uint8_t kNarrowIfFilter = 3;
constexpr std::uint8_t kControlExpander = 0x74;

// A worker that ended by itself (sender) is forgotten after its failure
// flag was read; without a sender the running worker is stopped.
template <typename Worker>
void ForgetWorker(std::shared_ptr<Worker>& worker, platform::Thread* sender) {
  // HandleWorkerEnd reads the ended worker's failure flag. The slot is emptied only if it still
  // holds that sender, so a worker started after it stays.
  if (sender) {
    HandleWorkerEnd(static_cast<const IOThreadBase&>(*sender));
    if (worker.get() == sender) worker.reset();
  } else {
    // The slot is emptied before the stop, so the view's checks of the member read no worker from
    // here on.
    std::shared_ptr<IOThreadBase> stopping = std::move(worker);
    worker.reset();
    // A worker paused by a held button must see its stop at once.
    stopping->Running.store(true, std::memory_order_release);
    StopWorkerThread(stopping);
  }
  MeasureState.store(0);
}

// The title and the three axis texts of a display from the frequency window.
void SetWindowTexts(StdDisplay& display, const char* title, const AnalyzerControls& controls) {
  // The title gets the span appended after "    Span: ". The three custom texts are start, centre
  // and stop.
  display.SetTitle(std::string(title) + "    Span: " + spectrum::FormatMHz(controls.Span()));
  display.CustomText(spectrum::FormatMHz(controls.Start()), spectrum::FormatMHz(controls.Center()),
                     spectrum::FormatMHz(controls.Stop()));
}

}  // namespace

// The view's writes to a running worker's settings go through here. The worker is suspended for
// the write and resumed after it, and it finds the raised requests at its next gate.
void AnalyzerView::HandOver(platform::Thread& thread, const std::function<void()>& write) {
  thread.Suspend();
  write();
  thread.Resume();
}

void AnalyzerView::HandEnd(IOThreadBase& thread, const std::shared_ptr<platform::Event>& done,
                           std::function<void(platform::Thread&)> handler) {
  HandOverEnd(thread, done, alive_, std::move(handler));
}

// Stops whichever worker runs, calls `whileStopped`, then starts the same mode again. With neither
// worker running nothing is called. The narrow window is set only if StartAThread succeeded.
void AnalyzerView::RestartRunningWorker(const std::function<void()>& whileStopped) {
  if (NarrowThread) {
    OnAThreadTerminate(nullptr);
    whileStopped();
    if (StartAThread()) UpdateNarrowSweep();
  } else if (WideThread) {
    OnWThreadTerminate(nullptr);
    whileStopped();
    StartWThread();
  }
}

// --- narrow mode -------------------------------------------------------------

bool AnalyzerView::PrepareNarrow() {
  AnalyzerControls& controls = *host_.Controls;
  // The steps run in this order and stop at the first failure, which returns false. A failed
  // earlier step leaves out the volume ramp.
  return Hardware->SetFrequency(ClampMHz(controls.Center()) * 1e6) && Hardware->SetAttenuator(0) &&
         Hardware->SelectIfFilter(kNarrowIfFilter) && SelectNarrowFilter() &&
         Hardware->WriteExpander16(kControlExpander, 0) &&
         Hardware->SetFrontEnd(true, true, true, true, false, false, true) &&
         Hardware->RampVolumeUp(controls.Volume());
}

void AnalyzerView::SetNarrowWindow(const Window& window) {
  for (StdDisplay* display : narrowFollowers_) {
    display->FirstIndex = window.first;
    display->LastIndex = window.last;
  }
  SpectrumDisplay->FirstIndex = window.first;
  SpectrumDisplay->LastIndex = window.last;
}

bool AnalyzerView::StartAThread() {
  // After a failed step or a stop that timed out no instrument work starts.
  if (!DeviceOk.load()) return false;
  // The session is taken before PrepareNarrow, whose ramp lets messages run, so the check below
  // can tell that the view was left meanwhile.
  const unsigned session = session_;
  SpectrumDisplay->ShowTexts();
  OverviewDisplay->HideTexts();
  const Window window = NarrowWindow();
  if (!PrepareNarrow()) {
    // A failed preparation marks the device failed, so later starts of either mode return false at
    // once.
    DeviceOk.store(false);
    return false;
  }
  // The ramp let messages run: a view left meanwhile starts nothing.
  if (!SameSession(session) || NarrowThread || WideThread) return false;
  SpectrumDisplay->Style = look_.NarrowStyle;
  levels_->ShowNarrow(*SpectrumDisplay);
  SpectrumDisplay->GenerateText();
  SetNarrowWindow(window);
  NarrowStarting();

  std::shared_ptr<Sweep10MhzThread> thread = MakeNarrowWorker();
  HandEnd(*thread, NarrowDone, [this](platform::Thread& sender) { OnAThreadTerminate(&sender); });
  thread->Mirror = true;
  thread->StartFrequency = kIfStartHz;
  thread->StopFrequency = kIfStopHz;
  thread->StepFrequency = kIfStepHz;
  thread->SweepSetting = 0;
  NarrowThread = thread;
  thread->Resume();
  NarrowStarted();
  return true;
}

void AnalyzerView::UpdateNarrowSweep() {
  if (!NarrowThread) return;
  SetWindowTexts(*SpectrumDisplay, look_.NarrowTitle, *host_.Controls);
  const Window window = NarrowWindow();
  const double centreHz = ClampMHz(host_.Controls->Center()) * 1e6;
  Sweep10MhzThread& thread = *NarrowThread;
  // DDS 5 back to the IF centre goes with the retune: the worker applies
  // both at its next gate, and the view never waits for a sweep to end.
  HandOver(thread, [&] {
    SetNarrowWindow(window);
    thread.TuneFrequency.store(centreHz);
    thread.Dds5Frequency.store(kIfCenterHz);
    RaiseRequest(thread.RetuneRequest);
    RaiseRequest(thread.Dds5Request);
  });
}

void AnalyzerView::RequestDds5(double hz) {
  // Without a narrow worker the request is dropped. MoveNarrowDrag asks for kIfCenterHz minus the
  // drag's offset from the frame's centre, e.g. kIfCenterHz - 1e6 for 1 MHz above.
  if (!NarrowThread) return;
  Sweep10MhzThread& thread = *NarrowThread;
  HandOver(thread, [&] {
    thread.Dds5Frequency.store(hz);
    RaiseRequest(thread.Dds5Request);
  });
}

void AnalyzerView::UpdateVolume(std::uint8_t volume) {
  Guarded("UpdateVolume", [&] {
    // Only the narrow worker takes a volume; in wide mode the change is dropped here.
    if (!NarrowThread) return;
    Sweep10MhzThread& thread = *NarrowThread;
    HandOver(thread, [&] {
      thread.Volume.store(volume);
      RaiseRequest(thread.VolumeRequest);
    });
  });
}

void AnalyzerView::OnAThreadTerminate(platform::Thread* sender) {
  // A call without a sender while no narrow worker runs does nothing, so stopping twice calls
  // NarrowStopped once.
  if (!sender && !NarrowThread) return;
  ForgetWorker(NarrowThread, sender);
  NarrowStopped();
}

// --- wide mode ---------------------------------------------------------------

bool AnalyzerView::StartWThread() {
  return Guarded("StartWThread", [&] {
    // The order follows StartAThread: the session is taken before the volume ramp lets messages
    // run, and checked before spectrum mode is set up. A failed hardware step marks the device
    // failed.
    if (!DeviceOk.load()) return false;
    const unsigned session = session_;
    OverviewDisplay->ShowTexts();
    SpectrumDisplay->HideTexts();
    if (!Hardware->RampVolumeDown(host_.Controls->Volume())) {
      DeviceOk.store(false);
      return false;
    }
    if (!SameSession(session) || NarrowThread || WideThread) return false;
    if (!Hardware->InitSpectrumMode()) {
      DeviceOk.store(false);
      return false;
    }
    OverviewDisplay->Style = look_.WideStyle;
    levels_->ShowWide(*OverviewDisplay);
    OverviewDisplay->GenerateText();
    levels_->MarkWide(0.0f, kProgressMarkStopHz, look_.WideProgressShown);
    WideStarting();

    std::shared_ptr<SweepWideThread> thread = MakeWideWorker();
    HandEnd(*thread, WideDone, [this](platform::Thread& sender) { OnWThreadTerminate(&sender); });
    // WideThread is set before UpdateWideSweep, which does nothing without it, so the first
    // settings are written before Resume starts the worker.
    WideThread = thread;
    UpdateWideSweep();
    thread->Resume();
    return true;
  });
}

void AnalyzerView::SetWideWindow(int first, int last) {
  OverviewDisplay->FirstIndex = first;
  OverviewDisplay->LastIndex = last;
  for (StdDisplay* display : wideFollowers_) {
    display->FirstIndex = first;
    display->LastIndex = last;
  }
}

void AnalyzerView::UpdateWideSweep() {
  if (!WideThread) return;
  const AnalyzerControls& controls = *host_.Controls;
  const double startHz = ClampMHz(controls.Start()) * 1e6;
  const double stopHz = ClampMHz(controls.Stop()) * 1e6;
  const double step = controls.Span() * 1e6 > kWideCoarseSpanHz ? kWideCoarseStepHz : kWideFineStepHz;
  OverviewDisplay->GridCountX = 10;
  OverviewDisplay->GridCountY = 8;
  SweepWideThread& thread = *WideThread;
  const auto write = [&] {
    thread.PendingStart.store(startHz);
    thread.PendingStop.store(stopHz);
    thread.PendingStep.store(step);
    RaiseRequest(thread.SettingsRequest);
  };
  // Before the worker has started the settings are written directly; after that, through HandOver.
  if (thread.Started())
    HandOver(thread, write);
  else
    write();
  // These are overview bins: a 100 to 600 MHz window shows bins 2000 to 12000.
  SetWideWindow(static_cast<int>(startHz * kBinsPerHz), static_cast<int>(stopHz * kBinsPerHz));
  OverviewDisplay->ZoomCenter = ClampMHz(controls.Center()) * 1e6;
  SetWindowTexts(*OverviewDisplay, look_.WideTitle, controls);
}

void AnalyzerView::OnWThreadTerminate(platform::Thread* sender) {
  // As in narrow mode, a call without a sender and without a worker does nothing. Wide mode has no
  // stopped hook.
  if (!sender && !WideThread) return;
  ForgetWorker(WideThread, sender);
}

// --- the frequency frame's change --------------------------------------------

void AnalyzerView::UpdateFreqSpan() {
  Guarded("UpdateFreqSpan", [&] {
    if (!NarrowThread && !WideThread) return;
    AnalyzerControls& controls = *host_.Controls;
    const unsigned session = session_;
    // A window changed by anything but the drag's own release ends a narrow
    // drag unapplied; the sweep update below resets the window and DDS 5.
    EndNarrowDrag(false);
    // From TakeLastButton, 1 shows kMovedUp and 2 kMovedDown on the running display; other values
    // show nothing.
    switch (controls.TakeLastButton()) {
      case 1: ShowSymbol(RunningDisplay(), kMovedUp); break;
      case 2: ShowSymbol(RunningDisplay(), kMovedDown); break;
      default: break;
    }
    const double span = controls.Span();
    // A span rising from at or below kModeSwitchSpanMHz to above it swaps the narrow worker for
    // the wide one; the next branch does the reverse. A failed start or a changed session returns
    // before the sweep update.
    if (LastSpan <= kModeSwitchSpanMHz && span > kModeSwitchSpanMHz && NarrowThread) {
      OnAThreadTerminate(nullptr);
      LastSpan = span;
      if (!StartWThread() || !SameSession(session)) return;
      ShowMode(false);
      ShowSymbol(OverviewDisplay.get(), kWideEntered);
    } else if (LastSpan > kModeSwitchSpanMHz && span <= kModeSwitchSpanMHz && WideThread) {
      OnWThreadTerminate(nullptr);
      LastSpan = span;
      if (!StartAThread() || !SameSession(session)) return;
      ShowMode(true);
      ShowSymbol(SpectrumDisplay.get(), kNarrowEntered);
    }
    LastSpan = span;
    // The start sequence let messages run: take the window as it is now.
    if (controls.Span() > kModeSwitchSpanMHz)
      UpdateWideSweep();
    else
      UpdateNarrowSweep();
    RedrawBandBar();
    WindowChanged();
  });
}
