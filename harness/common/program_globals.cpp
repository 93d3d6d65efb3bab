/*
 * Makes and frees the process-wide objects a screen relies on. Make creates them in dependency
 * order, starting with the lock and the instrument and ending with the display list. Free waits
 * for workers to end, serving the main thread's events meanwhile, then deletes the objects in
 * reverse order.
 */
#include "harness/common/program_globals.h"

#include <QCoreApplication>
#include <QWidget>

#include <chrono>
#include <thread>

#include "platform/core/critical_section.h"
#include "platform/core/thread.h"
#include "platform/gfx/view.h"
#include "src/display/directxbase.h"
#include "src/display/display_list.h"
#include "src/display/display_text.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout.h"

namespace harness {

bool ProgramGlobals::Make(std::string& error, QWidget& form, platform::gfx::View* screen) {
  DeviceLock = new platform::CriticalSection;
  Hardware = new IOControl(0);
  // An early failure leaves what was already made in place for Free to delete.
  if (!Hardware->Init()) {
    error = "the instrument does not start";
    return false;
  }
  // DeviceOk is set only after the instrument has started.
  DeviceOk.store(true);
  Tuning = new IOSettings;
  Tuning->SetDefaults();
  XBase = new ZXBase;
  // Without a screen, XBase still exists but has no drawing device.
  if (screen) {
    if (!XBase->InitDevice(screen, screen->width(), screen->height())) {
      error = "no drawing device: " + XBase->LastError;
      return false;
    }
    XBase->SetCamera(-1000);
    XBase->SetPerspective(static_cast<float>(screen->width()), static_cast<float>(screen->height()), 45, 100, 100000);
    XBase->EnableAlphaBlending();
  }
  form.resize(1024, 768);
  DisplayForm = &form;
  Displays = new DisplayList;
  return true;
}

bool ProgramGlobals::Free(int timeoutMs) {
  // Every worker must have ended before the instrument object goes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool ended = true;
  // Pumping events for up to 10 ms per pass lets a worker that waits on the main thread finish.
  // The 1 ms sleep keeps the loop from spinning when no events are queued.
  while (platform::Thread::LiveCount() != 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ended = false;
      break;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The objects are deleted even after a timeout, so a false result means a worker outlived them.
  delete Displays;
  Displays = nullptr;
  DisplayForm = nullptr;
  delete XBase;
  XBase = nullptr;
  delete Tuning;
  Tuning = nullptr;
  delete Hardware;
  Hardware = nullptr;
  delete DeviceLock;
  DeviceLock = nullptr;
  return ended;
}

}  // namespace harness
