#pragma once

#include <memory>
#include <string>

#include "platform/gfx/device.h"
#include "platform/gfx/matrix.h"
#include "platform/gfx/types.h"
#include "platform/gfx/view.h"
#include "platform/ui/system_colors.h"
#include "src/display/directxbase_lights.h"
#include "src/display/directxbase_meshes.h"
#include "src/display/directxbase_textures.h"

// A colour as the device takes it: system colours resolved, red and blue
// swapped (0x00RRGGBB), alpha 0.
platform::gfx::Argb ColorToD3D(TColor color);

// The drawing base every picture of the program is drawn with: the device
// on the display form's view, projection and camera, the scene lights,
// the texture cache and the font. Main thread only.
class ZXBase {
 public:
  ZXBase();
  ~ZXBase();
  ZXBase(const ZXBase&) = delete;
  ZXBase& operator=(const ZXBase&) = delete;

  // Whether a device can be made on this machine (OpenGL 3.3 core); the
  // context it tried is kept for InitDevice.
  bool CheckDevice();
  // Makes the device on `window` with a width x height back buffer and sets
  // the scene up; false (LastError says why) when the device cannot be made.
  bool InitDevice(platform::gfx::View* window, int width, int height);
  platform::gfx::Argb ColorToD3D(TColor color) const { return ::ColorToD3D(color); }
  void SetClearColor(TColor color) { ClearColor = ColorToD3D(color); }
  bool Clear();
  bool SetProjection(float fovDegrees, float zNear, float zFar);
  bool SetPerspective(float width, float height, float fovDegrees, float zNear, float zFar);
  bool SetCamera(float z);
  bool BeginScene();
  bool EndScene();
  bool EnableAlphaBlending();
  void CreateFont(const std::string& faceName, int height, int width, int weight);
  bool InitLight(int index, int lightType);
  bool SetLightDiffuse(int index, int level);
  bool SetLightSpecular(int index, int level);
  bool SetLightPosition(int index, float x, float y, float z);
  bool SetLightRange(int index, float range);

  int LastResult = 0;
  std::string LastError;
  platform::gfx::View* Window = nullptr;
  platform::gfx::Argb ClearColor = 0;
  float Aspect = 0;
  platform::gfx::Matrix Projection;
  platform::gfx::Matrix View;
  std::unique_ptr<platform::gfx::Device> Device;
  std::unique_ptr<ZTextureList> Textures;
  std::unique_ptr<ZLightList> Lights;
  std::unique_ptr<platform::gfx::FontDesc> Font;

 private:
  // Read, change and hand back the light of a slot.
  template <typename Change>
  bool ChangeLight(int index, Change change);
  bool Fail(const std::string& why);

  std::shared_ptr<platform::gfx::GlContext> probedContext_;
};

// The one drawing base, made by the main window.
extern ZXBase* XBase;
