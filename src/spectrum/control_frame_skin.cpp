#include "src/spectrum/control_frame_skin.h"

namespace {
const ControlFrameSkin* currentSkin = nullptr;
}  // namespace

const ControlFrameSkin* CurrentControlFrameSkin() {
  return currentSkin != nullptr && currentSkin->Exists() ? currentSkin : nullptr;
}

void SetControlFrameSkin(const ControlFrameSkin* skin) { currentSkin = skin; }
