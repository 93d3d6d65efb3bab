#pragma once

#include <QTest>

#include "src/service/selfcheckframeunit.h"
#include "src/service/testframeunit.h"
#include "src/shell/settingframeunit.h"
#include "tests/gui_shell/main_window_fixture.h"
#include "tests/support/pump_until.h"

namespace guishell {

// The main window with a way to each service screen.
class ServiceScreensTest : public MainWindowTest {
 protected:
  // The self-check page behind the settings menu's second button, its
  // pauses between stages cut to nothing.
  TSelfCheckFrame& OpenSelfCheck() {
    window_->MainBut[7]->Click();
    window_->SettingFrame->Button(2)->Click();
    TSelfCheckFrame& page = *window_->SettingFrame->SelfCheckFrame;
    page.StagePauseMs = 0;
    return page;
  }
  // The screen's hidden key, typed into the active main window. The GUI
  // tests share one X server, and another test's window can take its input
  // focus at any moment: the main window is activated again until the key,
  // typed while it is active, has shown the screen.
  void OpenTestFrame() {
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] {
          if (window_->isActiveWindow())
            QTest::keyClick(window_.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
          else
            window_->activateWindow();
          return window_->TestFrame->isVisible();
        },
        30000));
  }
};

}  // namespace guishell
