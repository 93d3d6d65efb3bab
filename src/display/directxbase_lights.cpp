/*
 * Keeps the device's light slots: each ZLight holds a light record and pushes it to its slot with
 * Apply, and ZLightList makes one light per slot up to its capacity, leaving only slot 0 enabled.
 * A missing device is reported in a message box but not fatal; Apply and Release then do nothing.
 */
#include "src/display/directxbase_lights.h"

#include <numbers>

#include "platform/ui/message_box.h"
#include "src/services/log.h"

namespace {

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;

}  // namespace

void ReportMissingDevice(const char* owner) {
  platform::ShowMessageBox("no DXDevice", std::string("Error in ") + owner, platform::MessageButtons::Ok);
}

void ZLight::Init(platform::gfx::Device* device, int index, bool enabled) {
  // Starts from a zeroed light so no field of an earlier use is left.
  Light = {};
  if (!device) ReportMissingDevice("ZLight");
  Device = device;
  Enabled = enabled;
  Index = index;
  Light.type = platform::gfx::LightType::Point;
  SetDefaults();
}

void ZLight::Apply() {
  if (!Device) return;
  Device->SetLight(Index, Light);
  Device->EnableLight(Index, Enabled);
}

void ZLight::SetType(int kind) {
  switch (kind) {
    case 0:
      Light.type = platform::gfx::LightType::Point;
      break;
    case 1:
      Light.type = platform::gfx::LightType::Directional;
      break;
    case 2:
      Light.type = platform::gfx::LightType::Spot;
      break;
    default:
      break;
  }
  Apply();
}

void ZLight::SetCone(float innerDegrees, float outerDegrees) {
  // The defaults, 22.5 and 45 degrees, become about 0.393 and 0.785 radians.
  Light.theta = innerDegrees * kDegreesToRadians;
  Light.phi = outerDegrees * kDegreesToRadians;
  Apply();
}

void ZLight::SetDefaults() {
  // Each change is applied at once, so the device slot holds the partial light after every step;
  // SetType(0) and SetCone apply too.
  Light.direction = {0, 0, 1};
  Apply();
  Light.diffuse = {1, 1, 1, 1};
  Apply();
  const float specular = 80.0f / 255.0f;
  Light.specular = {specular, specular, specular, 1};
  Apply();
  Light.ambient = {};
  Apply();
  SetType(0);
  Light.range = 5000;
  Apply();
  Light.falloff = 1.0f;
  Apply();
  Light.attenuation0 = 0.2f;
  Light.attenuation1 = 0;
  Light.attenuation2 = 0;
  Apply();
  SetCone(22.5f, 45.0f);
  // The light sits 300 units in front of the origin, between it and the camera that InitDevice
  // puts at z -500.
  Light.position = {0, 0, -300};
  Apply();
}

void ZLight::Release() {
  if (Device) Device->EnableLight(Index, false);
}

ZLightList::ZLightList(platform::gfx::Device* device, int capacity) {
  GuardFatal("ZLightList::ZLightList", [&] {
    if (!device) ReportMissingDevice("ZLightList");
    Device = device;
    Capacity = capacity;
    for (int index = 0; index < capacity; ++index) {
      auto light = std::make_unique<ZLight>();
      // Init applies with enabled true, so every slot is briefly on; all but slot 0 are then
      // switched off.
      light->Init(device, index, true);
      ZLight* added = light.get();
      AddLight(std::move(light), "");
      if (index > 0) {
        added->Enabled = false;
        added->Apply();
      }
    }
    World = platform::gfx::Matrix::Identity();
    // Without a device no sphere is made and Sphere stays null.
    if (device) Sphere = platform::gfx::Mesh::Create(*device, platform::gfx::MakeSphere(10, 8, 8));
    Material = {};
    Material.diffuse = {500, 500, 500, 0};
    Material.ambient = {500, 500, 500, 0};
  });
}

ZLightList::~ZLightList() {
  Sphere.reset();
  ClearAll();
}

int ZLightList::AddLight(std::unique_ptr<ZLight> light, const std::string& name) {
  if (lights_.Count() >= Capacity) return -1;
  return lights_.Add(name, std::move(light));
}

ZLight* ZLightList::GetLight(int index) const { return lights_.Get(index); }

void ZLightList::Delete(int index) {
  ZLight* light = lights_.Get(index);
  if (!light) return;
  light->Enabled = false;
  light->Apply();
  light->Release();
  lights_.Empty(index);
}

void ZLightList::ClearAll() {
  // Delete returns at once for a slot already emptied; Clear then frees the slots themselves.
  for (int i = 0; i < lights_.Count(); ++i) Delete(i);
  lights_.Clear();
}
