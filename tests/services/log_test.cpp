/*
 * Checks the log service, which collects lines in the global LogList and, on a flushing call,
 * rewrites log.txt in the global AppDir from the whole list with CRLF endings. The file only
 * mirrors the list, so text added to it elsewhere is lost at the next flush. Without a list
 * nothing is logged; an unwritable file keeps the lines for a later flush and warns once. The
 * fatal-error helpers show an "Error" box through the message presenter and end the process with
 * kFatalExitCode.
 */
#include "src/services/log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/ui/message_box.h"
#include "src/services/app_dir.h"
#include "tests/support/temp_folder.h"

namespace {

// Points the globals at a fresh temporary folder and list for each test and restores AppDir
// afterwards, because these globals outlive the test.
class LogTest : public testing::Test {
 protected:
  void SetUp() override {
    savedAppDir_ = AppDir;
    AppDir = folder_.Path();
    LogList = new LogLines;
  }
  void TearDown() override {
    delete LogList;
    LogList = nullptr;
    AppDir = savedAppDir_;
  }

  testsupport::TempFolder folder_;
  std::string savedAppDir_;
};

TEST_F(LogTest, FlushedCallsRewriteTheWholeListWithCrLf) {
  WriteLog("Panels erzeugt...", true);
  // The pair's first part is padded to ten characters, so "xBase" gets five spaces before
  // "prüfen".
  WriteLogPair("xBase", "prüfen", true);
  EXPECT_EQ(folder_.ReadFile("log.txt"), "Panels erzeugt...\r\nxBase     prüfen\r\n");
}

TEST_F(LogTest, UnflushedLineWaitsForTheNextFlush) {
  WriteLog("one", false);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("log.txt")));
  WriteLog("two", true);
  EXPECT_EQ(folder_.ReadFile("log.txt"), "one\r\ntwo\r\n");
}

TEST_F(LogTest, ForeignLinesDisappearAtTheNextFlush) {
  WriteLog("first", true);
  // Appends a line outside the log service; the next flush writes only the list's two lines.
  folder_.WriteFile("log.txt", folder_.ReadFile("log.txt") + "ZImage::Load fehlgeschlagen\r\n");
  WriteLog("second", true);
  EXPECT_EQ(folder_.ReadFile("log.txt"), "first\r\nsecond\r\n");
}

TEST_F(LogTest, NothingHappensWithoutTheList) {
  delete LogList;
  LogList = nullptr;
  WriteLog("lost", true);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("log.txt")));
}

TEST_F(LogTest, UnwritableFileKeepsTheLineAndWarnsOnce) {
  // A folder in the file's place cannot be opened for writing, even by root.
  std::filesystem::create_directory(folder_.File("log.txt"));
  testing::internal::CaptureStderr();
  WriteLog("kept one", true);
  WriteLog("kept two", true);
  const std::string warnings = testing::internal::GetCapturedStderr();

  EXPECT_EQ(LogList->Lines(), (std::vector<std::string>{"kept one", "kept two"}));
  EXPECT_NE(warnings.find("log.txt"), std::string::npos);
  // Equal first and last positions mean the file name appears exactly once, so the second failing
  // flush stayed quiet.
  EXPECT_EQ(warnings.find("log.txt"), warnings.rfind("log.txt")) << warnings;

  std::filesystem::remove(folder_.File("log.txt"));
  // Once the file can be written again, the next flush writes all kept lines before the new one.
  WriteLog("written again", true);
  EXPECT_EQ(folder_.ReadFile("log.txt"), "kept one\r\nkept two\r\nwritten again\r\n");
}

// Runs in a death-test child; the presenter prints caption, text and buttons to stderr so the
// parent can match "Error", the text and buttons value 0.
TEST(ShowFatalError, ShowsTheTextCaptionedErrorAndExitsNonzero) {
  EXPECT_EXIT(
      {
        platform::SetMessagePresenter([](const std::string& text, const std::string& caption,
                                         platform::MessageButtons buttons) {
          std::fprintf(stderr, "[%s|%s|%d]", caption.c_str(), text.c_str(), static_cast<int>(buttons));
          return platform::MessageResult::Ok;
        });
        ShowFatalError("TUDiffFrame::UpdateSkin");
      },
      testing::ExitedWithCode(kFatalExitCode), "\\[Error\\|TUDiffFrame::UpdateSkin\\|0\\]");
}

// GuardFatal runs the function and, when it throws, shows the fatal box with the given name as
// text.
TEST(ShowFatalError, GuardTurnsAnExceptionIntoTheFatalBox) {
  EXPECT_EXIT(
      {
        platform::SetMessagePresenter([](const std::string& text, const std::string& caption,
                                         platform::MessageButtons) {
          std::fprintf(stderr, "[%s|%s]", caption.c_str(), text.c_str());
          return platform::MessageResult::Ok;
        });
        GuardFatal("RangeDefList::AddItem", []() -> int { throw std::bad_alloc(); });
      },
      testing::ExitedWithCode(kFatalExitCode), "\\[Error\\|RangeDefList::AddItem\\]");
}

}  // namespace
