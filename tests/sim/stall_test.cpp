// The stall_timeouts fault: a read that times out waits in its call, the
// device free meanwhile, until the fault is off, then fails as it would have.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <thread>
#include <vector>

#include "tests/sim/sim_fixture.h"
#include "tests/support/pump_until.h"

namespace simtest {
namespace {

class StallTest : public SimTest {
 protected:
  // A UsbParIn on a thread of its own.
  struct Read {
    std::thread thread;
    std::atomic<bool> returned{false};
    uint8_t result = 0;  // read once joined
    std::vector<uint8_t> bytes;
  };

  void SetUp() override {
    Load("");
    ASSERT_TRUE(lib_.ParSetTimeout(0, 250));
    ASSERT_EQ(lib_.SetFault("stall_timeouts", 1), 1);
  }

  // No read is left behind, whatever the test did.
  void TearDown() override {
    lib_.SetFault("stall_timeouts", 0);
    for (Read& read : reads_)
      if (read.thread.joinable()) read.thread.join();
  }

  Read& StartRead(uint32_t count) {
    Read& read = reads_.emplace_back();
    read.bytes.resize(count);
    read.thread = std::thread([this, &read] {
      read.result = lib_.ParIn(0, read.bytes.data(), static_cast<uint32_t>(read.bytes.size()));
      read.returned = true;
    });
    return read;
  }

  // Joins the read once it returned; false when it does not return.
  bool Finish(Read& read) {
    if (!testsupport::PumpUntil([&] { return read.returned.load(); }, 30000)) return false;
    read.thread.join();
    return true;
  }

  bool StalledCallsReach(uint32_t count) {
    return testsupport::PumpUntil([&] { return lib_.State().stalled_calls == count; }, 30000);
  }

  std::deque<Read> reads_;
};

TEST_F(StallTest, TimedOutReadWaitsUntilTheFaultIsOffThenFails) {
  ASSERT_EQ(lib_.SetFault("parin_timeout", 1), 1);
  ASSERT_TRUE(pic_.Send({5}));
  Read& read = StartRead(2);
  ASSERT_TRUE(StalledCallsReach(1));
  EXPECT_FALSE(read.returned);

  // The device is free: control functions and other calls go on.
  EXPECT_EQ(lib_.SetFault("usb_error", 7), 1);
  EXPECT_EQ(lib_.GetError(), 7);
  EXPECT_TRUE(pic_.I2cWrite(0x22, {3}));
  EXPECT_EQ(lib_.State().stalled_calls, 1u);
  EXPECT_FALSE(read.returned);

  ASSERT_EQ(lib_.SetFault("stall_timeouts", 0), 1);
  ASSERT_TRUE(Finish(read));
  EXPECT_EQ(read.result, 0);
  EXPECT_EQ(lib_.State().stalled_calls, 0u);
  // parin_timeout keeps the reply, as without the stall.
  ASSERT_EQ(lib_.SetFault("parin_timeout", 0), 1);
  uint8_t reply[2];
  EXPECT_TRUE(pic_.Read(reply, 2));
}

TEST_F(StallTest, ShortReplyIsLostAndItsTimeOutSpentAsWithoutTheStall) {
  ASSERT_TRUE(pic_.Send({5}));  // two bytes wait
  const double before = lib_.SceneTime();
  Read& read = StartRead(3);
  ASSERT_TRUE(StalledCallsReach(1));
  ASSERT_EQ(lib_.SetFault("stall_timeouts", 0), 1);
  ASSERT_TRUE(Finish(read));
  EXPECT_EQ(read.result, 0);
  EXPECT_DOUBLE_EQ(lib_.SceneTime() - before, 0.25);
  uint8_t reply[2];
  EXPECT_FALSE(pic_.Read(reply, 2));  // what came is lost with the failed read
}

TEST_F(StallTest, FaultOfTheSceneStallsAMutedChannel) {
  Load("[faults]\nmute_channel = 4\nstall_timeouts = 1\n");
  ASSERT_TRUE(pic_.SelectChannel(4));
  ASSERT_TRUE(pic_.Send({1}));
  Read& read = StartRead(1);
  ASSERT_TRUE(StalledCallsReach(1));
  EXPECT_FALSE(read.returned);
  ASSERT_EQ(lib_.SetFault("stall_timeouts", 0), 1);
  ASSERT_TRUE(Finish(read));
  EXPECT_EQ(read.result, 0);
}

TEST_F(StallTest, ResetAndSceneLoadingReleaseEveryStalledCall) {
  for (const bool reset : {false, true}) {
    ASSERT_EQ(lib_.SetFault("stall_timeouts", 1), 1);
    ASSERT_EQ(lib_.SetFault("parin_timeout", 1), 1);
    Read& first = StartRead(1);
    Read& second = StartRead(1);
    ASSERT_TRUE(StalledCallsReach(2));
    if (reset) lib_.Reset();
    else ASSERT_EQ(lib_.LoadSceneText("[scene]\ntiming = instant\n", "released", nullptr, 0), 1);
    ASSERT_TRUE(Finish(first));
    ASSERT_TRUE(Finish(second));
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(second.result, 0);
    EXPECT_EQ(lib_.State().stalled_calls, 0u);
  }
}

TEST_F(StallTest, AnsweredReadDoesNotStall) {
  ASSERT_TRUE(pic_.Send({5}));
  Read& read = StartRead(2);
  ASSERT_TRUE(Finish(read));
  EXPECT_EQ(read.result, 1);
  EXPECT_EQ(lib_.State().stalled_calls, 0u);
}

}  // namespace
}  // namespace simtest
