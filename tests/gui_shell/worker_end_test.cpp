// The program's end while a worker whose stop timed out is still inside an
// instrument call: what the worker uses stays until it has returned.
#include <memory>
#include <mutex>

#include "platform/core/critical_section.h"
#include "platform/core/event.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads_base.h"
#include "src/shell/analyzerframeunit.h"
#include "src/spectrum/uanalyzerframeunit.h"
#include "tests/gui_shell/main_window_fixture.h"
#include "tests/support/pump_until.h"

namespace guishell {
namespace {

// Holds DeviceLock as an instrument call does, until it is let go; then
// asks the instrument once more.
class StuckInInstrumentCall : public IOThreadBase {
 public:
  platform::Event Entered;
  platform::Event LetGo;

 protected:
  void Body() override {
    Locked([&] {
      Entered.SetEvent();
      LetGo.WaitFor(platform::kInfinite);
      return Hardware->IsPresent();
    });
    Locked([] { return Hardware->IsPresent(); });
  }
};

TEST_F(MainWindowTest, WorkerLeftRunningAtTheEndKeepsHardwareAndDeviceLock) {
  StartWindow();
  // The start view's own worker stops: the stuck one below is the only one.
  window_->AnalyzerFrame->UAnalyzerFrame->Leave();
  ASSERT_TRUE(testsupport::PumpUntil([] { return WorkersUsingInstrument() == 0; }, 30000));
  auto worker = std::make_shared<StuckInInstrumentCall>();
  worker->DoneEvent = std::make_shared<platform::Event>();
  worker->SetOnTerminate([](platform::Thread&) {});
  std::shared_ptr<IOThreadBase> running = worker;
  worker->Resume();
  ASSERT_TRUE(worker->Entered.WaitFor(30000) == platform::WaitResult::Signaled);
  ASSERT_EQ(StopWorkerThread(running, 1), WorkerStop::TimedOut);

  EndWindow();
  ASSERT_NE(Hardware, nullptr);
  ASSERT_NE(DeviceLock, nullptr);
  worker->LetGo.SetEvent();
  ASSERT_TRUE(worker->DoneEvent->WaitFor(30000) == platform::WaitResult::Signaled);
  EXPECT_FALSE(worker->Failed);
  EXPECT_EQ(WorkersUsingInstrument(), 0);
  // The process would end here; the test frees them itself.
  delete Hardware;
  Hardware = nullptr;
  delete DeviceLock;
  DeviceLock = nullptr;
}

}  // namespace
}  // namespace guishell
