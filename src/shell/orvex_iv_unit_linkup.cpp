// The main window's link with the instrument: the graphics start, link
// polling, the instrument's start sequence and the link-up itself.
#include <cstdint>

#include "platform/core/clock.h"
#include "platform/core/timer.h"
#include "platform/ui/message_box.h"
#include "src/display/directxbase.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/instrument_sequence.h"
#include "src/services/log.h"
#include "src/shell/build_options.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/service/testframeunit.h"

namespace {

constexpr unsigned kStartSequenceWaitMs = 500;
constexpr std::uint8_t kParallelMode = 8;
constexpr int kDdsCount = 6;
constexpr std::uint8_t kLastSwitchAddress = 0x22;
constexpr int kLinkUpInfoItem = 1;
constexpr int kLinkUpInfoMs = 2000;
constexpr int kPulseStart = 120;
constexpr int kPulseStep = 5;
constexpr int kPulseEnd = 255;
constexpr int kBackBufferWidth = 1024;
constexpr int kBackBufferHeight = 768;
constexpr int kSceneLight = 0;
constexpr int kPointLight = 1;
constexpr TColor kDesktopColor = static_cast<TColor>(0x80000001);

// The graphics device cannot start: the log says why, the user is told,
// and the program ends with a nonzero exit code.
[[noreturn]] void EndWithoutGraphics(const std::string& reason) {
  WriteLogPair("xBase", "fehlgeschlagen: " + reason, true);
  ShowFatalError("The display device cannot be started: " + reason);
}

}  // namespace

void TMainWin::StartDirectX() {
  WriteLogPair("xBase", "prüfen", true);
  XBase = new ZXBase;
  if (!XBase->CheckDevice()) EndWithoutGraphics(XBase->LastError);
  if (!XBase->InitDevice(DisplayView, kBackBufferWidth, kBackBufferHeight)) EndWithoutGraphics(XBase->LastError);
  WriteLogPair("xBase", "gestartet", true);
  XBase->SetCamera(-1000);
  XBase->SetPerspective(kBackBufferWidth, kBackBufferHeight, 45, 100, 100000);
  XBase->EnableAlphaBlending();
  XBase->InitLight(kSceneLight, kPointLight);
  XBase->SetLightDiffuse(kSceneLight, 180);
  XBase->SetLightSpecular(kSceneLight, 255);
  XBase->SetLightPosition(kSceneLight, 0, 1000, 0);
  XBase->SetLightRange(kSceneLight, 10.0f);
  XBase->SetClearColor(kDesktopColor);
}

void TMainWin::StartLinkPolling() {
  DeviceOk = false;
  NoLinkUpTimer->SetEnabled(true);
  PollingTimer->SetEnabled(true);
}

void TMainWin::OnPollingTimer() {
  if (Hardware == nullptr || DeviceOk) return;
  // A tick that falls inside another instrument sequence waits for the next.
  if (InstrumentSequence::Busy()) return;
  InstrumentSequence sequence;
  if (!Hardware->Init()) return;
  Hardware->ParInit(kParallelMode);
  Hardware->InitSerialLines();
  InitHardware();
  std::uint16_t word = 0;
  if (Hardware->ReadWord(&word)) LinkUp();
}

void TMainWin::InitHardware() {
  if (Hardware == nullptr) return;
  InstrumentSequence sequence;
  IOControl& hardware = *Hardware;
  const auto fail = [] { DeviceOk = false; };
  if (!hardware.IsPresent() || !hardware.Init() || !hardware.SetSerialLine(true)) return fail();
  platform::Sleep(kStartSequenceWaitMs);
  if (!hardware.ParInit(kParallelMode)) return fail();
#if ORVEX_BUILD_SELF_TEST_AT_LINK
  // The production test takes the place of the modules' set-up.
  RunSelfTest();
  SelfTestFailed = true;
  return;
#endif
  for (int dds = 0; dds < kDdsCount; ++dds) {
    if (!hardware.ResetDds(static_cast<std::uint8_t>(dds))) return fail();
  }
  if (!hardware.InitFrontEnd() || !hardware.InitAudio() || !hardware.InitControlExpander() ||
      !hardware.SetHighBand(0, true) || !hardware.ReadCalibration() ||
      !hardware.I2CWriteByte(kLastSwitchAddress, 0xFF)) {
    return fail();
  }
}

void TMainWin::LinkUp() {
  DeviceOk = true;
  NoLinkUpTimer->SetEnabled(false);
  PollingTimer->SetEnabled(false);
  // A link-up inside the construction can come before the texts exist;
  // its message is then shown as soon as they do.
  linkUpInfoPending_ = Lang == nullptr;
  ShowLinkUpInfo();
  RestartTestView();
}

void TMainWin::ShowLinkUpInfo() {
  if (Lang == nullptr) return;
  linkUpInfoPending_ = false;
  ShowInfo(Lang->GetInfoText(kLinkUpInfoItem), kLinkUpInfoMs);
}

void TMainWin::RestartTestView() {
  if (TestFrame == nullptr) return;
  if (MeasureState == 1) TestFrame->StartADDisplays();
  if (MeasureState == 3) TestFrame->StartFilterCheck(0, 0);
}

void TMainWin::OnNoLinkUpTimer() {
  if (XBase != nullptr) XBase->SetLightDiffuse(kSceneLight, static_cast<std::uint8_t>(LinkPulseLevel));
  LinkPulseLevel += kPulseStep;
  if (LinkPulseLevel >= kPulseEnd) LinkPulseLevel = kPulseStart;
}
