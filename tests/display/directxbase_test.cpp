// The drawing base and its scene objects on a real device (no window).
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/ui/message_box.h"
#include "src/display/directxbase.h"
#include "tests/platform/image/image_fixtures.h"
#include "tests/support/pump_until.h"
#include "tests/support/temp_folder.h"

namespace {

// Each test gets a device that passed CheckDevice and was set up at 1024 x 768 with no window. If
// either step fails, the test stops and shows LastError.
class DirectXBaseTest : public testing::Test {
 protected:
  void SetUp() override {
    base = std::make_unique<ZXBase>();
    ASSERT_TRUE(base->CheckDevice()) << base->LastError;
    ASSERT_TRUE(base->InitDevice(nullptr, 1024, 768)) << base->LastError;
  }
  // Reads the back buffer row by row with 1024 pixels per row. The mask drops the alpha byte, so
  // comparisons see only 0xRRGGBB.
  platform::gfx::Argb Pixel(int x, int y) {
    return base->Device->ReadBackBuffer()[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFFu;
  }
  std::unique_ptr<ZXBase> base;
  testsupport::TempFolder folder;
};

// The input is 0x00BBGGRR and the output 0x00RRGGBB, so 0x0000FF becomes 0xFF0000 and 0x123456
// becomes 0x563412. A value with the top bit set is resolved as a system colour instead of being
// swapped.
TEST(ColorToD3DTest, SwapsRedAndBlueAndResolvesSystemColours) {
  EXPECT_EQ(ColorToD3D(0xC0DCC0), 0x00C0DCC0u);
  EXPECT_EQ(ColorToD3D(0x0000FF), 0x00FF0000u);
  EXPECT_EQ(ColorToD3D(0x123456), 0x00563412u);
  // clWindow (system colour 5) is white.
  EXPECT_EQ(ColorToD3D(static_cast<TColor>(0x80000005)), 0x00FFFFFFu);
}

// A zero width makes InitDevice fail and leaves a reason in LastError. Without a device,
// BeginScene and EndScene return false instead of crashing.
TEST(DirectXBaseStart, ADeviceThatCannotBeMadeSaysWhy) {
  ZXBase base;
  EXPECT_FALSE(base.InitDevice(nullptr, 0, 768));
  EXPECT_NE(base.LastError.find("cannot be created"), std::string::npos) << base.LastError;
  EXPECT_FALSE(base.BeginScene());  // nothing to draw on, nothing crashes
  EXPECT_FALSE(base.EndScene());
}

// The first BeginScene clears to the start colour 0xC0DCC0, which reads back unchanged because its
// red and blue bytes are equal. After SetClearColor(0x0000FF) the next clear reads back as
// 0xFF0000. A second EndScene with no scene open fails and leaves a nonzero LastResult.
TEST_F(DirectXBaseTest, SceneClearsWithTheStartColourAndPresents) {
  ASSERT_TRUE(base->BeginScene());
  EXPECT_EQ(Pixel(10, 10), 0xC0DCC0u);
  base->SetClearColor(0x0000FF);
  EXPECT_TRUE(base->BeginScene());  // an unpaired begin is tolerated
  EXPECT_EQ(Pixel(10, 10), 0xFF0000u);
  EXPECT_TRUE(base->EndScene());
  EXPECT_FALSE(base->EndScene());
  EXPECT_NE(base->LastResult, 0);
}

// A zero height is rejected before Projection is touched. A valid call replaces Projection.
TEST_F(DirectXBaseTest, PerspectiveWithZeroHeightFailsAndKeepsTheProjection) {
  const platform::gfx::Matrix before = base->Projection;
  EXPECT_FALSE(base->SetPerspective(100, 0, 45, 1, 100));
  EXPECT_EQ(base->Projection, before);
  EXPECT_TRUE(base->SetPerspective(1024, 768, 45, 100, 100000));
  EXPECT_NE(base->Projection, before);
  EXPECT_FLOAT_EQ(base->Aspect, 1024.0f / 768.0f);  // the stored aspect stays
}

// The list always holds eight slots, and only slot 0 starts enabled on the device. A ninth
// AddLight returns -1, and indices outside 0..7 give null. Delete empties the slot without
// shrinking the list and switches that device light off.
TEST_F(DirectXBaseTest, LightListHoldsEightSlotsWithOnlyTheFirstEnabled) {
  ZLightList& lights = *base->Lights;
  ASSERT_EQ(lights.Count(), 8);
  EXPECT_TRUE(base->Device->LightEnabled(0));
  for (int i = 1; i < 8; ++i) EXPECT_FALSE(base->Device->LightEnabled(i)) << i;
  EXPECT_EQ(lights.AddLight(std::make_unique<ZLight>(), "ninth"), -1);
  EXPECT_EQ(lights.GetLight(8), nullptr);
  EXPECT_EQ(lights.GetLight(-1), nullptr);
  lights.Delete(0);
  EXPECT_EQ(lights.Count(), 8);
  EXPECT_EQ(lights.GetLight(0), nullptr);
  EXPECT_FALSE(base->Device->LightEnabled(0));
}

// Slot 1 starts as a point light with range 5000, attenuation0 0.2 and z -300. SetType maps 0 to
// point, 1 to directional and 2 to spot; any other kind leaves the type as it was. The cases run
// in order, so kind 7 follows kind 2 and leaves Spot in place.
TEST_F(DirectXBaseTest, LightTypeKindsAndDefaults) {
  ZLight* light = base->Lights->GetLight(1);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->Light.type, platform::gfx::LightType::Point);
  EXPECT_FLOAT_EQ(light->Light.range, 5000);
  EXPECT_FLOAT_EQ(light->Light.attenuation0, 0.2f);
  EXPECT_FLOAT_EQ(light->Light.position.z, -300);
  const struct {
    int kind;
    platform::gfx::LightType expected;
  } cases[] = {{1, platform::gfx::LightType::Directional},
               {2, platform::gfx::LightType::Spot},
               {7, platform::gfx::LightType::Spot},  // unknown kinds leave it
               {0, platform::gfx::LightType::Point}};
  for (const auto& c : cases) {
    light->SetType(c.kind);
    EXPECT_EQ(light->Light.type, c.expected) << c.kind;
  }
}

// Slot 20 was never initialised, so setting its diffuse fails. The diffuse value 51 is stored as
// 51 / 255 = 0.2 with alpha 1, and the settings are read back from the device slot itself.
TEST_F(DirectXBaseTest, LightOperationsReadChangeAndWriteTheSlot) {
  EXPECT_FALSE(base->SetLightDiffuse(20, 128));  // never set
  ASSERT_TRUE(base->InitLight(3, 3));
  ASSERT_TRUE(base->SetLightDiffuse(3, 51));
  ASSERT_TRUE(base->SetLightPosition(3, 1, 2, 3));
  platform::gfx::Light light;
  ASSERT_TRUE(base->Device->GetLight(3, light));
  EXPECT_EQ(light.type, platform::gfx::LightType::Directional);
  EXPECT_FLOAT_EQ(light.diffuse.g, 0.2f);
  EXPECT_FLOAT_EQ(light.diffuse.a, 1.0f);
  EXPECT_FLOAT_EQ(light.position.y, 2);
  EXPECT_FLOAT_EQ(light.attenuation0, 1.0f);
}

// A 40-character face name comes back as its first 31 characters. The weight is kept as given.
TEST_F(DirectXBaseTest, FontFaceNamesAreCutTo31Characters) {
  base->CreateFont(std::string(40, 'x'), 22, 0, 400);
  ASSERT_TRUE(base->Font);
  EXPECT_EQ(base->Font->faceName, std::string(31, 'x'));
  EXPECT_EQ(base->Font->weight, 400);
}

// Find ignores case, so "metal.png" finds "Metal.PNG" at 0, and an unknown name gives -1. Delete
// keeps the slot and its index but empties its texture and name. The count stays 2, and Find("")
// then finds slot 0.
TEST_F(DirectXBaseTest, TextureListFindsWithoutCaseAndKeepsDeletedSlots) {
  ZTextureList& list = *base->Textures;
  const platform::gfx::Argb white = 0xFFFFFFFFu;
  list.AddTexture("Metal.PNG", base->Device->Textures().FromPixels(&white, 1, 1, {}));
  list.AddTexture("wood.png", base->Device->Textures().FromPixels(&white, 1, 1, {}));
  EXPECT_EQ(list.Find("metal.png"), 0);
  EXPECT_EQ(list.Find("stone.png"), -1);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetTexture(0), nullptr);
  EXPECT_EQ(list.Find(""), 0);  // the emptied slot
  EXPECT_NE(list.GetTexture(1), nullptr);
  EXPECT_EQ(list.GetTexture(-1), nullptr);
}

// A missing file fails to load. A 4 x 2 picture loaded at its own size centres at (2, 1). Asking
// for 32 x 32 makes a 32-pixel-wide texture centred at 16. SetColor puts the alpha in the top
// byte: 160 is 0xA0, giving 0xA000FF00. Drawn white on black, green 255 scaled by 160 / 255 reads
// back as 0x00A000. Pixel x 104 lies past the 4-pixel sprite and stays black.
TEST_F(DirectXBaseTest, SpriteLoadsCentresAndDrawsTinted) {
  ZSprite sprite(base->Device.get());
  EXPECT_FALSE(sprite.LoadTexture(folder.File("missing.tga"), true, 0, 0));
  const testfixtures::Picture white{4, 2, std::vector<testfixtures::Pixel>(8, {255, 255, 255, 255})};
  const auto bmp = testfixtures::MakeBmp(white, 24);
  ASSERT_TRUE(sprite.LoadTextureFromStream(bmp, true, 0, 0));
  EXPECT_FLOAT_EQ(sprite.Center.x, 2);
  EXPECT_FLOAT_EQ(sprite.Center.y, 1);
  ZSprite sized(base->Device.get());
  ASSERT_TRUE(sized.LoadTextureFromStream(bmp, true, 32, 32));  // the size asked for
  EXPECT_EQ(sized.Texture->Width(), 32);
  EXPECT_FLOAT_EQ(sized.Center.y, 16);
  sprite.SetColor(0x00FF00, 160);  // green at alpha 160
  EXPECT_EQ(sprite.Color, 0xA000FF00u);
  base->SetClearColor(0);
  ASSERT_TRUE(base->BeginScene());
  sprite.Position = {100, 100, 0};
  ASSERT_TRUE(sprite.Draw());
  EXPECT_EQ(Pixel(100, 100), 0x00A000u);
  EXPECT_EQ(Pixel(104, 100), 0u);
}

// Shared loads are matched by path and size; LoadTexture always makes its own texture. After the
// file is rewritten, the next shared load reads the new 8-pixel-wide picture while earlier holders
// keep the 4-pixel one. Once first and second let go, a new shared load returns the same texture
// as later. A failed shared load leaves Texture null.
TEST_F(DirectXBaseTest, SpritesOfOneProgramPictureShareItsTextureUntilTheFileChanges) {
  const std::string path = folder.File("symbol.bmp");
  const testfixtures::Picture small{4, 2, std::vector<testfixtures::Pixel>(8, {255, 255, 255, 255})};
  const auto smallBmp = testfixtures::MakeBmp(small, 24);
  folder.WriteFile("symbol.bmp", std::string(smallBmp.begin(), smallBmp.end()));
  ZSprite first(base->Device.get()), second(base->Device.get()), sized(base->Device.get()),
      own(base->Device.get());
  ASSERT_TRUE(first.LoadSharedTexture(path, true, 0, 0));
  ASSERT_TRUE(second.LoadSharedTexture(path, true, 0, 0));
  ASSERT_TRUE(sized.LoadSharedTexture(path, true, 32, 32));
  ASSERT_TRUE(own.LoadTexture(path, true, 0, 0));
  EXPECT_EQ(first.Texture, second.Texture);
  EXPECT_NE(sized.Texture, first.Texture);  // another size is another texture
  EXPECT_EQ(sized.Texture->Width(), 32);
  EXPECT_NE(own.Texture, first.Texture);  // a plain load is never shared
  EXPECT_FLOAT_EQ(second.Center.x, 2);

  // The file changes while the first texture is still held.
  const testfixtures::Picture wide{8, 2, std::vector<testfixtures::Pixel>(16, {255, 255, 255, 255})};
  const auto wideBmp = testfixtures::MakeBmp(wide, 24);
  folder.WriteFile("symbol.bmp", std::string(wideBmp.begin(), wideBmp.end()));
  ZSprite later(base->Device.get());
  ASSERT_TRUE(later.LoadSharedTexture(path, true, 0, 0));
  EXPECT_EQ(later.Texture->Width(), 8);
  EXPECT_EQ(first.Texture->Width(), 4);

  // Holders that go release the texture with them; a later load works.
  first.Texture.reset();
  second.Texture.reset();
  ZSprite again(base->Device.get());
  ASSERT_TRUE(again.LoadSharedTexture(path, true, 0, 0));
  EXPECT_EQ(again.Texture, later.Texture);
  EXPECT_FALSE(again.LoadSharedTexture(folder.File("missing.tga"), true, 0, 0));
  EXPECT_EQ(again.Texture, nullptr);
}

// Writes a text .x file containing a 200 x 200 quad at z 0 made of two triangles, each with its
// own material. Material A is white and B is red, and each names a texture file.
std::string TwoMaterialQuad(const std::string& textureA, const std::string& textureB) {
  return "xof 0303txt 0032\n"
         "Frame Root {\n"
         "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
         "  Mesh Quad {\n"
         "    4; -100;-100;0;, 100;-100;0;, 100;100;0;, -100;100;0;;\n"
         "    2; 3;0,1,2;, 3;0,2,3;;\n"
         "    MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;, 3;0,0,0;; }\n"
         "    MeshTextureCoords { 4; 0;1;, 1;1;, 1;0;, 0;0;; }\n"
         "    MeshMaterialList { 2; 2; 0, 1;;\n"
         "      Material A { 1;1;1;1;; 10; 0;0;0;; 0;0;0;; TextureFilename { \"" + textureA + "\"; } }\n"
         "      Material B { 1;0;0;1;; 10; 0;0;0;; 0;0;0;; TextureFilename { \"" + textureB + "\"; } }\n"
         "    }\n"
         "  }\n"
         "}\n";
}

// A missing file and a null texture list both fail. Two materials naming the same file add one
// texture and get indices {0, 0}. A file that does not exist gets index -1 and adds nothing.
// Material B's ambient takes its red diffuse.
TEST_F(DirectXBaseTest, MeshSharesTexturesByNameAndLeavesMissingOnesOut) {
  const testfixtures::Picture white{2, 2, std::vector<testfixtures::Pixel>(4, {255, 255, 255, 255})};
  const std::string texture = folder.File("shared.bmp");
  folder.WriteFile("shared.bmp", testfixtures::ToString(testfixtures::MakeBmp(white, 24)));
  folder.WriteFile("quad.x", TwoMaterialQuad(texture, texture));
  folder.WriteFile("quad2.x", TwoMaterialQuad(texture, folder.File("absent.bmp")));

  ZMesh mesh(base->Device.get());
  EXPECT_FALSE(mesh.LoadFromFile(folder.File("none.x"), base->Textures.get()));
  EXPECT_FALSE(mesh.LoadFromFile(folder.File("quad.x"), nullptr));
  ASSERT_TRUE(mesh.LoadFromFile(folder.File("quad.x"), base->Textures.get())) << mesh.LastError;
  EXPECT_EQ(mesh.NumMaterials, 2u);
  EXPECT_EQ(base->Textures->Count(), 1);
  EXPECT_EQ(mesh.TextureIndices, (std::vector<int>{0, 0}));
  EXPECT_FLOAT_EQ(mesh.Materials[1].ambient.r, 1.0f);  // ambient := diffuse

  ZMesh second(base->Device.get());
  ASSERT_TRUE(second.LoadFromFile(folder.File("quad2.x"), base->Textures.get()));
  EXPECT_EQ(second.TextureIndices, (std::vector<int>{0, -1}));
  EXPECT_EQ(base->Textures->Count(), 1);
}

// Both materials name no texture. A hidden mesh's Render still returns true but draws nothing.
// Shown, the quad covers the screen centre but not the corner (5, 5).
TEST_F(DirectXBaseTest, MeshRendersLitInFrontOfTheCameraUnlessHidden) {
  folder.WriteFile("quad.x", TwoMaterialQuad("", ""));
  ZMesh mesh(base->Device.get());
  ASSERT_TRUE(mesh.LoadFromFile(folder.File("quad.x"), base->Textures.get())) << mesh.LastError;
  base->SetClearColor(0);
  ASSERT_TRUE(base->BeginScene());
  mesh.Visible = false;
  EXPECT_TRUE(mesh.Render(base->Textures.get()));
  EXPECT_EQ(Pixel(512, 384), 0u);
  mesh.Visible = true;
  ASSERT_TRUE(mesh.Render(base->Textures.get()));
  // Light 0 (white, at (0, 0, -300)) faces the quad: the centre is lit.
  const platform::gfx::Argb centre = Pixel(512, 384);
  EXPECT_GT((centre >> 16) & 0xFF, 100u);
  EXPECT_EQ(Pixel(5, 5), 0u);  // the quad does not reach the corner
}

// Each frame's meshes test against the depth its clear asked for, not
// against what an earlier frame left.
TEST_F(DirectXBaseTest, MeshesTestAgainstTheDepthOfTheirFramesClear) {
  folder.WriteFile("quad.x", TwoMaterialQuad("", ""));
  ZMesh mesh(base->Device.get());
  ASSERT_TRUE(mesh.LoadFromFile(folder.File("quad.x"), base->Textures.get())) << mesh.LastError;
  platform::gfx::Device& device = *base->Device;
  // The depths alternate 0, 1, 0, 1. A frame cleared to depth 0 must hide the quad and one cleared
  // to 1 must show it, including right after a frame that showed it.
  for (const auto& [depth, shows] : {std::pair{0.0f, false}, {1.0f, true}, {0.0f, false}, {1.0f, true}}) {
    ASSERT_TRUE(device.BeginScene());
    ASSERT_TRUE(device.Clear(0xFF000000u, depth));
    ASSERT_TRUE(mesh.Render(base->Textures.get()));
    EXPECT_EQ(Pixel(512, 384) != 0, shows) << "cleared to depth " << depth;
    ASSERT_TRUE(device.EndScene());
    ASSERT_TRUE(device.Present());
  }
}

// The 1024 x 768 frame is shown on a 256 x 192 view. PumpUntil waits until the view reports a
// shown frame before grabbing it. 0x00FF00 is green in either byte order, so the view's centre
// must read pure green.
TEST(DirectXBaseOnAView, EachPassShowsTheClearedFrameOnTheView) {
  platform::gfx::View view;
  view.resize(256, 192);
  ZXBase base;
  ASSERT_TRUE(base.InitDevice(&view, 1024, 768)) << base.LastError;
  base.SetClearColor(0x00FF00);
  view.show();
  ASSERT_TRUE(base.BeginScene());
  ASSERT_TRUE(base.EndScene());
  ASSERT_TRUE(testsupport::PumpUntil([&] { return view.FramesShown() > 0; }));
  const QImage picture = view.GrabFrame();
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.pixelColor(128, 96), QColor(0, 255, 0));
}

// Every object is made without a device, and each complaint is caught by the presenter instead of
// a real box. The presenter is reset before the checks, so a failed assertion does not leave it
// installed. At least four messages must arrive: the first from ZLightList, the second from ZLight
// and the last from ZMesh.
TEST(SceneObjectsWithoutDevice, ReportAndCarryOn) {
  std::vector<std::string> boxes;
  platform::SetMessagePresenter([&](const std::string& text, const std::string& caption, platform::MessageButtons) {
    boxes.push_back(text + "|" + caption);
    return platform::MessageResult::Ok;
  });
  ZLightList lights(nullptr, 2);
  ZTextureList textures(nullptr);
  ZMeshList meshes(nullptr);
  ZSprite sprite(nullptr);
  EXPECT_FALSE(sprite.Draw());
  platform::SetMessagePresenter(nullptr);
  ASSERT_GE(boxes.size(), 4u);
  EXPECT_EQ(boxes.front(), "no DXDevice|Error in ZLightList");
  EXPECT_EQ(boxes[1], "no DXDevice|Error in ZLight");
  EXPECT_EQ(boxes.back(), "no DXDevice|Error in ZMesh");
}

}  // namespace
