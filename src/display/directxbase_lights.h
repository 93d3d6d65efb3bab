#pragma once

#include <memory>
#include <string>

#include "platform/gfx/device.h"
#include "platform/gfx/matrix.h"
#include "platform/gfx/mesh.h"
#include "src/display/named_object_list.h"

// One light slot of the device: the light as handed to it, whether the
// slot is enabled, and its index.
struct ZLight {
  platform::gfx::Light Light;
  platform::gfx::Device* Device = nullptr;
  bool Enabled = false;
  int Index = 0;

  // Zeroes the light, keeps device, index and flag, makes it a point light
  // with the defaults. A null device is reported and tolerated.
  void Init(platform::gfx::Device* device, int index, bool enabled);
  // Hands the light to the device and sets its slot's enable flag.
  void Apply();
  // 0 point, 1 directional, 2 spot; another kind only re-applies.
  void SetType(int kind);
  void SetCone(float innerDegrees, float outerDegrees);
  void SetDefaults();
  // Disables the slot on the device (the owner frees the record).
  void Release();
};

// The scene's lights, slot i = light i, up to a capacity; also the
// identity world matrix, a bright material and a small sphere for showing
// a light's place.
class ZLightList {
 public:
  ZLightList(platform::gfx::Device* device, int capacity);
  ~ZLightList();
  ZLightList(const ZLightList&) = delete;
  ZLightList& operator=(const ZLightList&) = delete;

  // The light's index, or -1 when the list is full (the light is dropped).
  int AddLight(std::unique_ptr<ZLight> light, const std::string& name);
  ZLight* GetLight(int index) const;
  // Disables, releases and frees the light; the slot stays, empty.
  void Delete(int index);
  void ClearAll();
  int Count() const { return lights_.Count(); }

  platform::gfx::Device* Device = nullptr;
  int Capacity = 0;
  platform::gfx::Matrix World;
  platform::gfx::Material Material;
  std::unique_ptr<platform::gfx::Mesh> Sphere;

 private:
  NamedObjectList<ZLight> lights_;
};

// Shows "no DXDevice" captioned "Error in <owner>" and returns.
void ReportMissingDevice(const char* owner);
