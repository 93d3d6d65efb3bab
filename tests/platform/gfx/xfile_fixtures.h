#pragma once

// A text mesh file with templates, a comment, nested frames with their
// transforms, and one square mesh with normals, texture coordinates and a
// shared material: vertex 2 = (1, 1, 0) lands at (12, 7, 0), the normal
// (0, 0, -1) is scaled to (0, 0, -2). Read by the reader's tests and
// written as a seed of its fuzz target.
namespace testfixtures {

inline constexpr const char* kFramedSquareMesh =
    "xof 0303txt 0032\n"
    "template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD nVertices; [...] }\n"
    "Material Shared { 0;1;0;1;; 5; 1;1;1;; 0;0;0;; }\n"
    "// a comment\n"
    "Frame Outer {\n"
    "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }\n"
    "  Frame Inner {\n"
    "    FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,5,0,1;; }\n"
    "    Mesh Square {\n"
    "      4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n"
    "      1; 4;0,1,2,3;;\n"
    "      MeshNormals { 1; 0;0;-1;; 1; 4;0,0,0,0;; }\n"
    "      MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;1;; }\n"
    "      MeshMaterialList { 1; 1; 0;; { Shared } }\n"
    "    }\n"
    "  }\n"
    "}\n";

}  // namespace testfixtures
