/*
 * Builds sphere geometry, uploads mesh data to the device as GPU buffers, and draws it one
 * material subset at a time. MakeSphere gives a latitude-longitude grid with a single white
 * material. Mesh::Create checks the data and reorders the indices so each material's triangles are
 * contiguous. It then fills a vertex array, a vertex buffer and an index buffer whose attribute
 * locations 0, 1 and 2 match the mesh shader. DrawSubset flushes the device's queued draws, and
 * sets the mesh shader from the device's transforms, material and lights. It then applies depth,
 * blending and texture filtering state and draws the subset's index range.
 */
#include "platform/gfx/mesh.h"

#include <QOpenGLFunctions_3_3_Core>

#include <cmath>
#include <cstddef>
#include <numbers>

#include "platform/gfx/device.h"
#include "platform/gfx/gl_context.h"
#include "platform/gfx/mesh_shader.h"

namespace platform::gfx {

MeshData MakeSphere(float radius, int slices, int stacks) {
  MeshData data;
  // Fewer than 3 slices or 2 stacks make no closed solid, so smaller counts are raised to these.
  slices = std::max(slices, 3);
  stacks = std::max(stacks, 2);
  const float pi = std::numbers::pi_v<float>;
  for (int stack = 0; stack <= stacks; ++stack) {
    const float theta = pi * stack / stacks;  // 0 at +z
    // Each ring has slices + 1 vertices: the first and last share a position but have u 0 and 1,
    // so a texture wraps without a seam.
    for (int slice = 0; slice <= slices; ++slice) {
      const float phi = 2 * pi * slice / slices;
      const Vec3 n{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
      data.vertices.push_back({{n.x * radius, n.y * radius, n.z * radius}, n,
                               {static_cast<float>(slice) / slices, static_cast<float>(stack) / stacks}});
    }
  }
  const uint32_t row = static_cast<uint32_t>(slices) + 1;
  for (int stack = 0; stack < stacks; ++stack) {
    for (int slice = 0; slice < slices; ++slice) {
      // a and b lie on one ring, c and d on the next; e.g. with 4 slices, row is 5, and stack 1,
      // slice 2 gives a 7, b 8, c 12, d 13.
      const uint32_t a = stack * row + slice, b = a + 1, c = a + row, d = c + 1;
      // Every vertex of the first ring sits at the pole, so a, c, b there has no area and is
      // skipped; likewise b, c, d on the last stack.
      if (stack > 0) data.indices.insert(data.indices.end(), {a, c, b});
      if (stack < stacks - 1) data.indices.insert(data.indices.end(), {b, c, d});
    }
  }
  // Every triangle uses material 0.
  data.triangleMaterial.assign(data.indices.size() / 3, 0);
  MeshMaterial white;
  white.material.diffuse = {1, 1, 1, 1};
  white.material.ambient = {1, 1, 1, 1};
  data.materials.push_back(white);
  return data;
}

std::unique_ptr<Mesh> Mesh::Create(Device& device, const MeshData& data) {
  const size_t triangles = data.indices.size() / 3;
  // Rejects meshes with no triangles, with fewer material entries than triangles, or with any
  // index past the vertices; one or two trailing indices beyond a multiple of 3 are ignored.
  if (triangles == 0 || data.triangleMaterial.size() < triangles) return nullptr;
  for (uint32_t index : data.indices)
    if (index >= data.vertices.size()) return nullptr;

  // Group the triangles by material: subset i = material i.
  size_t subsetCount = data.materials.empty() ? 1 : data.materials.size();
  std::vector<uint32_t> sorted;
  sorted.reserve(data.indices.size());
  std::unique_ptr<Mesh> mesh(new Mesh(device));
  // One pass over all triangles per subset; each triangle keeps its order within its subset, and
  // with no materials everything goes into a single subset.
  for (size_t subset = 0; subset < subsetCount; ++subset) {
    const size_t first = sorted.size();
    for (size_t t = 0; t < triangles; ++t) {
      // Material numbers past the last subset are clamped into it: with 2 materials, a triangle of
      // material 5 lands in subset 1.
      const size_t material = std::min<size_t>(data.triangleMaterial[t], subsetCount - 1);
      if (material == subset) sorted.insert(sorted.end(), data.indices.begin() + 3 * t, data.indices.begin() + 3 * t + 3);
    }
    // first and count are counted in indices, not bytes; DrawSubset turns first into a byte
    // offset.
    mesh->subsets_.push_back({first, sorted.size() - first});
  }

  GlContext& context = device.Context();
  auto& gl = context.Gl();
  // Flushes the device's queue before the vertex array and buffer bindings below change GL state.
  device.Flush();
  gl.glGenVertexArrays(1, &mesh->vao_);
  gl.glGenBuffers(1, &mesh->vbo_);
  gl.glGenBuffers(1, &mesh->ibo_);
  gl.glBindVertexArray(mesh->vao_);
  gl.glBindBuffer(GL_ARRAY_BUFFER, mesh->vbo_);
  gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                  data.vertices.data(), GL_STATIC_DRAW);
  // The element buffer is bound while the vertex array is bound, so the vertex array records it
  // and DrawSubset needs to bind only vao_.
  gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->ibo_);
  gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sorted.size() * sizeof(uint32_t)),
                  sorted.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  // Locations 0, 1 and 2 are aPosition, aNormal and aUv in the mesh shader's vertex stage.
  gl.glEnableVertexAttribArray(0);
  gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  gl.glEnableVertexAttribArray(1);
  gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  gl.glEnableVertexAttribArray(2);
  gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // Unbinding the vertex array keeps later element buffer binds from being recorded into it.
  gl.glBindVertexArray(0);
  return mesh;
}

Mesh::~Mesh() {
  GlContext& context = device_.Context();
  auto& gl = context.Gl();
  gl.glDeleteVertexArrays(1, &vao_);
  gl.glDeleteBuffers(1, &vbo_);
  gl.glDeleteBuffers(1, &ibo_);
}

bool Mesh::DrawSubset(size_t subset) {
  if (subset >= subsets_.size()) return false;
  device_.Flush();  // screen-space drawing queued before comes first
  GlContext& context = device_.Context();
  auto& gl = context.Gl();
  MeshShader* shader = device_.MeshProgram();
  if (!shader) return false;
  const Texture* texture = device_.MeshTexture();
  // Use uploads transforms, material and lights on every draw, so device changes apply to the next
  // subset drawn.
  shader->Use(device_, texture != nullptr);
  gl.glEnable(GL_DEPTH_TEST);
  // LEQUAL lets a second pass over the same triangles, at equal depth, still draw.
  gl.glDepthFunc(GL_LEQUAL);
  gl.glDisable(GL_CULL_FACE);
  if (device_.AlphaBlending()) {
    gl.glEnable(GL_BLEND);
    // Colour blends by source alpha, while destination alpha builds up: alpha 0.5 drawn over 0.5
    // gives 0.5 + 0.5 × 0.5 = 0.75.
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    gl.glDisable(GL_BLEND);
  }
  gl.glActiveTexture(GL_TEXTURE0);
  // Unbinding any sampler object from unit 0 lets the texture's own filter parameters, set below,
  // take effect.
  gl.glBindSampler(0, 0);
  if (texture) {
    gl.glBindTexture(GL_TEXTURE_2D, texture->Id());
    const bool linear = device_.LinearFiltering();
    // The filters are written into the texture object itself, so they stay with the texture until
    // they are set again.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  }
  gl.glBindVertexArray(vao_);
  const Subset& s = subsets_[subset];
  // The offset into the element buffer is in bytes: first 6 gives offset 24.
  gl.glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.count), GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(s.first * sizeof(uint32_t)));
  gl.glBindVertexArray(0);
  // Depth testing is on only for the mesh draw; it is left off for whatever drawing follows.
  gl.glDisable(GL_DEPTH_TEST);
  return true;
}

}  // namespace platform::gfx
