// Input while a long run of the main thread lets messages run: held back
// for after it as a rule, taken as it arrives while a LiveInput lives, and
// then only by the run's own controls; a close request still reaches its
// window.
#include "platform/ui/live_input.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/core/main_thread.h"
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
    window_.show();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window_.isVisible() && window_.windowHandle() != nullptr; }));
    // Whatever the window system delivered on showing is out of the way.
    ASSERT_TRUE(testsupport::PumpUntil([] { return !testsupport::WindowSystemEventsQueued(); }));
  }

  // A wheel notch over `widget`, queued as the window system queues it (the
  // wheel has no delivery choice: it follows the default, queued).
  void QueueWheel(QWidget& widget) {
    const QPoint at = widget.rect().center();
    QWindowSystemInterface::handleWheelEvent(
        window_.windowHandle(), QPointF(widget.mapTo(&window_, at)), QPointF(widget.mapToGlobal(at)), QPoint(),
        QPoint(0, 120));
  }

  Window window_;
  QWidget live_{&window_};
  QWidget other_{&window_};
  QPushButton liveButton_{"live", &live_};
  QPushButton otherButton_{"other", &other_};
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

// The application's wheel filter acts on the window's copy of a turn: a
// turn over the rest of the window does not reach it.
TEST_F(LiveInputTest, TheWheelCountsOnlyOverTheRunsControls) {
  int notches = 0;
  platform::ApplicationWheelFilter wheel([&](int) { ++notches; });
  platform::LiveInput input{&live_};
  QueueWheel(other_);
  QueueWheel(live_);
  platform::ProcessMessages();
  EXPECT_FALSE(testsupport::WindowSystemEventsQueued());
  EXPECT_EQ(notches, 1);
}

TEST_F(LiveInputTest, ACloseRequestReachesItsWindow) {
  platform::LiveInput input{&live_};
  testsupport::QueueClose(window_);
  platform::ProcessMessages();
  EXPECT_EQ(window_.closeRequests, 1);
}

}  // namespace
