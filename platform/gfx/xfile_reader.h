#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/mesh.h"

namespace platform::gfx {

// Reads a mesh file in the text form of the DirectX file format ("xof
// 0302txt" / "0303txt"): templates are skipped; every Mesh of the file,
// with its normals, texture coordinates and material list, is collected
// into one MeshData, each moved by the transforms of the frames around it.
// Faces with more than three corners are split into triangles. On failure
// nothing, and `error` says why, with the line for a syntax error.
std::optional<MeshData> ReadXFile(std::string_view text, std::string& error);

// The same from a file; a missing file fails.
std::optional<MeshData> LoadXFile(const std::string& path, std::string& error);

}  // namespace platform::gfx
