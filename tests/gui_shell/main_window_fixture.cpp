/*
 * Gives every main-window test the same starting point and helpers. SetUp installs substitute
 * fonts, makes any message box fail the test, resets the simulator and loads a scene into the
 * test's folder. StartWindow then builds the main window on that folder, and TearDown destroys the
 * window before removing the message presenter. RunMessageLoop and ShowIntensityView let tests
 * drive the running program.
 */
#include "tests/gui_shell/main_window_fixture.h"

#include <QTimer>

#include "platform/core/message_loop.h"
#include "platform/ui/form_fonts.h"
#include "platform/ui/message_box.h"
#include "platform/ui/image_button.h"
#include "src/instrument/device_state.h"
#include "src/shell/analyzerframeunit.h"
#include "tests/sim/sim_library.h"
#include "tests/support/pump_until.h"

namespace guishell {

namespace {

// How long StartWindow pumps events waiting for DeviceOk when a linked start is asked for: 60 s.
constexpr int kLinkTimeoutMs = 60000;

}  // namespace

void MainWindowTest::SetUp() {
  platform::InstallFontSubstitutes();
  // Installed before any window exists, so every box the program shows fails the test unless a
  // test installs its own presenter.
  FailOnMessageBoxes();
  // The simulator is reset before the scene is loaded, so no fault or state from an earlier test
  // reaches this one.
  simtest::Library().Reset();
  LoadScene();
}

void MainWindowTest::TearDown() {
  // The window goes first, while boxes still fail the test, so a box shown during its destruction
  // is reported.
  EndWindow();
  platform::SetMessagePresenter(nullptr);
}

void MainWindowTest::LoadScene(const std::string& sceneText) { simtest::LoadTestScene(sceneText, folder_.Path()); }

void MainWindowTest::StartWindow(bool linked) {
  window_ = TMainWin::Create(nullptr, folder_.Path());
  window_->show();
  if (linked) {
    // ASSERT_TRUE in this void helper leaves only StartWindow; the test goes on unless it checks
    // for a fatal failure.
    ASSERT_TRUE(testsupport::PumpUntil([] { return DeviceOk.load(); }, kLinkTimeoutMs));
  }
  testsupport::PumpUntil([this] { return window_->isVisible(); });
}

void MainWindowTest::EndWindow() { window_.reset(); }

// Runs the program's loop under a single-shot watchdog that quits it with code 0 after timeoutMs;
// the result is false only when the watchdog ended the loop.
bool MainWindowTest::RunMessageLoop(int timeoutMs) {
  bool timedOut = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&timedOut] {
    timedOut = true;
    platform::MessageLoop::Quit(0);
  });
  watchdog.start(timeoutMs);
  platform::MessageLoop::Run();
  return !timedOut;
}

void MainWindowTest::FailOnMessageBoxes() {
  platform::SetMessagePresenter([](const std::string& text, const std::string& caption, platform::MessageButtons) {
    ADD_FAILURE() << "message box \"" << caption << "\": " << text;
    return platform::MessageResult::Ok;
  });
}

// The Analyzer frame's button 2 shows the intensity view, which the mouse and wheel tests aim at.
void MainWindowTest::ShowIntensityView() { window_->AnalyzerFrame->Button(2)->Click(); }

}  // namespace guishell
