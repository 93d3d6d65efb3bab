#pragma once

#include "src/search/ufingercompareframeunit.h"
#include "src/search/ufingerframeunit.h"
#include "src/shell/menu_frame.h"

// The Fingerprint menu: recording and comparison; buttons 2 to 5 hidden.
class TFingerFrame : public TMenuFrame {
 public:
  explicit TFingerFrame(QWidget* owner);

  void ShowFrame() override;
  void HideFrame() override;
  void OnRenderWinMouseDown(int button, int shift, int x, int y) override;
  void OnRenderWinMouseUp(int button, int shift, int x, int y) override;
  void OnRenderWinMouseMove(int shift, int x, int y) override;
  // The idle pass's hook after the displays: both screens' bar graphs.
  void RenderBarGraphs();

  TUFingerFrame* UFingerFrame;
  TUFingerCompareFrame* UFingerCompareFrame;

 protected:
  void OnButton(int k) override;
};
