// Input while a long run of the main thread lets messages run: held back
// for after it as a rule, taken as it arrives while a LiveInput lives, and
// then only by the run's own controls and by a box the run opens; a close
// request still reaches its window, and nothing is left for after the run.
#include "platform/ui/live_input.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/main_thread.h"
#include "platform/ui/bgr_color.h"
#include "platform/ui/panel_button.h"
#include "platform/ui/wheel_filter.h"
#include "tests/support/pump_until.h"
#include "tests/support/queued_input.h"

namespace {

// A window that counts its close requests and refuses them.
class Window : public QWidget {
 public:
  int closeRequests = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closeRequests;
    event->ignore();
  }
};

// A window in two halves, the run's (`live_`) and the rest (`other_`), each
// with a button; the other half also has a panel button.
class LiveInputTest : public testing::Test {
 protected:
  void SetUp() override {
    window_.setGeometry(50, 50, 400, 200);
    live_.setGeometry(0, 0, 200, 200);
    other_.setGeometry(200, 0, 200, 200);
    for (QPushButton* button : {&liveButton_, &otherButton_}) {
      button->setGeometry(20, 20, 120, 40);
      QObject::connect(button, &QPushButton::clicked, [this, button] { ++clicks_[button == &liveButton_ ? 0 : 1]; });
    }
    otherPanel_.setGeometry(20, 100, 120, 40);
    otherPanel_.OnMouseUp = [this] { ++clicks_[1]; };
    window_.show();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window_.isVisible() && window_.windowHandle() != nullptr; }));
    // Whatever the window system delivered on showing is out of the way.
    ASSERT_TRUE(testsupport::PumpUntil([] { return !testsupport::WindowSystemEventsQueued(); }));
  }

  Window window_;
  QWidget live_{&window_};
  QWidget other_{&window_};
  QPushButton liveButton_{"live", &live_};
  QPushButton otherButton_{"other", &other_};
  platform::PanelButton otherPanel_{&other_, "panel", 0xFFFFFF};
  int clicks_[2] = {0, 0};  // live, other
};

TEST_F(LiveInputTest, WithoutItInputWaitsForTheEndOfTheSequence) {
  testsupport::QueueLeftClick(liveButton_);
  testsupport::QueueClose(window_);
  platform::ProcessMessages();
  EXPECT_EQ(clicks_[0], 0);
  EXPECT_EQ(window_.closeRequests, 0);
  EXPECT_TRUE(testsupport::WindowSystemEventsQueued());
  ASSERT_TRUE(testsupport::PumpUntil([&] { return clicks_[0] == 1 && window_.closeRequests == 1; }));
}

TEST_F(LiveInputTest, TheRunsControlsTakeInputAsItArrivesAndTheRestNone) {
  {
    platform::LiveInput input{&live_};
    testsupport::QueueLeftClick(liveButton_);
    testsupport::QueueLeftClick(otherButton_);
    platform::ProcessMessages();
    EXPECT_EQ(clicks_[0], 1);
    EXPECT_EQ(clicks_[1], 0);
    EXPECT_FALSE(testsupport::WindowSystemEventsQueued());
  }
  // Nothing was kept for after the run.
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks_[1], 0);
  // And input after it is delivered as usual.
  testsupport::QueueLeftClick(otherButton_);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return clicks_[1] == 1; }));
}

// Held back by a turn of the queue before the run began, behind the input
// that started the run: judged as the run shows the screen, not replayed
// after it.
TEST_F(LiveInputTest, InputHeldBeforeItBeganIsJudgedUnderIt) {
  testsupport::QueueLeftClick(otherButton_);
  testsupport::QueueLeftClick(liveButton_);
  platform::ProcessMessages();
  ASSERT_TRUE(testsupport::WindowSystemEventsQueued());
  {
    platform::LiveInput input{&live_};
    platform::ProcessMessages();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks_[0], 1);
  EXPECT_EQ(clicks_[1], 0);
}

// Given while an instrument call held the main thread and no turn of the
// queue followed before the run ended (a call that failed): judged as the
// run ends, before its controls come back.
TEST_F(LiveInputTest, InputGivenSinceTheLastTurnIsJudgedWhenTheRunEnds) {
  {
    platform::LiveInput input{&live_};
    platform::ProcessMessages();
    testsupport::QueueLeftClick(otherButton_);
    testsupport::QueueLeftClick(liveButton_);
    testsupport::QueueClose(window_);
  }
  EXPECT_FALSE(testsupport::WindowSystemEventsQueued());
  EXPECT_EQ(clicks_[0], 1);
  EXPECT_EQ(window_.closeRequests, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks_[1], 0);
}

TEST_F(LiveInputTest, ADisabledControlOfTheRunTakesNothing) {
  liveButton_.setEnabled(false);
  {
    platform::LiveInput input{&live_};
    testsupport::QueueLeftClick(liveButton_);
    platform::ProcessMessages();
  }
  liveButton_.setEnabled(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks_[0], 0);
}

// A press taken before the run whose release comes during it: the button
// is released, and its click does not run, then or later.
TEST_F(LiveInputTest, ADroppedReleaseLeavesItsButtonReleased) {
  const auto panelShownPressed = [&] {
    return platform::BgrFromQColor(otherPanel_.palette().color(QPalette::Window)) != platform::PanelButton::kNormalColor;
  };
  for (QWidget* pressed : {static_cast<QWidget*>(&otherButton_), static_cast<QWidget*>(&otherPanel_)}) {
    SCOPED_TRACE(pressed == &otherButton_ ? "push button" : "panel button");
    testsupport::QueueLeftPress(*pressed);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return otherButton_.isDown() || panelShownPressed(); }));
    {
      platform::LiveInput input{&live_};
      testsupport::QueueLeftRelease(*pressed);
      platform::ProcessMessages();
    }
    EXPECT_FALSE(otherButton_.isDown());
    EXPECT_FALSE(panelShownPressed());
    testsupport::QueueLeftClick(liveButton_);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return clicks_[0] == 1; }));
    EXPECT_FALSE(otherButton_.isDown());
    EXPECT_FALSE(panelShownPressed());
    EXPECT_EQ(clicks_[1], 0);
    clicks_[0] = 0;
  }
}

// A message box the run opens is answered: its input reaches it.
struct BoxAnswer {
  const char* name;
  std::function<void(QMessageBox&)> queue;
};

void PrintTo(const BoxAnswer& answer, std::ostream* out) { *out << answer.name; }

class LiveInputBoxTest : public LiveInputTest, public testing::WithParamInterface<BoxAnswer> {};

TEST_P(LiveInputBoxTest, AMessageBoxOpenedDuringTheRunIsAnswered) {
  platform::LiveInput input{&live_};
  QMessageBox box(QMessageBox::Warning, "Run", "A message during the run", QMessageBox::Ok, &window_);
  constexpr int kNotAnswered = -1;
  // Queued once the box shows; should its input never reach it, the box is
  // closed from here after a while, so that the test fails and goes on.
  QTimer::singleShot(0, &box, [&] { GetParam().queue(box); });
  QTimer::singleShot(60000, &box, [&] { box.done(kNotAnswered); });
  EXPECT_NE(box.exec(), kNotAnswered);
  // The other half of the window was not answered along with it.
  testsupport::QueueLeftClick(otherButton_);
  platform::ProcessMessages();
  EXPECT_EQ(clicks_[1], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LiveInputBoxTest,
    testing::Values(BoxAnswer{"ClickOnItsButton",
                              [](QMessageBox& box) { testsupport::QueueLeftClick(*box.button(QMessageBox::Ok)); }},
                    BoxAnswer{"Escape", [](QMessageBox& box) { testsupport::QueueKey(box, Qt::Key_Escape); }}),
    [](const testing::TestParamInfo<BoxAnswer>& info) { return std::string(info.param.name); });

// The wheel is judged by the widget under the mouse, whether the window
// system gives the turn to the top-level window or to a native child
// window that holds the widget (a display and what lies on it).
class LiveInputWheelTest : public LiveInputTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      live_.setAttribute(Qt::WA_NativeWindow);
      other_.setAttribute(Qt::WA_NativeWindow);
    }
    LiveInputTest::SetUp();
  }
};

// The application's wheel filter acts on the window's copy of a turn: a
// turn over the rest of the window does not reach it.
TEST_P(LiveInputWheelTest, TheWheelCountsOnlyOverTheRunsControls) {
  ASSERT_EQ(&testsupport::NativeHolder(liveButton_), GetParam() ? &live_ : static_cast<QWidget*>(&window_));
  int notches = 0;
  platform::ApplicationWheelFilter wheel([&](int) { ++notches; });
  {
    platform::LiveInput input{&live_};
    testsupport::QueueWheel(other_);
    testsupport::QueueWheel(liveButton_);
    platform::ProcessMessages();
    EXPECT_FALSE(testsupport::WindowSystemEventsQueued());
    EXPECT_EQ(notches, 1);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(notches, 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, LiveInputWheelTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "NativeChildWindows" : "TopLevelWindowOnly");
                         });

TEST_F(LiveInputTest, ACloseRequestReachesItsWindow) {
  platform::LiveInput input{&live_};
  testsupport::QueueClose(window_);
  platform::ProcessMessages();
  EXPECT_EQ(window_.closeRequests, 1);
}

}  // namespace
