/*
 * Tests the language and skin picture tool against the staged program folder and against generated
 * ones. Each test builds a SkinProgramFolder, which points the app folder, log and settings
 * globals at a temporary folder. MakeTool writes the skin and language numbers into those settings
 * before it constructs the tool, because the tool takes them when it is built. Generated folders
 * hold solid-colour JPEG faces and optional TGA symbols, so ExtentOf and CountPixelsNear can find
 * captions, symbols and darkened faces by colour. A later change of skin or language reaches a
 * tool only through Reload, and reaches its frame buttons only through LoadFrameButtons.
 */
#include "src/skin/language_skin_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "src/display/imagebase.h"
#include "src/services/language_skin_files.h"
#include "tests/skin/skin_program_folder.h"

namespace {

using testsupport::CountPixelsNear;
using testsupport::SkinProgramFolder;
using testsupport::SolidPicture;

// ORVEX_TEST_APP_DIR must be a string literal, since it is joined to "/" by adjacency; the folder
// it names holds the real "Elements" pictures of skins 1 and 2.
const std::string kStagedProgramFolder = ORVEX_TEST_APP_DIR "/";

// Solid face colour for generated skins; pixel checks expect channel values near 128, and 128 - 51
// on darkened faces.
const QColor kGrey(128, 128, 128);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
// The skin text colour setting holds red in its low byte, so this value shows as kRed in the
// captions the tests search for.
constexpr int kRedBgr = 0x0000FF;
// A JPEG face and an antialiased caption shift channel values, so caption searches allow 40 per
// channel; symbol searches use 10.
constexpr int kTolerance = 40;  // JPEG pictures and antialiased captions

// These match the generated picture sizes, and the frame button size is also the expected size of
// every frame and up/down face.
constexpr QSize kMainButtonSize{80, 80};
constexpr QSize kPanelSize{200, 100};
constexpr QSize kFrameButtonSize{140, 40};

// Order matters: the settings are written first because the tool reads skin and language while it
// is constructed. Two tools from one folder each keep the numbers they were built with.
std::unique_ptr<LanguageSkinTool> MakeTool(SkinProgramFolder& folder, int skin, int language) {
  folder.Settings().SetSkinNumber(skin);
  folder.Settings().SetLanguageNumber(language);
  return std::make_unique<LanguageSkinTool>();
}

std::string Base(SkinPicture kind, int skin, int index) { return SkinPictureBaseName(kind, skin, index); }

// Every picture of a skin in one colour, without symbols.
void WriteSkinPictures(const SkinProgramFolder& folder, int skin, QColor colour) {
  // Nine main buttons, with the same face for normal and active, seven panels and a single frame
  // button picture. Tests show every frame group and up/down face is built from that one picture.
  for (int k = 1; k <= 9; ++k) {
    const QImage face = SolidPicture(kMainButtonSize.width(), kMainButtonSize.height(), colour);
    folder.WritePicture(Base(SkinPicture::MainButtonNormal, skin, k), ".jpg", face);
    folder.WritePicture(Base(SkinPicture::MainButtonActive, skin, k), ".jpg", face);
  }
  for (int k = 1; k <= 7; ++k) {
    folder.WritePicture(Base(SkinPicture::Panel, skin, k), ".jpg",
                        SolidPicture(kPanelSize.width(), kPanelSize.height(), colour));
  }
  folder.WritePicture(Base(SkinPicture::FrameButton, skin, 1), ".jpg",
                      SolidPicture(kFrameButtonSize.width(), kFrameButtonSize.height(), colour));
}

// An 8 x 8 symbol of one colour and alpha.
void WriteSymbol(const SkinProgramFolder& folder, int symbol, QColor colour, int alpha) {
  // The alpha goes into the TGA, and later tests check that it is blended, and in headers scaled,
  // by the tool. Symbols are always written under skin 1.
  colour.setAlpha(alpha);
  folder.WritePicture(Base(SkinPicture::Symbol, 1, symbol), ".tga", SolidPicture(8, 8, colour, QImage::Format_RGBA8888));
}

// The rows and columns where a colour shows in an image.
struct Extent {
  // All four bounds stay -1 until a pixel matches, so Found() only needs to test left.
  int left = -1, top = -1, right = -1, bottom = -1;
  bool Found() const { return left >= 0; }
};

// Scans every pixel after converting to RGB888, so alpha is dropped. A pixel counts when each
// channel is within tolerance, and the result is the inclusive bounding box of all matches.
// Example: matches at (16,8) and (23,15) give left 16, top 8, right 23, bottom 15.
Extent ExtentOf(const QImage& image, QColor colour, int tolerance) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  const auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
  Extent extent;
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) {
      const QColor pixel = rgb.pixelColor(x, y);
      if (!near(pixel.red(), colour.red()) || !near(pixel.green(), colour.green()) || !near(pixel.blue(), colour.blue()))
        continue;
      // The first match seeds the box, because min with the -1 start would keep left and top at
      // -1.
      if (!extent.Found()) extent = {x, y, x, y};
      extent = {std::min(extent.left, x), std::min(extent.top, y), std::max(extent.right, x), std::max(extent.bottom, y)};
    }
  }
  return extent;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Uses the real pictures: every getter in its range must answer for both skins, and the first
// panel, main button and frame button of each skin are kept for the comparison below.
TEST(LanguageSkinToolTest, StagedSkinsOneAndTwoLoadEveryPictureAndDiffer) {
  SkinProgramFolder folder(kStagedProgramFolder);
  QImage panels[2];
  QImage mainButtons[2];
  QImage frameButtons[2];
  for (const int skin : {1, 2}) {
    SCOPED_TRACE(skin);
    const auto tool = MakeTool(folder, skin, 0);
    for (int k = 1; k <= 9; ++k) {
      EXPECT_NE(tool->GetMainButtonBitmap(k, false), nullptr) << k;
      EXPECT_NE(tool->GetMainButtonBitmap(k, true), nullptr) << k;
    }
    for (int k = 1; k <= 7; ++k) EXPECT_NE(tool->GetPanelBitmap(k), nullptr) << k;
    for (int k = 0; k <= 12; ++k) EXPECT_NE(tool->GetSymbol(k), nullptr) << k;
    for (int group = 1; group <= 9; ++group) {
      // Group sizes come from the tool itself, so this loop visits exactly the buttons each group
      // has.
      for (int button = 1; button <= LanguageSkinTool::kFrameButtonGroupSizes[group - 1]; ++button) {
        EXPECT_NE(tool->GetFrameButtonImage(group, button, false), nullptr) << group << " " << button;
        EXPECT_NE(tool->GetFrameButtonImage(group, button, true), nullptr) << group << " " << button;
      }
    }
    for (int button = 1; button <= 2; ++button) {
      EXPECT_NE(tool->GetUpDownImage(button, false), nullptr);
      EXPECT_NE(tool->GetUpDownImage(button, true), nullptr);
    }
    ASSERT_NE(tool->GetPanelBitmap(1), nullptr);
    ASSERT_NE(tool->GetMainButtonBitmap(1, false), nullptr);
    ASSERT_NE(tool->GetFrameButtonImage(1, 1, false), nullptr);
    // Copied by value, since each tool and its images go away at the end of the loop pass.
    panels[skin - 1] = *tool->GetPanelBitmap(1);
    mainButtons[skin - 1] = *tool->GetMainButtonBitmap(1, false);
    frameButtons[skin - 1] = *tool->GetFrameButtonImage(1, 1, false);
  }
  // Same size but different pixels shows the second skin really loaded its own pictures.
  EXPECT_EQ(panels[0].size(), panels[1].size());
  EXPECT_NE(panels[0], panels[1]);
  EXPECT_NE(mainButtons[0], mainButtons[1]);
  EXPECT_NE(frameButtons[0], frameButtons[1]);
}

// Both files share one base name. The blue TGA face must be chosen over the red JPEG one, and one
// pixel inside the face decides which was loaded.
TEST(LanguageSkinToolTest, ATgaPictureWinsOverTheJpgOfTheSameName) {
  SkinProgramFolder folder;
  const std::string base = Base(SkinPicture::MainButtonNormal, 1, 1);
  folder.WritePicture(base, ".jpg", SolidPicture(80, 80, kRed));
  folder.WritePicture(base, ".tga", SolidPicture(80, 80, kBlue, QImage::Format_RGBA8888));
  const auto tool = MakeTool(folder, 1, 0);
  const QImage* button = tool->GetMainButtonBitmap(1, false);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->pixelColor(40, 20), kBlue);
}

// An empty "Elements" folder: every picture getter and header returns null, while the language
// texts still load, with language 1 giving "Analysator".
TEST(LanguageSkinToolTest, WithoutPicturesEveryPictureIsMissingAndTheTextsStillWork) {
  SkinProgramFolder folder;
  const auto tool = MakeTool(folder, 1, 1);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(tool->GetMainButtonBitmap(k, false), nullptr);
    EXPECT_EQ(tool->GetMainButtonBitmap(k, true), nullptr);
  }
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(tool->GetPanelBitmap(k), nullptr);
  for (int k = 0; k <= 12; ++k) EXPECT_EQ(tool->GetSymbol(k), nullptr);
  for (int group = 1; group <= 9; ++group) EXPECT_EQ(tool->GetFrameButtonImage(group, 1, false), nullptr);
  EXPECT_EQ(tool->GetUpDownImage(1, false), nullptr);
  EXPECT_EQ(tool->MakeButtonBitmap(1, QRect(0, 0, 200, 100)), nullptr);
  EXPECT_EQ(tool->GetMainButtonText(1), "Analysator");

  const auto log = folder.Log();
  // Each log line must match exactly, including the run of spaces: one attempt on the .bmp name of
  // the frame button picture, then the failure lines.
  EXPECT_TRUE(HasLine(log, "Versuch Open     " + folder.Folder() + "Elements/FrameBut101101.bmp"));
  EXPECT_TRUE(HasLine(log, "Fehler Open     "));
  EXPECT_TRUE(HasLine(log, "Open( AnsiString filename ) fehlgeschlagen"));
}

// Removing one normal main button face and one panel must null only those two entries; the active
// face of button 3 comes from its own file and stays.
TEST(LanguageSkinToolTest, AMissingPictureLeavesOnlyItsOwnEntryEmpty) {
  SkinProgramFolder folder;
  WriteSkinPictures(folder, 1, kGrey);
  std::filesystem::remove(folder.Folder() + Base(SkinPicture::MainButtonNormal, 1, 3) + ".jpg");
  std::filesystem::remove(folder.Folder() + Base(SkinPicture::Panel, 1, 5) + ".jpg");
  const auto tool = MakeTool(folder, 1, 0);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(tool->GetMainButtonBitmap(k, false) == nullptr, k == 3) << k;
    EXPECT_NE(tool->GetMainButtonBitmap(k, true), nullptr) << k;
  }
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(tool->GetPanelBitmap(k) == nullptr, k == 5) << k;
  // A line with the full path of the opened frame button JPEG must be in the log.
  EXPECT_TRUE(HasLine(folder.Log(), "Open     " + folder.Folder() + "Elements/FrameBut101101.jpg"));
}

// Cutting the file to 20 bytes keeps the name but breaks the picture. All nine groups and the
// up/down faces depend on it and come back null, while main buttons stay.
TEST(LanguageSkinToolTest, AFrameButtonPictureThatDoesNotOpenLeavesEveryGroupEmpty) {
  SkinProgramFolder folder;
  WriteSkinPictures(folder, 1, kGrey);
  const std::string name = folder.Folder() + Base(SkinPicture::FrameButton, 1, 1) + ".jpg";
  std::filesystem::resize_file(name, 20);  // cut short: no longer a picture
  const auto tool = MakeTool(folder, 1, 0);
  for (int group = 1; group <= 9; ++group) {
    for (int button = 1; button <= 6; ++button) EXPECT_EQ(tool->GetFrameButtonImage(group, button, true), nullptr);
  }
  EXPECT_EQ(tool->GetUpDownImage(1, false), nullptr);
  EXPECT_NE(tool->GetMainButtonBitmap(1, false), nullptr);
  EXPECT_TRUE(HasLine(folder.Log(), "Fehler Open     " + name));
}

// On the 80 x 80 face the caption lies in the bottom 20 rows. left + right near 80 puts its middle
// at x 40, and the active caption sits exactly 4 rows higher with the same left edge.
TEST(LanguageSkinToolTest, MainButtonCaptionsSitCentredAtTheBottomInTheSkinTextColour) {
  SkinProgramFolder folder;
  WriteSkinPictures(folder, 1, kGrey);
  folder.Settings().SetSkinTextColor(kRedBgr, 1);
  const auto tool = MakeTool(folder, 1, 0);
  const QImage* normal = tool->GetMainButtonBitmap(1, false);
  const QImage* active = tool->GetMainButtonBitmap(1, true);
  ASSERT_NE(normal, nullptr);
  ASSERT_NE(active, nullptr);

  const Extent normalText = ExtentOf(*normal, kRed, kTolerance);
  const Extent activeText = ExtentOf(*active, kRed, kTolerance);
  ASSERT_TRUE(normalText.Found());
  ASSERT_TRUE(activeText.Found());
  EXPECT_GE(normalText.top, 80 - 20);
  EXPECT_LT(normalText.bottom, 80);
  EXPECT_NEAR(normalText.left + normalText.right, 80, 3);  // centred
  EXPECT_EQ(normalText.top - activeText.top, 4);
  EXPECT_EQ(normalText.left, activeText.left);
}

// The caption is centred both ways on the 140 x 40 face, and the selected face keeps the caption's
// left edge.
TEST(LanguageSkinToolTest, FrameButtonCaptionsAreCentredAndTheSelectedFaceIsDarker) {
  SkinProgramFolder folder;
  WriteSkinPictures(folder, 1, kGrey);
  folder.Settings().SetSkinTextColor(kRedBgr, 1);
  const auto tool = MakeTool(folder, 1, 0);
  const QImage* normal = tool->GetFrameButtonImage(1, 1, false);
  const QImage* selected = tool->GetFrameButtonImage(1, 1, true);
  ASSERT_NE(normal, nullptr);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(normal->size(), kFrameButtonSize);

  const Extent text = ExtentOf(*normal, kRed, kTolerance);
  ASSERT_TRUE(text.Found());
  EXPECT_NEAR(text.left + text.right, kFrameButtonSize.width(), 3);
  EXPECT_NEAR(text.top + text.bottom, kFrameButtonSize.height(), 6);
  EXPECT_EQ(ExtentOf(*selected, kRed, kTolerance).left, text.left);

  const QColor plain = normal->pixelColor(2, 2);
  const QColor darker = selected->pixelColor(2, 2);
  EXPECT_NEAR(plain.red(), 128, 3);
  // 0.2 of 255 is 51, so the grey 128 drops to about 77 in each channel.
  EXPECT_NEAR(plain.red() - darker.red(), 51, 2);  // a brightness step of -0.2
  EXPECT_NEAR(plain.blue() - darker.blue(), 51, 2);
}

// Two tools built from one folder with languages 0 and 1 give different captions. Reloading the
// first with language 1 makes its main buttons equal the second tool's.
TEST(LanguageSkinToolTest, CaptionsFollowTheLanguageAndReloadSwitchesIt) {
  SkinProgramFolder folder;
  WriteSkinPictures(folder, 1, kGrey);
  folder.Settings().SetSkinTextColor(kRedBgr, 1);
  const auto german = MakeTool(folder, 1, 1);
  const auto english = MakeTool(folder, 1, 0);
  EXPECT_NE(*english->GetMainButtonBitmap(1, false), *german->GetMainButtonBitmap(1, false));
  EXPECT_NE(*english->GetFrameButtonImage(1, 1, false), *german->GetFrameButtonImage(1, 1, false));

  // Reload takes the language from the settings, so the setting must change before the call.
  folder.Settings().SetLanguageNumber(1);
  english->Reload();
  EXPECT_EQ(english->LanguageNumber(), 1);
  EXPECT_EQ(english->GetMainButtonText(1), "Analysator");
  EXPECT_EQ(*english->GetMainButtonBitmap(1, false), *german->GetMainButtonBitmap(1, false));
  EXPECT_EQ(*english->GetMainButtonBitmap(1, true), *german->GetMainButtonBitmap(1, true));
  // The frame buttons follow only when they are loaded again.
  EXPECT_NE(*english->GetFrameButtonImage(1, 1, false), *german->GetFrameButtonImage(1, 1, false));
  english->LoadFrameButtons();
  EXPECT_EQ(*english->GetFrameButtonImage(1, 1, false), *german->GetFrameButtonImage(1, 1, false));
  // Group 9 button 5 shows the reload reached the last group as well as the first.
  EXPECT_EQ(*english->GetFrameButtonImage(9, 5, true), *german->GetFrameButtonImage(9, 5, true));
}

// The tool for skin 2 is built first and serves as the reference. The skin 1 pictures and header
// are copied before the switch so they can be compared afterwards.
TEST(LanguageSkinToolTest, ReloadTakesTheNewSkinForMainButtonsAndPanelsButKeepsTheUpDownPictures) {
  SkinProgramFolder folder(kStagedProgramFolder);
  const auto second = MakeTool(folder, 2, 0);
  const auto tool = MakeTool(folder, 1, 0);
  const QImage upDownOfSkinOne = *tool->GetUpDownImage(1, false);
  const QImage frameButtonOfSkinOne = *tool->GetFrameButtonImage(2, 1, false);
  const QRect headerBounds(0, 0, 150, 90);
  // The header returned here is held across the Reload so it can be compared with the one made
  // after it.
  const auto headerOfSkinOne = tool->MakeButtonBitmap(2, headerBounds);

  folder.Settings().SetSkinNumber(2);
  tool->Reload();
  EXPECT_EQ(tool->SkinNumber(), 2);
  EXPECT_EQ(*tool->GetPanelBitmap(3), *second->GetPanelBitmap(3));
  const auto headerOfSkinTwo = tool->MakeButtonBitmap(2, headerBounds);
  EXPECT_EQ(*headerOfSkinTwo, *second->MakeButtonBitmap(2, headerBounds));
  EXPECT_NE(*headerOfSkinTwo, *headerOfSkinOne);
  EXPECT_EQ(*tool->GetMainButtonBitmap(4, true), *second->GetMainButtonBitmap(4, true));
  // After Reload the up/down faces still equal the skin 1 copy, and so do the frame buttons until
  // LoadFrameButtons runs.
  EXPECT_EQ(*tool->GetUpDownImage(1, false), upDownOfSkinOne);
  EXPECT_EQ(*tool->GetFrameButtonImage(2, 1, false), frameButtonOfSkinOne);
  tool->LoadFrameButtons();
  EXPECT_EQ(*tool->GetFrameButtonImage(2, 1, false), *second->GetFrameButtonImage(2, 1, false));
}

// Blue symbols 0 and 12 and red symbol 11 over grey faces. Main button 1 shows a blue 8-pixel-wide
// symbol at columns 16 to 23 from row 8; button 2 shows none.
TEST(LanguageSkinToolTest, SymbolsAreBlendedIntoMainButtonsAndUpDownButtonsAtTheirPlaces) {
  SkinProgramFolder folder;
  WriteSkinPictures(folder, 1, kGrey);
  WriteSymbol(folder, 0, kBlue, 255);
  WriteSymbol(folder, 12, kBlue, 255);
  WriteSymbol(folder, 11, kRed, 255);
  const auto tool = MakeTool(folder, 1, 0);

  const QImage* button = tool->GetMainButtonBitmap(1, false);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(ExtentOf(*button, kBlue, 10).left, 16);
  EXPECT_EQ(ExtentOf(*button, kBlue, 10).top, 8);
  EXPECT_EQ(ExtentOf(*button, kBlue, 10).right, 23);
  EXPECT_EQ(ExtentOf(*tool->GetMainButtonBitmap(2, false), kBlue, 10).Found(), false);

  struct Case {
    int button;
    bool pressed;
    QColor symbol;
    int left;
  };
  // Up/down button 1 carries blue from column 10 and button 2 red from column 4. Pressed and
  // released faces place the symbol alike; only the face at (100,30) darkens by 51 when pressed.
  for (const Case& c : {Case{1, false, kBlue, 10}, Case{1, true, kBlue, 10}, Case{2, false, kRed, 4}, Case{2, true, kRed, 4}}) {
    SCOPED_TRACE(testing::Message() << c.button << " " << c.pressed);
    const QImage* face = tool->GetUpDownImage(c.button, c.pressed);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->size(), kFrameButtonSize);
    const Extent symbol = ExtentOf(*face, c.symbol, 10);
    EXPECT_EQ(symbol.left, c.left);
    EXPECT_EQ(symbol.top, 0);
    // The symbol's 8 rows start at y -5 and so cover -5 to 2; only rows 0 to 2 fall inside the
    // face.
    EXPECT_EQ(symbol.bottom, 2);  // 8 rows from -5
    EXPECT_NEAR(face->pixelColor(100, 30).red(), c.pressed ? 128 - 51 : 128, 3);
  }
}

// Without symbol files, the up/down faces and the headers are still made; the pixels where a
// symbol would sit keep the grey face colour.
TEST(LanguageSkinToolTest, MissingSymbolsLeaveTheUpDownPicturesAndHeadersWithoutThem) {
  SkinProgramFolder folder;
  WriteSkinPictures(folder, 1, kGrey);
  const auto tool = MakeTool(folder, 1, 0);
  ASSERT_NE(tool->GetUpDownImage(2, true), nullptr);
  EXPECT_NEAR(tool->GetUpDownImage(1, false)->pixelColor(12, 1).green(), 128, 3);
  const auto header = tool->MakeButtonBitmap(3, QRect(0, 0, 120, 90));
  ASSERT_NE(header, nullptr);
  EXPECT_NEAR(header->pixelColor(18, 18).green(), 128, 3);
}

// The header takes only the rect's size, not its origin. It carries symbol 4 (blue, alpha 100), a
// caption and a line in the text colour.
TEST(LanguageSkinToolTest, MenuHeaderIsPanelSevenAtTheGivenSizeWithSymbolCaptionAndLine) {
  SkinProgramFolder folder;
  WriteSkinPictures(folder, 1, kGrey);
  WriteSymbol(folder, 4, kBlue, 100);
  folder.Settings().SetSkinTextColor(kRedBgr, 1);
  const auto tool = MakeTool(folder, 1, 0);

  const auto header = tool->MakeButtonBitmap(5, QRect(10, 20, 300, 120));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->size(), QSize(300, 120));
  // Another size in between changes nothing of this one.
  EXPECT_EQ(tool->MakeButtonBitmap(5, QRect(0, 0, 200, 80))->size(), QSize(200, 80));
  // Making a header of another size between two calls must leave a repeated 300 x 120 header
  // identical to the first.
  EXPECT_EQ(*tool->MakeButtonBitmap(5, QRect(0, 0, 300, 120)), *header);

  // The symbol's alpha is raised by half: 100 becomes 150.
  const QColor symbol = header->pixelColor(18, 18);
  // With alpha 150 over grey: blue is (255*150 + 128*105)/255, about 202, and red is 128*105/255,
  // about 52. Pixel (15,18) lies outside the symbol and stays grey.
  EXPECT_NEAR(symbol.blue(), (255 * 150 + 128 * 105) / 255, 3);
  EXPECT_NEAR(symbol.red(), 128 * 105 / 255, 3);
  EXPECT_NEAR(header->pixelColor(15, 18).blue(), 128, 3);

  // The line runs from x = 5 to the width less 5, without its end point.
  EXPECT_EQ(CountPixelsNear(*header, kRed, 10, QRect(5, 78, 290, 1)), 290);
  EXPECT_EQ(CountPixelsNear(*header, kRed, 60, QRect(0, 78, 5, 1)), 0);
  EXPECT_EQ(CountPixelsNear(*header, kRed, 60, QRect(295, 78, 5, 1)), 0);

  // The caption starts at x = 74 with its middle at y = 40.
  const Extent caption = ExtentOf(header->copy(0, 0, 300, 70), kRed, kTolerance);
  ASSERT_TRUE(caption.Found());
  EXPECT_GE(caption.left, 74);
  EXPECT_LE(caption.left, 76);
  EXPECT_NEAR(caption.top + caption.bottom, 80, 6);
}

// Calls just outside each range must return null or empty, and the last valid index must answer.
// All calls run before any check, and the joined names of those that answered must equal the
// expected list in array order.
TEST(LanguageSkinToolTest, GettersAnswerOnlyInsideTheirRanges) {
  SkinProgramFolder folder;
  WriteSkinPictures(folder, 1, kGrey);
  WriteSymbol(folder, 0, kBlue, 255);
  WriteSymbol(folder, 12, kBlue, 255);
  const auto tool = MakeTool(folder, 1, 0);

  struct Case {
    const char* call;
    bool found;
  };
  // Group 3 answers at button 3 but not 4, and group 5 at button 2 but not 3. This follows the
  // group sizes, while group 1 takes up to 6. A header of zero width returns null.
  const Case cases[] = {
      {"main 0", tool->GetMainButtonBitmap(0, false) != nullptr},
      {"main 10", tool->GetMainButtonBitmap(10, true) != nullptr},
      {"panel 0", tool->GetPanelBitmap(0) != nullptr},
      {"panel 8", tool->GetPanelBitmap(8) != nullptr},
      {"symbol -1", tool->GetSymbol(-1) != nullptr},
      {"symbol 13", tool->GetSymbol(13) != nullptr},
      {"group 0", tool->GetFrameButtonImage(0, 1, false) != nullptr},
      {"group 10", tool->GetFrameButtonImage(10, 1, false) != nullptr},
      {"group 1 button 0", tool->GetFrameButtonImage(1, 0, false) != nullptr},
      {"group 1 button 7", tool->GetFrameButtonImage(1, 7, false) != nullptr},
      {"group 3 button 4", tool->GetFrameButtonImage(3, 4, true) != nullptr},
      {"group 5 button 3", tool->GetFrameButtonImage(5, 3, false) != nullptr},
      {"up/down 0", tool->GetUpDownImage(0, false) != nullptr},
      {"up/down 3", tool->GetUpDownImage(3, true) != nullptr},
      {"header item 0", tool->MakeButtonBitmap(0, QRect(0, 0, 100, 100)) != nullptr},
      {"header item 10", tool->MakeButtonBitmap(10, QRect(0, 0, 100, 100)) != nullptr},
      {"header empty", tool->MakeButtonBitmap(1, QRect(10, 10, 0, 50)) != nullptr},
      {"main 1", tool->GetMainButtonBitmap(1, false) != nullptr},
      {"main 9 active", tool->GetMainButtonBitmap(9, true) != nullptr},
      {"panel 7", tool->GetPanelBitmap(7) != nullptr},
      {"symbol 0", tool->GetSymbol(0) != nullptr},
      {"symbol 12", tool->GetSymbol(12) != nullptr},
      {"group 1 button 6", tool->GetFrameButtonImage(1, 6, true) != nullptr},
      {"group 3 button 3", tool->GetFrameButtonImage(3, 3, false) != nullptr},
      {"group 5 button 2", tool->GetFrameButtonImage(5, 2, true) != nullptr},
      {"up/down 2 pressed", tool->GetUpDownImage(2, true) != nullptr},
      {"header item 9", tool->MakeButtonBitmap(9, QRect(0, 0, 100, 100)) != nullptr},
  };
  const std::string expectedFound = "main 1 main 9 active panel 7 symbol 0 symbol 12 group 1 button 6 "
                                    "group 3 button 3 group 5 button 2 up/down 2 pressed header item 9 ";
  std::string found;
  for (const Case& c : cases) {
    if (c.found) found += std::string(c.call) + " ";
  }
  EXPECT_EQ(found, expectedFound);
  EXPECT_EQ(tool->GetSymbol(1), nullptr);  // never written

  // Out-of-range main button and info text indexes give empty strings, while frequency control
  // index 10 still gives the fixed start/stop text.
  EXPECT_EQ(tool->GetMainButtonText(10), "");
  EXPECT_EQ(tool->GetInfoText(2), "");
  EXPECT_EQ(tool->GetFreqControlText(10), "Start            Stop");
  EXPECT_EQ(LanguageSkinTool::RoundToScaleStep(true, 12000), 15000);
}

// Ini is null only while the tool is constructed, then restored at once. The tool must fall back
// to skin 1 in English even though the settings say skin 2.
TEST(LanguageSkinToolTest, WithoutAnIniServiceTheToolTakesSkinOneInEnglish) {
  SkinProgramFolder folder;
  WriteSkinPictures(folder, 1, kGrey);
  folder.Settings().SetSkinNumber(2);
  IniService* const saved = Ini;
  Ini = nullptr;
  LanguageSkinTool tool;
  Ini = saved;
  EXPECT_EQ(tool.SkinNumber(), 1);
  EXPECT_EQ(tool.GetMainButtonText(1), "Analyzer");
  EXPECT_NE(tool.GetPanelBitmap(1), nullptr);
}

// ImageBytesAllocated must rise while the tool lives and return to its start value after the tool
// is freed, including the bytes of a header made and dropped at once.
TEST(LanguageSkinToolTest, FreeingTheToolGivesBackEveryImageByte) {
  SkinProgramFolder folder(kStagedProgramFolder);
  const int before = ImageBytesAllocated;
  {
    const auto tool = MakeTool(folder, 1, 0);
    EXPECT_GT(ImageBytesAllocated, before);  // the symbols stay as image buffers
    tool->MakeButtonBitmap(2, QRect(0, 0, 150, 90));
  }
  EXPECT_EQ(ImageBytesAllocated, before);
}

// Each case fills one row of two pixels with the alpha value and checks the second pixel's last
// byte. With depth 4 that byte is alpha and is scaled. 100 * 1.5 gives 150, 200 * 1.5 stops at
// 255, and 201 * 0.5 = 100.5 gives 100. Factor 0 gives 0, while factors 1 and -1 leave 77. Depth 3
// images are left alone.
TEST(LanguageSkinToolScaleAlphaTest, MultipliesOnlyTheAlphaOfRgbaImages) {
  struct Case {
    int depth;
    double factor;
    int alpha;
    int expected;
  };
  const Case cases[] = {
      {4, 1.5, 100, 150}, {4, 1.5, 200, 255}, {4, 0.5, 201, 100}, {4, 0.0, 90, 0},
      {4, 1.0, 77, 77},   {4, -1.0, 77, 77},  {3, 1.5, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " " << c.factor << " " << c.alpha);
    ZImage image(2, 1, c.depth, ZImageType::Bits8);
    // Height 1, so one stride covers the whole image.
    std::fill(image.data, image.data + image.stride, static_cast<uint8_t>(c.alpha));
    LanguageSkinTool::ScaleAlpha(&image, c.factor);
    EXPECT_EQ(image.data[c.depth - 1 + c.depth], c.expected);
    // Byte 0 is a colour channel and must keep the filled value.
    EXPECT_EQ(image.data[0], c.alpha);  // colours untouched
  }
  // A null pointer and an empty image are only passed in, so the call must return without touching
  // anything.
  LanguageSkinTool::ScaleAlpha(nullptr, 2.0);
  ZImage empty;
  LanguageSkinTool::ScaleAlpha(&empty, 2.0);
}

}  // namespace
