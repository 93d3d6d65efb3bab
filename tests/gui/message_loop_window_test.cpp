// The program's message loop ends when its last window closes, as the main
// window's close ends the program.
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/core/message_loop.h"

namespace {

TEST(GuiMessageLoop, EndsWhenTheLastWindowCloses) {
  QWidget window;
  window.show();
  int idlePasses = 0;
  platform::MessageLoop::SetIdleHandler([&](bool& done) {
    ++idlePasses;
    done = false;  // render continuously, as the main window does
  });
  QTimer::singleShot(100, &window, [&] { window.close(); });
  EXPECT_EQ(platform::MessageLoop::Run(), 0);
  platform::MessageLoop::SetIdleHandler(nullptr);
  EXPECT_FALSE(window.isVisible());
  EXPECT_GT(idlePasses, 1);
}

}  // namespace
