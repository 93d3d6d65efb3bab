// The spectrum view's two workers: start sequences, hand-over of new
// settings through the worker's request gate, the switch at 10 MHz and the
// stops.
#include <mutex>

#include "platform/core/event.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_symbols.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads.h"
#include "src/instrument/threads_screen_end.h"
#include "src/services/log.h"
#include "src/spectrum/control_frame_look.h"
#include "src/spectrum/frequency_text.h"
#include "src/spectrum/uanalyzerframeunit.h"

namespace {

// The narrow worker sweeps 22.3 MHz to 32.3 MHz in 10 kHz steps, which is (32.3e6 − 22.3e6) / 1e4
// = 1000 steps per sweep.
constexpr double kIfStartHz = 22.3e6;
constexpr double kIfStopHz = 32.3e6;
constexpr double kIfStepHz = 1e4;
// A span above 200 MHz is swept in 1 MHz steps and any smaller span in 100 kHz steps; for example,
// a 500 MHz span gets 1 MHz and a 150 MHz span gets 100 kHz.
constexpr double kWideCoarseSpanHz = 2e8;
constexpr double kWideCoarseStepHz = 1e6;
constexpr double kWideFineStepHz = 1e5;
// Maps a frequency to an overview index at one bin per 50 kHz, so 100 MHz gives 100e6 × 0.00002 =
// 2000.
constexpr double kBinsPerHz = 0.00002;
constexpr float kProgressMarkStopHz = 2.5e9f;
constexpr std::uint8_t kNarrowIfFilter = 3;
constexpr std::uint8_t kControlExpander = 0x74;

// Writes a request while the worker's request gate is closed: the worker
// sees the values and the flag together or not at all.
template <typename Write>
void HandOver(platform::Thread& thread, Write write) {
  thread.Suspend();
  write();
  thread.Resume();
}

// A worker that ended by itself (sender) is forgotten after its failure
// flag was read; without a sender the running worker is stopped.
template <typename Worker>
void ForgetWorker(std::shared_ptr<Worker>& worker, platform::Thread* sender) {
  // With a sender, the stored worker is cleared only if it is that sender, so a newer worker
  // started in the meantime is kept.
  if (sender) {
    HandleWorkerEnd(static_cast<const IOThreadBase&>(*sender));
    if (worker.get() == sender) worker.reset();
  } else {
    // The member is emptied before the stop, so any code that reaches the view's worker pointer
    // while the stop runs finds no worker.
    std::shared_ptr<IOThreadBase> stopping = std::move(worker);
    worker.reset();
    StopWorkerThread(stopping);
  }
  // Runs on both paths, whether the worker ended by itself or was stopped.
  MeasureState.store(0);
}

// The three axis texts and the title of a display from the frequency window.
void SetWindowTexts(StdDisplay& display, const char* title, const AnalyzerControls& controls) {
  display.SetTitle(std::string(title) + "    Span: " + spectrum::FormatMHz(controls.Span()));
  display.CustomText(spectrum::FormatMHz(controls.Start()), spectrum::FormatMHz(controls.Center()),
                     spectrum::FormatMHz(controls.Stop()));
}

}  // namespace

// Forwards to HandOverEnd together with the view's alive_ token, so a worker's end reaches handler
// along with the done event.
void TUAnalyzerFrame::HandEnd(IOThreadBase& thread, const std::shared_ptr<platform::Event>& done,
                              std::function<void(platform::Thread&)> handler) {
  HandOverEnd(thread, done, alive_, std::move(handler));
}

// --- narrow mode -------------------------------------------------------------

bool TUAnalyzerFrame::StartAThread() {
  // After a failed or timed-out stop the old worker may still use the
  // instrument: nothing starts.
  if (!DeviceOk.load()) return false;
  // Taken before the hardware steps, so that a session change during them is caught by the
  // SameSession check below.
  const unsigned session = session_;
  SpectrumDisplay->ShowTexts();
  OverviewDisplay->HideTexts();
  const Window window = NarrowWindow();
  // The && chain stops at the first failing step and skips the rest. Any failure clears DeviceOk,
  // so every later start returns false at the top.
  const bool prepared = Hardware->SetFrequency(ClampMHz(host_.Controls->Center()) * 1e6) &&
                        Hardware->SetAttenuator(0) && Hardware->SelectIfFilter(kNarrowIfFilter) &&
                        Hardware->SetFrontEnd(true, true, true, true, false, false, true) &&
                        Hardware->WriteExpander16(kControlExpander, 0) &&
                        Hardware->RampVolumeUp(host_.Controls->Volume());
  if (!prepared) {
    DeviceOk.store(false);
    return false;
  }
  // The ramp let messages run: a view left meanwhile starts nothing.
  if (!SameSession(session) || NarrowThread || WideThread) return false;
  // The display is set up only after the session check, so a view that was left meanwhile is not
  // touched.
  SpectrumDisplay->Style = 2;
  SpectrumDisplay->Buffer = NarrowBuffer.get();
  SpectrumDisplay->GenerateText();
  SpectrumDisplay->FirstIndex = window.first;
  SpectrumDisplay->LastIndex = window.last;

  // All fields, including the end handler, are set before Resume, so the worker sees them from its
  // first sweep without a hand-over.
  auto thread = std::make_shared<Sweep10MhzThread>();
  thread->Levels = NarrowBuffer;
  HandEnd(*thread, NarrowDone, [this](platform::Thread& sender) { OnAThreadTerminate(&sender); });
  thread->Mirror = true;
  thread->StartFrequency = kIfStartHz;
  thread->StopFrequency = kIfStopHz;
  thread->StepFrequency = kIfStepHz;
  thread->SweepSetting = 0;
  // Stored before Resume, so the Update* calls and the end handler find the worker as soon as it
  // runs.
  NarrowThread = thread;
  thread->Resume();
  // Panel2 is visible only while a capture runs, so the preview appears only when the camera is
  // on.
  if (Panel2 && !Panel2->isHidden() && VideoPanel) VideoPanel->show();
  return true;
}

void TUAnalyzerFrame::UpdateNarrowSweep() {
  if (!NarrowThread) return;
  SetWindowTexts(*SpectrumDisplay, "Spectrum", *host_.Controls);
  const Window window = NarrowWindow();
  const double centreHz = ClampMHz(host_.Controls->Center()) * 1e6;
  Sweep10MhzThread& thread = *NarrowThread;
  HandOver(thread, [&] {
    // The window indexes change in the same closed-gate step as the retune, so the new window and
    // the new tune frequency arrive together.
    SpectrumDisplay->FirstIndex = window.first;
    SpectrumDisplay->LastIndex = window.last;
    thread.TuneFrequency.store(centreHz);
    RaiseRequest(thread.RetuneRequest);
  });
  // The instrument is shared with the worker, so the DDS 5 reset runs under DeviceLock; a failure
  // clears DeviceOk.
  std::lock_guard lock(*DeviceLock);
  if (!Hardware->SetDds5(kIfCenterHz)) DeviceOk.store(false);
}

// Without a narrow worker the request is dropped; otherwise the worker applies it when it sees
// Dds5Request.
void TUAnalyzerFrame::RequestDds5(double hz) {
  if (!NarrowThread) return;
  Sweep10MhzThread& thread = *NarrowThread;
  HandOver(thread, [&] {
    thread.Dds5Frequency.store(hz);
    RaiseRequest(thread.Dds5Request);
  });
}

void TUAnalyzerFrame::UpdateVolume(std::uint8_t volume) {
  if (!NarrowThread) return;
  Sweep10MhzThread& thread = *NarrowThread;
  HandOver(thread, [&] {
    thread.Volume.store(volume);
    RaiseRequest(thread.VolumeRequest);
  });
}

void TUAnalyzerFrame::OnAThreadTerminate(platform::Thread* sender) {
  // A null sender is a stop asked for by the view; with no narrow worker there is nothing to stop.
  if (!sender && !NarrowThread) return;
  ForgetWorker(NarrowThread, sender);
  // The preview belongs to narrow mode only, so it is hidden whenever the narrow worker goes.
  if (VideoPanel) VideoPanel->hide();
}

// --- wide mode ---------------------------------------------------------------

bool TUAnalyzerFrame::StartWThread() {
  return GuardFatal("TUAnalyzerFrame::StartWThread", [&] {
    if (!DeviceOk.load()) return false;  // as StartAThread
    const unsigned session = session_;
    OverviewDisplay->ShowTexts();
    SpectrumDisplay->HideTexts();
    // The ramp can let messages run, as in StartAThread, so the session and the workers are
    // checked again after it.
    if (!Hardware->RampVolumeDown(host_.Controls->Volume())) {
      DeviceOk.store(false);
      return false;
    }
    if (!SameSession(session) || NarrowThread || WideThread) return false;
    // Spectrum mode is set up only for a view that is still current and has no worker running.
    if (!Hardware->InitSpectrumMode()) {
      DeviceOk.store(false);
      return false;
    }
    OverviewDisplay->Style = 3;
    OverviewDisplay->Buffer = OverviewBuffer.get();
    OverviewDisplay->GenerateText();
    // The overview's progress mark runs from 0 to kProgressMarkStopHz.
    OverviewBuffer->MarkStart = 0.0f;
    OverviewBuffer->MarkStop = kProgressMarkStopHz;
    OverviewBuffer->ShowMark = true;

    auto thread = std::make_shared<SweepWideThread>();
    thread->Levels = OverviewBuffer;
    HandEnd(*thread, WideDone, [this](platform::Thread& sender) { OnWThreadTerminate(&sender); });
    WideThread = thread;
    // Called before Resume: Started() is still false, so the settings are written directly,
    // without the gate.
    UpdateWideSweep();
    thread->Resume();
    return true;
  });
}

void TUAnalyzerFrame::UpdateWideSweep() {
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
  // A running worker reads the settings, so they go through the gate; before Resume a plain write
  // is enough.
  if (thread.Started())
    HandOver(thread, write);
  else
    write();
  // Worked example: a 100 MHz to 300 MHz window gives indexes 2000 to 6000.
  OverviewDisplay->FirstIndex = static_cast<int>(startHz * kBinsPerHz);
  OverviewDisplay->LastIndex = static_cast<int>(stopHz * kBinsPerHz);
  SetWindowTexts(*OverviewDisplay, "Overview", controls);
}

void TUAnalyzerFrame::OnWThreadTerminate(platform::Thread* sender) {
  if (!sender && !WideThread) return;
  ForgetWorker(WideThread, sender);
}

// --- the frequency frame's change --------------------------------------------

void TUAnalyzerFrame::UpdateFreqSpan() {
  // Without a worker there is no sweep to update.
  if (!NarrowThread && !WideThread) return;
  AnalyzerControls& controls = *host_.Controls;
  const unsigned session = session_;
  // A window changed by anything but the drag's own release ends a narrow
  // drag unapplied; the sweep update below resets the window and DDS 5.
  EndNarrowDrag(false);
  // The last button is consumed here: 1 shows the up symbol, 2 the down symbol, and anything else
  // shows nothing.
  switch (controls.TakeLastButton()) {
    case 1: ShowSymbol(RunningDisplay(), kMovedUp); break;
    case 2: ShowSymbol(RunningDisplay(), kMovedDown); break;
    default: break;
  }
  // A switch happens only when the span crosses kModeSwitchSpanMHz. A span exactly at the
  // threshold counts as narrow.
  const double span = controls.Span();
  if (LastSpan <= kModeSwitchSpanMHz && span > kModeSwitchSpanMHz && NarrowThread) {
    OnAThreadTerminate(nullptr);
    // LastSpan is set before the start, so a nested call during the start's message run does not
    // switch a second time.
    LastSpan = span;
    // If the start failed or the view was left, no sweep update follows.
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
  // The band bar is redrawn whenever a worker ran at entry, whether or not the mode switched.
  RedrawBandBar();
}
