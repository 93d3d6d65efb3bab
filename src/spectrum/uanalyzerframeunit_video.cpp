// The spectrum view's camera preview: a small panel on the main window with
// a capture window, switched by the view's two panel buttons.
#include <QFile>
#include <QPixmap>

#include "platform/core/main_thread.h"
#include "src/display/c_cap.h"
#include "src/services/app_dir.h"
#include "src/spectrum/control_frame_look.h"
#include "src/spectrum/uanalyzerframeunit.h"

namespace {
// The 160×120 host sits at (13, 10) inside the 187×141 panel, leaving 14 px on the right and 11 px
// at the bottom.
constexpr int kPanelWidth = 187, kPanelHeight = 141;
constexpr int kHostX = 13, kHostY = 10, kHostWidth = 160, kHostHeight = 120;
}  // namespace

void TUAnalyzerFrame::CreateVideoObjects() {
  // Panel1 turns the capture on and off. Panel2 opens the source dialog and stays hidden until a
  // capture runs.
  Panel1 = spectrum::CreateViewButton(this, "Video On", QRect(884, 12, 145, 37), 19);
  Panel1->OnMouseDown = [this] { OnVideoButMouseDown(); };
  Panel1->OnMouseUp = [this] { OnVideoButMouseUp(); };
  Panel2 = spectrum::CreateViewButton(this, QString::fromUtf8("Quelle wählen"), QRect(884, 56, 145, 29), 16);
  Panel2->OnMouseDown = [this] { OnVideoSrcButMouseDown(); };
  Panel2->OnMouseUp = [this] { OnVideoSrcButMouseUp(); };
  Panel2->hide();

  // The panel's parent is the main window, not the view, which is why KillVideoObjects deletes it
  // explicitly.
  VideoPanel = new QFrame(Host().MainWindow);
  VideoPanel->resize(kPanelWidth, kPanelHeight);
  VideoPanel->hide();
  VideoImage = new QLabel(VideoPanel);
  VideoImage->setGeometry(0, 0, kPanelWidth, kPanelHeight);
  const QString background = QString::fromStdString(GetAppDir() + "Images/VideoBg.bmp");
  // Without the background image the label stays empty.
  if (QFile::exists(background)) VideoImage->setPixmap(QPixmap(background).scaled(kPanelWidth, kPanelHeight));
  VideoHost = new QWidget(VideoPanel, Qt::FramelessWindowHint);
  VideoHost->setGeometry(kHostX, kHostY, kHostWidth, kHostHeight);
  VideoHost->show();
}

// The view alone frees its video objects; the main window never does.
void TUAnalyzerFrame::KillVideoObjects() {
  // The capture draws into VideoHost, so it is released first. VideoHost, a child of VideoPanel,
  // goes before its parent.
  Capture.reset();
  delete VideoHost.data();
  delete VideoPanel.data();
}

void TUAnalyzerFrame::OnVideoButMouseDown() {
  // Letting messages run paints the pressed look before the release handler starts its slower
  // work.
  Panel1->SetPressed(true);
  platform::ProcessMessages();
}

void TUAnalyzerFrame::OnVideoSrcButMouseDown() {
  Panel2->SetPressed(true);
  platform::ProcessMessages();
}

void TUAnalyzerFrame::OnVideoButMouseUp() {
  Panel1->SetPressed(false);
  platform::ProcessMessages();
  // The button toggles: with a capture running, the release turns it off.
  if (Capture) {
    if (OnInfo) OnInfo("Video ausschalten...", 0);
    platform::ProcessMessages();
    Capture.reset();
    Panel1->setText("Video On");
    Panel2->hide();
    if (OnInfoClear) OnInfoClear();
    if (VideoPanel) VideoPanel->hide();
    return;
  }
  if (OnInfo) OnInfo("Video einschalten...", 0);
  platform::ProcessMessages();
  Capture = std::make_unique<TCap>(VideoHost.data(), kHostWidth, kHostHeight);
  Capture->ConnectDriver(0);
  // Scaling and resizing are applied only if the driver gave the capture a window.
  if (Capture->IsWindow()) {
    Capture->CaptureWindow->SetScale(true);
    Capture->CaptureWindow->resize(kHostWidth, kHostHeight);
  }
  if (VideoHost) VideoHost->resize(kHostWidth, kHostHeight);
  Panel1->setText("Video Off");
  Panel2->show();
  if (OnInfoClear) OnInfoClear();
  // As at start, the preview is shown only while the narrow worker runs.
  if (NarrowThread && VideoPanel) VideoPanel->show();
}

void TUAnalyzerFrame::OnVideoSrcButMouseUp() {
  Panel2->SetPressed(false);
  platform::ProcessMessages();
  // Without a capture, the source button does nothing.
  if (!Capture) return;
  if (OnInfo) OnInfo("Video Quelle umschalten...", 0);
  platform::ProcessMessages();
  if (Capture->IsWindow()) Capture->CaptureWindow->ShowVideoSourceDialog();
  if (OnInfoClear) OnInfoClear();
}
