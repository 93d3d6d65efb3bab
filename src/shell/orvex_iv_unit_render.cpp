// The idle pass that draws every frame, and the end after a lost link.
#include "platform/core/clock.h"
#include "platform/core/main_thread.h"
#include "src/display/directxbase.h"
#include "src/display/display_list.h"
#include "src/instrument/device_state.h"
#include "src/shell/autoframeunit.h"
#include "src/shell/build_options.h"
#include "src/shell/fingerunit.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/shell/splashoutunit.h"

namespace {

constexpr unsigned kRenderPauseMs = 10;
constexpr unsigned kEndSplashMs = 3000;
[[maybe_unused]] constexpr unsigned kSelfTestPauseMs = 1000;

}  // namespace

void TMainWin::OnIdleRender(bool& done) {
  if (!RenderPass()) return;
  platform::Sleep(kRenderPauseMs);
  done = false;
}

bool TMainWin::RenderPass() {
  if (XBase == nullptr || closing_) return false;
#if ORVEX_DIAGNOSTIC_MODE
  if (DisplayForm != nullptr) DisplayForm->hide();
  RunDiagnostics();
  platform::ProcessMessages();
#endif
#if ORVEX_BUILD_SELF_TEST_AT_LINK
  // The production test repeats while the window lives; nothing is drawn.
  if (SelfTestFailed) {
    if (DisplayForm != nullptr) DisplayForm->hide();
    RunSelfTest();
    platform::ProcessMessages();
    platform::Sleep(kSelfTestPauseMs);
    return false;
  }
#endif
  XBase->BeginScene();
  if (!DeviceOk) {
    ShutdownWithSplash();
    return false;
  }
  // The screens' render hooks: the fast-detect radar before the displays,
  // the bar graphs after them.
  TFastDetectFrame* fastDetect = AutoFrame != nullptr ? AutoFrame->FastDetectFrame : nullptr;
  if (fastDetect != nullptr && FastDetectActive != 0) fastDetect->RenderRadar();
  if (Displays != nullptr) Displays->RenderAll();
  if (fastDetect != nullptr) fastDetect->RenderBarGraphs();
  if (FingerFrame != nullptr) FingerFrame->RenderBarGraphs();
  XBase->EndScene();
  return true;
}

void TMainWin::ShutdownWithSplash() {
  hide();
  platform::ProcessMessages();
  if (SplashOut != nullptr) {
    SplashOut->show();
    SplashOut->raise();
    platform::ProcessMessages();
    SplashOut->repaint();
    platform::ProcessMessages();
  }
  platform::Sleep(kEndSplashMs);
  close();
}
