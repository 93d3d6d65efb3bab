/*
 * Runs the VLF spectrum screen. The constructor creates four shared buffers and three displays
 * that point into them. Enter reads centre and span from Tuning, borrows the volume control, puts
 * the displays in the display list and starts a SweepVlfThread that receives the buffers and fills
 * them; span, centre, volume and search then reach the worker as stored values plus raised
 * requests. Leave reverses this, stopping the worker through OnSweepThreadTerminate with no
 * sender. Most bodies run inside GuardFatal under their own names.
 */
#include "src/search/uvlfspectframeunit.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>
#include <mutex>

#include "platform/core/event.h"
#include "platform/ui/system_colors.h"
#include "src/display/directxbase.h"
#include "src/display/display_ini_settings.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads_screen_end.h"
#include "src/instrument/threads_vlf.h"
#include "src/search/lent_volume_control.h"
#include "src/search/search_button_panel.h"
#include "src/services/log.h"
#include "src/skin/language_skin_tool.h"

namespace {
constexpr int kVirtualWidth = 1024, kVirtualHeight = 768;
constexpr int kVolumeX = 590, kVolumeY = 8;
constexpr int kWaterRows = 50;
constexpr float kSampleTop = 5000.0f;
constexpr std::uint8_t kControlExpander = 0x74;
constexpr int kAutodetectFontHeight = 21;
constexpr TColor kScrollBarColor = static_cast<TColor>(0x80000000);  // the system's scroll-bar colour
// The curves that an " Autodetect" press puts on the spectrum: the peak
// under test, the confirmed transmitters, the sweep.
struct CurveCommand {
  int row;
  std::uint8_t style;
  TColor color;
  int width;
};
constexpr CurveCommand kAutodetectCurves[] = {{6, 3, 0xFFFFFF, 3}, {5, 3, 0x0000FF, 3}, {0, 2, 0x00FFFF, 3}};
}  // namespace

TUVLFSpectFrame::TUVLFSpectFrame(QWidget* owner) : QFrame(owner) {
  GuardFatal("TUVLFSpectFrame::TUVLFSpectFrame", [&] {
    setObjectName("UVLFSpectFrame");
    Image = new QLabel(this);
    Image->setScaledContents(true);
    Panel2 = new SearchButtonPanel(this, " Autodetect", kAutodetectFontHeight, ColorToRGB(kScrollBarColor));
    Panel2->setGeometry(890, 34, 160, 45);
    Panel2->OnMouseDown = [this] { OnAutodetectMouseDown(); };
    Panel2->OnMouseUp = [this] { OnAutodetectMouseUp(); };
    DoneEvent = std::make_shared<platform::Event>(platform::Event::Reset::Auto);
    CreateBuffers();
    CreateDisplays();
    // UpdateFromIni dereferences all three displays, so it must come after CreateDisplays.
    UpdateFromIni();
    VlfCenter = 2.5e6;
    VlfSpan = 5e6;
    // A hidden frame counts as not entered (IsEntered), so the first Enter goes ahead; until then
    // the frame takes no input.
    setEnabled(false);
    hide();
  });
}

TUVLFSpectFrame::~TUVLFSpectFrame() {
  GuardFatal("TUVLFSpectFrame::~TUVLFSpectFrame", [&] {
    // Leave returns at once when the screen was never entered, which is why the explicit stop
    // follows it.
    Leave();
    // A worker that ended by itself meanwhile is forgotten all the same.
    OnSweepThreadTerminate(nullptr);
    DoneEvent.reset();
    // The displays are destroyed before the buffers because they hold raw pointers into them.
    KillDisplays();
    KillBuffers();
  });
}

void TUVLFSpectFrame::CreateBuffers() {
  GuardFatal("TUVLFSpectFrame::CreateBuffers", [&] {
    SpectrumBuffer = std::make_shared<DigitalBuffer>(kPoints);
    SpectrumBuffer->SetRange(0.0f, static_cast<float>(kTopHz), 0.0f, 255.0f);
    // The buffers are shared because the worker holds them too. Dropping the screen's references
    // does not free a buffer while a worker still has it.
    FFTBuffer = std::make_shared<NormalBuffer>(SweepVlfThread::kSpectrumBins);
    FFTBuffer->SetRange(0.0f, 256.0f, 0.0f, 1.0f);
    WaterBuffer = std::make_shared<WaterfallBuffer>(SweepVlfThread::kSpectrumBins, kWaterRows);
    SampleBuffer = std::make_shared<DigitalBuffer>(SweepVlfThread::kSoundViewPoints);
    SampleBuffer->SetRange(0.0f, static_cast<float>(SweepVlfThread::kSoundViewPoints), 0.0f, kSampleTop);
  });
}

void TUVLFSpectFrame::KillBuffers() {
  GuardFatal("TUVLFSpectFrame::KillBuffers", [&] {
    SpectrumBuffer.reset();
    FFTBuffer.reset();
    WaterBuffer.reset();
    SampleBuffer.reset();
  });
}

void TUVLFSpectFrame::CreateDisplays() {
  GuardFatal("TUVLFSpectFrame::CreateDisplays", [&] {
    SpectrumDisplay = std::make_unique<StdDisplay>(XBase, kVirtualWidth, kVirtualHeight);
    StdDisplay& spectrum = *SpectrumDisplay;
    spectrum.SetDisplayRect(20, 10, 600, 690);
    spectrum.GridCountX = 10;
    spectrum.GridCountY = 8;
    spectrum.SetTitle(SpanTitle(5e6));
    spectrum.DigBuffer = SpectrumBuffer.get();
    spectrum.Row = 0;
    spectrum.GenerateText();
    spectrum.CustomText("0.00 MHz", "2.50 MHz", "5.00 MHz");
    spectrum.Style = 2;
    spectrum.ShowCenterMarker = true;
    spectrum.MoveSymbols(80, 130);
    spectrum.FirstIndex = 0;
    // The display starts on the full band; Enter narrows it to the saved window through
    // UpdateRange.
    spectrum.LastIndex = kPoints;
    spectrum.ClampCurves = true;

    WaterDisplay = std::make_unique<StdDisplay>(XBase, kVirtualWidth, kVirtualHeight);
    StdDisplay& water = *WaterDisplay;
    water.SetDisplayRect(640, 10, 364, 360);
    water.GridCountX = 1;
    water.GridCountY = 1;
    water.SetTitle("FFT Wasserfall");
    water.GenerateText();
    water.WaterBuffer = WaterBuffer.get();
    water.Style = 4;
    water.CustomText("0", "2.5", "5");

    FFTDisplay = std::make_unique<StdDisplay>(XBase, kVirtualWidth, kVirtualHeight);
    StdDisplay& fft = *FFTDisplay;
    fft.SetDisplayRect(640, 340, 364, 360);
    fft.GridCountX = 5;
    fft.GridCountY = 4;
    fft.SetTitle("FFT Spektrum");
    fft.Buffer = FFTBuffer.get();
    fft.GenerateText();
    fft.Style = 1;
    fft.CustomText("0", "2.5", "5");
    fft.CurveColor = 0xFFFF00;
  });
}

void TUVLFSpectFrame::KillDisplays() {
  GuardFatal("TUVLFSpectFrame::KillDisplays", [&] {
    // The displays leave the display list before they are freed, so the list never holds a deleted
    // display.
    RemoveFromDisplays({SpectrumDisplay.get(), FFTDisplay.get(), WaterDisplay.get()});
    FFTDisplay.reset();
    WaterDisplay.reset();
    SpectrumDisplay.reset();
  });
}

// --- life cycle --------------------------------------------------------------

void TUVLFSpectFrame::Enter() {
  GuardFatal("TUVLFSpectFrame::Enter", [&] {
    if (IsEntered()) return;
    show();
    setEnabled(true);
    if (Tuning) {
      // The centre is clamped to 0..5 MHz, but the span is taken as stored. A span other than 0.5,
      // 1, 2 or 5 MHz leaves the wheel without effect.
      VlfCenter = std::clamp(Tuning->VlfCenterFrequency, 0.0, kTopHz);
      VlfSpan = Tuning->VlfSpan;
    }
    UpdateRange();
    if (VolumeControl)
      VolumeControl->Borrow(this, kVolumeX, kVolumeY, [this](std::uint8_t volume) { UpdateVolume(volume); });
    SpectrumDisplay->ShowTexts();
    if (Displays) {
      Displays->Add(SpectrumDisplay.get());
      Displays->Add(FFTDisplay.get());
      Displays->Add(WaterDisplay.get());
    }
    if (StartResizeTimer) StartResizeTimer();
    // The worker starts last, after the displays are in the list.
    StartSweepThread();
  });
}

void TUVLFSpectFrame::Leave() {
  GuardFatal("TUVLFSpectFrame::Leave", [&] {
    if (!IsEntered()) return;
    if (VolumeControl) {
      VolumeControl->Park();
      VolumeControl->GiveBack();
    }
    // The worker is stopped before its displays leave the list.
    OnSweepThreadTerminate(nullptr);
    SpectrumDisplay->HideTexts();
    RemoveFromDisplays({SpectrumDisplay.get(), FFTDisplay.get(), WaterDisplay.get()});
    setEnabled(false);
    hide();
  });
}

void TUVLFSpectFrame::UpdateSkin() {
  GuardFatal("TUVLFSpectFrame::UpdateSkin", [&] {
    if (!Lang) return;
    // When the skin has no picture for this panel, the previous pixmap stays.
    if (const QImage* picture = Lang->GetPanelBitmap(3)) Image->setPixmap(QPixmap::fromImage(*picture));
  });
}

void TUVLFSpectFrame::UpdateFromIni() {
  GuardFatal("TUVLFSpectFrame::UpdateFromIni", [&] {
    for (StdDisplay* display : {SpectrumDisplay.get(), WaterDisplay.get(), FFTDisplay.get()})
      CopyIniDisplaySettings(*display);
  });
}

void TUVLFSpectFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  OnResize();
}

void TUVLFSpectFrame::OnResize() {
  GuardFatal("TUVLFSpectFrame::OnResize", [&] {
    Image->setGeometry(rect());
    // Lowering the label keeps the background picture beneath the other child widgets.
    Image->lower();
    UpdateSkin();
    if (SpectrumDisplay) SpectrumDisplay->PlaceTexts();
  });
}

// --- the worker --------------------------------------------------------------

void TUVLFSpectFrame::StartSweepThread() {
  // A stop that failed may have left the old worker inside an instrument call.
  if (!DeviceOk) return;
  // The three set-up steps stop at the first failure. A failure marks the device unusable, so
  // neither this call nor any later one starts a worker. Without a volume control, RampVolumeUp
  // gets 0.
  const bool prepared = Hardware->WriteExpander16(kControlExpander, 0) &&
                        Hardware->SetFrontEnd(true, true, true, true, false, false, true) &&
                        Hardware->RampVolumeUp(VolumeControl ? VolumeControl->Volume() : 0);
  if (!prepared) {
    DeviceOk.store(false);
    return;
  }
  SpectrumDisplay->ShowTexts();
  auto thread = std::make_shared<SweepVlfThread>();
  // The end handler is registered before the worker runs, so the worker cannot end before a
  // handler is in place.
  HandOverEnd(*thread, DoneEvent, alive_, [this](platform::Thread& sender) { OnSweepThreadTerminate(&sender); });
  thread->Buffer = SpectrumBuffer;
  thread->Spectrum = FFTBuffer;
  thread->SpectrumWater = WaterBuffer;
  thread->SoundView = SampleBuffer;
  // The current span is posted as a request, so the new worker picks it up.
  thread->NewSpan.store(VlfSpan);
  RaiseRequest(thread->SpanRequest);
  // SweepThread is set before Resume and RequestRetune, because RequestRetune does nothing while
  // SweepThread is null.
  SweepThread = thread;
  thread->Resume();
  RequestRetune();
}

void TUVLFSpectFrame::OnSweepThreadTerminate(platform::Thread* sender) {
  GuardFatal("TUVLFSpectFrame::OnSweepThreadTerminate", [&] { EndOrStopWorker(SweepThread, sender); });
}

void TUVLFSpectFrame::UpdateVolume(std::uint8_t volume) {
  GuardFatal("TUVLFSpectFrame::UpdateVolume", [&] {
    if (!SweepThread) return;
    // The worker is suspended while the volume and its request are set, and resumed afterwards.
    SweepThread->Suspend();
    SweepThread->Volume.store(volume);
    RaiseRequest(SweepThread->VolumeRequest);
    SweepThread->Resume();
  });
}

void TUVLFSpectFrame::RequestRetune() {
  if (!SweepThread) return;
  // For example, a VLF centre of 2.5 MHz gives the worker 27.8 MHz.
  SweepThread->Center.store(VlfCenter + kVlfOffsetHz);
  RaiseRequest(SweepThread->RetuneRequest);
}

// --- " Autodetect" -----------------------------------------------------------

void TUVLFSpectFrame::OnAutodetectMouseDown() {
  if (VolumeControl) VolumeControl->Park();
  // The buffers are cleared and the curves set even when there is no worker to search.
  if (SweepThread) RaiseRequest(SweepThread->SearchRequest);
  {
    // The worker writes them under LevelsLock: no wait for its recordings.
    std::lock_guard lock(LevelsLock);
    FFTBuffer->Clear();
    WaterBuffer->Clear();
  }
  // One set of curves, however often the search is asked for.
  GraphCommandList& commands = *SpectrumDisplay->Commands;
  commands.ClearAll();
  for (const CurveCommand& curve : kAutodetectCurves)
    commands.AddCommand(curve.row, curve.style, curve.color, curve.width);
}

// Releasing the panel only restores its colour; nothing is sent to the worker.
void TUVLFSpectFrame::OnAutodetectMouseUp() { Panel2->SetColor(SearchButtonPanel::kColor); }
