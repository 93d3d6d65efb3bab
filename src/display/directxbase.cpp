/*
 * Sets up and drives the program's one drawing device: CheckDevice probes a context, InitDevice
 * builds the device on it and then the projection, camera, texture cache, lights and font, and
 * each frame runs BeginScene, drawing and EndScene. Failures go through Fail, which leaves -1 in
 * LastResult and a reason in LastError, and successes put 0 back. The light setters read a slot
 * back from the device, change one field and write it again.
 */
#include "src/display/directxbase.h"

#include <numbers>

#include "src/services/log.h"

ZXBase* XBase = nullptr;

// ColorToRGB gives 0x00BBGGRR and the red and blue bytes trade places, so 0x0000FF becomes
// 0x00FF0000.
platform::gfx::Argb ColorToD3D(TColor color) {
  const auto bgr = static_cast<uint32_t>(ColorToRGB(color));
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

ZXBase::ZXBase() = default;

// Textures, lights and font go before the device, since the lists keep a raw pointer to it; a
// probed context that InitDevice never took is dropped last.
ZXBase::~ZXBase() {
  Font.reset();
  Lights.reset();
  Textures.reset();
  Device.reset();
  probedContext_.reset();
}

// Returns false so that callers can end with return Fail(...).
bool ZXBase::Fail(const std::string& why) {
  LastResult = -1;
  LastError = why;
  return false;
}

bool ZXBase::CheckDevice() {
  std::string error;
  // The context is kept and moved into Device::Create by the next InitDevice, so it is used at
  // most once.
  probedContext_ = platform::gfx::Device::Probe(error);
  if (!probedContext_) return Fail(error);
  LastResult = 0;
  return true;
}

bool ZXBase::InitDevice(platform::gfx::View* window, int width, int height) {
  return GuardFatal("ZXBase::InitDevice", [&] {
    Window = window;
    std::string error;
    Device = platform::gfx::Device::Create(window, width, height, error, std::move(probedContext_));
    if (!Device) return Fail("the display device cannot be created: " + error);
    LastResult = 0;
    // Aspect must be set before SetProjection, which reads it; SetProjection and SetCamera also
    // need Device, hence their place after Create.
    Aspect = static_cast<float>(width) / static_cast<float>(height);
    SetClearColor(0xC0DCC0);
    SetProjection(45.0f, 0.1f, 10000.0f);
    SetCamera(-500.0f);
    Device->SetLinearFiltering(true);
    Device->SetNormalizeNormals(true);
    Textures = std::make_unique<ZTextureList>(Device.get());
    Lights = std::make_unique<ZLightList>(Device.get(), 8);
    Font = std::make_unique<platform::gfx::FontDesc>();
    Font->height = -22;
    Font->width = 12;
    Font->weight = 0;
    Font->mipLevels = 1;
    Font->charSet = 1;
    Font->faceName = "Arial";
    return true;
  });
}

bool ZXBase::Clear() {
  if (!Device) return false;
  if (!Device->Clear(ClearColor, 1.0f)) return Fail("clear failed");
  LastResult = 0;
  return true;
}

bool ZXBase::SetProjection(float fovDegrees, float zNear, float zFar) {
  if (!Device) return false;
  // Degrees to radians: 45 becomes about 0.785.
  Projection = platform::gfx::PerspectiveFovLH(fovDegrees * std::numbers::pi_v<float> / 180.0f, Aspect, zNear, zFar);
  Device->SetTransform(platform::gfx::TransformKind::Projection, Projection);
  return true;
}

// Unlike SetProjection it takes its own width/height ratio, leaves Aspect unchanged and refuses a
// zero height.
bool ZXBase::SetPerspective(float width, float height, float fovDegrees, float zNear, float zFar) {
  if (height == 0 || !Device) return false;
  Projection =
      platform::gfx::PerspectiveFovLH(fovDegrees * std::numbers::pi_v<float> / 180.0f, width / height, zNear, zFar);
  Device->SetTransform(platform::gfx::TransformKind::Projection, Projection);
  return true;
}

bool ZXBase::SetCamera(float z) {
  if (!Device) return false;
  // The eye sits on the z axis at z and looks at the origin with y up; InitDevice's -500 puts it
  // 500 units in front of the scene.
  View = platform::gfx::LookAtLH({0, 0, z}, {0, 0, 0}, {0, 1, 0});
  Device->SetTransform(platform::gfx::TransformKind::View, View);
  return true;
}

bool ZXBase::BeginScene() {
  // Clear checks Device and clears to ClearColor with depth 1.0, so a missing device stops here
  // before Device is used.
  if (!Clear()) return false;
  if (!Device->BeginScene()) return Fail("begin scene failed");
  return true;
}

bool ZXBase::EndScene() {
  if (!Device) return false;
  if (!Device->EndScene()) return Fail("end scene without a scene");
  if (!Device->Present()) return Fail("present failed");
  LastResult = 0;
  return true;
}

bool ZXBase::EnableAlphaBlending() {
  if (!Device) return false;
  Device->SetAlphaBlending(true);
  return true;
}

void ZXBase::CreateFont(const std::string& faceName, int height, int width, int weight) {
  Font = std::make_unique<platform::gfx::FontDesc>();
  Font->height = height;
  Font->width = width;
  Font->weight = weight;
  Font->mipLevels = 0;
  Font->charSet = 1;
  Font->outputPrecision = 4;
  Font->quality = 2;
  // Only the first 31 characters of the face name are kept; fields not set here keep FontDesc's
  // defaults, since the whole description is replaced.
  Font->faceName = faceName.substr(0, 31);
}

bool ZXBase::InitLight(int index, int lightType) {
  // Only types 1 to 3 are taken, cast straight to LightType; falloff and constant attenuation
  // start at 1.
  if (!Device || lightType < 1 || lightType > 3) return false;
  platform::gfx::Light light;
  light.type = static_cast<platform::gfx::LightType>(lightType);
  light.falloff = 1.0f;
  light.attenuation0 = 1.0f;
  if (!Device->SetLight(index, light)) return Fail("set light failed");
  return true;
}

template <typename Change>
bool ZXBase::ChangeLight(int index, Change change) {
  platform::gfx::Light light;
  // Fails, without calling change, when the device gives back no light for the slot.
  if (!Device || !Device->GetLight(index, light)) return Fail("no such light");
  change(light);
  if (!Device->SetLight(index, light)) return Fail("set light failed");
  return true;
}

bool ZXBase::SetLightDiffuse(int index, int level) {
  // A level of 0 to 255 gives a grey of that share: 128 becomes about 0.502 for red, green and
  // blue, alpha 1.
  const float v = level / 255.0f;
  return ChangeLight(index, [&](platform::gfx::Light& light) { light.diffuse = {v, v, v, 1.0f}; });
}

bool ZXBase::SetLightSpecular(int index, int level) {
  const float v = level / 255.0f;
  return ChangeLight(index, [&](platform::gfx::Light& light) { light.specular = {v, v, v, 1.0f}; });
}

bool ZXBase::SetLightPosition(int index, float x, float y, float z) {
  return ChangeLight(index, [&](platform::gfx::Light& light) { light.position = {x, y, z}; });
}

bool ZXBase::SetLightRange(int index, float range) {
  return ChangeLight(index, [&](platform::gfx::Light& light) { light.range = range; });
}
