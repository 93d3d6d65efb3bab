// Program entry of the setup: the application object, the one window and
// the message loop.
#include <QApplication>

#include <exception>

#include "installer/testunit.h"
#include "platform/core/message_loop.h"
#include "platform/ui/form_fonts.h"
#include "platform/ui/message_box.h"

namespace {

constexpr int kFailedExitCode = 1;
constexpr char kTitle[] = "Quillo";

}  // namespace

int main(int argc, char** argv) {
  // The setup takes no command line: Qt sees the program name only.
  int applicationArgc = 1;
  QApplication application(applicationArgc, argv);
  QApplication::setApplicationName(kTitle);
  platform::InstallFontSubstitutes();
  try {
    quillo::TMainWin window;
    window.show();
    return platform::MessageLoop::Run();
  } catch (const std::exception& error) {
    platform::ShowMessageBox(error.what(), kTitle);
  } catch (...) {
    platform::ShowMessageBox("", kTitle);
  }
  return kFailedExitCode;
}
