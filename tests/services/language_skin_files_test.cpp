/*
 * Checks how skin picture names are built and found. SkinPictureBaseName puts a kind prefix under
 * "Elements/" and adds skin and index, each written as 100 plus the number; symbols carry only "_"
 * and the index. SkinPictureCandidates prefixes the folder and appends four extensions in a fixed
 * order, and FindSkinPicture returns the last candidate that exists as a file, or an empty string.
 */
#include "src/services/language_skin_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace {

TEST(SkinPictureNameTest, BaseNamesCarrySkinAndIndexAsHundredPlusNumber) {
  struct Case {
    SkinPicture kind;
    int skin;
    int index;
    const char* base;
  } const cases[] = {
      {SkinPicture::MainButtonNormal, 3, 2, "Elements/MainButNormal103102"},
      {SkinPicture::MainButtonActive, 1, 9, "Elements/MainButActive101109"},
      {SkinPicture::Panel, 12, 7, "Elements/Panel112107"},
      {SkinPicture::Symbol, 5, 0, "Elements/Symbol_0"},
      {SkinPicture::Symbol, 1, 12, "Elements/Symbol_12"},
      {SkinPicture::FrameButton, 2, 4, "Elements/FrameBut102101"},
      {SkinPicture::FrameButton, 0, 1, "Elements/FrameBut100101"},
  };
  // Panel skin 12, index 7 gives 112 and 107; both frame button rows end in 101, for index 4 as
  // for index 1, and symbols ignore the skin.
  for (const auto& c : cases) EXPECT_EQ(SkinPictureBaseName(c.kind, c.skin, c.index), c.base);
}

TEST(SkinPictureNameTest, CandidatesComeInExtensionOrder) {
  const auto candidates = SkinPictureCandidates("/app/", SkinPicture::Panel, 1, 1);
  EXPECT_EQ(candidates[0], "/app/Elements/Panel101101.bmp");
  EXPECT_EQ(candidates[1], "/app/Elements/Panel101101.jpg");
  EXPECT_EQ(candidates[2], "/app/Elements/Panel101101.tif");
  EXPECT_EQ(candidates[3], "/app/Elements/Panel101101.tga");
}

// Each test gets a fresh temporary program folder with an "Elements" subfolder, and Find asks for
// normal main button 1 of skin 1, so every matching name is "MainButNormal101101".
class FindSkinPictureTest : public testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory(folder_.File("Elements")); }
  void Put(const std::string& name) const { folder_.WriteFile("Elements/" + name, "x"); }
  std::string Find() const { return FindSkinPicture(folder_.Path(), SkinPicture::MainButtonNormal, 1, 1); }

  testsupport::TempFolder folder_;
};

// Later candidates override earlier ones, so the order bmp, jpg, tif, tga gives tga the highest
// priority.
TEST_F(FindSkinPictureTest, TheLastExistingCandidateWins) {
  Put("MainButNormal101101.jpg");
  Put("MainButNormal101101.tga");
  EXPECT_EQ(Find(), folder_.File("Elements/MainButNormal101101.tga"));
}

TEST_F(FindSkinPictureTest, TifWinsOverBmpAndJpg) {
  Put("MainButNormal101101.bmp");
  Put("MainButNormal101101.tif");
  Put("MainButNormal101101.jpg");
  EXPECT_EQ(Find(), folder_.File("Elements/MainButNormal101101.tif"));
}

TEST_F(FindSkinPictureTest, ASingleBmpIsFound) {
  Put("MainButNormal101101.bmp");
  EXPECT_EQ(Find(), folder_.File("Elements/MainButNormal101101.bmp"));
}

TEST_F(FindSkinPictureTest, NoCandidateGivesTheEmptyName) {
  Put("MainButNormal101102.jpg");  // another button
  Put("MainButNormal102101.jpg");  // another skin
  Put("MainButNormal101101.png");  // not a candidate extension
  // A folder bearing a candidate's full name does not count, so only regular files match.
  std::filesystem::create_directory(folder_.File("Elements/MainButNormal101101.tga"));
  EXPECT_EQ(Find(), "");
}

}  // namespace
