/*
 * Draws 2D triangles with two shader programs, textured and plain, sharing one vertex shader; the
 * fragment shader fades antialiased line edges. Add appends vertices to one array and groups them
 * into runs sharing texture, sampling and opacity; Flush uploads the array once and issues one
 * glDrawArrays per run, switching state only between runs, then empties both lists.
 */
#include "platform/gfx/batch_2d.h"

#include <QOpenGLFunctions_3_3_Core>

#include <cstddef>
#include <string>

#include "platform/gfx/gl_context.h"

namespace platform::gfx {
namespace {

// Maps pixels to clip space with y pointing down: with uPixelToClip = (2/800, 2/600), pixel (0, 0)
// lands at (-1, 1) and (800, 600) at (1, -1).
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aEdge;
uniform vec2 uPixelToClip;
out vec2 vUv;
out vec4 vColor;
out vec2 vEdge;
void main() {
  gl_Position = vec4(aPosition.x * uPixelToClip.x - 1.0, 1.0 - aPosition.y * uPixelToClip.y, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor.zyxw;  // Argb words arrive as B, G, R, A bytes
  vEdge = aEdge;
}
)";

// Lines and untextured triangles take the plain variant: no texture is
// sampled (a white one would give the same colour at a far higher cost
// per pixel in a software renderer).
std::string FragmentShader(bool textured) {
  // aEdge carries edge and halfWidth: for halfWidth 1 and edge 1.2 the coverage is min(1.5 - 1.2,
  // 2) = 0.3, and a line of halfWidth 0.25 at its centre gets min(0.75, 0.5) = 0.5, so lines
  // thinner than a pixel fade by width.
  return std::string("#version 330 core\n#define TEXTURED ") + (textured ? "1" : "0") + R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vEdge;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  float coverage = 1.0;
  if (vEdge.y > 0.0)
    coverage = clamp(min(vEdge.y + 0.5 - abs(vEdge.x), 2.0 * vEdge.y), 0.0, 1.0);
#if TEXTURED
  vec4 color = texture(uTexture, vUv) * vColor;
#else
  vec4 color = vColor;
#endif
  fragColor = vec4(color.rgb, color.a * coverage);
}
)";
}

}  // namespace

std::array<Vertex2D, 6> TextureQuad(float left, float top, float right, float bottom) {
  // White multiplied by the texel leaves the texel unchanged; halfWidth 0 keeps full coverage.
  const Argb white = 0xFFFFFFFFu;
  return {{
      {left, top, 0, 0, white, 0, 0},
      {right, top, 1, 0, white, 0, 0},
      {left, bottom, 0, 1, white, 0, 0},
      {right, top, 1, 0, white, 0, 0},
      {right, bottom, 1, 1, white, 0, 0},
      {left, bottom, 0, 1, white, 0, 0},
  }};
}

void AddRectangle(std::vector<Vertex2D>& quads, float left, float top, float right, float bottom, Argb color) {
  const Vertex2D tl{left, top, 0, 0, color, 0, 0}, tr{right, top, 0, 0, color, 0, 0};
  const Vertex2D bl{left, bottom, 0, 0, color, 0, 0}, br{right, bottom, 0, 0, color, 0, 0};
  quads.insert(quads.end(), {tl, bl, tr, bl, br, tr});
}

std::unique_ptr<Batch2D> Batch2D::Create(QOpenGLFunctions_3_3_Core& gl, int width, int height,
                                         std::string& error) {
  std::unique_ptr<Batch2D> batch(new Batch2D(gl));
  for (const bool textured : {true, false}) {
    const std::string fragmentShader = FragmentShader(textured);
    const unsigned program = CompileProgram(gl, kVertexShader, fragmentShader.c_str(), error);
    // Returning null destroys the partly built batch; its destructor releases the program already
    // made, and OpenGL ignores the names still zero.
    if (!program) return nullptr;
    (textured ? batch->textured_ : batch->plain_) = program;
    gl.glUseProgram(program);
    // The size is set only here, so drawing keeps the width and height given at creation; samplers
    // always read texture unit 0.
    gl.glUniform2f(gl.glGetUniformLocation(program, "uPixelToClip"), 2.0f / width, 2.0f / height);
    gl.glUniform1i(gl.glGetUniformLocation(program, "uTexture"), 0);
  }

  gl.glGenVertexArrays(1, &batch->vao_);
  gl.glGenBuffers(1, &batch->vbo_);
  gl.glBindVertexArray(batch->vao_);
  gl.glBindBuffer(GL_ARRAY_BUFFER, batch->vbo_);
  const GLsizei stride = sizeof(Vertex2D);
  gl.glEnableVertexAttribArray(0);
  gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, x)));
  gl.glEnableVertexAttribArray(1);
  gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, u)));
  gl.glEnableVertexAttribArray(2);
  // The colour is read as four normalized bytes in memory order, which the vertex shader swizzles
  // back.
  gl.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  gl.glEnableVertexAttribArray(3);
  // Two floats starting at edge read halfWidth too, which follows edge in Vertex2D.
  gl.glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, edge)));
  gl.glBindVertexArray(0);

  auto makeSampler = [&](GLint minFilter, GLint magFilter) {
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magFilter);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return sampler;
  };
  batch->samplerNearest_ = makeSampler(GL_NEAREST, GL_NEAREST);
  batch->samplerSmooth_ = makeSampler(GL_LINEAR, GL_LINEAR);
  batch->samplerPoint_ = makeSampler(GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST);
  batch->samplerLinear_ = makeSampler(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
  return batch;
}

Batch2D::~Batch2D() { Release(); }

void Batch2D::Release() {
  // Zero programs mark a released batch, so a second Release, or the destructor after one, does
  // nothing.
  if (!textured_ && !plain_) return;
  gl_.glDeleteProgram(textured_);
  gl_.glDeleteProgram(plain_);
  gl_.glDeleteVertexArrays(1, &vao_);
  gl_.glDeleteBuffers(1, &vbo_);
  const GLuint samplers[] = {samplerNearest_, samplerSmooth_, samplerPoint_, samplerLinear_};
  gl_.glDeleteSamplers(4, samplers);
  textured_ = plain_ = 0;
}

void Batch2D::Add(unsigned texture, Sampling sampling, bool opaqueTexture, const Vertex2D* vertices,
                  size_t count) {
  if (count == 0) return;
  // Triangles of opaque colours (and texels) with no faded fringe replace
  // what lies below: they need no blending, which costs a read of every
  // pixel they cover in a software renderer.
  bool opaque = texture == 0 || opaqueTexture;
  // Opacity needs alpha 0xFF in the top byte and halfWidth exactly 0 on every vertex, so any
  // antialiased vertex sends the whole call through blending.
  for (size_t i = 0; opaque && i < count; ++i)
    opaque = (vertices[i].color >> 24) == 0xFFu && vertices[i].halfWidth == 0.0f;
  if (runs_.empty() || runs_.back().texture != texture || runs_.back().sampling != sampling ||
      runs_.back().opaque != opaque)
    runs_.push_back({texture, sampling, opaque, vertices_.size(), 0});
  runs_.back().count += count;
  vertices_.insert(vertices_.end(), vertices, vertices + count);
}

unsigned Batch2D::Sampler(Sampling sampling, bool linearMipFilter) const {
  switch (sampling) {
    case Sampling::Nearest:
      return samplerNearest_;
    case Sampling::Smooth:
      return samplerSmooth_;
    case Sampling::TextureFilter:
      break;
  }
  return linearMipFilter ? samplerLinear_ : samplerPoint_;
}

void Batch2D::Flush(bool linearMipFilter) {
  if (vertices_.empty()) return;
  auto& gl = gl_;
  gl.glBindVertexArray(vao_);
  gl.glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const size_t bytes = vertices_.size() * sizeof(Vertex2D);
  // Growth doubles the need: 3000 bytes against a capacity of 2000 set it to 6000, and the buffer
  // never shrinks.
  if (bytes > vboCapacity_) vboCapacity_ = bytes * 2;
  // Fresh storage each time, so a draw still reading the old one does not stall us.
  gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  gl.glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  gl.glDisable(GL_DEPTH_TEST);
  gl.glDisable(GL_CULL_FACE);
  gl.glEnable(GL_BLEND);
  // Alpha accumulates as src + dst * (1 - src), so the framebuffer's alpha keeps the combined
  // coverage.
  gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl.glActiveTexture(GL_TEXTURE0);
  unsigned program = 0;
  bool blending = true;
  for (const Run& run : runs_) {
    const unsigned runProgram = run.texture != 0 ? textured_ : plain_;
    if (runProgram != program) gl.glUseProgram(program = runProgram);
    // Blending starts enabled and is toggled only when a run's opacity disagrees with it; it stays
    // as the last run left it.
    if (run.opaque == blending) {
      blending = !run.opaque;
      blending ? gl.glEnable(GL_BLEND) : gl.glDisable(GL_BLEND);
    }
    if (run.texture != 0) {
      gl.glBindTexture(GL_TEXTURE_2D, run.texture);
      // Untextured runs bind neither texture nor sampler, since the plain program reads neither.
      gl.glBindSampler(0, Sampler(run.sampling, linearMipFilter));
    }
    gl.glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
  }
  // Unbinding lets other drawing on unit 0 use the texture's own filter settings again.
  gl.glBindSampler(0, 0);
  gl.glBindVertexArray(0);
  vertices_.clear();
  runs_.clear();
}

}  // namespace platform::gfx
