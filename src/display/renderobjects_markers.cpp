/*
 * Markers are cursor sprites that each load the same 32x32 texture, tinted yellow at alpha 160 and
 * hidden until Visible is set. A MarkerListBase owns its markers and hands out each one by its
 * position in the list. RenderAll draws them in the order they were added, and each marker draws
 * only while visible.
 */
#include "src/display/renderobjects_markers.h"

#include <new>

#include "src/display/directxbase.h"
#include "src/services/app_dir.h"
#include "src/services/log.h"

std::unique_ptr<ZSprite> NewSprite(ZXBase* device) {
  // The nothrow new turns an allocation failure into a null pointer and a fatal error box instead
  // of an exception. Without a device the sprite is built with a null device.
  std::unique_ptr<ZSprite> sprite(new (std::nothrow) ZSprite(device ? device->Device.get() : nullptr));
  if (!sprite) ShowFatalError("Fehler 'new Sprite' !");
  return sprite;
}

MarkerBase::MarkerBase(ZXBase* device) : Sprite(NewSprite(device)) {
  // Every marker asks for the same shared texture file, relative to the program directory.
  Sprite->LoadSharedTexture(AppDir + "Images/Cursor002.tga", true, 32, 32);
  SetColor(0xFFFF00, 160);
  Visible = false;
}

MarkerBase::~MarkerBase() = default;

void MarkerBase::SetPosition(int x, int y) {
  Sprite->Position = {static_cast<float>(x), static_cast<float>(y), 0.0f};
}

void MarkerBase::SetColor(TColor color, std::uint8_t alpha) { Sprite->SetColor(color, alpha); }

void MarkerBase::Render() {
  if (Visible) Sprite->Draw();
}

int MarkerListBase::AddMarker(ZXBase* device, int x, int y) {
  auto marker = std::make_unique<MarkerBase>(device);
  marker->SetPosition(x, y);
  markers_.push_back(std::move(marker));
  // The index is the marker's position in the list. ClearAll removes all markers, so indices
  // handed out earlier no longer refer to anything.
  return Count() - 1;
}

MarkerBase* MarkerListBase::GetMarker(int index) const {
  // The unsigned cast rejects negative indices in the same comparison as indices that are too
  // large.
  if (static_cast<unsigned>(index) >= markers_.size()) return nullptr;
  return markers_[static_cast<unsigned>(index)].get();
}

void MarkerListBase::RenderAll() {
  // Entries are tested for null before rendering.
  for (const auto& marker : markers_)
    if (marker) marker->Render();
}

void MarkerListBase::ClearAll() { markers_.clear(); }
