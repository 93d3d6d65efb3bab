/*
 * Records a profile of the instrument in a chain of passes and compares it with one loaded from a
 * file. Start runs kPasses analog passes into AnalogScan, then as many digital passes into
 * DigitalScan; each pass is a worker whose end handler starts the next, and PassCount numbers the
 * slice within each chain. After the last digital pass, row 0 of both scans goes as bytes into
 * Measurement and the Compare button appears. Compare loads a reference, lets CompareProfile write
 * into the scan buffers and adds the curves that draw the result. Leave and the destructor stop a
 * running chain first.
 */
#include "src/search/ufingercompareframeunit.h"

#include <QLabel>
#include <QResizeEvent>

#include "platform/core/event.h"
#include "platform/core/timer.h"
#include "src/display/display_ini_settings.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_bargraph.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_finger.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads.h"
#include "src/instrument/threads_screen_end.h"
#include "src/search/finger_comparison.h"
#include "src/search/finger_screen_parts.h"
#include "src/search/search_button_panel.h"
#include "src/services/app_dir.h"
#include "src/services/log.h"

namespace {

constexpr int kFrameWidth = 320, kFrameHeight = 240;
constexpr unsigned kUsbMs = 100;
// A system colour value, turned into plain RGB by ColorToRGB before the buttons use it.
constexpr TColor kScrollBarColor = static_cast<TColor>(0x80000000);  // the system's scroll-bar colour
constexpr int kCaptionFontHeight = 21;
constexpr TColor kAnalogColour = 0x00FFFF, kDigitalColour = 0xFFFF00;
constexpr TColor kGreen = 0x008000, kRed = 0x0000FF;
constexpr std::uint8_t kBarExt = 3, kLineExt = 2;
// The points that the two passes of 1 GHz fill.
constexpr int kMeasuredAnalogBins = 20000, kMeasuredDigitalBins = 4000;

using finger::kAnalogBins;
using finger::kDigitalBins;

// A display back at the whole band without curves, as a new measurement
// fills it.
void ShowWholeBand(StdDisplay& display, int bins, TColor colour) {
  // The curves a comparison added are cleared, and the view widens again to every bin.
  display.Commands->ClearAll();
  display.Style = kBarExt;
  display.FirstIndex = 0;
  display.LastIndex = bins;
  display.CurveColor = colour;
}

}  // namespace

TUFingerCompareFrame::TUFingerCompareFrame(QWidget* owner) : QFrame(owner) {
  GuardFatal("TUFingerCompareFrame::TUFingerCompareFrame", [&] {
    setObjectName("UFingerCompareFrame");
    resize(kFrameWidth, kFrameHeight);
    // The screen starts hidden and disabled until Enter shows it; the Compare button stays hidden
    // until a measurement completes.
    setEnabled(false);
    Image = new QLabel(this);
    Image->setObjectName("Image");
    Image->setGeometry(8, 4, 305, 229);
    Image->setScaledContents(true);
    const TColor captionColour = ColorToRGB(kScrollBarColor);
    Panel1 = new SearchButtonPanel(this, "Start", kCaptionFontHeight, captionColour);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(20, 20, 125, 81);
    Panel1->OnMouseDown = [this] { OnStartButMouseDown(); };
    Panel1->OnMouseUp = [this] { OnStartButMouseUp(); };
    Panel2 = new SearchButtonPanel(this, "Compare", kCaptionFontHeight, captionColour);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(160, 20, 125, 81);
    Panel2->OnMouseDown = [this] { OnCompareMouseDown(); };
    Panel2->OnMouseUp = [this] { OnCompareMouseUp(); };
    UsbTimer = std::make_unique<platform::Timer>(kUsbMs, false, [this] { OnUsbTimer(); });

    Bars = std::make_unique<finger::ProfileBars>();
    CreateBuffers();
    CreateDisplays();
    UpdateFromIni();
    // One auto-reset event serves the end of every analog and digital pass.
    DoneEvent = std::make_shared<platform::Event>(platform::Event::Reset::Auto);
    PassCount = 0;
    Panel2->hide();
    hide();
  });
}

TUFingerCompareFrame::~TUFingerCompareFrame() {
  GuardFatal("TUFingerCompareFrame::~TUFingerCompareFrame", [&] {
    // A pass writes into this screen's buffers: it ends first.
    StopChain();
    DoneEvent.reset();
    // The displays are built over the scan buffers' raw pointers, so they are removed and freed
    // before KillBuffers releases those buffers.
    KillDisplays();
    KillBuffers();
    Bars.reset();
  });
}

void TUFingerCompareFrame::CreateBuffers() {
  GuardFatal("TUFingerCompareFrame::CreateBuffers", [&] {
    AnalogScan = finger::MakeScanBuffer(kAnalogBins);
    DigitalScan = finger::MakeScanBuffer(kDigitalBins);
    Measurement = std::make_unique<FingerBufferBase>();
    Reference = std::make_unique<FingerBufferBase>();
  });
}

void TUFingerCompareFrame::KillBuffers() {
  GuardFatal("TUFingerCompareFrame::KillBuffers", [&] {
    AnalogScan.reset();
    DigitalScan.reset();
    Measurement.reset();
    Reference.reset();
  });
}

void TUFingerCompareFrame::CreateDisplays() {
  GuardFatal("TUFingerCompareFrame::CreateDisplays", [&] {
    finger::ProfileDisplays displays = finger::MakeProfileDisplays(AnalogScan.get(), DigitalScan.get());
    AnalogDisplay = std::move(displays.Analog);
    DigitalDisplay = std::move(displays.Digital);
  });
}

void TUFingerCompareFrame::KillDisplays() {
  GuardFatal("TUFingerCompareFrame::KillDisplays", [&] {
    // Removed from the shared display list before the reset, so the list is not left holding freed
    // displays.
    RemoveFromDisplays({AnalogDisplay.get(), DigitalDisplay.get()});
    DigitalDisplay.reset();
    AnalogDisplay.reset();
  });
}

void TUFingerCompareFrame::UpdateSkin() {
  GuardFatal("TUFingerCompareFrame::UpdateSkin", [&] { finger::ShowSkinBackground(*Image); });
}

void TUFingerCompareFrame::UpdateFromIni() {
  GuardFatal("TUFingerCompareFrame::UpdateFromIni", [&] {
    CopyIniDisplaySettings(*AnalogDisplay);
    CopyIniDisplaySettings(*DigitalDisplay);
  });
}

// --- life cycle --------------------------------------------------------------

void TUFingerCompareFrame::Enter() {
  GuardFatal("TUFingerCompareFrame::Enter", [&] {
    // Entering a screen already shown does nothing, so the displays are not added to the list
    // twice.
    if (IsEntered()) return;
    show();
    raise();
    setEnabled(true);
    UsbTimer->SetEnabled(true);
    Bars->Show(true);
    BarsActive = true;
    AnalogDisplay->ShowTexts();
    DigitalDisplay->ShowTexts();
    if (Displays) {
      Displays->Add(AnalogDisplay.get());
      Displays->Add(DigitalDisplay.get());
    }
    if (StartResizeTimer) StartResizeTimer();
  });
}

void TUFingerCompareFrame::Leave() {
  GuardFatal("TUFingerCompareFrame::Leave", [&] {
    if (!IsEntered()) return;
    // A measurement goes no further than this screen: the next screen's
    // workers would share the instrument with it.
    StopChain();
    UsbTimer->SetEnabled(false);
    Bars->Show(false);
    AnalogDisplay->HideTexts();
    DigitalDisplay->HideTexts();
    RemoveFromDisplays({AnalogDisplay.get(), DigitalDisplay.get()});
    setEnabled(false);
    hide();
  });
}

void TUFingerCompareFrame::RenderBarGraphs() {
  GuardFatal("TUFingerCompareFrame::RenderBarGraphs", [&] { Bars->Render(BarsActive); });
}

void TUFingerCompareFrame::OnUsbTimer() {
  // The poll only clears DeviceOk, when the instrument is gone; it never sets it back, and with no
  // Hardware object it does nothing.
  if (Hardware && !Hardware->IsPresent()) DeviceOk.store(false);
}

void TUFingerCompareFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  OnResize();
}

void TUFingerCompareFrame::OnResize() {
  GuardFatal("TUFingerCompareFrame::OnResize", [&] {
    Image->setGeometry(rect());
    UpdateSkin();
    AnalogDisplay->PlaceTexts();
    DigitalDisplay->PlaceTexts();
  });
}

// --- the measurement ---------------------------------------------------------------

void TUFingerCompareFrame::OnStartButMouseDown() {
  // The presence poll pauses from the first press; Enter turns it on again.
  UsbTimer->SetEnabled(false);
  // A measurement that runs finishes first; a lost instrument starts none.
  if (Measuring() || !DeviceOk) return;
  Panel2->hide();
  // PassCount restarts at 0, so the first analog pass measures slice 0.
  PassCount = 0;
  ShowWholeBand(*AnalogDisplay, kAnalogBins, kAnalogColour);
  ShowWholeBand(*DigitalDisplay, kDigitalBins, kDigitalColour);
  Bars->Show(true);
  // Both scans are cleared before the first pass writes into them.
  AnalogScan->Clear();
  DigitalScan->Clear();
  StartAThread();
}

void TUFingerCompareFrame::OnStartButMouseUp() { Panel1->SetColor(SearchButtonPanel::kColor); }

void TUFingerCompareFrame::StartAThread() {
  GuardFatal("TUFingerCompareFrame::StartAThread", [&] {
    auto pass = std::make_shared<FingerAnalogThread>();
    HandOverEnd(*pass, DoneEvent, alive_, [this](platform::Thread& sender) { OnAThreadTerminate(&sender); });
    pass->Buffer = AnalogScan;
    // The slice is the pass number within the chain; the bar shows it counted from 1, so the first
    // pass sets the bar to 1.
    pass->Slice = PassCount;
    AnalogPassThread = pass;
    pass->Resume();
    Bars->Analog->Value = static_cast<std::uint32_t>(PassCount + 1);
  });
}

void TUFingerCompareFrame::StartDThread() {
  GuardFatal("TUFingerCompareFrame::StartDThread", [&] {
    auto pass = std::make_shared<FingerDigitalThread>();
    HandOverEnd(*pass, DoneEvent, alive_, [this](platform::Thread& sender) { OnDThreadTerminate(&sender); });
    pass->Buffer = DigitalScan;
    pass->Slice = PassCount;
    DigitalPassThread = pass;
    pass->Resume();
    Bars->Digital->Value = static_cast<std::uint32_t>(PassCount + 1);
  });
}

template <typename Pass>
bool TUFingerCompareFrame::EndPass(std::shared_ptr<Pass>& pass, platform::Thread* sender) {
  // The worker's failure flag is read for every sender, but the member is cleared only when the
  // sender is the current pass; a failure or a lost instrument returns false, which ends the
  // chain.
  const bool succeeded = HandleWorkerEnd(*sender);
  if (sender == pass.get()) pass.reset();
  // With the instrument lost no further pass starts.
  return succeeded && DeviceOk;
}

void TUFingerCompareFrame::OnAThreadTerminate(platform::Thread* sender) {
  GuardFatal("TUFingerCompareFrame::OnAThreadTerminate", [&] {
    // A call without a sender, or a pass that failed, stops the chain here and leaves Compare
    // hidden.
    if (!sender || !EndPass(AnalogPassThread, sender)) return;
    // PassCount runs from 0 to kPasses - 1 in the analog chain; after the last pass it is reset,
    // so the digital chain starts again at slice 0.
    if (++PassCount < kPasses) {
      StartAThread();
      return;
    }
    PassCount = 0;
    StartDThread();
  });
}

void TUFingerCompareFrame::OnDThreadTerminate(platform::Thread* sender) {
  GuardFatal("TUFingerCompareFrame::OnDThreadTerminate", [&] {
    if (!sender || !EndPass(DigitalPassThread, sender)) return;
    if (++PassCount < kPasses) {
      StartDThread();
      return;
    }
    // Signed spreads below 0 become 0, not wrapped bytes.
    StoreLevelBytes(AnalogScan->Rows[0], Measurement->Analog.get(), kAnalogBins);
    StoreLevelBytes(DigitalScan->Rows[0], Measurement->Digital.get(), kDigitalBins);
    // Compare is offered only once both chains have finished.
    Panel2->show();
  });
}

void TUFingerCompareFrame::StopChain() {
  // Both members are moved out into base-class pointers, so they are already empty while each pass
  // is stopped.
  for (std::shared_ptr<IOThreadBase> pass :
       {std::shared_ptr<IOThreadBase>(std::move(AnalogPassThread)), std::shared_ptr<IOThreadBase>(std::move(DigitalPassThread))}) {
    if (pass) StopWorkerThread(pass);
  }
  AnalogPassThread.reset();
  DigitalPassThread.reset();
}

// --- the comparison ------------------------------------------------------------------

void TUFingerCompareFrame::OnCompareMouseDown() {
  UsbTimer->SetEnabled(false);
  Test();
}

void TUFingerCompareFrame::OnCompareMouseUp() { Panel2->SetColor(SearchButtonPanel::kColor); }

// Hides the progress bars, then asks for a reference file under the Finger folder of the
// application directory; a cancelled dialog or a failed load returns before anything is drawn.
void TUFingerCompareFrame::Test() {
  GuardFatal("TUFingerCompareFrame::Test", [&] {
    Bars->Analog->Visible = false;
    Bars->Digital->Visible = false;
    OpenDialog.Request.InitialDir = AppDir + "Finger";
    if (!OpenDialog.Execute(this)) return;
    auto loaded = std::make_unique<FingerBufferBase>();
    if (!loaded->LoadFromFile(OpenDialog.Request.FileName)) return;
    // The reference is replaced only after a successful load, so a bad file keeps the previous
    // one.
    Reference = std::move(loaded);
    AnalogDisplay->FirstIndex = 0;
    AnalogDisplay->LastIndex = kMeasuredAnalogBins;
    DigitalDisplay->FirstIndex = 0;
    DigitalDisplay->LastIndex = kMeasuredDigitalBins;
    // CompareProfile writes its results into rows of the scan buffers, which the curves below
    // draw: analog rows 0, 1 and 4 and digital rows 5, 6 and 4, each one pixel wide.
    CompareProfile(Measurement->Analog.get(), Reference->Analog.get(), kMeasurementAnalog, *AnalogScan);
    CompareProfile(Measurement->Digital.get(), Reference->Digital.get(), kMeasurementDigital, *DigitalScan);
    GraphCommandList& analog = *AnalogDisplay->Commands;
    analog.AddCommand(0, kLineExt, kAnalogColour, 1);
    analog.AddCommand(1, kLineExt, kGreen, 1);
    analog.AddCommand(4, kLineExt, kRed, 1);
    GraphCommandList& digital = *DigitalDisplay->Commands;
    digital.AddCommand(5, kLineExt, kDigitalColour, 1);
    digital.AddCommand(6, kLineExt, kGreen, 1);
    digital.AddCommand(4, kLineExt, kRed, 1);
  });
}
