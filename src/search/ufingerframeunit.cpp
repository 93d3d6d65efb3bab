// The fingerprint recording screen: its controls, buffers and displays, its
// life cycle, the render hook and the layout.
#include "src/search/ufingerframeunit.h"

#include <QLabel>
#include <QResizeEvent>

#include "platform/core/event.h"
#include "platform/core/main_thread.h"
#include "platform/core/timer.h"
#include "platform/ui/form_fonts.h"
#include "src/display/directxbase.h"
#include "src/display/display_ini_settings.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/display_text.h"
#include "src/display/display_worker_link.h"
#include "src/instrument/buffers_finger.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads.h"
#include "src/search/finger_peak_list.h"
#include "src/search/finger_screen_parts.h"
#include "src/search/lent_volume_control.h"
#include "src/search/search_button_panel.h"
#include "src/services/log.h"

namespace {

// The screen's size until OnResize makes the background image fill whatever size the frame is
// given.
constexpr int kFrameWidth = 744, kFrameHeight = 240;
// The display form is laid out in a 1024-wide space, so form pixels are scaled by kVirtualWidth
// over the form's width (see OnResize).
constexpr int kVirtualWidth = 1024;
// The presence check of the instrument runs every 100 ms while the screen is entered.
constexpr unsigned kUsbMs = 100;
// The zoom buffer holds 1000 points over an x range of 0 to 1e7, so each point spans 10 kHz; the
// sound's spectrum has 256 bins.
constexpr int kZoomPoints = 1000, kFftBins = 256;
// The waterfall behind the intensity display is 200 columns by 32 rows.
constexpr int kWaterfallColumns = 200, kWaterfallRows = 32;
constexpr float kLevelTop = 255.0f;
constexpr TColor kScrollBarColor = static_cast<TColor>(0x80000000);  // the system's scroll-bar colour
constexpr TColor kLabelGrey = 0x808080;
constexpr int kStartFontHeight = 21, kNameFontHeight = 13, kActionFontHeight = 19;
// The peak list sits 220 pixels left of the form's right edge and is 200 wide, leaving a 20-pixel
// margin on the right; it keeps 20 pixels free at the top and the bottom.
constexpr int kPeakListRight = 220, kPeakListTop = 20, kPeakListWidth = 200;

// Builds a centred caption inside a panel; the colour goes through ColorToRGB first, so system
// colour values such as kScrollBarColor resolve to real RGB.
QLabel* MakeLabel(QWidget* panel, const char* name, const QString& text, QRect place, int fontHeight, TColor colour) {
  auto* label = new QLabel(text, panel);
  label->setObjectName(name);
  label->setGeometry(place);
  label->setAlignment(Qt::AlignCenter);
  label->setFont(platform::FormFont(QStringLiteral("Arial"), fontHeight));
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, ToQColor(ColorToRGB(colour)));
  label->setPalette(colours);
  // A press on a label is a press on its panel.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

using finger::kAnalogBins;
using finger::kDigitalBins;
using finger::SetRect;

}  // namespace

// The order matters: the displays are built on the buffers' pointers, and UpdateFromIni
// dereferences all four displays, so buffers come before displays and displays before the ini
// settings.
TUFingerFrame::TUFingerFrame(QWidget* owner) : QFrame(owner) {
  GuardFatal("TUFingerFrame::TUFingerFrame", [&] {
    setObjectName("UFingerFrame");
    resize(kFrameWidth, kFrameHeight);
    // The screen stays hidden and disabled until Enter.
    setEnabled(false);
    CreateControls();
    Bars = std::make_unique<finger::ProfileBars>();
    CreateBuffers();
    CreateDisplays();
    UpdateFromIni();
    ScanDone = std::make_shared<platform::Event>(platform::Event::Reset::Auto);
    ZoomDone = std::make_shared<platform::Event>(platform::Event::Reset::Auto);
    Panel1->setText("Start");
    // Without a display form there is no peak list; every later use of PeakList checks it first.
    if (DisplayForm) {
      PeakList = new FingerPeakList(DisplayForm);
      PeakList->OnClick = [this] { OnPeakListClick(); };
    }
    PeakListShown = false;
    DisplayMode = kRecording;
    hide();
  });
}

// Both workers are stopped before the displays and buffers they write into are freed.
TUFingerFrame::~TUFingerFrame() {
  GuardFatal("TUFingerFrame::~TUFingerFrame", [&] {
    // The workers write into this screen's buffers: they end first.
    OnRealtimeThreadTerminate(nullptr);
    if (ScanThread) {
      // The worker moves into a local and the member is cleared before the stop, so ScanRunning
      // already reads false while StopWorkerThread runs, and the local keeps the worker alive
      // until the stop returns.
      std::shared_ptr<IOThreadBase> scan = std::move(ScanThread);
      ScanThread.reset();
      StopWorkerThread(scan);
    }
    // When the screen is not entered, Leave has already given the volume control back.
    if (IsEntered() && VolumeControl) VolumeControl->GiveBack();
    // PeakList is a QPointer, so if the display form has already destroyed the list this deletes a
    // null pointer, which does nothing.
    delete PeakList.data();
    ScanDone.reset();
    ZoomDone.reset();
    // Displays hold raw pointers into the buffers, so they go first.
    KillDisplays();
    KillBuffers();
    Bars.reset();
  });
}

void TUFingerFrame::CreateControls() {
  Image = new QLabel(this);
  Image->setObjectName("Image");
  // This geometry holds only until OnResize stretches the image over the whole frame.
  Image->setGeometry(8, 4, 701, 229);
  Image->setScaledContents(true);
  const TColor captionColour = ColorToRGB(kScrollBarColor);
  const auto makePanel = [&](const char* name, QRect place, const char* caption) {
    auto* panel = new SearchButtonPanel(this, caption, kStartFontHeight, captionColour);
    panel->setObjectName(name);
    panel->setGeometry(place);
    QFont font = platform::FormFont(QStringLiteral("Arial"), kStartFontHeight);
    font.setBold(true);
    panel->setFont(font);
    return panel;
  };
  Panel1 = makePanel("Panel1", {20, 20, 125, 81}, "Start");
  Panel1->OnMouseDown = [this] { OnStartButMouseDown(); };
  Panel1->OnMouseUp = [this] { OnStartButMouseUp(); };

  // The save panel starts hidden, as does the compare panel below.
  Panel2 = makePanel("Panel2", {192, 20, 229, 81}, "");
  Label1 = MakeLabel(Panel2, "Label1", "nicht gespeichert", {12, 8, 205, 16}, kNameFontHeight, kLabelGrey);
  Label2 = MakeLabel(Panel2, "Label2", "speichern unter", {4, 44, 221, 22}, kActionFontHeight, kScrollBarColor);
  Panel2->OnMouseDown = [this] { OnSavePanelMouseDown(); };
  Panel2->OnMouseUp = [this] { OnSavePanelMouseUp(); };
  Panel2->hide();

  Panel3 = makePanel("Panel3", {436, 20, 229, 81}, "");
  Label3 = MakeLabel(Panel3, "Label3", "leer", {12, 8, 205, 16}, kNameFontHeight, kLabelGrey);
  Label4 = MakeLabel(Panel3, "Label4", "vergleichen", {4, 44, 221, 22}, kActionFontHeight, kScrollBarColor);
  Panel3->OnMouseDown = [this] { OnComparePanelMouseDown(); };
  Panel3->OnMouseUp = [this] { OnComparePanelMouseUp(); };
  Panel3->hide();

  SaveDialog.Request.Filter = "Fingerprint|*.fng";
  // The timer is only switched on between Enter and Leave.
  UsbTimer = std::make_unique<platform::Timer>(kUsbMs, false, [this] { OnUsbTimer(); });
}

void TUFingerFrame::CreateBuffers() {
  GuardFatal("TUFingerFrame::CreateBuffers", [&] {
    AnalogScan = finger::MakeScanBuffer(kAnalogBins);
    DigitalScan = finger::MakeScanBuffer(kDigitalBins);
    ZoomBuffer = std::make_shared<DigitalBuffer>(kZoomPoints);
    // A 10 MHz span on x and levels from 0 to 255 on y.
    ZoomBuffer->SetRange(0.0f, 1e7f, 0.0f, kLevelTop);
    AudioFftBuffer = std::make_shared<DigitalBuffer>(kFftBins);
    // SetDisplayMode resets this range to 0 to 255 on both axes when the analog zoom opens.
    AudioFftBuffer->SetRange(0.0f, static_cast<float>(kFftBins), 0.0f, 1.0f);
    ZoomWaterfall = std::make_shared<WaterfallBuffer>(kWaterfallColumns, kWaterfallRows);
    Recording = std::make_unique<FingerBufferBase>();
    // Reference is shared so that a zoom worker can keep the fingerprint it was started with after
    // a new one is loaded.
    Reference = std::make_shared<FingerBufferBase>();
  });
}

void TUFingerFrame::KillBuffers() {
  GuardFatal("TUFingerFrame::KillBuffers", [&] {
    AnalogScan.reset();
    DigitalScan.reset();
    ZoomBuffer.reset();
    AudioFftBuffer.reset();
    ZoomWaterfall.reset();
    Recording.reset();
    Reference.reset();
  });
}

void TUFingerFrame::CreateDisplays() {
  GuardFatal("TUFingerFrame::CreateDisplays", [&] {
    // The two profile displays read the scan buffers through raw pointers, so the buffers must
    // outlive them.
    finger::ProfileDisplays displays = finger::MakeProfileDisplays(AnalogScan.get(), DigitalScan.get());
    AnalogDisplay = std::move(displays.Analog);
    DigitalDisplay = std::move(displays.Digital);
    AudioFftDisplay = finger::MakeDisplay("Audio FFT", AudioFftBuffer.get(), 255, 10);
    SetRect(*AudioFftDisplay, 700, 360, 980, 660);
    // The same value as kCyan of the modes file.
    AudioFftDisplay->CurveColor = 0xFFFF00;
    AudioFftDisplay->CustomText("0", "2.5", "5");
    // The intensity display gets no row buffer; it draws from the waterfall set two lines below.
    // It stays hidden until the digital zoom shows it.
    IntensityDisplay = finger::MakeDisplay("Intensity", nullptr, 0, 1);
    IntensityDisplay->GridCountY = 1;
    SetRect(*IntensityDisplay, 700, 360, 980, 660);
    IntensityDisplay->WaterBuffer = ZoomWaterfall.get();
    IntensityDisplay->Style = 4;
    IntensityDisplay->Visible = false;
    // This link is cut in KillDisplays before the analog display is destroyed.
    analogLink_ = StdDisplayLink::To(AnalogDisplay.get());
  });
}

void TUFingerFrame::KillDisplays() {
  GuardFatal("TUFingerFrame::KillDisplays", [&] {
    // The link is cut and the displays are taken off the display list before they are destroyed,
    // so neither holds a dangling pointer.
    if (analogLink_) analogLink_->Cut();
    RemoveFromDisplays({AnalogDisplay.get(), DigitalDisplay.get(), AudioFftDisplay.get(), IntensityDisplay.get()});
    IntensityDisplay.reset();
    AudioFftDisplay.reset();
    DigitalDisplay.reset();
    AnalogDisplay.reset();
  });
}

void TUFingerFrame::UpdateSkin() {
  GuardFatal("TUFingerFrame::UpdateSkin", [&] { finger::ShowSkinBackground(*Image); });
}

void TUFingerFrame::UpdateFromIni() {
  GuardFatal("TUFingerFrame::UpdateFromIni", [&] {
    for (StdDisplay* display : {AnalogDisplay.get(), DigitalDisplay.get(), AudioFftDisplay.get(), IntensityDisplay.get()})
      CopyIniDisplaySettings(*display);
  });
}

// --- life cycle --------------------------------------------------------------

void TUFingerFrame::Enter() {
  GuardFatal("TUFingerFrame::Enter", [&] {
    // A second Enter while visible does nothing.
    if (IsEntered()) return;
    show();
    raise();
    setEnabled(true);
    UsbTimer->SetEnabled(true);
    Bars->Show(true);
    BarsActive = true;
    // The intensity display has no axis texts, so only three displays show them.
    for (StdDisplay* display : {AnalogDisplay.get(), DigitalDisplay.get(), AudioFftDisplay.get()})
      display->ShowTexts();
    // Displays may be absent; the screen then only shows its controls.
    if (Displays) {
      for (StdDisplay* display :
           {AnalogDisplay.get(), DigitalDisplay.get(), AudioFftDisplay.get(), IntensityDisplay.get()})
        Displays->Add(display);
    }
    // SetDisplayMode lets pending messages run; if a Leave happens meanwhile, session_ changes and
    // Enter stops here instead of laying out a screen that is gone.
    const unsigned session = session_;
    SetDisplayMode(DisplayMode);
    if (!SameSession(session)) return;
    if (PeakListShown && PeakList) PeakList->show();
    OnResize();
    if (StartResizeTimer) StartResizeTimer();
    // A zoom that was open when the screen was left is restarted if the peak list still has a
    // selection, because Leave stopped its worker.
    const bool zoomed = DisplayMode == kAnalogZoom || DisplayMode == kDigitalZoom;
    if (zoomed && PeakList && !PeakList->selectedItems().isEmpty()) {
      // The analog display is given the digital point count before the worker starts.
      if (DisplayMode == kDigitalZoom) {
        AnalogDisplay->FirstIndex = 0;
        AnalogDisplay->LastIndex = FingerRealtimeThread::kDigitalPoints;
      }
      StartZoom(DisplayMode == kDigitalZoom);
    }
  });
}

void TUFingerFrame::Leave() {
  GuardFatal("TUFingerFrame::Leave", [&] {
    if (!IsEntered()) return;
    // Counting the Leave first makes any Enter or SetDisplayMode still waiting in LetMessagesRun
    // see that the screen was left.
    ++session_;
    OnRealtimeThreadTerminate(nullptr);
    // A recording goes no further than this screen: the next screen's
    // workers would share the instrument with it. What it has recorded is
    // kept.
    if (ScanThread) {
      // The copy keeps the worker alive through the stop; the end handler is then called directly
      // with no sender.
      std::shared_ptr<IOThreadBase> scan = ScanThread;
      StopWorkerThread(scan);
      OnScanThreadTerminate(nullptr);
    }
    if (PeakList) PeakList->hide();
    UsbTimer->SetEnabled(false);
    if (VolumeControl) VolumeControl->GiveBack();
    Bars->Show(false);
    for (StdDisplay* display : {AnalogDisplay.get(), DigitalDisplay.get(), AudioFftDisplay.get()})
      display->HideTexts();
    // Off the display list, the hidden screen's plots are no longer drawn.
    RemoveFromDisplays({AnalogDisplay.get(), DigitalDisplay.get(), AudioFftDisplay.get(), IntensityDisplay.get()});
    setEnabled(false);
    hide();
  });
}

void TUFingerFrame::RenderBarGraphs() {
  GuardFatal("TUFingerFrame::RenderBarGraphs", [&] {
    Bars->Render(BarsActive);
  });
}

void TUFingerFrame::OnUsbTimer() {
  // This only ever clears DeviceOk; nothing here sets it back.
  if (Hardware && !Hardware->IsPresent()) DeviceOk.store(false);
}

bool TUFingerFrame::LetMessagesRun() {
  const unsigned session = session_;
  // Any queued handler may run here, including a Leave followed by a new Enter; the session check
  // catches that case even though the screen is visible again.
  platform::ProcessMessages();
  return SameSession(session) && IsEntered();
}

// --- layout ------------------------------------------------------------------

void TUFingerFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  OnResize();
}

void TUFingerFrame::OnResize() {
  GuardFatal("TUFingerFrame::OnResize", [&] {
    Image->setGeometry(rect());
    UpdateSkin();
    // The plots are fitted around the peak list only when it is shown and the form has a width,
    // which also keeps the division below from dividing by zero; otherwise the rectangles of
    // SetDisplayMode stay.
    if (PeakList && !PeakList->isHidden() && DisplayForm && DisplayForm->width() > 0) {
      const int w = DisplayForm->width(), h = DisplayForm->height();
      PeakList->setGeometry(w - kPeakListRight, kPeakListTop, kPeakListWidth, h - 2 * kPeakListTop);
      PeakList->ApplyIniLook();
      PeakList->raise();
      // With a form 1280 wide, the list's x is 1060, so right = (1060 - 20) / 1280 * 1024 = 832 in
      // the virtual space.
      const int right = static_cast<int>(static_cast<double>(PeakList->x() - 20) / w * kVirtualWidth);
      SetRect(*AnalogDisplay, 20, 20, right, 300);
      // Continuing the example, split = 832 * 2 / 3 - 10 = 544, so the digital plot spans 20 to
      // 544 and the spectrum spans 564 to 832.
      const int split = right * 2 / 3 - 10;
      if (AudioFftDisplay->Visible) {
        SetRect(*DigitalDisplay, 20, 360, split, 660);
        SetRect(*AudioFftDisplay, split + 20, 360, right, 660);
      } else {
        SetRect(*DigitalDisplay, 20, 360, right, 660);
      }
      // The digital zoom stacks three full-width plots instead: the realtime view, the intensity
      // and the overview.
      if (DisplayMode == kDigitalZoom) {
        SetRect(*DigitalDisplay, 20, 460, right, 660);
        SetRect(*AnalogDisplay, 20, 20, right, 240);
        SetRect(*IntensityDisplay, 20, 260, right, 460);
      }
    }
    // The labels follow their plots.
    for (StdDisplay* display : {AnalogDisplay.get(), DigitalDisplay.get(), AudioFftDisplay.get()})
      display->PlaceTexts();
  });
}
