/*
 * Drives the frequency frame's edit boxes with real key events. It checks that typed values take
 * effect only on Enter, are limited to the allowed window, are shown back formatted and give
 * exactly one change report. It also checks that Enter in a hidden edit does nothing, and that a
 * comma locale is used both for showing and for reading values.
 */
#include <QLineEdit>
#include <QtTest/QTest>

#include <cctype>
#include <ostream>
#include <string>

#include "src/spectrum/control_frame_look.h"
#include "tests/spectrum/freq_control_frame_fixture.h"

namespace spectrumtest {
namespace {

// Replaces the edit's text by typing, as a user does.
void Type(QLineEdit& edit, const QString& text) {
  edit.setFocus();
  // Selecting everything and pressing Backspace first makes the typed text replace the old value
  // instead of being appended to it.
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClicks(&edit, text);
}

// Enter is what commits an edit. Typing alone must report nothing.
void PressEnter(QLineEdit& edit) { QTest::keyClick(&edit, Qt::Key_Return); }

struct EditCase {
  const char* what;
  int modeButton;  // 1 Center, 2 Span, 3 Range
  const char* first;   // typed into Edit1 (modes 1, 2) or Edit2 (mode 3)
  const char* second;  // typed into Edit3 (mode 3)
  bool enterInStop;    // mode 3: Enter in Edit3, else in Edit2
  double center, span, start, stop;
  const char* shownFirst;
  const char* shownSecond;
};

// Lets gtest print a failing case by its description instead of as raw bytes.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.what; }

class FreqControlEditTest : public FreqControlFrameTest, public testing::WithParamInterface<EditCase> {};

// Worked example for mode 3: start 100 and stop 50 with Enter in the stop edit raise stop to 101,
// giving centre 100.5 and span 1. The same text entered in the start edit lowers start to 49
// instead. In mode 2, span 2000 around centre 500 moves the centre to 1000 so start stays at 0.
TEST_P(FreqControlEditTest, EnterTakesTheLimitedValueAndReportsOnce) {
  const EditCase& c = GetParam();
  // Slot 0 is empty so modeButton 1..3 indexes the Center, Span and Range buttons directly.
  QWidget* buttons[] = {nullptr, frame_->Panel1, frame_->Panel2, frame_->Panel3};
  Click(*buttons[c.modeButton]);
  // The mode button's own report is discarded, so only the Enter is counted.
  reports_.clear();
  if (c.modeButton == 3) {
    Type(*frame_->Edit2, c.first);
    Type(*frame_->Edit3, c.second);
    EXPECT_EQ(Changes(), 0);
    PressEnter(c.enterInStop ? *frame_->Edit3 : *frame_->Edit2);
    EXPECT_EQ(frame_->Edit2->text().toStdString(), c.shownFirst);
    EXPECT_EQ(frame_->Edit3->text().toStdString(), c.shownSecond);
  } else {
    Type(*frame_->Edit1, c.first);
    EXPECT_EQ(Changes(), 0);
    PressEnter(*frame_->Edit1);
    EXPECT_EQ(frame_->Edit1->text().toStdString(), c.shownFirst);
  }
  // Even when both range edges get limited, one Enter gives exactly one report.
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(frame_->Mode, c.modeButton);
  EXPECT_DOUBLE_EQ(frame_->Center, c.center);
  EXPECT_DOUBLE_EQ(frame_->Span, c.span);
  EXPECT_DOUBLE_EQ(frame_->Start, c.start);
  EXPECT_DOUBLE_EQ(frame_->Stop, c.stop);
}

// The window before each case: centre 500, span 1000.
INSTANTIATE_TEST_SUITE_P(
    Edits, FreqControlEditTest,
    testing::Values(
        EditCase{"centre", 1, "1234.5", "", false, 1234.5, 1000, 734.5, 1734.5, "1234.500", ""},
        EditCase{"centre with trailing unit", 1, "750MHz", "", false, 750, 1000, 250, 1250, "750.000", ""},
        EditCase{"negative centre", 1, "-5", "", false, 500, 1000, 0, 1000, "500.000", ""},
        EditCase{"centre beyond the range", 1, "20000", "", false, 14500, 1000, 14000, 15000, "14500.000", ""},
        EditCase{"centre not a number", 1, "abc", "", false, 500, 1000, 0, 1000, "500.000", ""},
        EditCase{"span of 0 is taken", 2, "0", "", false, 500, 0, 500, 500, "0.000", ""},
        EditCase{"negative span", 2, "-3", "", false, 500, 0, 500, 500, "0.000", ""},
        EditCase{"span wider than the centre allows", 2, "2000", "", false, 1000, 2000, 0, 2000, "2000.000", ""},
        EditCase{"span beyond the range", 2, "20000", "", false, 7500, 15000, 0, 15000, "15000.000", ""},
        EditCase{"range", 3, "200", "300", true, 250, 100, 200, 300, "200.000", "300.000"},
        EditCase{"stop below start typed in stop", 3, "100", "50", true, 100.5, 1, 100, 101, "100.000", "101.000"},
        EditCase{"start above stop typed in start", 3, "100", "50", false, 49.5, 1, 49, 50, "49.000", "50.000"},
        EditCase{"negative start", 3, "-50", "400", false, 200, 400, 0, 400, "0.000", "400.000"},
        EditCase{"stop beyond the range", 3, "100", "20000", true, 7550, 14900, 100, 15000, "100.000",
                 "15000.000"},
        EditCase{"both edges beyond the range", 3, "16000", "17000", true, 14999.5, 1, 14999, 15000,
                 "14999.000", "15000.000"}),
    [](const testing::TestParamInfo<EditCase>& info) {
      // Parameterised test names may only contain letters, digits and underscores, so every other
      // character becomes '_'. For example, "centre with trailing unit" becomes
      // "centre_with_trailing_unit". The cast avoids passing a negative char to isalnum.
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// Neither Tab nor a non-Enter key commits the typed 800. 13, the carriage-return code Enter
// produces, is ignored in whichever edit the current mode hides.
TEST_F(FreqControlFrameTest, OnlyEnterInTheShownEditActs) {
  Type(*frame_->Edit1, "800");
  QTest::keyClick(frame_->Edit1, Qt::Key_Tab);
  frame_->OnEditKeyDown(frame_->Edit1, 'A');
  frame_->OnEditKeyDown(frame_->Edit2, 13);  // centre mode: the range edits do nothing
  EXPECT_EQ(Changes(), 0);
  EXPECT_DOUBLE_EQ(frame_->Center, 500.0);
  Click(*frame_->Panel3);
  reports_.clear();
  frame_->OnEditKeyDown(frame_->Edit1, 13);  // range mode: the centre edit does nothing
  EXPECT_EQ(Changes(), 0);
}

// In the comma locale values are shown with a comma. Input is read with either separator, and
// re-shown with a comma.
TEST_F(FreqControlFrameTest, CommaLocaleShowsAndReadsItsSeparator) {
  testsupport::ScopedLocale comma(testsupport::Separator::Comma);
  frame_->SetCenter(2500.25);
  EXPECT_EQ(frame_->Edit1->text(), "2500,250");
  Type(*frame_->Edit1, "1234,5");
  PressEnter(*frame_->Edit1);
  EXPECT_DOUBLE_EQ(frame_->Center, 1234.5);
  Type(*frame_->Edit1, "1500.75");
  PressEnter(*frame_->Edit1);
  EXPECT_DOUBLE_EQ(frame_->Center, 1500.75);
  EXPECT_EQ(frame_->Edit1->text(), "1500,750");
}

}  // namespace
}  // namespace spectrumtest
