#include "src/shell/analyzerframeunit.h"

#include <array>

#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/shell/instrument_sequence.h"

TAnalyzerFrame::TAnalyzerFrame(QWidget* owner) : TMenuFrame(owner, "AnalyzerFrame", 1, 6) {
  UAnalyzerFrame = CreateScreen<TUAnalyzerFrame>();
  UAudioFrame = CreateScreen<TUAudioFrame>();
  UIntensityFrame = CreateScreen<TUIntensityFrame>();
  UDigitalFrame = CreateScreen<TUDigitalFrame>();
  UDiffFrame = CreateScreen<TUDiffFrame>();
  UMaxHoldFrame = CreateScreen<TUMaxHoldFrame>();
}

template <typename Action>
void TAnalyzerFrame::ForEachView(Action action) {
  const std::array<TPendingScreen*, 6> views{UAnalyzerFrame, UAudioFrame, UIntensityFrame,
                                              UDigitalFrame,   UDiffFrame,  UMaxHoldFrame};
  for (TPendingScreen* view : views) action(*view);
}

TPendingScreen* TAnalyzerFrame::ViewOfButton(int k) const {
  switch (k) {
    case 1: return UAnalyzerFrame;
    case 2: return UIntensityFrame;
    case 3: return UDigitalFrame;
    case 4: return UAudioFrame;
    case 5: return UMaxHoldFrame;
    case 6: return UDiffFrame;
    default: return nullptr;
  }
}

void TAnalyzerFrame::ShowFrame() {
  ClearFrameButtonsHighlight();
  Highlight(1);
  show();
  bool ready = false;
  {
    InstrumentSequence sequence;
    ready = Hardware != nullptr && Hardware->InitSpectrumMode();
  }
  if (ready) {
    UAnalyzerFrame->Enter();
  } else {
    DeviceOk = false;
  }
}

void TAnalyzerFrame::HideFrame() {
  hide();
  ForEachView([](TPendingScreen& view) { view.Leave(); });
}

void TAnalyzerFrame::OnButton(int k) {
  TPendingScreen* target = ViewOfButton(k);
  if (target == nullptr) return;
  ForEachView([target](TPendingScreen& view) {
    if (&view != target && !view.isHidden()) view.Leave();
  });
  target->Enter();
}

void TAnalyzerFrame::UpdateFromIni() {
  ForEachView([](TPendingScreen& view) { view.UpdateFromIni(); });
}

void TAnalyzerFrame::OnRenderWinMouseDown(int button, int shift, int x, int y) {
  ForEachView([&](TPendingScreen& view) { view.OnRenderWinMouseDown(button, shift, x, y); });
}

void TAnalyzerFrame::OnRenderWinMouseUp(int button, int shift, int x, int y) {
  ForEachView([&](TPendingScreen& view) { view.OnRenderWinMouseUp(button, shift, x, y); });
}

void TAnalyzerFrame::OnRenderWinMouseMove(int shift, int x, int y) {
  ForEachView([&](TPendingScreen& view) { view.OnRenderWinMouseMove(shift, x, y); });
}

void TAnalyzerFrame::OnWheel(int delta) {
  ForEachView([delta](TPendingScreen& view) { view.OnWheel(delta); });
}
