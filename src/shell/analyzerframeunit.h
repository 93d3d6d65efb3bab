#pragma once

#include "src/shell/menu_frame.h"
#include "src/spectrum/uanalyzerframeunit.h"
#include "src/spectrum/uaudioframeunit.h"
#include "src/spectrum/udiffframeunit.h"
#include "src/spectrum/udigitalframeunit.h"
#include "src/spectrum/uintensityframeunit.h"
#include "src/spectrum/umaxholdframeunit.h"

// The Analyzer menu: spectrum, intensity, digital, audio, max-hold and
// difference views.
class TAnalyzerFrame : public TMenuFrame {
 public:
  explicit TAnalyzerFrame(QWidget* owner);

  // Completes the six views' host once the main window has made the lent
  // frames and the band overlay.
  void SetHost(const AnalyzerHost& host);

  void ShowFrame() override;
  void HideFrame() override;
  void UpdateFromIni();
  void OnRenderWinMouseDown(int button, int shift, int x, int y) override;
  void OnRenderWinMouseUp(int button, int shift, int x, int y) override;
  void OnRenderWinMouseMove(int shift, int x, int y) override;
  void OnWheel(int delta) override;

  TUAnalyzerFrame* UAnalyzerFrame;
  TUAudioFrame* UAudioFrame;
  TUIntensityFrame* UIntensityFrame;
  TUDigitalFrame* UDigitalFrame;
  TUDiffFrame* UDiffFrame;
  TUMaxHoldFrame* UMaxHoldFrame;

 protected:
  void OnButton(int k) override;

 private:
  // Calls action(view, button) for the six views, in the order they leave
  // and take the mouse; `button` is the view's frame button.
  template <typename Action>
  void ForEachView(Action action);
};
