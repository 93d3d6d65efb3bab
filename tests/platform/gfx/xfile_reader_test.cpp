/*
 * Parses text mesh files and checks what comes out as flat vertex, index and material arrays. The
 * frame transforms are applied inner frame first, and syntax errors report the line they are on.
 * Malformed or oversized input is refused with a reason in the error text. Signed, fractional and
 * exponent numbers are read, and the generated sphere has the right geometry. Each test passes
 * text and an error string to ReadXFile; on success, vertices are reached through the index list.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/xfile_reader.h"
#include "tests/platform/gfx/xfile_fixtures.h"

namespace platform::gfx {
namespace {

const char* kHeader = "xof 0303txt 0032\n";

TEST(XFileReader, ReadsFramesMeshNormalsCoordinatesAndMaterials) {
  const std::string text = testfixtures::kFramedSquareMesh;
  std::string error;
  const auto data = ReadXFile(text, error);
  ASSERT_TRUE(data) << error;
  // One four-index face is split into two triangles, giving 6 indices, and each triangle records
  // material 0.
  ASSERT_EQ(data->indices.size(), 6u);  // the square as two triangles
  ASSERT_EQ(data->triangleMaterial, (std::vector<uint32_t>{0, 0}));
  ASSERT_EQ(data->materials.size(), 1u);
  EXPECT_FLOAT_EQ(data->materials[0].material.diffuse.g, 1.0f);
  EXPECT_FLOAT_EQ(data->materials[0].material.power, 5.0f);
  // Inner frame first (scale 2, up 5), then the outer one (right 10).
  const MeshVertex& corner = data->vertices[data->indices[2]];  // vertex 2 = (1, 1, 0)
  // Scaled by 2, (1, 1, 0) becomes (2, 2, 0), and up 5 it is (2, 7, 0). The outer frame then moves
  // it right 10, to (12, 7, 0).
  EXPECT_FLOAT_EQ(corner.position.x, 12.0f);
  EXPECT_FLOAT_EQ(corner.position.y, 7.0f);
  EXPECT_FLOAT_EQ(corner.uv.x, 1.0f);
  // The normal takes the frame's scale of 2 but not its translation.
  EXPECT_FLOAT_EQ(corner.normal.z, -2.0f);  // scaled with the frame
}

TEST(XFileReader, SyntaxErrorsNameTheirLine) {
  const std::string text = std::string(kHeader) +
                           "Mesh Broken {\n"
                           "  3; 0;0;0;, 1;0;0;, 0;1;0;;\n"
                           "  1; 3;0,1,x;;\n"  // line 4 of the file
                           "}\n";
  std::string error;
  EXPECT_FALSE(ReadXFile(text, error));
  EXPECT_NE(error.find("line 4"), std::string::npos) << error;
}

// Each case has to fail and also leave its own reason in the error text. This way a case that
// fails for some other cause still shows up.
TEST(XFileReader, RejectsBadFiles) {
  const struct {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"not a mesh file", "hello", "xof"},
      {"binary", "xof 0303bin 0032\n", "text"},
      {"index out of range", std::string(kHeader) + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,9;; }", "range"},
      {"unclosed", std::string(kHeader) + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;", "'}'"},
      {"no mesh", std::string(kHeader) + "Frame F { }", "no mesh"},
      {"truncated numbers", std::string(kHeader) + "Mesh M { 3; 0;0;0;", "number"},
      {"forged count", std::string(kHeader) + "Mesh M { 900000000; 0;0;0; }", "bad count"},
      {"not-a-number count", "xof 0302txt\nMesh{+nan", "bad number"},
      {"infinite count", std::string(kHeader) + "Mesh M { -inf; }", "bad number"},
      {"infinite coordinate", std::string(kHeader) + "Mesh M { 3; 0;0;1e999;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }",
       "bad number"},
      {"not-a-number coordinate", std::string(kHeader) + "Mesh M { 3; 0;0;-nan;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }",
       "bad number"},
      {"number with a tail", std::string(kHeader) + "Mesh M { 1+1; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }",
       "bad number"},
      {"material index without materials",
       std::string(kHeader) + "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 0; 1; 1;; } }",
       "material index"},
      {"endless nesting", std::string(kHeader) + [] {
         std::string frames;
         // 100000 unclosed frames; the reader has to stop at a nesting limit and report "nested".
         for (int i = 0; i < 100000; ++i) frames += "Frame {";
         return frames;
       }(), "nested"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadXFile(c.text, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  // A path that cannot be opened fails too.
  EXPECT_FALSE(LoadXFile("/nonexistent/mesh.x", error));
}

TEST(XFileReader, ReadsSignsFractionsAndExponents) {
  const std::string text = std::string(kHeader) +
                           "Mesh M { 3; +0.5;-1.25;2E1;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }";
  std::string error;
  const auto data = ReadXFile(text, error);
  ASSERT_TRUE(data) << error;
  const MeshVertex& first = data->vertices[data->indices[0]];
  EXPECT_FLOAT_EQ(first.position.x, 0.5f);
  EXPECT_FLOAT_EQ(first.position.y, -1.25f);
  EXPECT_FLOAT_EQ(first.position.z, 20.0f);
}

TEST(XFileReader, SphereHasOutwardNormalsOnItsRadius) {
  // Radius 10, with 8 segments each way.
  const MeshData sphere = MakeSphere(10, 8, 8);
  ASSERT_FALSE(sphere.indices.empty());
  for (const MeshVertex& v : sphere.vertices) {
    EXPECT_NEAR(std::hypot(v.position.x, v.position.y, v.position.z), 10.0f, 1e-4f);
    // Each vertex lies at distance 10 from the centre, and its normal times the radius equals its
    // position. The test checks only the x part of that.
    EXPECT_NEAR(v.normal.x * 10, v.position.x, 1e-4f);
  }
}

}  // namespace
}  // namespace platform::gfx
