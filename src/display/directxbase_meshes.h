#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/matrix.h"
#include "platform/gfx/mesh.h"
#include "src/display/named_object_list.h"

class ZTextureList;

// A mesh from a text mesh file, with its materials and the indices of
// their textures in a ZTextureList, drawn scaled, then rotated, then moved.
class ZMesh {
 public:
  explicit ZMesh(platform::gfx::Device* device);
  ~ZMesh() { Clear(); }
  ZMesh(const ZMesh&) = delete;
  ZMesh& operator=(const ZMesh&) = delete;

  // False when the file is missing, no list is given or the file does not read.
  bool LoadFromFile(const std::string& fileName, ZTextureList* textures);
  bool Render(ZTextureList* textures);
  void SetRotation(float yaw, float pitch, float roll);
  void SetScaling(float sx, float sy, float sz);
  void SetTranslation(float x, float y, float z);
  void Clear();

  int LastResult = 0;
  std::string LastError;  // why the last load failed
  platform::gfx::Device* Device = nullptr;
  unsigned NumMaterials = 0;
  std::vector<platform::gfx::Material> Materials;
  std::vector<int> TextureIndices;
  std::unique_ptr<platform::gfx::Mesh> Mesh;
  platform::gfx::Matrix World, Rotation, Scaling, Translation;
  bool Visible = true;
};

// The scene's meshes, each under a name of its owner's choosing.
class ZMeshList {
 public:
  explicit ZMeshList(platform::gfx::Device* device);
  ~ZMeshList() { ClearAll(); }
  ZMeshList(const ZMeshList&) = delete;
  ZMeshList& operator=(const ZMeshList&) = delete;

  int AddObject(const std::string& name, std::unique_ptr<ZMesh> mesh) { return meshes_.Add(name, std::move(mesh)); }
  ZMesh* GetMesh(int index) const { return meshes_.Get(index); }
  void Delete(int index) { meshes_.Empty(index); }
  void ClearAll() { meshes_.Clear(); }
  int Count() const { return meshes_.Count(); }

  platform::gfx::Device* Device = nullptr;

 private:
  NamedObjectList<ZMesh> meshes_;
};
