/*
 * Helpers for running the whole main window in-process. A scratch folder under /tmp receives
 * copies of the staged data folders and is removed with the object. RunInApplication wraps a run
 * in a QApplication whose message boxes print to stderr and answer Ok. StartLinkedMainWindow shows
 * the window and pumps events until the instrument reports ready and the display view exists.
 */
#include "harness/main_window/main_window_run.h"

#include <stdlib.h>

#include <QApplication>

#include <chrono>
#include <cstdio>

#include "platform/ui/form_fonts.h"
#include "platform/ui/message_box.h"
#include "src/instrument/device_state.h"

namespace harness {

namespace fs = std::filesystem;

ScratchProgramFolder::ScratchProgramFolder(const std::string& stagedFolder, const std::string& name) {
  std::string pattern = "/tmp/" + name + ".XXXXXX";
  // mkdtemp fills in the XXXXXX of the buffer in place, giving a fresh folder each time.
  path_ = mkdtemp(pattern.data());
  // fs::copy throws when a staged folder is missing.
  for (const char* folder : {"Elements", "Images", "meshes", "Finger"})
    fs::copy(fs::path(stagedFolder) / folder, path_ / folder, fs::copy_options::recursive);
}

ScratchProgramFolder::~ScratchProgramFolder() {
  std::error_code ignored;
  // The error_code overload keeps removal failures from throwing out of the destructor.
  fs::remove_all(path_, ignored);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

int RunInApplication(char** argv, const std::function<int()>& run) {
  // Only the program name reaches QApplication, and `argv` must outlive the application.
  int applicationArgc = 1;
  QApplication application(applicationArgc, argv);
  platform::InstallFontSubstitutes();
  // Every message box is printed and answered Ok, so no dialog waits for a user.
  platform::SetMessagePresenter([](const std::string& text, const std::string& caption, platform::MessageButtons) {
    std::fprintf(stderr, "message box \"%s\": %s\n", caption.c_str(), text.c_str());
    return platform::MessageResult::Ok;
  });
  const int result = run();
  // The presenter is reset while the application still exists.
  platform::SetMessagePresenter(nullptr);
  return result;
}

std::unique_ptr<TMainWin> StartLinkedMainWindow(const ScratchProgramFolder& folder, int timeoutMs) {
  std::unique_ptr<TMainWin> window = TMainWin::Create(nullptr, folder.Path());
  window->move(0, 0);
  window->show();
  // If the instrument does not report ready in time or no display view exists, the function
  // returns null and the window is destroyed with the unique_ptr.
  if (!PumpUntil([] { return DeviceOk.load(); }, timeoutMs) || window->DisplayView == nullptr) {
    std::fprintf(stderr, "the main window did not link up with the simulated instrument\n");
    return nullptr;
  }
  return window;
}

}  // namespace harness
