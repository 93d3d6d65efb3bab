/*
 * Builds the Analyzer menu's six measuring views around one shared host, then passes menu buttons,
 * show and hide, settings reloads and render-window input on to them. ForEachView pairs each view
 * with its frame button number and fixes the order every broadcast uses. Showing the menu switches
 * the instrument to spectrum mode inside an instrument sequence and enters the spectrum view only
 * if that works. A button click first makes the other shown views leave, then enters the chosen
 * one.
 */
#include "src/shell/analyzerframeunit.h"

#include <array>

#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/instrument_sequence.h"

TAnalyzerFrame::TAnalyzerFrame(QWidget* owner) : TMenuFrame(owner, "AnalyzerFrame", 1, 6) {
  // Only MainWindow is set here; SetHost fills in the rest of the host once the main window has
  // built it.
  AnalyzerHost host;
  host.MainWindow = owner ? owner->window() : nullptr;
  UAnalyzerFrame = CreateScreen<TUAnalyzerFrame>(host);
  UAudioFrame = CreateScreen<TUAudioFrame>(host);
  UIntensityFrame = CreateScreen<TUIntensityFrame>(host);
  UDigitalFrame = CreateScreen<TUDigitalFrame>(host);
  UDiffFrame = CreateScreen<TUDiffFrame>(host);
  UMaxHoldFrame = CreateScreen<TUMaxHoldFrame>(host);
}

template <typename Action>
void TAnalyzerFrame::ForEachView(Action action) {
  // Button numbers do not follow call order: the audio view is button 4 but is called second.
  action(*UAnalyzerFrame, 1);
  action(*UAudioFrame, 4);
  action(*UIntensityFrame, 2);
  action(*UDigitalFrame, 3);
  action(*UDiffFrame, 6);
  action(*UMaxHoldFrame, 5);
}

void TAnalyzerFrame::SetHost(const AnalyzerHost& host) {
  ForEachView([&host](auto& view, int) { view.SetHost(host); });
}

void TAnalyzerFrame::ShowFrame() {
  ClearFrameButtonsHighlight();
  Highlight(1);
  show();
  bool ready = false;
  {
    // The sequence covers only the mode switch; its scope ends before Enter runs.
    InstrumentSequence sequence;
    ready = Hardware != nullptr && Hardware->InitSpectrumMode();
  }
  if (ready) {
    UAnalyzerFrame->Enter();
  } else {
    // With no instrument or a failed mode switch, DeviceOk goes false and no view is entered.
    DeviceOk = false;
  }
}

void TAnalyzerFrame::HideFrame() {
  hide();
  ForEachView([](auto& view, int) { view.Leave(); });
}

void TAnalyzerFrame::OnButton(int k) {
  // A k outside 1 to six buttons, such as 0 or 7, does nothing.
  if (k < 1 || k > ButtonCount()) return;
  ForEachView([k](auto& view, int button) {
    // The view of button k is not left, so clicking the shown view's own button calls Enter on it
    // again without a Leave.
    if (button != k && !view.isHidden()) view.Leave();
  });
  ForEachView([k](auto& view, int button) {
    if (button == k) view.Enter();
  });
}

void TAnalyzerFrame::UpdateFromIni() {
  ForEachView([](auto& view, int) { view.UpdateFromIni(); });
}

void TAnalyzerFrame::OnRenderWinMouseDown(int button, int shift, int x, int y) {
  ForEachView([&](auto& view, int) { view.OnRenderWinMouseDown(button, shift, x, y); });
}

void TAnalyzerFrame::OnRenderWinMouseUp(int button, int shift, int x, int y) {
  ForEachView([&](auto& view, int) { view.OnRenderWinMouseUp(button, shift, x, y); });
}

void TAnalyzerFrame::OnRenderWinMouseMove(int shift, int x, int y) {
  ForEachView([&](auto& view, int) { view.OnRenderWinMouseMove(shift, x, y); });
}

void TAnalyzerFrame::OnWheel(int delta) {
  ForEachView([delta](auto& view, int) { view.OnWheel(delta); });
}
