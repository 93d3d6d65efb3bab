#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/types.h"

namespace platform::gfx {

class Device;

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

// A material of a mesh file with the name of its texture file ("" when none).
struct MeshMaterial {
  Material material;
  std::string textureFile;
};

// Triangles with one material index each, as a file or a generator gives them.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;          // three per triangle
  std::vector<uint32_t> triangleMaterial; // one per triangle
  std::vector<MeshMaterial> materials;
};

// A sphere about the origin; `slices` around the z axis, `stacks` from
// pole to pole; outward normals; one material slot (index 0).
MeshData MakeSphere(float radius, int slices, int stacks);

// A mesh on the device, its triangles grouped by material into subsets
// (subset i holds the triangles of material i).
class Mesh {
 public:
  static std::unique_ptr<Mesh> Create(Device& device, const MeshData& data);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  size_t SubsetCount() const { return subsets_.size(); }
  // Draws one subset with the device's world, view and projection
  // transforms, its material, enabled lights, mesh texture and blending.
  bool DrawSubset(size_t subset);

 private:
  struct Subset {
    size_t first;
    size_t count;
  };
  explicit Mesh(Device& device) : device_(device) {}

  Device& device_;
  unsigned vao_ = 0;
  unsigned vbo_ = 0;
  unsigned ibo_ = 0;
  std::vector<Subset> subsets_;
};

}  // namespace platform::gfx
