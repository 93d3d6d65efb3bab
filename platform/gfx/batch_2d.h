#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/types.h"

class QOpenGLFunctions_3_3_Core;

namespace platform::gfx {

// Callers count pixel centres on whole coordinates; OpenGL's lie on halves.
inline constexpr float kPixelCentre = 0.5f;

// One corner of a screen-space triangle. `edge` is the distance in pixels
// from a line's centre and `halfWidth` the line's half width: together they
// give the antialiased coverage. halfWidth <= 0 means full coverage.
struct Vertex2D {
  float x, y;
  float u, v;
  Argb color;
  float edge;
  float halfWidth;
};

// Two triangles that show a whole texture (its top row at v = 0) on a
// rectangle, in white (the texels as they are).
std::array<Vertex2D, 6> TextureQuad(float left, float top, float right, float bottom);

// A rectangle of one colour as two triangles, its corners in the order
// left-top, left-bottom, right-top, left-bottom, right-bottom, right-top:
// its left and top at corner 0, its right at corner 2, its bottom at 4.
void AddRectangle(std::vector<Vertex2D>& quads, float left, float top, float right, float bottom, Argb color);

// Collects screen-space triangles of lines, sprites and stretched pictures
// in draw order and sends them in as few draws as possible: consecutive
// triangles with the same texture and filter go out in one call.
class Batch2D {
 public:
  ~Batch2D();
  // Null with a reason when the shader cannot be built.
  static std::unique_ptr<Batch2D> Create(QOpenGLFunctions_3_3_Core& gl, int width, int height,
                                         std::string& error);

  // texture 0 draws the vertex colours alone (lines); `opaqueTexture`
  // says that every texel of the texture is fully opaque.
  void Add(unsigned texture, Sampling sampling, bool opaqueTexture, const Vertex2D* vertices, size_t count);
  // Whether a draw is waiting that uses `texture`.
  bool Empty() const { return vertices_.empty(); }
  // Sends everything queued to the bound framebuffer.
  void Flush(bool linearMipFilter);
  void Release();

 private:
  explicit Batch2D(QOpenGLFunctions_3_3_Core& gl) : gl_(gl) {}
  unsigned Sampler(Sampling sampling, bool linearMipFilter) const;

  struct Run {
    unsigned texture;
    Sampling sampling;
    bool opaque;  // drawn without blending
    size_t first;
    size_t count;
  };

  QOpenGLFunctions_3_3_Core& gl_;
  unsigned textured_ = 0;  // the program of textured runs
  unsigned plain_ = 0;     // and of untextured ones (lines)
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  unsigned samplerNearest_ = 0;
  unsigned samplerSmooth_ = 0;
  unsigned samplerLinear_ = 0;
  unsigned samplerPoint_ = 0;
  size_t vboCapacity_ = 0;
  std::vector<Vertex2D> vertices_;
  std::vector<Run> runs_;
};

}  // namespace platform::gfx
