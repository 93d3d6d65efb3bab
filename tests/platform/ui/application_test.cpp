// What escapes an event handler is shown in the application's exception box
// (the test main's application is the program's own, titled "ORVEX_IV"),
// and the message loop goes on.
#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/message_loop.h"
#include "platform/core/timer.h"
#include "platform/ui/message_box.h"

namespace {

namespace Loop = platform::MessageLoop;

struct Box {
  std::string text, caption;
};

class ApplicationTest : public testing::Test {
 protected:
  void SetUp() override {
    // The presenter records each box instead of showing it and answers Ok.
    platform::SetMessagePresenter([this](const std::string& text, const std::string& caption, platform::MessageButtons) {
      boxes_.push_back({text, caption});
      return platform::MessageResult::Ok;
    });
  }
  void TearDown() override {
    // Both hooks are reset so that later tests get the defaults.
    Loop::SetIdleHandler(nullptr);
    platform::SetMessagePresenter(nullptr);
  }

  std::vector<Box> boxes_;
};

constexpr auto kThrowsText = QEvent::User;
constexpr auto kThrowsOther = static_cast<QEvent::Type>(QEvent::User + 1);

class ThrowingObject : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() == kThrowsText) throw std::runtime_error("Ereignis kaputt");
    // An int rather than a std::exception, so there is no text to show.
    if (event->type() == kThrowsOther) throw 42;
    return QObject::event(event);
  }
};

TEST_F(ApplicationTest, ExceptionOutOfAnEventHandlerIsShownWithItsText) {
  ThrowingObject object;
  QEvent withText(kThrowsText), withoutText(kThrowsOther);
  // sendEvent returns false because the handler threw and the application caught it.
  EXPECT_FALSE(QCoreApplication::sendEvent(&object, &withText));
  EXPECT_FALSE(QCoreApplication::sendEvent(&object, &withoutText));
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].text, "Ereignis kaputt");
  EXPECT_EQ(boxes_[0].caption, "ORVEX_IV");
  EXPECT_EQ(boxes_[1].text, "");  // a thrown object that is no exception
  EXPECT_EQ(boxes_[1].caption, "ORVEX_IV");
}

TEST_F(ApplicationTest, LoopGoesOnAfterATimerAndTheIdleHandlerFailed) {
  platform::Timer failing(1, true);
  failing.SetOnTimer([&failing] {
    // The timer disables itself before throwing, so it fails only once.
    failing.SetEnabled(false);
    throw std::runtime_error("Zeitgeber kaputt");
  });
  int idlePasses = 0;
  Loop::SetIdleHandler([&](bool& done) {
    done = false;
    // Only the first idle pass throws. Later passes quit with code 5, which Run returns, once both
    // failures have been shown.
    if (++idlePasses == 1) throw std::runtime_error("Leerlauf kaputt");
    if (boxes_.size() == 2) Loop::Quit(5);
  });
  EXPECT_EQ(Loop::Run(), 5);
  ASSERT_EQ(boxes_.size(), 2u);
  std::vector<std::string> texts{boxes_[0].text, boxes_[1].text};
  // The timer and the idle handler may fail in either order, so the texts are sorted before
  // comparing.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"Leerlauf kaputt", "Zeitgeber kaputt"}));
}

}  // namespace
