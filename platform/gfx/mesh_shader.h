#pragma once

#include <memory>
#include <string>

class QOpenGLFunctions_3_3_Core;

namespace platform::gfx {

class Device;

// The lit, optionally textured shader of mesh draws: per-vertex lighting
// with up to eight point, spot or directional lights, the material's
// ambient, diffuse and emissive colours, the texture modulating the result.
class MeshShader {
 public:
  static std::unique_ptr<MeshShader> Create(QOpenGLFunctions_3_3_Core& gl, std::string& error);
  ~MeshShader();
  // Binds the program and loads the device's transforms, material and lights.
  void Use(const Device& device, bool textured);
  void Release();

 private:
  explicit MeshShader(QOpenGLFunctions_3_3_Core& gl) : gl_(gl) {}
  int Location(const char* name) const;

  QOpenGLFunctions_3_3_Core& gl_;
  unsigned program_ = 0;
};

}  // namespace platform::gfx
