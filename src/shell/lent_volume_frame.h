#pragma once

#include "src/search/lent_volume_control.h"

// The main window's one volume frame as the search screens borrow it. It
// holds nothing of its own: one for the program.
class LentVolumeFrame final : public LentVolumeControl {
 public:
  void Borrow(QWidget* screen, int x, int y, std::function<void(std::uint8_t volume)> onChange) override;
  void GiveBack() override;
  void Park() override;
  std::uint8_t Volume() const override;

  // The one instance.
  static LentVolumeFrame& Instance();
};
