/*
 * Loads a mesh with its materials from a text mesh file and draws it subset by subset. Each
 * material's texture is found in, or loaded into, the shared ZTextureList, and TextureIndices
 * holds one index per material, -1 when no texture was loaded. The scale, rotation and move
 * matrices are kept apart and combined only in Render.
 */
#include "src/display/directxbase_meshes.h"

#include <filesystem>

#include "platform/gfx/xfile_reader.h"
#include "src/display/directxbase_lights.h"
#include "src/display/directxbase_textures.h"
#include "src/services/log.h"

ZMesh::ZMesh(platform::gfx::Device* device) : Device(device) {
  if (!device) ReportMissingDevice("ZMesh");
}

void ZMesh::Clear() {
  Mesh.reset();
  NumMaterials = 0;
  Materials.clear();
  TextureIndices.clear();
  World = Rotation = Scaling = Translation = platform::gfx::Matrix::Identity();
}

bool ZMesh::LoadFromFile(const std::string& fileName, ZTextureList* textures) {
  return GuardFatal("ZMesh::LoadFromFile", [&] {
    std::error_code ignored;
    // These checks come before Clear, so a refused call keeps the old mesh; any later failure
    // leaves it cleared.
    if (!textures || !std::filesystem::is_regular_file(fileName, ignored) || !Device) return false;
    Clear();
    auto data = platform::gfx::LoadXFile(fileName, LastError);
    if (!data) {
      LastResult = -1;
      return false;
    }
    Mesh = platform::gfx::Mesh::Create(*Device, *data);
    if (!Mesh) {
      LastResult = -1;
      LastError = "the mesh cannot be made";
      return false;
    }
    NumMaterials = static_cast<unsigned>(data->materials.size());
    for (const platform::gfx::MeshMaterial& entry : data->materials) {
      platform::gfx::Material material = entry.material;
      material.ambient = material.diffuse;
      Materials.push_back(material);
      // Materials naming the same file share one cached texture.
      int index = textures->Find(entry.textureFile);
      if (index < 0) {
        // The name as the file gives it, relative to the working folder.
        std::string error;
        platform::gfx::TextureOptions options;
        auto texture = Device->Textures().FromFile(entry.textureFile, options, error);
        if (texture) index = textures->AddTexture(entry.textureFile, std::move(texture));
      }
      // Pushed for every material, so TextureIndices stays as long as Materials, which Render
      // indexes with the same i.
      TextureIndices.push_back(index);
    }
    LastResult = 0;
    return true;
  });
}

bool ZMesh::Render(ZTextureList* textures) {
  return GuardFatal("ZMesh::Render", [&] {
    if (!Mesh) return false;
    // A hidden mesh counts as drawn.
    if (!Visible) return true;
    World = Scaling * Rotation * Translation;
    Device->SetTransform(platform::gfx::TransformKind::World, World);
    for (size_t i = 0; i < Materials.size(); ++i) {
      Device->SetMaterial(Materials[i]);
      if (textures) Device->SetMeshTexture(textures->GetTexture(TextureIndices[i]));
      Mesh->DrawSubset(i);
    }
    return true;
  });
}

// The setters only store a matrix; it takes effect at the next Render.
void ZMesh::SetRotation(float yaw, float pitch, float roll) {
  Rotation = platform::gfx::RotationYawPitchRoll(yaw, pitch, roll);
}
void ZMesh::SetScaling(float sx, float sy, float sz) { Scaling = platform::gfx::Scaling(sx, sy, sz); }
void ZMesh::SetTranslation(float x, float y, float z) { Translation = platform::gfx::Translation(x, y, z); }

ZMeshList::ZMeshList(platform::gfx::Device* device) : Device(device) {
  if (!device) ReportMissingDevice("ZMesh");
}
