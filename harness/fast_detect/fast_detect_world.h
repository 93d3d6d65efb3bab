#pragma once
// The fast-detect screen in-process: a host widget as display form with the
// main window's scroll box and list view on it, a panel for the screen, the
// instrument bound to whatever libusb2.so the binding finds, and the
// process-wide objects the main window would make.

#include <QWidget>

#include <memory>
#include <string>

#include "harness/common/program_globals.h"
#include "src/search/ufastdetectframeunit.h"

class QScrollArea;
class QTreeWidget;

namespace platform::gfx {
class View;
}

namespace fastdetectworld {

class FastDetectWorld {
 public:
  // Makes the globals and the screen and shows the host; false with the
  // step that failed in `error`. With a `screen` the displays draw onto it
  // as the main window's do; without, they have no device.
  bool Build(std::string& error, platform::gfx::View* screen = nullptr);
  // Leaves and frees the screen and the globals; false when a worker was
  // still alive after `timeoutMs`.
  bool Dismantle(int timeoutMs = 60000);

  // Enters the screen and hands it the scroll box and list view, as the
  // Auto menu does.
  void EnterScreen();
  // One left click on the Start/Stop button.
  void PressStartStop();

  QWidget host_;   // the display form
  QWidget panel_;  // the main window's user panel
  QScrollArea* scrollBox_ = nullptr;
  QTreeWidget* listView_ = nullptr;
  std::unique_ptr<TFastDetectFrame> frame_;
  int resizeRequests_ = 0;
  harness::ProgramGlobals globals_;
};

}  // namespace fastdetectworld
