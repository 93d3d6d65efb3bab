#pragma once
// The two fingerprint screens in-process: a host widget as display form, a
// panel for the screens, a volume control that records how it is lent, the
// instrument bound to whatever libusb2.so the binding finds, and the
// process-wide objects the main window would make.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "harness/common/program_globals.h"
#include "src/search/lent_volume_control.h"
#include "src/search/ufingercompareframeunit.h"
#include "src/search/ufingerframeunit.h"

namespace platform::gfx {
class View;
}

namespace fingerworld {

// The volume control as the zoom borrows it: where it was put and the
// callback that a turn of the knob would call.
class RecordedVolume : public LentVolumeControl {
 public:
  void Borrow(QWidget* screen, int x, int y, std::function<void(std::uint8_t volume)> onChange) override;
  void GiveBack() override;
  void Park() override;
  std::uint8_t Volume() const override { return volume_; }
  // A turn of the knob to `volume`, while lent.
  void Turn(std::uint8_t volume);

  QWidget* parent_ = nullptr;
  int x_ = 0, y_ = 0;
  std::uint8_t volume_ = 0;
  std::function<void(std::uint8_t)> onChange_;
};

class FingerWorld {
 public:
  // Makes the globals and both screens and shows the host; false with the
  // step that failed in `error`. With a `screen` the displays draw onto it
  // as the main window's do; without, they have no device.
  bool Build(std::string& error, platform::gfx::View* screen = nullptr);
  // Leaves and frees the screens and the globals; false when a worker was
  // still alive after `timeoutMs`.
  bool Dismantle(int timeoutMs = 60000);

  QWidget host_;   // the display form
  QWidget panel_;  // the main window's user panel
  RecordedVolume volume_;
  std::unique_ptr<TUFingerFrame> frame_;
  std::unique_ptr<TUFingerCompareFrame> compare_;
  int resizeRequests_ = 0;
  harness::ProgramGlobals globals_;
};

}  // namespace fingerworld
