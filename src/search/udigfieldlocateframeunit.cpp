/*
 * Implements the digital field-locate screen. The constructor builds two switch panels, a hidden
 * attenuation slider, the level and waterfall buffers, and a curve display above an intensity
 * waterfall display. Enter resets both switches to off and starts a DigFieldLocateThread at the
 * tuning's centre frequency. The switches and the slider write the worker's atomic Attenuation and
 * PulseMode and raise its request, and they act only while a worker exists. Leave stops the worker
 * and resets the field path and the attenuator.
 */
#include "src/search/udigfieldlocateframeunit.h"

#include <QSlider>

#include "platform/ui/form_fonts.h"
#include "platform/ui/system_colors.h"
#include "src/display/display_ini_settings.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads_locate.h"
#include "src/search/search_button_panel.h"
#include "src/services/log.h"

namespace {

// The top of the slider's range and the value the attenuation switch sends when it turns on.
constexpr std::uint8_t kFullAttenuation = 31;
constexpr std::uint8_t kExtendedLine = 2, kWaterfall = 5;
constexpr TColor kBlue = 0xFF0000, kGreen = 0x008000, kCyan = 0xFFFF00, kLime = 0x00FF00, kRed = 0x0000FF,
                 kWhite = 0xFFFFFF;
constexpr const char* kDigitalTitle = "Field Locate Digital";
constexpr const char* kPulseTitle = "Field Locate Pulse";

}  // namespace

TUDigFieldLocateFrame::TUDigFieldLocateFrame(QWidget* owner)
    : TFieldScreen(owner, "UDigFieldLocateFrame", "TUDigFieldLocateFrame") {
  GuardFatal("TUDigFieldLocateFrame::TUDigFieldLocateFrame", [&] {
    resize(789, 207);
    PulseDetect = false;
    Panel1 = MakeSwitch("Panel1", kAttenuationOff, 14, 50);
    Panel1->OnMouseDown = [this] { OnAttButMouseDown(); };
    Panel1->OnMouseUp = [this] { OnAttButMouseUp(); };
    Panel2 = MakeSwitch("Panel2", kPulseOff, 74, 50);
    Panel2->OnMouseDown = [this] { OnPDButMouseDown(); };
    Panel2->OnMouseUp = [this] { OnPDButMouseUp(); };
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    // The slider's range matches the attenuation byte the worker receives.
    TrackBar1->setRange(0, kFullAttenuation);
    TrackBar1->hide();
    // Qt emits valueChanged for programmatic changes too, so any change of position reaches the
    // worker.
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { OnTrackBar1Change(); });
    Buffer = MakeLevelBuffer(kPoints);
    // kPoints columns by kWaterRows rows of samples.
    Waterfall = std::make_shared<DigitalWaterBuffer>(kPoints, kWaterRows);
    CurveDisplay = MakeDisplay({20, 10, 640, 360, kDigitalTitle, Buffer.get(), 0, kPoints});
    // No DigBuffer: this display draws from Waterfall, set below.
    IntensityDisplay = MakeDisplay({20, 400, 640, 760, "Intensity", nullptr, 0, kPoints});
    IntensityDisplay->GridCountX = 1;
    IntensityDisplay->GridCountY = 1;
    IntensityDisplay->DigWaterBuffer = Waterfall.get();
    // The waterfall style and buffer replace the line settings from MakeDisplay, and the grid
    // shrinks to one cell.
    IntensityDisplay->Style = kWaterfall;
    IntensityDisplay->InitDigWater(0, kPoints);
    // On resize, the axis texts follow the curve display.
    TextDisplay = CurveDisplay.get();
    UpdateFromIni();
    hide();
  });
}

TUDigFieldLocateFrame::~TUDigFieldLocateFrame() {
  GuardFatal("TUDigFieldLocateFrame::~TUDigFieldLocateFrame", [&] {
    // Leave has stopped the worker; a screen freed while entered stops it here.
    EndOrStop(Worker, nullptr);
    RemoveFromDisplays({CurveDisplay.get(), IntensityDisplay.get()});
  });
}

DigFieldLocateThread* TUDigFieldLocateFrame::Digital() const {
  // Null while no worker runs, which every button handler checks first.
  return static_cast<DigFieldLocateThread*>(Worker.get());
}

void TUDigFieldLocateFrame::UpdateFromIni() {
  GuardFatal("TUDigFieldLocateFrame::UpdateFromIni", [&] {
    CopyIniDisplaySettings(*CurveDisplay);
    CopyIniDisplaySettings(*IntensityDisplay);
  });
}

void TUDigFieldLocateFrame::Enter() {
  GuardFatal("TUDigFieldLocateFrame::Enter", [&] {
    if (IsEntered()) return;
    show();
    setEnabled(true);
    // The waterfall stays hidden until pulse detect is switched on.
    IntensityDisplay->Visible = false;
    Panel2->setText(kPulseOff);
    CurveDisplay->SetTitle(kDigitalTitle);
    Panel1->setText(kAttenuationOff);
    // Each entry starts in the non-pulse mode, whatever the last visit left.
    PulseDetect = false;
    CurveDisplay->ShowTexts();
    CurveDisplay->PlaceTexts();
    if (Displays) {
      Displays->Add(CurveDisplay.get());
      Displays->Add(IntensityDisplay.get());
    }
    // Without Tuning the worker starts at 0.0.
    StartFieldThread(Tuning ? Tuning->CenterFrequency : 0.0);
  });
}

void TUDigFieldLocateFrame::StartFieldThread(double centre) {
  GuardFatal("TUDigFieldLocateFrame::StartFieldThread", [&] {
    // A stop that failed may have left the old worker inside an instrument call.
    if (!DeviceOk) return;
    // The curves match the mode before the first sweep is drawn.
    SetCurves(PulseDetect);
    auto digital = std::make_shared<DigFieldLocateThread>();
    digital->Buffer = Buffer;
    // Cleared so that samples from an earlier worker do not show.
    Waterfall->Clear();
    digital->Waterfall = Waterfall;
    digital->Center = centre;
    // Stored before Resume, so the worker starts in the current mode.
    digital->PulseMode.store(PulseDetect);
    Worker = digital;
    HandOverWorker();
    digital->Resume();
  });
}

void TUDigFieldLocateFrame::SetCurves(bool pulse) {
  GraphCommandList& commands = *CurveDisplay->Commands;
  commands.ClearAll();
  // In pulse mode rows 0 and 1 are left out: six curves become four (rows 2 to 5).
  if (!pulse) {
    commands.AddCommand(0, kExtendedLine, kBlue, 1);
    commands.AddCommand(1, kExtendedLine, kGreen, 1);
  }
  commands.AddCommand(2, kExtendedLine, kCyan, 1);
  commands.AddCommand(3, kExtendedLine, kLime, 1);
  // Rows 4 and 5 are drawn three pixels wide.
  commands.AddCommand(4, kExtendedLine, kRed, 3);
  commands.AddCommand(5, kExtendedLine, kWhite, 3);
}

void TUDigFieldLocateFrame::Leave() {
  GuardFatal("Leave", [&] {
    if (!IsEntered()) return;
    // A null sender means stop and wait, not a worker's own end.
    OnFieldThreadTerminate(nullptr);
    Panel1->setText(kAttenuationOff);
    // With the link gone (a stop that failed or timed out may have left the
    // worker inside an instrument call) nothing is reset; the program ends.
    if (DeviceOk && !(ResetFieldPath() && Hardware->SetAttenuator(0))) {
      // On failure the screen stays shown and entered.
      DeviceOk = false;
      return;
    }
    CurveDisplay->HideTexts();
    RemoveFromDisplays({CurveDisplay.get(), IntensityDisplay.get()});
    setEnabled(false);
    hide();
  });
}

void TUDigFieldLocateFrame::OnAttButMouseDown() {
  // The pressed colour shows even without a worker.
}

void TUDigFieldLocateFrame::OnAttButMouseUp() {
  DigFieldLocateThread* digital = Digital();
  if (!digital) return;
  // Restores the normal colour, because the panel keeps the pressed colour after release.
  Panel1->SetColor(SearchButtonPanel::kColor);
  // The caption holds the state: "Attenuation  Off" means this press turns it on, storing 31;
  // otherwise it stores 0.
  const bool on = Panel1->text() == kAttenuationOff;
  Panel1->setText(on ? kAttenuationOn : kAttenuationOff);
  digital->Attenuation.store(on ? kFullAttenuation : 0);
  // Raised after the store, so the new value is in place when the request is seen.
  RaiseRequest(digital->AttenuationRequest);
}

void TUDigFieldLocateFrame::OnPDButMouseDown() {
  // Without a worker the release does nothing, so the normal colour is set here on press instead.
  if (!Digital()) Panel2->SetColor(SearchButtonPanel::kColor);
}

void TUDigFieldLocateFrame::OnPDButMouseUp() {
  DigFieldLocateThread* digital = Digital();
  if (!digital) return;
  PulseDetect = !PulseDetect;
  Panel2->SetColor(SearchButtonPanel::kColor);
  Panel2->setText(PulseDetect ? kPulseOn : kPulseOff);
  // The worker reads this atomic flag; the display changes below follow the same toggled value.
  digital->PulseMode.store(PulseDetect, std::memory_order_release);
  CurveDisplay->SetTitle(PulseDetect ? kPulseTitle : kDigitalTitle);
  // The waterfall shows only in pulse mode.
  IntensityDisplay->Visible = PulseDetect;
  SetCurves(PulseDetect);
}

void TUDigFieldLocateFrame::OnTrackBar1Change() {
  DigFieldLocateThread* digital = Digital();
  if (!digital) return;
  // The slider's 0 to 31 fits in the byte.
  digital->Attenuation.store(static_cast<std::uint8_t>(TrackBar1->value()));
  RaiseRequest(digital->AttenuationRequest);
}
