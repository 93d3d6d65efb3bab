/*
 * Runs the sonar screens' shared cycle. UsbTimer polls the probe through Hardware while no worker
 * runs. StartWorker stops polling and gives a worker made by the subclass the level buffer and the
 * display link. OnSonarThreadTerminate either takes back a worker that ended and resumes polling,
 * or, when called with null from Leave or the destructor, stops the worker. Subclasses hook in
 * through CentreFrequency, MakeWorker and the starting, ended and leaving callbacks.
 */
#include "src/search/sonar_screen.h"

#include <QLabel>
#include <QPalette>

#include <algorithm>

#include "platform/core/event.h"
#include "platform/core/timer.h"
#include "platform/ui/form_fonts.h"
#include "src/display/display_ini_settings.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/display_text.h"
#include "src/display/display_worker_link.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads_sonar.h"
#include "src/services/log.h"

namespace {

// The probe panel's rectangle in the 1024 x 768 form space; PlaceOnForm scales it.
constexpr int kPanelLeft = 40, kPanelTop = 320, kPanelWidth = 500, kPanelHeight = 40;
constexpr int kPanelFontHeight = 36;
constexpr TColor kPanelTextColor = 0x0000FF;

}  // namespace

TSonarScreen::TSonarScreen(QWidget* owner, const char* name, const char* className, int points, int displayBottom,
                           const char* title)
    : TLocateScreen(owner, name, className),
      leaveWhere_(std::string(className) + "::Leave"),
      endWhere_(std::string(className) + "::OnSonarThreadTerminate"),
      pollWhere_(std::string(className) + "::OnUsbTimer") {
  // Enabled by Enter and again after a worker ends; StartWorker turns it off.
  UsbTimer = std::make_unique<platform::Timer>(kUsbMs, false, [this] { OnUsbTimer(); });
  Buffer = MakeLevelBuffer(points);
  // The display spans x 20 to 640; the subclass chooses the bottom edge and the number of points.
  Display = MakeDisplay({20, 10, 640, displayBottom, title, Buffer.get(), 0, points});
  // Before any worker runs, only the red level curve is drawn.
  SetLocateCurves(*Display, false);
  TextDisplay = Display.get();
  // The link the worker draws through; the destructor cuts it before the display is freed.
  displayLink_ = StdDisplayLink::To(Display.get());
  UpdateFromIni();
  // Without a display form there is no probe panel, and every later use checks ProbePanel for
  // null.
  if (DisplayForm) {
    ProbePanel = new QLabel(QString::fromUtf8(kProbeRequest), DisplayForm);
    ProbePanel->setObjectName("ProbePanel");
    ProbePanel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette colours = ProbePanel->palette();
    colours.setColor(QPalette::WindowText, ToQColor(kPanelTextColor));
    colours.setColor(QPalette::Window, Qt::black);
    ProbePanel->setPalette(colours);
    ProbePanel->setAutoFillBackground(true);
    ProbePanel->hide();
    PlaceOnForm();
  }
}

void TSonarScreen::PlaceOnForm() {
  if (!ProbePanel || !DisplayForm) return;
  const double sx = DisplayForm->width() / 1024.0, sy = DisplayForm->height() / 768.0;
  // On a 2048 x 1536 form sx = sy = 2, so the panel sits at (80, 640), is 1000 x 80, and its font
  // is 36 x 2 x 0.8 = 57 px; very small forms still get at least 8 px.
  ProbePanel->setGeometry(static_cast<int>(kPanelLeft * sx), static_cast<int>(kPanelTop * sy),
                          static_cast<int>(kPanelWidth * sx), static_cast<int>(kPanelHeight * sy));
  // The form's font height is the em; the cell is somewhat taller.
  ProbePanel->setFont(platform::PixelFont(QStringLiteral("Consolas"), std::max(8, static_cast<int>(kPanelFontHeight * sy * 0.8))));
}

TSonarScreen::~TSonarScreen() {
  // Leave has stopped the worker; a screen freed while entered stops it here.
  EndOrStop(Worker, nullptr);
  if (displayLink_) displayLink_->Cut();
  RemoveFromDisplays({Display.get()});
  // The panel's parent is DisplayForm, not this screen, so it is deleted here; QPointer yields
  // null if the form has already deleted it, and deleting null does nothing.
  delete ProbePanel.data();
}

void TSonarScreen::UpdateFromIni() { CopyIniDisplaySettings(*Display); }

void TSonarScreen::Enter() {
  // A second Enter while entered does nothing.
  if (IsEntered()) return;
  show();
  setEnabled(true);
  Display->ShowTexts();
  Display->PlaceTexts();
  // The worker's curves come with it.
  Display->Commands->ClearAll();
  // Displays may be null.
  if (Displays) Displays->Add(Display.get());
  if (StartResizeTimer) StartResizeTimer();
  // Only polling starts here; the worker starts at the first answer from the probe.
  UsbTimer->SetEnabled(true);
}

void TSonarScreen::OnUsbTimer() {
  GuardFatal(pollWhere_.c_str(), [&] {
    // Once the link has failed, nothing more is tried; nothing in this file sets DeviceOk back to
    // true.
    if (!DeviceOk) return;
    if (!Hardware->IsPresent()) {
      DeviceOk = false;
      return;
    }
    bool answered = false;
    // `answered` reports whether the probe replied; a false return is a failure of the link
    // itself.
    if (!Hardware->StrobeDisplay(answered)) {
      DeviceOk = false;
      return;
    }
    if (ProbePanel) {
      // The request is shown exactly while the probe does not answer, and raised above the
      // displays on the form.
      ProbePanel->setVisible(!answered);
      if (!answered) ProbePanel->raise();
    }
    // The !Worker check keeps a second worker from starting while one runs.
    if (answered && !Worker) StartWorker(CentreFrequency());
  });
}

void TSonarScreen::StartWorker(double centre) {
  // A stop that failed may have left the old worker inside an instrument call.
  if (!DeviceOk) return;
  // Polling pauses while the worker runs and resumes in OnSonarThreadTerminate.
  UsbTimer->SetEnabled(false);
  Worker = MakeWorker(centre);
  Worker->Buffer = Buffer;
  Worker->Display = displayLink_;
  // The end handler passes the ending thread as sender, which EndOrStop compares with Worker to
  // spot stale ends.
  HandOver(*Worker, [this](platform::Thread& sender) { OnSonarThreadTerminate(&sender); });
  WorkerStarting();
  // Resumed last, after the buffer, link, handover and WorkerStarting are in place.
  Worker->Resume();
}

void TSonarScreen::OnSonarThreadTerminate(platform::Thread* sender) {
  GuardFatal(endWhere_.c_str(), [&] {
    switch (EndOrStop(Worker, sender)) {
      case WorkerEnd::Ended:
        // Polling again: a new worker starts when the probe answers.
        UsbTimer->SetEnabled(IsEntered());
        WorkerEnded();
        break;
      // A stop with no worker still makes sure polling is off.
      case WorkerEnd::NotRunning: UsbTimer->SetEnabled(false); break;
      default: break;
    }
  });
}

bool TSonarScreen::ResetProbePath() {
  bool answered = true;
  // The && chain stops at the first failed step; each call rewrites `answered`, which is never
  // read here.
  return Hardware->SetFrontEnd(false, false, false, false, false, false, true) && Hardware->RampVolumeDown(0) &&
         Hardware->ShowBar(0, answered) && Hardware->StrobeDisplay(answered);
}

void TSonarScreen::Leave() {
  GuardFatal(leaveWhere_.c_str(), [&] {
    if (!IsEntered()) return;
    LeaveStarting();
    // Stops any worker and waits for it first, so the probe path is reset only after the worker is
    // gone.
    OnSonarThreadTerminate(nullptr);
    // With the link gone (a stop that failed or timed out may have left the
    // worker inside an instrument call) nothing is reset; the program ends.
    if (DeviceOk && !ResetProbePath()) {
      // On failure the screen stays shown and entered.
      DeviceOk = false;
      return;
    }
    Display->HideTexts();
    RemoveFromDisplays({Display.get()});
    if (ProbePanel) ProbePanel->hide();
    UsbTimer->SetEnabled(false);
    setEnabled(false);
    hide();
  });
}
