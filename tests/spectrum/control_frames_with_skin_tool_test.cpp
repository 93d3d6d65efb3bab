/*
 * Runs the three control frames against the real language skin tool, loaded from a staged program
 * folder with language 1 selected. Frames made before the tool pick up its German texts and
 * up/down pictures on Update, and keep them after the tool is gone.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <memory>
#include <string>

#include "src/skin/language_skin_tool.h"
#include "src/spectrum/control_frame_look.h"
#include "src/spectrum/freqcontrolframeunit.h"
#include "src/spectrum/updownframeunit.h"
#include "src/spectrum/volumeframeunit.h"
#include "tests/skin/skin_program_folder.h"

namespace {

const std::string kStagedProgramFolder = ORVEX_TEST_APP_DIR "/";

// Both sides are converted to RGB32 so the image comparison is not failed by a format difference
// alone.
QImage Shown(const spectrum::FramePicture& picture) {
  return picture.pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

// The frames are made before the skin tool, as at the program's start, and
// outlive it, as at its end.
TEST(ControlFramesWithSkinTool, TakeTextsAndPicturesFromLangWhileItExists) {
  testsupport::SkinProgramFolder folder(kStagedProgramFolder);
  folder.Settings().SetLanguageNumber(1);
  TFreqControlFrame frequency;
  TUpDownFrame upDown;
  TVolumeFrame volume;
  // With no tool yet, the frames have set no texts or pictures.
  EXPECT_TRUE(frequency.Label1->text().isEmpty());
  EXPECT_TRUE(upDown.Image2->pixmap().isNull());

  auto tool = std::make_unique<LanguageSkinTool>();
  // The frames read the skin through this global, so setting it is what makes the next Update take
  // texts from the tool.
  Lang = tool.get();
  frequency.Update();
  upDown.Update();
  volume.Update();
  EXPECT_EQ(frequency.Label1->text(), "Center");
  EXPECT_EQ(frequency.Panel4->text(), "Hoch");
  EXPECT_EQ(upDown.Label2->text(), "Suchlauf");
  EXPECT_EQ(volume.Label2->text(), "Lautstärke");
  ASSERT_NE(tool->GetUpDownImage(1, false), nullptr);
  EXPECT_EQ(Shown(*upDown.Image2), tool->GetUpDownImage(1, false)->convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(Shown(*upDown.Image3), tool->GetUpDownImage(2, false)->convertToFormat(QImage::Format_RGB32));

  // The global is cleared before the tool is destroyed, so no Update can reach a freed tool.
  Lang = nullptr;
  tool.reset();
  // Mode 2 would normally retitle the label. Without a tool, Update leaves the earlier texts and
  // pictures in place.
  frequency.Mode = 2;
  frequency.Update();
  upDown.Update();
  EXPECT_EQ(frequency.Label1->text(), "Center");
  EXPECT_EQ(upDown.Label2->text(), "Suchlauf");
  EXPECT_FALSE(upDown.Image2->pixmap().isNull());
}

}  // namespace
