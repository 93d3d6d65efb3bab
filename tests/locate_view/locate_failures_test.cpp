// The locating screens when the instrument fails them: a stop that timed
// out before Leave, the probe poll's failures, a probe read that fails while
// the probe is there.
#include <memory>
#include <mutex>

#include <QLabel>

#include "platform/core/critical_section.h"
#include "platform/core/thread.h"
#include "platform/core/timer.h"
#include "src/display/display_list.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads_base.h"
#include "src/instrument/threads_locate.h"
#include "src/instrument/threads_sonar.h"
#include "src/search/fieldlocateframeunit.h"
#include "src/search/udigfieldlocateframeunit.h"
#include "src/search/usonarframeunit.h"
#include "src/search/uvlfsonarframeunit.h"
#include "tests/locate_view/locate_fixture.h"
#include "tests/support/pump_until.h"

namespace locatetest {
namespace {

constexpr int kProbeChannel = 4;

template <typename Screen>
class TimedOutStop : public LocateScreenTest {};

using LocatingScreens = testing::Types<TFieldLocateFrame, TUDigFieldLocateFrame, TUSonarFrame, TUVLFSonarFrame>;
TYPED_TEST_SUITE(TimedOutStop, LocatingScreens);

// The worker is held at DeviceLock, as inside a locked instrument call,
// while the screen's stop gives up on it: Leave must leave the instrument
// alone, since the worker may go on with it at any moment.
TYPED_TEST(TimedOutStop, LeaveTouchesNoInstrument) {
  auto screen = this->template Make<TypeParam>();
  screen->Enter();
  ASSERT_TRUE(this->WaitUntil([&] { return screen->Worker != nullptr && screen->Worker->Passes.load() > 0; }));
  std::weak_ptr<IOThreadBase> stuck = screen->Worker;
  {
    std::lock_guard lock(*DeviceLock);
    ASSERT_TRUE(testsupport::PumpUntil([] { return DeviceLock->Waiting() > 0; }, 60000));
    std::shared_ptr<IOThreadBase> stopping = std::move(screen->Worker);
    ASSERT_EQ(StopWorkerThread(stopping, 1), WorkerStop::TimedOut);
    ASSERT_FALSE(DeviceOk.load());

    const unsigned callsBefore = this->Sim().calls;
    screen->Leave();
    EXPECT_EQ(this->Sim().calls, callsBefore);
    // The program ends with the link; the screen is gone meanwhile.
    EXPECT_TRUE(screen->isHidden());
    EXPECT_EQ(Displays->Count(), 0);
  }
  EXPECT_TRUE(this->WaitUntil([&] { return stuck.expired() && WorkersUsingInstrument() == 0; }));
}

class ProbeFailures : public LocateScreenTest {
 protected:
  // The sonar screen entered while no probe answers: only the poll runs.
  std::unique_ptr<TUSonarFrame> EnterWithoutProbe() {
    simtest::Library().SetFault("probe_absent", 1);
    auto screen = Make<TUSonarFrame>();
    screen->Enter();
    screen->UsbTimer->SetEnabled(false);
    screen->OnUsbTimer();
    return screen;
  }
};

TEST_F(ProbeFailures, PollOfAnInstrumentThatIsGoneClearsTheLink) {
  auto screen = EnterWithoutProbe();
  ASSERT_TRUE(DeviceOk.load());
  ASSERT_TRUE(screen->ProbePanel->isVisibleTo(&host_));
  simtest::Library().SetFault("unplugged", 1);
  screen->OnUsbTimer();
  EXPECT_FALSE(DeviceOk.load());
  EXPECT_EQ(screen->Worker, nullptr);
  // The link stays lost: a plugged-in probe starts nothing.
  simtest::Library().SetFault("unplugged", 0);
  simtest::Library().SetFault("probe_absent", 0);
  const unsigned callsBefore = Sim().calls;
  screen->OnUsbTimer();
  EXPECT_EQ(Sim().calls, callsBefore);
  EXPECT_EQ(screen->Worker, nullptr);
}

TEST_F(ProbeFailures, PollWhoseStrobeFailsClearsTheLink) {
  auto screen = EnterWithoutProbe();
  simtest::Library().SetFault("probe_absent", 0);
  // The instrument answers the presence question and is gone at the strobe.
  simtest::Library().SetFault("unplug_after_calls", 1);
  screen->OnUsbTimer();
  EXPECT_FALSE(DeviceOk.load());
  EXPECT_EQ(screen->Worker, nullptr);
  // Not taken for an absent probe: the request stays as it was.
  EXPECT_TRUE(screen->ProbePanel->isVisibleTo(&host_));
}

TEST_F(ProbeFailures, ProbeReadThatFailsWhileThePresentProbeEndsTheWorkerAsAFailure) {
  auto screen = Make<TUSonarFrame>();
  screen->Enter();
  ASSERT_TRUE(WaitUntil([&] { return screen->Worker != nullptr && screen->Worker->Passes.load() > 0; }));
  std::shared_ptr<ProbeThread> worker = screen->Worker;
  // The probe answers on the bus but its reading never comes.
  ASSERT_EQ(simtest::Library().SetFault("mute_channel", kProbeChannel), 1);
  ASSERT_TRUE(WaitUntil([&] { return screen->Worker == nullptr; }));
  EXPECT_TRUE(worker->Failed.load());
  EXPECT_TRUE(worker->ProbePresent.load());
  EXPECT_FALSE(DeviceOk.load());
  // No quiet restart: the poll asks nothing more and starts nothing.
  const unsigned callsBefore = Sim().calls;
  screen->OnUsbTimer();
  EXPECT_EQ(Sim().calls, callsBefore);
  EXPECT_EQ(screen->Worker, nullptr);
  EXPECT_FALSE(screen->ProbePanel->isVisibleTo(&host_));
  worker.reset();
  EXPECT_TRUE(WaitUntil([] { return platform::Thread::LiveCount() == 0; }));
}

}  // namespace
}  // namespace locatetest
