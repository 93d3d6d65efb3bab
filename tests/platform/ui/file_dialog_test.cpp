// The open and save dialogs: the forms' filter text and the replaceable picker.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/ui/file_dialog.h"

namespace {

struct FilterCase {
  // Names each instantiated test.
  const char* name;
  // Filters in the forms' style, given as description|patterns pairs.
  const char* forms;
  const char* qt;
};

// gtest prints just the case name rather than the raw bytes of the struct.
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

class NameFilters : public testing::TestWithParam<FilterCase> {};

TEST_P(NameFilters, BecomeQtFilters) { EXPECT_EQ(platform::QtNameFilters(GetParam().forms), GetParam().qt); }

INSTANTIATE_TEST_SUITE_P(Forms, NameFilters,
                         testing::Values(FilterCase{"empty", "", ""},
                                         FilterCase{"one", "Fingerprint|*.fng", "Fingerprint (*.fng)"},
                                         FilterCase{"two_with_patterns", "Bilder|*.bmp;*.png|Alle|*.*",
                                                    "Bilder (*.bmp *.png);;Alle (*.*)"},
                                         FilterCase{"no_bar", "no bar", ""}),
                         [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

class FileDialogTest : public testing::Test {
 protected:
  // Restores the default picker so that later tests do not use this one.
  void TearDown() override { platform::SetFilePicker(nullptr); }
};

TEST_F(FileDialogTest, ThePickerSeesTheRequestAndItsAnswerBecomesTheFileName) {
  platform::FileRequest seen;
  // The picker records the request it gets and answers with a fixed path.
  platform::SetFilePicker([&](const platform::FileRequest& request, QWidget*) -> std::optional<std::string> {
    seen = request;
    return "/data/Finger/chosen";
  });
  platform::FileDialog dialog(platform::FileDialogKind::Save);
  dialog.Request.InitialDir = "/data/Finger";
  dialog.Request.FileName = "/data/Finger/Finger_1_2_2026__3_4_5.fng";
  dialog.Request.Filter = "Fingerprint|*.fng";
  // Execute returns true when the picker gives a path, and that path replaces the request's file
  // name.
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Request.FileName, "/data/Finger/chosen");
  EXPECT_EQ(seen.Kind, platform::FileDialogKind::Save);
  EXPECT_EQ(seen.InitialDir, "/data/Finger");
  EXPECT_EQ(seen.FileName, "/data/Finger/Finger_1_2_2026__3_4_5.fng");
  EXPECT_EQ(seen.Filter, "Fingerprint|*.fng");
}

TEST_F(FileDialogTest, ACancelLeavesTheRequestAsItWas) {
  // An empty optional is how the picker reports a cancel.
  platform::SetFilePicker([](const platform::FileRequest&, QWidget*) { return std::optional<std::string>(); });
  platform::FileDialog dialog(platform::FileDialogKind::Open);
  dialog.Request.FileName = "kept";
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Request.FileName, "kept");
}

}  // namespace
