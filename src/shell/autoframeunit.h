#pragma once

#include "src/search/ufastdetectframeunit.h"
#include "src/search/umobilframeunit.h"
#include "src/search/usilentframeunit.h"
#include "src/shell/menu_frame.h"

class QScrollArea;
class QTreeWidget;

// The Auto menu: fast detection, the mobile-band detector and the
// sound-sample screen; buttons 2 and 3 open nothing.
class TAutoFrame : public TMenuFrame {
 public:
  explicit TAutoFrame(QWidget* owner);

  void ShowFrame() override;
  void HideFrame() override;
  void OnRenderWinMouseDown(int button, int shift, int x, int y) override;
  void OnRenderWinMouseUp(int button, int shift, int x, int y) override;
  void OnRenderWinMouseMove(int shift, int x, int y) override;

  TFastDetectFrame* FastDetectFrame;
  TMobilFrame* MobilFrame;
  TUSilentFrame* USilentFrame;
  // The main window's result list and scroll box, for the fast-detect view.
  QTreeWidget* MainListView = nullptr;
  QScrollArea* ScrollBox = nullptr;

 protected:
  void OnButton(int k) override;
};
