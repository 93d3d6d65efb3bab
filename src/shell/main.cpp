// Program entry: the application object, the start splash, the main window
// and the message loop with its idle hook.
#include <QApplication>

#include <exception>
#include <memory>

#include "platform/core/main_thread.h"
#include "platform/core/message_loop.h"
#include "platform/ui/form_fonts.h"
#include "platform/ui/message_box.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/shell/splashinunit.h"

namespace {

constexpr int kStartFailedExitCode = 1;

int RunProgram() {
  SplashIn = new TSplashIn();
  SplashIn->show();
  platform::ProcessMessages();

  std::unique_ptr<TMainWin> mainWindow = TMainWin::Create();
  mainWindow->show();
  return platform::MessageLoop::Run();
}

}  // namespace

int main(int argc, char** argv) {
  // The program takes no command line: Qt sees the program name only.
  int applicationArgc = 1;
  QApplication application(applicationArgc, argv);
  platform::InstallFontSubstitutes();
  try {
    return RunProgram();
  } catch (const std::exception& error) {
    platform::ShowMessageBox(error.what(), "ORVEX_IV");
  } catch (...) {
    platform::ShowMessageBox("", "ORVEX_IV");
  }
  delete SplashIn;
  SplashIn = nullptr;
  return kStartFailedExitCode;
}
