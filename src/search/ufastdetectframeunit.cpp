/*
 * Implements the Fast Detect frame. The constructor builds the Start panel, three timers, the
 * scan, sound and listen buffers, the main and sound displays, the radar, three progress bars, the
 * result and matrix objects and, on the display form, three phase labels. The Start panel either
 * stops everything or starts a run. Leave stops the FFT, scan and search workers and switches the
 * front end back. The status timer copies the scan worker's progress into the bars; the alarm
 * timer latches the search worker's alarm; while an alarm is latched, the USB timer toggles the
 * demodulator path.
 */
#include "src/search/ufastdetectframeunit.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollArea>

#include "platform/core/event.h"
#include "platform/core/timer.h"
#include "src/display/directxbase.h"
#include "src/display/display_ini_settings.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/display_text.h"
#include "src/display/display_worker_link.h"
#include "src/display/renderobjects_bargraph.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/systemmath_matrix.h"
#include "src/instrument/threads.h"
#include "src/search/fastdetect_radar.h"
#include "src/search/search_button_panel.h"
#include "src/services/app_dir.h"
#include "src/services/iniservice.h"
#include "src/services/log.h"
#include "src/skin/language_skin_tool.h"

// Set to 1 by Enter while a run is marked as going, and cleared to 0 by HideRadar.
std::uint8_t FastDetectActive = 0;

namespace {

constexpr int kFrameWidth = 789, kFrameHeight = 207;
// Timer periods in milliseconds.
constexpr unsigned kCheckAlarmMs = 200, kUsbMs = 100, kStatusMs = 50;
constexpr int kVirtualWidth = 1024, kVirtualHeight = 768;
// The 15 GHz span of both scan buffers, matching the main display's 0 to 15000 labels.
constexpr double kRangeHz = 15e9;
constexpr float kLevelTop = 255.0f;
constexpr float kSoundTop = 5000.0f;
constexpr TColor kBarColor = 0x808080;
constexpr int kBarX = 50, kBarLength = 450, kBarWidth = 30;
// Each bar sits 60 units below its phase label: 380 to 440, 490 to 550, 600 to 660.
constexpr std::array<int, 3> kBarY{440, 550, 660};
constexpr int kPhaseLabelX = 260;
constexpr std::array<int, 3> kPhaseLabelY{380, 490, 600};
constexpr double kPhaseFontSize = 18.0;
constexpr TColor kPhaseTextColor = 0xFFFFFF;
// A system-colour code, turned into RGB by ColorToRGB for the Start caption.
constexpr TColor kScrollBarColor = static_cast<TColor>(0x80000000);  // the system's scroll-bar colour
constexpr int kStartFontHeight = 21;

}  // namespace

TFastDetectFrame::TFastDetectFrame(QWidget* owner) : QFrame(owner) {
  GuardFatal("TFastDetectFrame::TFastDetectFrame", [&] {
    setObjectName("FastDetectFrame");
    resize(kFrameWidth, kFrameHeight);
    setEnabled(false);
    Image = new QLabel(this);
    Image->setObjectName("Image");
    Image->setGeometry(4, 4, 665, 133);
    Image->setScaledContents(true);
    Panel1 = new SearchButtonPanel(this, "Start", kStartFontHeight, ColorToRGB(kScrollBarColor));
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(20, 24, 125, 81);
    Panel1->OnMouseDown = [this] { OnStartButMouseDown(); };
    Panel1->OnMouseUp = [this] { OnStartButMouseUp(); };
    CheckAlarmTimer = std::make_unique<platform::Timer>(kCheckAlarmMs, false, [this] { OnCheckAlarmTimer(); });
    UsbTimer = std::make_unique<platform::Timer>(kUsbMs, false, [this] { OnUsbTimer(); });

    DoneEvent = std::make_shared<platform::Event>();
    // Order matters: the displays point at the buffers, UpdateFromIni needs the displays, and the
    // status timer reads the bars built below.
    CreateBuffers();
    CreateDisplays();
    UpdateFromIni();
    StatusTimer = std::make_unique<platform::Timer>(kStatusMs, false, [this] { OnStatusTimer(); });
    CreateRadarSprites();
    for (std::size_t k = 0; k < ProgressBars.size(); ++k) {
      // Three bars, each 450 x 30 at x 50, one per scan phase.
      ProgressBars[k] = std::make_unique<BargarphLine>(XBase, kBarX, kBarY[k], kBarLength, kBarWidth);
      ProgressBars[k]->Color = kBarColor;
    }
    Result = std::make_shared<FastDetectResult>();
    ListenDoneEvent = std::make_shared<platform::Event>();
    TransmitterMatrix = std::make_shared<DoubleMatrixBase>();
    PairingMatrix = std::make_shared<DoubleMatrixBase>();
    SenderMatrix = std::make_shared<DoubleMatrixBase>();
    // RenderBarGraphs draws nothing while this is false.
    BarsShown = false;
    // The labels need the display form; without it PhaseLabels stay null, and every later loop
    // checks each one.
    if (DisplayForm) {
      // Label backgrounds follow the ini display background, or 0 without Ini.
      const TColor background = Ini ? Ini->GetDisplayBgColor() : 0;
      const char* texts[] = {"Phase-1", "Phase-2", "Phase-3"};
      for (std::size_t k = 0; k < PhaseLabels.size(); ++k) {
        auto* label = new DisplayText(DisplayForm, 0, kPhaseFontSize, background, kPhaseTextColor);
        label->SetCaption(texts[k]);
        label->X = kPhaseLabelX;
        label->Y = kPhaseLabelY[k];
        label->UpdatePosition();
        // Hidden until ShowPhaseLabels(true).
        label->hide();
        PhaseLabels[k] = label;
      }
    }
    hide();
  });
}

TFastDetectFrame::~TFastDetectFrame() {
  GuardFatal("TFastDetectFrame::~TFastDetectFrame", [&] {
    // Leaving stops the workers; a frame freed while entered stops them here.
    StopWorkers();
    KillRadarSprites();
    // The labels' parent is DisplayForm, so they are deleted here; a QPointer the form has already
    // cleared deletes null, which does nothing.
    for (QPointer<DisplayText>& label : PhaseLabels) delete label.data();
    ListenDoneEvent.reset();
    KillResultPanels();
    SenderMatrix.reset();
    PairingMatrix.reset();
    TransmitterMatrix.reset();
    Result.reset();
    for (auto& bar : ProgressBars) bar.reset();
    StatusTimer.reset();
    // The displays go before the buffers, because they hold raw pointers into them.
    KillDisplays();
    KillBuffers();
    DoneEvent.reset();
  });
}

void TFastDetectFrame::CreateBuffers() {
  GuardFatal("TFastDetectFrame::CreateBuffers", [&] {
    PreviewBuffer = NewScanBuffer();
    ResultBuffer = NewScanBuffer();
    SoundBuffer = std::make_shared<DigitalBuffer>(kSoundPoints);
    // X runs over the sample index 0 to kSoundPoints, Y from 0 to 5000.
    SoundBuffer->SetRange(0.0f, static_cast<float>(kSoundPoints), 0.0f, kSoundTop);
    ListenSpectrum = std::make_shared<NormalBuffer>(kListenPoints);
    // X from 0 to 1e7, levels 0 to 255.
    ListenSpectrum->SetRange(0.0f, 1e7f, 0.0f, kLevelTop);
    ListenFFT = std::make_shared<NormalBuffer>(kListenFftPoints);
    // FFT magnitudes lie in 0 to 1 over the bin index.
    ListenFFT->SetRange(0.0f, static_cast<float>(kListenFftPoints), 0.0f, 1.0f);
  });
}

std::shared_ptr<DigitalBuffer> TFastDetectFrame::NewScanBuffer() {
  auto buffer = std::make_shared<DigitalBuffer>(kScanBins);
  buffer->SetRange(0.0f, static_cast<float>(kRangeHz), 0.0f, kLevelTop);
  return buffer;
}

void TFastDetectFrame::KillBuffers() {
  GuardFatal("TFastDetectFrame::KillBuffers", [&] {
    ListenSpectrum.reset();
    SoundBuffer.reset();
    ResultBuffer.reset();
    PreviewBuffer.reset();
    ListenFFT.reset();
  });
}

void TFastDetectFrame::CreateDisplays() {
  GuardFatal("TFastDetectFrame::CreateDisplays", [&] {
    // Left, top, width and height in the 1024 x 768 space; the title; the
    // row of the digital buffer drawn, its style and point window.
    struct Plan {
      int x, y, width, height;
      const char* title;
      DigitalBuffer* rows;
      unsigned row;
      std::uint8_t style;
      int first, last;
    };
    // Unlike TLocateScreen::MakeDisplay, this takes width and height directly and neither
    // generates texts nor moves symbols; the main display does its own after creation.
    const auto make = [](const Plan& plan) {
      auto display = std::make_unique<StdDisplay>(XBase, kVirtualWidth, kVirtualHeight);
      display->SetDisplayRect(plan.x, plan.y, plan.width, plan.height);
      display->GridCountX = 10;
      display->GridCountY = 8;
      display->SetTitle(plan.title);
      display->DigBuffer = plan.rows;
      display->Row = plan.row;
      display->Style = plan.style;
      display->FirstIndex = plan.first;
      display->LastIndex = plan.last;
      return display;
    };
    // Row 9 of the result buffer in style 3, over the idle point window.
    MainDisplay = make({20, 10, 620, 350, "Fast Detect", ResultBuffer.get(), 9, 3, kIdleFirstPoint, kIdleLastPoint});
    MainDisplay->MoveSymbols(80, 130);
    // Fixed axis labels replace generated ones: both ends of the 15000 MHz span and its middle,
    // 7500.
    MainDisplay->CustomText("0.0", "7500.0", "15000.0");
    mainDisplayLink_ = StdDisplayLink::To(MainDisplay.get());
    // Row 1 of the sound buffer in style 2, points 0 to 1024, from x 660 to 990.
    SoundDisplay = make({660, 10, 330, 350, "Sound Detect", SoundBuffer.get(), 1, 2, 0, 1024});
    SoundDisplay->ClampCurves = true;
  });
}

void TFastDetectFrame::KillDisplays() {
  // The link is cut before its display is removed and freed.
  if (mainDisplayLink_) mainDisplayLink_->Cut();
  RemoveFromDisplays({MainDisplay.get(), SoundDisplay.get()});
  SoundDisplay.reset();
  MainDisplay.reset();
}

void TFastDetectFrame::CreateRadarSprites() {
  const TColor background = Ini ? Ini->GetDisplayBgColor() : 0;
  // Meshes load from the "meshes/" folder under the application directory.
  Radar = std::make_unique<FastDetectRadar>(XBase, background, GetAppDir() + "meshes/");
}

void TFastDetectFrame::KillRadarSprites() { Radar.reset(); }

void TFastDetectFrame::HideRadar() {
  // Cleared on every hide, which Leave triggers.
  FastDetectActive = 0;
  if (Radar) Radar->ForgetFrames();
}

void TFastDetectFrame::UpdateFromIni() {
  GuardFatal("TFastDetectFrame::UpdateFromIni", [&] {
    CopyIniDisplaySettings(*MainDisplay);
    CopyIniDisplaySettings(*SoundDisplay);
  });
}

void TFastDetectFrame::UpdateSkin() {
  GuardFatal("TFastDetectFrame::UpdateSkin", [&] {
    if (!Lang) return;
    if (const QImage* picture = Lang->GetPanelBitmap(3)) Image->setPixmap(QPixmap::fromImage(*picture));
  });
}

void TFastDetectFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  OnResize();
}

void TFastDetectFrame::OnResize() {
  GuardFatal("TFastDetectFrame::OnResize", [&] {
    // From here on the background covers the whole frame, not the 665 x 133 set in the
    // constructor.
    Image->setGeometry(rect());
    UpdateSkin();
    MainDisplay->PlaceTexts();
    // Phase labels exist only with a display form.
    if (!DisplayForm) return;
    for (std::size_t k = 0; k < PhaseLabels.size(); ++k) {
      if (!PhaseLabels[k]) continue;
      PhaseLabels[k]->X = kPhaseLabelX;
      // Each resize recomputes the labels from their fixed positions in the virtual space.
      PhaseLabels[k]->Y = kPhaseLabelY[k];
      PhaseLabels[k]->UpdatePosition();
    }
  });
}

// --- life cycle --------------------------------------------------------------

void TFastDetectFrame::Enter() {
  GuardFatal("TFastDetectFrame::Enter", [&] {
    // A second Enter while entered does nothing.
    if (IsEntered()) return;
    show();
    setEnabled(true);
    MainDisplay->ShowTexts();
    MainDisplay->PlaceTexts();
    if (StartResizeTimer) StartResizeTimer();
    if (Displays) {
      Displays->Add(MainDisplay.get());
      Displays->Add(SoundDisplay.get());
    }
    // A run still marked as going gets its radar flag and alarm polling back.
    if (Running) {
      FastDetectActive = 1;
      CheckAlarmTimer->SetEnabled(true);
    }
    // Without the link, the displays show but no hardware is touched.
    if (!DeviceOk) return;
    // If the sound outputs cannot be prepared, the link is dropped and USB polling stays off.
    if (!PrepareSoundOutputs()) {
      DeviceOk = false;
      return;
    }
    // The result scroll box appears only when there are result panels.
    if (ScrollBox && !ResultPanels().empty()) ScrollBox->show();
    UsbTimer->SetEnabled(true);
  });
}

void TFastDetectFrame::Leave() {
  GuardFatal("TFastDetectFrame::Leave", [&] {
    if (!IsEntered()) return;
    ++session_;
    HideRadar();
    CheckAlarmTimer->SetEnabled(false);
    BarsShown = false;
    UsbTimer->SetEnabled(false);
    // Set only around the three stops, so the end handlers they run see leaving_ true.
    leaving_ = true;
    // A null sender means stop; the FFT worker goes first, then the scan, then the search.
    OnFFTThreadTerminate(nullptr);
    OnScanThreadTerminate(nullptr);
    OnSearchThreadTerminate(nullptr);
    leaving_ = false;
    // A scan stopped here cannot go on: without an alarm the screen comes
    // back idle, as after a search stopped without one.
    ResetIfNoAlarm();
    ShowPhaseLabels(false);
    MainDisplay->HideTexts();
    RemoveFromDisplays({MainDisplay.get(), SoundDisplay.get()});
    // With the link gone there is nothing to switch back; the program ends.
    if (DeviceOk && !(Hardware->SetFrontEnd(true, true, true, true, false, false, false) &&
                      Hardware->SetVolume(0) && Hardware->SetDemodulatorPath(false))) {
      DeviceOk = false;
      return;
    }
    if (ScrollBox) ScrollBox->hide();
    setEnabled(false);
    hide();
  });
}

// --- the Start/Stop button and the timers -----------------------------------

void TFastDetectFrame::OnStartButMouseDown() {
  // A press during a run stops it and turns USB polling back on.
  if (Running) {
    StopAll();
    UsbTimer->SetEnabled(true);
    return;
  }
  // USB polling stays off while a run starts and goes on; the branch above turns it back on.
  UsbTimer->SetEnabled(false);
  if (!DeviceOk) return;
  // The demodulator path is set to false before the run starts; a failure here drops the link.
  if (!Hardware->SetDemodulatorPath(false)) {
    DeviceOk = false;
    return;
  }
  Start();
}

// Restores the normal colour, because the panel keeps the pressed colour after release.
void TFastDetectFrame::OnStartButMouseUp() { Panel1->SetColor(SearchButtonPanel::kColor); }

void TFastDetectFrame::OnStatusTimer() {
  GuardFatal("TFastDetectFrame::OnStatusTimer", [&] {
    // The bars change only while a scan worker exists.
    if (!ScanThread) return;
    const std::array<std::uint32_t, 3> maxima{FastDetectScanThread::kProgress1Total,
                                              FastDetectScanThread::kProgress2Total,
                                              FastDetectScanThread::kProgress3Total};
    const std::array<std::uint32_t, 3> values{ScanThread->Progress1.load(), ScanThread->Progress2.load(),
                                              ScanThread->Progress3.load()};
    for (std::size_t k = 0; k < ProgressBars.size(); ++k) {
      // Each bar gets its phase's total as maximum and the worker's current count as value.
      ProgressBars[k]->Maximum = maxima[k];
      ProgressBars[k]->Value = values[k];
    }
  });
}

void TFastDetectFrame::OnCheckAlarmTimer() {
  // Latches the alarm: this timer only sets Alarm, it never clears it.
  if (SearchThread && SearchThread->Alarm.load() != 0) Alarm = true;
}

namespace {
// The output's position while an alarm blinks: 0, 1, 0, 1, ...
int BlinkCounter = 0;
}  // namespace

void TFastDetectFrame::OnUsbTimer() {
  if (!DeviceOk) return;
  // While an alarm is latched, the path follows BlinkCounter: 0 sets false, 1 sets true.
  if (Alarm && !Hardware->SetDemodulatorPath(BlinkCounter != 0)) {
    DeviceOk = false;
    return;
  }
  // 0 becomes 1 and 1 becomes 0, since 2 > 1; the counter moves on every tick, alarm or not.
  BlinkCounter = BlinkCounter + 1 > 1 ? 0 : BlinkCounter + 1;
  // A missing device drops the link, and the next tick returns at once.
  if (!Hardware->IsPresent()) DeviceOk = false;
}

// --- render hooks ------------------------------------------------------------

void TFastDetectFrame::RenderRadar() {
  if (Radar) Radar->Render(Alarm);
}

void TFastDetectFrame::RenderBarGraphs() {
  GuardFatal("TFastDetectFrame::RenderBarGraphs", [&] {
    // Nothing is drawn until BarsShown is set, and Leave clears it.
    if (!BarsShown) return;
    for (auto& bar : ProgressBars) bar->Render();
  });
}

void TFastDetectFrame::ShowPhaseLabels(bool shown) {
  for (QPointer<DisplayText>& label : PhaseLabels) {
    // Null labels, whether there is no form or the form deleted them, are skipped.
    if (label) label->setVisible(shown);
  }
}

void TFastDetectFrame::ShowProgressBars() {
  // Only Visible is set; drawing still waits for BarsShown.
  for (auto& bar : ProgressBars) bar->Visible = true;
}
