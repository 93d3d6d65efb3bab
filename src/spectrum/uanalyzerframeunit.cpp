/*
 * Sets up the spectrum view on the shared levels view and ties the camera preview to the narrow
 * sweep. The preview panel shows when a narrow sweep starts while Panel2 is visible. It hides when
 * that sweep stops or when the view gives back its frames. The sweep workers receive the view's
 * narrow and overview buffers to fill.
 */
#include "src/spectrum/uanalyzerframeunit.h"

#include <QLabel>

#include "src/display/c_cap.h"
#include "src/display/display_std.h"
#include "src/instrument/threads.h"
#include "src/spectrum/control_frame_look.h"

const AnalyzerViewLook TUAnalyzerFrame::kLook{.Name = "TUAnalyzerFrame"};

TUAnalyzerFrame::TUAnalyzerFrame(QWidget* owner, const AnalyzerHost& host) : LevelsView(owner, host, kLook) {
  setObjectName("UAnalyzerFrame");
  Image->setGeometry(12, 8, 1221, 100);
  CreateModeDisplays({20, 60, 1004, 760}, 50, 200);
  CreateVideoObjects();
}

TUAnalyzerFrame::~TUAnalyzerFrame() { KillVideoObjects(); }

std::shared_ptr<Sweep10MhzThread> TUAnalyzerFrame::MakeNarrowWorker() {
  auto thread = std::make_shared<Sweep10MhzThread>();
  thread->Levels = NarrowBuffer;
  return thread;
}

std::shared_ptr<SweepWideThread> TUAnalyzerFrame::MakeWideWorker() {
  auto thread = std::make_shared<SweepWideThread>();
  thread->Levels = OverviewBuffer;
  return thread;
}

void TUAnalyzerFrame::NarrowStarted() {
  if (Panel2 && !Panel2->isHidden() && VideoPanel) VideoPanel->show();
}

void TUAnalyzerFrame::NarrowStopped() {
  if (VideoPanel) VideoPanel->hide();
}

void TUAnalyzerFrame::GivingBackFrames() {
  if (VideoPanel) VideoPanel->hide();
}

void TUAnalyzerFrame::OnResize() {
  AnalyzerView::OnResize();
  // The preview is kept 400 pixels from the main window's right edge and raised above its sibling
  // widgets.
  if (VideoPanel && Host().MainWindow) {
    VideoPanel->move(Host().MainWindow->width() - 400, 6);
    VideoPanel->raise();
  }
}
