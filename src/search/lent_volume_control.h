#pragma once

#include <cstdint>
#include <functional>

class QWidget;

// The shared volume control as a search screen borrows it. The main window
// owns the one control and lends it through an implementation of this.
class LentVolumeControl {
 public:
  virtual ~LentVolumeControl() = default;

  // Places the control at (x, y) in `screen`, shows, enables and redraws it
  // and calls `onChange` with every new volume.
  virtual void Borrow(QWidget* screen, int x, int y, std::function<void(std::uint8_t volume)> onChange) = 0;
  // Takes it out of the screen: no parent, hidden, no callback, disabled.
  virtual void GiveBack() = 0;
  // Moves the knob to its left end: the volume becomes 0 and is reported.
  virtual void Park() = 0;
  // The volume the knob stands at.
  virtual std::uint8_t Volume() const = 0;
};
