/*
 * Exercises the two splash windows and the error that their picture loading raises. TSplashIn is
 * built from a folder, shown and checked for its size, frameless centring, picture and the
 * Progress bar's place and range, then Step is driven past the bar's end. TSplashOut takes its
 * folder from the global AppDir, so AppDir is swapped in only around its construction. A temporary
 * folder with one missing picture and one unreadable picture checks that each constructor throws
 * SplashPictureError naming the full path.
 */
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "src/services/app_dir.h"
#include "src/shell/splash_picture.h"
#include "src/shell/splashinunit.h"
#include "src/shell/splashoutunit.h"
#include "tests/support/pump_until.h"
#include "tests/support/temp_folder.h"

namespace {

// The staged program folder with the generated pictures.
const std::string kProgramFolder = ORVEX_TEST_APP_DIR "/";

TEST(SplashInTest, ShowsTheStartPictureWithTheBarUnderIt) {
  TSplashIn splash(nullptr, kProgramFolder);
  splash.show();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return splash.isVisible(); }));

  EXPECT_EQ(splash.size(), QSize(700, 401));
  EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
  const QPoint screenCentre = splash.screen()->geometry().center();
  // Allows up to 2 pixels of rounding between the window centre and the screen centre.
  EXPECT_LE((splash.geometry().center() - screenCentre).manhattanLength(), 2);
  EXPECT_EQ(splash.Image1->geometry(), QRect(0, 0, 700, 401));
  const QImage expected(QString::fromStdString(kProgramFolder + "Images/Splash_3.jpg"));
  ASSERT_FALSE(expected.isNull());
  // Converting to the reference's format makes the comparison pixel by pixel rather than failing
  // on a format mismatch.
  EXPECT_EQ(splash.Image1->pixmap().toImage().convertToFormat(expected.format()), expected);

  // Spans x 200 to 500, centred in the 700-wide picture, and y 381 to 394, inside its 401 rows.
  EXPECT_EQ(splash.Progress->geometry(), QRect(200, 381, 300, 13));
  EXPECT_EQ(splash.Progress->minimum(), 0);
  EXPECT_EQ(splash.Progress->maximum(), 30);
  EXPECT_EQ(splash.Progress->value(), 0);
}

// After 31 steps the test expects the value to stop at the maximum of 30.
TEST(SplashInTest, ThirtyOneStepsLeaveTheBarFull) {
  TSplashIn splash(nullptr, kProgramFolder);
  for (int i = 0; i < 29; ++i) splash.Step();
  EXPECT_EQ(splash.Progress->value(), 29);
  splash.Step();
  splash.Step();
  EXPECT_EQ(splash.Progress->value(), 30);
}

TEST(SplashOutTest, ShowsTheEndPictureFromTheProgramFolder) {
  const std::string saved = AppDir;
  AppDir = kProgramFolder;
  TSplashOut splash;
  AppDir = saved;
  EXPECT_EQ(splash.size(), QSize(700, 494));
  EXPECT_TRUE(splash.isHidden());
  EXPECT_EQ(splash.Image1->pixmap().size(), QSize(700, 494));
}

TEST(SplashPictureTest, MissingOrUnreadablePictureRaisesAnErrorNamingTheFile) {
  testsupport::TempFolder folder;
  std::filesystem::create_directory(folder.File("Images"));
  folder.WriteFile("Images/SplashOut_2.jpg", "not a picture");

  const auto expectError = [](auto construct, const std::string& file) {
    try {
      construct();
      ADD_FAILURE() << "no error for " << file;
    } catch (const SplashPictureError& error) {
      EXPECT_EQ(error.File(), file);
      EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
    }
  };
  expectError([&] { TSplashIn splash(nullptr, folder.Path()); }, folder.File("Images/Splash_3.jpg"));
  expectError([&] { TSplashOut splash(nullptr, folder.Path()); }, folder.File("Images/SplashOut_2.jpg"));
}

}  // namespace
