#pragma once

#include "src/shell/menu_frame.h"
#include "src/shell/pending_screens.h"

// The Fingerprint menu: recording and comparison; buttons 2 to 5 hidden.
class TFingerFrame : public TMenuFrame {
 public:
  explicit TFingerFrame(QWidget* owner);

  void ShowFrame() override;
  void HideFrame() override;
  void OnRenderWinMouseDown(int button, int shift, int x, int y) override;
  void OnRenderWinMouseUp(int button, int shift, int x, int y) override;
  void OnRenderWinMouseMove(int shift, int x, int y) override;

  TUFingerFrame* UFingerFrame;
  TUFingerCompareFrame* UFingerCompareFrame;

 protected:
  void OnButton(int k) override;
};
