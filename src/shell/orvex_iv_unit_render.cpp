// The idle pass that draws every frame, and the end after a lost link.
#include "platform/core/clock.h"
#include "platform/core/main_thread.h"
#include "src/display/directxbase.h"
#include "src/display/display_list.h"
#include "src/instrument/device_state.h"
#include "src/shell/autoframeunit.h"
#include "src/shell/fingerunit.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/shell/splashoutunit.h"

namespace {

constexpr unsigned kRenderPauseMs = 10;
constexpr unsigned kEndSplashMs = 3000;

}  // namespace

void TMainWin::OnIdleRender(bool& done) {
  if (XBase == nullptr || closing_) return;
  XBase->BeginScene();
  if (!DeviceOk) {
    ShutdownWithSplash();
    return;
  }
  // The screens' render hooks: the fast-detect radar before the displays,
  // the bar graphs after them.
  TFastDetectFrame* fastDetect = AutoFrame != nullptr ? AutoFrame->FastDetectFrame : nullptr;
  if (fastDetect != nullptr && FastDetectActive != 0) fastDetect->RenderRadar();
  if (Displays != nullptr) Displays->RenderAll();
  if (fastDetect != nullptr) fastDetect->RenderBarGraphs();
  if (FingerFrame != nullptr) FingerFrame->RenderBarGraphs();
  XBase->EndScene();
  platform::Sleep(kRenderPauseMs);
  done = false;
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
