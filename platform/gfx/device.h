#pragma once

#include <QPointer>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/matrix.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/types.h"

namespace platform::gfx {

class Batch2D;
class GlContext;
class MeshShader;
class View;
struct Vertex2D;

// The drawing device: a back buffer of a fixed size that a scene is drawn
// into and that Present shows, stretched, on a View. All drawing is given
// in back-buffer pixels. A frame starts with the first drawing after a
// Present and goes to one of two targets, chosen then for the whole frame:
// straight onto the view's window, scaled to its size, when the window is
// on screen (one step to the screen, nothing copied); otherwise into the
// back buffer proper (a framebuffer object), which Present hands to the
// view. Lines and stretched pictures keep their look at the window's scale
// (see TargetScale). Screen-space drawing (lines, sprites, stretched
// pictures) is queued and sent in batches, always in the order it was
// asked for. Main thread only.
class Device {
 public:
  // Makes the device for `view` (may be null: the frames are then only
  // kept, as for tests). Null with a reason when OpenGL 3.3 core is missing.
  // It draws in `context` when given (one that Probe made), else in a new one.
  static std::unique_ptr<Device> Create(View* view, int width, int height, std::string& error,
                                        std::shared_ptr<GlContext> context = nullptr);
  // Whether a device could be made at all: the OpenGL 3.3 core context it
  // would draw in, null with a reason.
  static std::shared_ptr<GlContext> Probe(std::string& error);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Fills the back buffer with `color` and the depth buffer with `depth`.
  bool Clear(Argb color, float depth = 1.0f);
  // Begin inside a scene is tolerated (the scene goes on); End outside one fails.
  bool BeginScene();
  bool EndScene();
  bool InScene() const { return inScene_; }
  // Shows the frame on the view; the next drawing starts a new frame.
  bool Present();
  // Target pixels per back-buffer pixel of the frame being drawn, across
  // and down: (1, 1) in the back buffer, the window's scale on the window.
  Vec2 TargetScale();

  // Render states.
  void SetAlphaBlending(bool on) { alphaBlending_ = on; }
  bool AlphaBlending() const { return alphaBlending_; }
  // Linear minification, magnification and mip filtering of textures (else point).
  void SetLinearFiltering(bool on) { linearFiltering_ = on; }
  bool LinearFiltering() const { return linearFiltering_; }
  void SetNormalizeNormals(bool on) { normalizeNormals_ = on; }
  bool NormalizeNormals() const { return normalizeNormals_; }

  void SetTransform(TransformKind kind, const Matrix& matrix) { transforms_[static_cast<int>(kind)] = matrix; }
  const Matrix& GetTransform(TransformKind kind) const { return transforms_[static_cast<int>(kind)]; }

  // Light slots (any index >= 0); enabled lights light the meshes.
  bool SetLight(int index, const Light& light);
  bool GetLight(int index, Light& light) const;
  bool EnableLight(int index, bool enabled);
  bool LightEnabled(int index) const;
  int LightSlotCount() const { return static_cast<int>(lights_.size()); }
  void SetMaterial(const Material& material) { material_ = material; }
  const Material& GetMaterial() const { return material_; }
  // The texture of the next mesh draws (null: untextured).
  void SetMeshTexture(const Texture* texture) { meshTexture_ = texture; }
  const Texture* MeshTexture() const { return meshTexture_; }

  TextureFactory& Textures() { return *textures_; }

  // Queues screen-space triangles (back-buffer pixels); texture null draws
  // the vertex colours alone.
  void Queue2D(const Texture* texture, Sampling sampling, const Vertex2D* vertices, size_t count);
  // A picture stretched onto a rectangle: each back-buffer pixel takes its
  // nearest texel (on a scaled window, a smooth mix, so that no row or
  // column of the picture is dropped).
  void StretchTexture(const Texture& texture, float left, float top, float right, float bottom);
  // The frame's size in its target's pixels (the back buffer's size, or
  // the window's when the frame goes onto the window).
  TargetPixels TargetSize();
  // A copy of a rectangle of the frame as drawn so far (everything queued
  // is drawn first), in target pixels with (0, 0) at the top left: an
  // opaque texture without mip levels. Null when the rectangle does not
  // lie inside the target.
  std::unique_ptr<Texture> CopyOfFrame(const TargetRect& rect);
  // Queues such a copy back onto a frame of the same target size at
  // `rect`, pixel for pixel, replacing what lies there.
  void DrawFrameCopy(const Texture& copy, const TargetRect& rect);

  // Sends all queued screen-space drawing.
  void Flush();
  // Sends everything and waits until the driver has drawn it (for timing).
  void Finish();

  // For meshes: the context, made current with the back buffer bound, and
  // the mesh shader (made on first use; null if it cannot be built).
  GlContext& Context();
  MeshShader* MeshProgram();

  // The frame's pixels at the back buffer's size, top row first
  // (everything queued is drawn first).
  std::vector<Argb> ReadBackBuffer();

 private:
  Device() = default;
  // Chooses the frame's target if no frame is under way.
  void StartFrame();
  // Makes the context current with the frame's target bound.
  bool BindTarget();
  bool BindBackBuffer();

  std::shared_ptr<GlContext> context_;
  QPointer<View> view_;  // cleared by Qt if the view goes first
  int width_ = 0;
  int height_ = 0;
  std::array<unsigned, 2> framebuffers_{};
  std::array<unsigned, 2> colors_{};
  std::array<unsigned, 2> depths_{};
  int back_ = 0;
  std::unique_ptr<Batch2D> batch_;
  std::unique_ptr<TextureFactory> textures_;
  std::unique_ptr<MeshShader> meshShader_;
  bool meshShaderFailed_ = false;

  bool inScene_ = false;
  bool frameStarted_ = false;
  bool onWindow_ = false;  // the frame is drawn straight onto the view's window
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  std::optional<float> pendingDepthClear_;  // the depth a Clear asked for, until a mesh needs it
  bool alphaBlending_ = false;
  bool linearFiltering_ = false;
  bool normalizeNormals_ = false;
  std::array<Matrix, 3> transforms_{};
  struct LightSlot {
    Light light;
    bool set = false;
    bool enabled = false;
  };
  std::vector<LightSlot> lights_;
  Material material_;
  const Texture* meshTexture_ = nullptr;
};

}  // namespace platform::gfx
