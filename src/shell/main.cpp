// Program entry: the application object, the main window and the message
// loop with its idle hook.
#include <QApplication>

#include <exception>
#include <memory>

#include "platform/core/message_loop.h"
#include "platform/ui/message_box.h"
#include "src/shell/orvex_iv_unit.h"

int main(int argc, char** argv) {
  // The program takes no command line: Qt sees the program name only.
  int applicationArgc = 1;
  QApplication application(applicationArgc, argv);
  try {
    auto mainWindow = std::make_unique<TMainWin>();
    mainWindow->show();
    return platform::MessageLoop::Run();
  } catch (const std::exception& error) {
    platform::ShowMessageBox(error.what(), "ORVEX_IV");
  } catch (...) {
    platform::ShowMessageBox("", "ORVEX_IV");
  }
  return 1;
}
