/*
 * Holds the one skin object the control frames read, starting as a view of the global `Lang`, and
 * gives null while that object does not exist.
 */
#include "src/spectrum/control_frame_skin.h"

#include "src/skin/language_skin_tool.h"

namespace {

// The program's skin tool, `Lang`, while it exists.
const GlobalSkinToolFrameSkin<LanguageSkinTool> langSkin(Lang);
const ControlFrameSkin* currentSkin = &langSkin;

}  // namespace

const ControlFrameSkin* CurrentControlFrameSkin() {
  return currentSkin != nullptr && currentSkin->Exists() ? currentSkin : nullptr;
}

const ControlFrameSkin* SetControlFrameSkin(const ControlFrameSkin* skin) {
  const ControlFrameSkin* replaced = currentSkin;
  currentSkin = skin;
  return replaced;
}
