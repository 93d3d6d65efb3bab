#pragma once

#include "src/search/uvlfsonarframeunit.h"
#include "src/search/uvlfspectframeunit.h"
#include "src/shell/menu_frame.h"

// The VLF menu: the VLF spectrum and the VLF sonar; buttons 2 and 3 are
// disabled.
class TVlfFrame : public TMenuFrame {
 public:
  explicit TVlfFrame(QWidget* owner);

  void ShowFrame() override;
  void HideFrame() override;
  void OnRenderWinMouseDown(int button, int shift, int x, int y) override;
  void OnRenderWinMouseUp(int button, int shift, int x, int y) override;
  void OnRenderWinMouseMove(int shift, int x, int y) override;
  void OnWheel(int delta) override;

  TUVLFSpectFrame* UVLFSpectFrame;
  TUVLFSonarFrame* UVLFSonarFrame;

 protected:
  void OnButton(int k) override;
};
