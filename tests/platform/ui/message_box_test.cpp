/*
 * Checks that a message box requested on a worker thread reaches the installed presenter only when
 * the main thread serves its queue, and that the worker stays blocked until then and gets back the
 * presenter's answer.
 */
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/core/clock.h"
#include "platform/core/main_thread.h"
#include "tests/support/pump_until.h"

namespace {

class MessageBoxTest : public testing::Test {
 protected:
  // The presenter lambda captures the test's locals by reference, so it is cleared before they go
  // out of scope.
  void TearDown() override { platform::SetMessagePresenter(nullptr); }
};

TEST_F(MessageBoxTest, BoxFromAWorkerIsShownOnTheMainThreadWhileTheWorkerWaits) {
  std::atomic<bool> shownOnMain{false};
  std::atomic<bool> shown{false};
  platform::SetMessagePresenter([&](const std::string& text, const std::string& caption,
                                    platform::MessageButtons) {
    EXPECT_EQ(text, "Event oder OnTerminate = NULL");
    EXPECT_EQ(caption, "Schwerer Fehler in Thread");
    shownOnMain = platform::IsMainThread();
    shown = true;
    return platform::MessageResult::Yes;
  });

  std::atomic<bool> workerReturned{false};
  // It starts as Cancel, so reading Yes after the join proves the presenter's result came back.
  // The join also orders this plain write before the read.
  platform::MessageResult answer = platform::MessageResult::Cancel;
  std::thread worker([&] {
    answer = platform::ShowMessageBox("Event oder OnTerminate = NULL", "Schwerer Fehler in Thread",
                                      platform::MessageButtons::YesNo);
    workerReturned = true;
  });
  // The 30 ms gives the worker time to post its request. The main thread has not pumped yet, so
  // the presenter must not have run and the worker must still be waiting.
  platform::Sleep(30);
  EXPECT_FALSE(shown);  // nothing is shown until the main thread serves its queue
  EXPECT_FALSE(workerReturned);

  // Pumping serves the queued request on the main thread, which runs the presenter and releases
  // the worker.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return workerReturned.load(); }));
  worker.join();
  EXPECT_TRUE(shownOnMain);
  EXPECT_EQ(answer, platform::MessageResult::Yes);
}

}  // namespace
