#pragma once
// The process-wide objects that the main window makes and a screen relies
// on, for a screen built in-process by the tests and benchmarks.

#include <string>

class QWidget;

namespace platform::gfx {
class View;
}

namespace harness {

class ProgramGlobals {
 public:
  // DeviceLock, the instrument bound to whatever libusb2.so the binding
  // finds (started), DeviceOk, Tuning with its defaults, the drawing base
  // (on `screen` when given, else without a device), `form` as the display
  // form, sized 1024 x 768, and the display list. False with the step that
  // failed in `error`.
  bool Make(std::string& error, QWidget& form, platform::gfx::View* screen);
  // Waits until every worker has ended (serving the main thread, at most
  // `timeoutMs`), then frees what Make made; false when a worker was still
  // alive.
  bool Free(int timeoutMs);
};

}  // namespace harness
