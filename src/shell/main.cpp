// Program entry: the application object, the start splash, the main window
// and the message loop with its idle hook.
#include <exception>
#include <memory>

#include "platform/core/main_thread.h"
#include "platform/core/message_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/form_fonts.h"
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
  // An exception in a handler is shown in the exception box and the program
  // goes on; one that ends the start (or the loop) is shown the same way.
  platform::Application application(applicationArgc, argv, "ORVEX_IV");
  platform::InstallFontSubstitutes();
  try {
    return RunProgram();
  } catch (...) {
    application.ShowException(std::current_exception());
  }
  delete SplashIn;
  SplashIn = nullptr;
  return kStartFailedExitCode;
}
