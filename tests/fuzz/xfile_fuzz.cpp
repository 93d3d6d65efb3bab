// The text mesh-file reader on any text: it fails with a reason or gives a
// mesh whose every index and material number points inside it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/gfx/xfile_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto mesh = platform::gfx::ReadXFile({reinterpret_cast<const char*>(data), size}, error);
  if (!mesh) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (mesh->indices.empty() || mesh->indices.size() != 3 * mesh->triangleMaterial.size()) std::abort();
  for (uint32_t index : mesh->indices)
    if (index >= mesh->vertices.size()) std::abort();
  for (uint32_t material : mesh->triangleMaterial)
    if (material >= mesh->materials.size()) std::abort();
  return 0;
}
