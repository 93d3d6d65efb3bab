/*
 * Covers the frequency frame's behaviour through its public members and button clicks: default
 * window, layout per mode, language captions, and behaviour with and without a skin tool. It also
 * covers how many change reports each action gives, span stepping on a 1-2-5 series, moving by
 * half a span, jumping to a peak, and keeping every reported window within 0..MaxFrequency. Each
 * case resets the window itself, because the fixture's frame keeps its state across loop
 * iterations.
 */
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/ui/bgr_color.h"
#include "src/spectrum/control_frame_look.h"
#include "src/spectrum/frequency_text.h"
#include "tests/spectrum/freq_control_frame_fixture.h"

namespace spectrumtest {
namespace {

// Centre 500 with span 1000 puts the window exactly at 0..1000.
TEST_F(FreqControlFrameTest, StartsInCentreModeOnTheDefaultWindow) {
  EXPECT_EQ(frame_->size(), QSize(401, 101));
  EXPECT_EQ(frame_->Mode, 1);
  EXPECT_DOUBLE_EQ(frame_->Center, 500.0);
  EXPECT_DOUBLE_EQ(frame_->Span, 1000.0);
  EXPECT_DOUBLE_EQ(frame_->Start, 0.0);
  EXPECT_DOUBLE_EQ(frame_->Stop, 1000.0);
  EXPECT_DOUBLE_EQ(frame_->MaxFrequency, 15000.0);
  EXPECT_DOUBLE_EQ(frame_->MaxSpan, 15000.0);
  EXPECT_EQ(frame_->LastButton, 0);
  EXPECT_EQ(frame_->Edit1->text(), "500.000");
  EXPECT_EQ(frame_->Label1->text(), "Center");
}

// Geometries are relative to the frame. The background picture is inset 4 pixels on every side.
TEST_F(FreqControlFrameTest, ComponentsSitAtTheirPlaces) {
  const struct {
    QWidget* component;
    QRect place;
  } cases[] = {
      {frame_->Image1, QRect(4, 4, 393, 93)},    {frame_->Panel1, QRect(16, 16, 65, 21)},
      {frame_->Panel2, QRect(16, 40, 65, 21)},   {frame_->Panel3, QRect(16, 64, 65, 21)},
      {frame_->Panel4, QRect(312, 16, 73, 29)},  {frame_->Panel5, QRect(312, 56, 73, 29)},
      {frame_->Label1, QRect(100, 16, 193, 29)}, {frame_->Edit1, QRect(100, 56, 193, 29)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.component->geometry(), c.place) << c.component->objectName().toStdString();
}

// Case order matters. Mode 0 sets no texts, so the label keeps the text left by the preceding mode
// 3 case.
TEST_F(FreqControlFrameTest, EachModeShowsItsEditsAndLabel) {
  const struct {
    std::int32_t mode;
    bool edit1, edit2, edit3, buttons;
    const char* label;
  } cases[] = {
      {1, true, false, false, true, "Center"},
      {2, true, false, false, true, "Span"},
      {3, false, true, true, true, "Start            Stop"},
      {0, false, false, false, false, "Start            Stop"},  // mode 0 sets no texts
  };
  for (const auto& c : cases) {
    frame_->Mode = c.mode;
    frame_->Update();
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(frame_->Edit1->isVisibleTo(frame_.get()), c.edit1);
    EXPECT_EQ(frame_->Edit2->isVisibleTo(frame_.get()), c.edit2);
    EXPECT_EQ(frame_->Edit3->isVisibleTo(frame_.get()), c.edit3);
    for (QWidget* control : {static_cast<QWidget*>(frame_->Panel1), static_cast<QWidget*>(frame_->Panel5),
                             static_cast<QWidget*>(frame_->Label1)}) {
      EXPECT_EQ(control->isVisibleTo(frame_.get()), c.buttons);
    }
    EXPECT_EQ(frame_->Label1->text().toStdString(), c.label);
  }
  // In range mode, the 193-wide edit row is split into two 93-wide edits with a 7 pixel gap
  // (100+93 is 193, and the second edit starts at 200).
  frame_->Mode = 3;
  frame_->Update();
  EXPECT_EQ(frame_->Edit2->geometry(), QRect(100, 56, 93, 29));
  EXPECT_EQ(frame_->Edit3->geometry(), QRect(200, 56, 93, 29));
}

TEST_F(FreqControlFrameTest, ButtonCaptionsFollowTheLanguage) {
  // The inner scope overrides the fixture's skin until the end of this test. Panel1 reads "Center"
  // in both languages.
  ScopedFrameSkin german(1);
  frame_->Update();
  EXPECT_EQ(frame_->Panel1->text(), "Center");
  EXPECT_EQ(frame_->Panel3->text(), "Bereich");
  EXPECT_EQ(frame_->Panel4->text(), "Hoch");
  EXPECT_EQ(frame_->Panel5->text(), "Runter");
}

TEST_F(FreqControlFrameTest, WithoutSkinObjectTextsStayButValuesAndLayoutFollow) {
  // With the skin pointer null, clicks still change mode, values and layout, and still report: two
  // clicks give two reports. Only texts are left alone.
  skin_.Freed();
  frame_->Label1->setText("unchanged");
  Click(*frame_->Panel2);
  EXPECT_EQ(frame_->Mode, 2);
  EXPECT_EQ(frame_->Label1->text(), "unchanged");
  EXPECT_EQ(frame_->Edit1->text(), "1000.000");
  Click(*frame_->Panel3);
  EXPECT_TRUE(frame_->Edit2->isVisibleTo(frame_.get()));
  EXPECT_EQ(Changes(), 2);
}

// A frame made while no tool exists starts with an empty label, and fills its texts on the first
// Update after the tool is made.
TEST_F(FreqControlFrameTest, TextsComeOnceTheSkinToolIsMade) {
  skin_.Freed();
  TFreqControlFrame early;
  EXPECT_TRUE(early.Label1->text().isEmpty());
  skin_.Made();
  early.Mode = 3;
  early.Update();
  EXPECT_EQ(early.Label1->text(), "Start            Stop");
  EXPECT_EQ(early.Panel4->text(), "Up");
}

TEST_F(FreqControlFrameTest, PendingMessagesRunBeforeTheReport) {
  bool queuedRan = false;
  bool ranBeforeReport = false;
  frame_->OnChange = [&] { ranBeforeReport = queuedRan; };
  // This work is queued on the event loop, so the flag only shows true in OnChange if Update
  // processes pending events before reporting.
  QMetaObject::invokeMethod(&host_.Widget(), [&] { queuedRan = true; }, Qt::QueuedConnection);
  frame_->Update();
  EXPECT_TRUE(ranBeforeReport);
}

// An action that also switches mode gives one extra report. SetRange, Enable and Disable report
// nothing.
TEST_F(FreqControlFrameTest, ChangeReportsPerAction) {
  const struct {
    const char* action;
    std::int32_t modeBefore;
    std::function<void(TFreqControlFrame&)> act;
    int reports;
  } cases[] = {
      {"SetCenter, mode kept", 1, [](auto& f) { f.SetCenter(800); }, 1},
      {"SetCenter, mode changes", 2, [](auto& f) { f.SetCenter(800); }, 2},
      {"SetSpan, mode kept", 2, [](auto& f) { f.SetSpan(20); }, 1},
      {"SetSpan, mode changes", 1, [](auto& f) { f.SetSpan(20); }, 2},
      {"SpanStepUp, mode kept", 2, [](auto& f) { f.SpanStepUp(); }, 1},
      {"SpanStepDown, mode changes", 3, [](auto& f) { f.SpanStepDown(); }, 2},
      {"Center pressed in centre mode", 1, [](auto& f) { Click(*f.Panel1); }, 1},
      {"Span pressed", 1, [](auto& f) { Click(*f.Panel2); }, 1},
      {"Range pressed", 1, [](auto& f) { Click(*f.Panel3); }, 1},
      {"Up pressed", 1, [](auto& f) { Click(*f.Panel4); }, 1},
      {"Down pressed", 1, [](auto& f) { Click(*f.Panel5); }, 1},
      {"Update from outside", 1, [](auto& f) { f.Update(); }, 1},
      {"SetRange", 1, [](auto& f) { f.SetRange(true); }, 0},
      {"Enable and Disable", 1, [](auto& f) { f.Enable(), f.Disable(); }, 0},
  };
  for (const auto& c : cases) {
    // Every case starts from an unlimited range, span 1000 and centre 5000. The mode is then
    // forced directly, without Update, so the action sees the wanted starting mode.
    frame_->SetRange(false);
    frame_->SetSpan(1000);
    frame_->SetCenter(5000);
    frame_->Mode = c.modeBefore;
    reports_.clear();
    c.act(*frame_);
    EXPECT_EQ(Changes(), c.reports) << c.action;
  }
}

TEST_F(FreqControlFrameTest, NoCallbackInstalledIsNotCalled) {
  // With no callback installed, actions still take effect. Up moves centre 700 by half of span
  // 1000, to 1200.
  frame_->OnChange = nullptr;
  frame_->SetCenter(700);
  Click(*frame_->Panel4);
  EXPECT_DOUBLE_EQ(frame_->Center, 1200.0);
}

// Steps follow the 1-2-5 series: 7 goes up to 10 and down to 5, and 10 goes down to 5. The top is
// capped at 15000, or at 5000 when limited, so 10000 and 12000 both step up to 15000. A step that
// changes nothing, such as 15000 up or 1 down, reports nothing. Every step switches to span mode.
TEST_F(FreqControlFrameTest, SpanStepsFollowTheOneTwoFiveSeries) {
  const struct {
    double span;
    bool limited;
    bool up;
    double expected;
    int reports;
  } cases[] = {
      {10000, false, true, 15000, 1}, {15000, false, true, 15000, 0}, {12000, false, true, 15000, 1},
      {2000, true, true, 5000, 1},    {5000, true, true, 5000, 0},    {7, false, true, 10, 1},
      {7, false, false, 5, 1},        {1, false, false, 1, 0},        {1.5, false, false, 1, 1},
      {15000, false, false, 10000, 1}, {10, false, false, 5, 1},
  };
  for (const auto& c : cases) {
    frame_->SetRange(c.limited);
    frame_->SetSpan(c.span);
    reports_.clear();
    c.up ? frame_->SpanStepUp() : frame_->SpanStepDown();
    SCOPED_TRACE(testing::Message() << c.span << (c.up ? " up" : " down"));
    EXPECT_DOUBLE_EQ(frame_->Span, c.expected);
    EXPECT_EQ(Changes(), c.reports);
    EXPECT_EQ(frame_->Mode, 2);
  }
}

// Moves are clipped so the window stays in range. Centre 14000 moving up stops at 14500 (stop
// 15000), and 800 moving down stops at 500 (start 0). The frame switches to range mode and records
// LastButton as 1 for up and 2 for down.
TEST_F(FreqControlFrameTest, UpAndDownMoveHalfASpanWithinTheRange) {
  const struct {
    double center;
    bool up;
    double expectedCenter;
  } cases[] = {
      {14000, true, 14500},  // stop at 15000, not 15500
      {800, false, 500},     // start at 0, not -200
      {5000, true, 5500},
      {5000, false, 4500},
  };
  for (const auto& c : cases) {
    frame_->SetSpan(1000);
    frame_->SetCenter(c.center);
    reports_.clear();
    const bool up = c.up;
    Click(up ? *frame_->Panel4 : *frame_->Panel5);
    SCOPED_TRACE(c.center);
    EXPECT_DOUBLE_EQ(frame_->Center, c.expectedCenter);
    EXPECT_DOUBLE_EQ(frame_->Start, c.expectedCenter - 500);
    EXPECT_DOUBLE_EQ(frame_->Stop, c.expectedCenter + 500);
    EXPECT_EQ(frame_->Mode, 3);
    EXPECT_EQ(frame_->LastButton, up ? 1 : 2);
    // For whole numbers in the dot locale, the integer followed by ".000" equals the formatted
    // start.
    EXPECT_EQ(frame_->Edit2->text().toStdString(), std::to_string(static_cast<int>(c.expectedCenter - 500)) + ".000");
    EXPECT_EQ(Changes(), 1);
  }
}

// The start window is set before the limit is applied, so SetCenter(500) is not itself clipped.
// Examples: span 0.2 becomes 1, span 2000 pushes the centre to 1000, and a limited span of 8000
// becomes 5000 around 2500.
TEST_F(FreqControlFrameTest, ReportedWindowsNeverLeaveTheRange) {
  const struct {
    const char* action;
    bool limited;
    std::function<void(TFreqControlFrame&)> act;
    double center, span;
  } cases[] = {
      {"centre near the top", false, [](auto& f) { f.SetCenter(14900); }, 14500, 1000},
      {"centre beyond the top", false, [](auto& f) { f.SetCenter(20000); }, 14500, 1000},
      {"negative centre", false, [](auto& f) { f.SetCenter(-200); }, 500, 1000},
      {"centre below half the span", false, [](auto& f) { f.SetCenter(100); }, 500, 1000},
      {"span wider than the centre allows", false, [](auto& f) { f.SetSpan(2000); }, 1000, 2000},
      {"span below 1", false, [](auto& f) { f.SetSpan(0.2); }, 500, 1},
      {"span beyond the range", false, [](auto& f) { f.SetSpan(99999); }, 7500, 15000},
      {"centre near the limited top", true, [](auto& f) { f.SetCenter(4900); }, 4500, 1000},
      {"span beyond the limited range", true, [](auto& f) { f.SetSpan(8000); }, 2500, 5000},
  };
  for (const auto& c : cases) {
    frame_->SetRange(false);
    frame_->SetSpan(1000);
    frame_->SetCenter(500);
    frame_->SetRange(c.limited);
    reports_.clear();
    c.act(*frame_);
    SCOPED_TRACE(c.action);
    EXPECT_DOUBLE_EQ(frame_->Center, c.center);
    EXPECT_DOUBLE_EQ(frame_->Span, c.span);
    ASSERT_FALSE(reports_.empty());
    for (const Report& report : reports_) {
      EXPECT_GE(report.Start, 0.0);
      EXPECT_LE(report.Stop, frame_->MaxFrequency);
    }
  }
}

// The centre stays on the peak and the span shrinks to twice the distance to the nearer edge. Peak
// 435.55 gives span 871.1, and 14900 gives 200. A peak within half the minimum span of an edge is
// pushed inward, so 0.2 gives centre 0.5 with span 1.
TEST_F(FreqControlFrameTest, PeakJumpKeepsTheCentreAndNarrowsTheSpanUntilTheWindowFits) {
  const struct {
    const char* action;
    bool limited;
    double peak, center, span;
    bool moved;
  } cases[] = {
      {"peak inside the range", false, 700, 700, 1000, true},
      {"peak at the centre", false, 500, 500, 1000, false},
      {"peak near 0", false, 435.55, 435.55, 871.1, true},
      {"peak near the top", false, 14900, 14900, 200, true},
      {"peak near the limited top", true, 4900, 4900, 200, true},
      {"peak closer to 0 than half the smallest span", false, 0.2, 0.5, 1, true},
      {"negative peak", false, -200, 0.5, 1, true},
      {"peak beyond the top", false, 20000, 14999.5, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    frame_->SetRange(c.limited);
    frame_->SetSpan(1000);
    frame_->SetCenter(500);
    // Starting in span mode shows that the jump switches back to centre mode.
    Click(*frame_->Panel2);  // span mode: the jump returns to centre mode
    reports_.clear();
    // CenterAt's result tells whether the centre moved. A peak already at the centre returns false
    // yet still reports.
    EXPECT_EQ(frame_->CenterAt(c.peak), c.moved);
    EXPECT_DOUBLE_EQ(frame_->Center, c.center);
    // The narrowed span is computed in floating point, for example 2*435.55, so it is compared
    // with a tolerance.
    EXPECT_NEAR(frame_->Span, c.span, 1e-9);
    EXPECT_DOUBLE_EQ(frame_->Start, std::max(c.center - c.span / 2, 0.0));
    EXPECT_EQ(frame_->Mode, 1);
    EXPECT_EQ(frame_->Edit1->text().toStdString(), spectrum::FormatMHz(c.center));
    ASSERT_FALSE(reports_.empty());
    for (const Report& report : reports_) {
      EXPECT_GE(report.Start, 0.0);
      EXPECT_LE(report.Stop, frame_->MaxFrequency);
    }
  }
}

// SetRange(true) leaves centre 9000 in place. The next reporting action clips it into the narrower
// range, giving 4000..5000.
TEST_F(FreqControlFrameTest, NarrowerRangeLeavesValuesUntilTheNextReport) {
  frame_->SetSpan(1000);
  frame_->SetCenter(9000);
  frame_->SetRange(true);
  EXPECT_DOUBLE_EQ(frame_->Center, 9000.0);
  reports_.clear();
  Click(*frame_->Panel1);
  ASSERT_EQ(Changes(), 1);
  EXPECT_DOUBLE_EQ(reports_[0].Stop, 5000.0);
  EXPECT_DOUBLE_EQ(reports_[0].Start, 4000.0);
}

TEST_F(FreqControlFrameTest, ButtonIsDarkWhilePressed) {
  std::int32_t duringPress = -1;
  // The colour is captured inside the report because the report fires during the press, while the
  // button is still dark.
  frame_->OnChange = [&] { duringPress = BackgroundColor(*frame_->Panel2); };
  MousePress(*frame_->Panel2, Qt::RightButton);  // the mouse button is not examined
  EXPECT_EQ(duringPress, spectrum::kButtonPressedColor);
  EXPECT_EQ(frame_->Mode, 2);
  MouseRelease(*frame_->Panel2, Qt::RightButton);
  EXPECT_EQ(BackgroundColor(*frame_->Panel2), spectrum::kButtonColor);
  EXPECT_EQ(platform::BgrFromQColor(frame_->Panel2->palette().color(QPalette::WindowText)),
            spectrum::kButtonTextColor);
}

// Giving the frame back and lending it to another view keeps its window and edit text.
TEST_F(FreqControlFrameTest, KeepsItsWindowWhenGivenBackAndLentAgain) {
  frame_->SetSpan(20);
  frame_->SetCenter(433.5);
  HostView::GiveBack(*frame_);
  EXPECT_FALSE(frame_->isVisible());
  EXPECT_EQ(frame_->parentWidget(), nullptr);
  HostView other;
  other.Borrow(*frame_, QPoint(8, 8));
  EXPECT_TRUE(frame_->isVisible());
  EXPECT_EQ(frame_->pos(), QPoint(8, 8));
  EXPECT_DOUBLE_EQ(frame_->Center, 433.5);
  EXPECT_DOUBLE_EQ(frame_->Span, 20.0);
  EXPECT_EQ(frame_->Edit1->text(), "433.500");
  HostView::GiveBack(*frame_);
}

// A frame made on its own has no parent, is hidden, and has no change callback.
TEST(FreqControlFrameMade, HasNoParentAndShowsNothingUntilLent) {
  TFreqControlFrame frame;
  EXPECT_EQ(frame.parentWidget(), nullptr);
  EXPECT_FALSE(frame.isVisible());
  EXPECT_FALSE(frame.OnChange);
}

}  // namespace
}  // namespace spectrumtest
