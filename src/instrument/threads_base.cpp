/*
 * Runs the shared life of an instrument worker thread. Execute calls the subclass's Body under a
 * guard that, however Body ends, lowers the process-wide count of instrument users and then
 * signals DoneEvent. A failure, whether thrown or reported through SetError, only sets Failed. The
 * screen reads Failed afterwards through StopWorkerThread or HandleWorkerEnd, which log any kept
 * exception text and clear DeviceOk. The pause helpers sleep in short turns and check Terminated
 * between them, so a stop is noticed within about 10 ms during a settling pause and within 100 ms
 * while paused.
 */
#include "src/instrument/threads_base.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/core/process.h"
#include "platform/ui/message_box.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/log.h"

namespace {
constexpr unsigned kPauseTurnMs = 100;
constexpr unsigned kShortTurnMs = 10;

// Each worker is counted from its constructor until StopCounting. The decrement is a release, so a
// reader that sees 0 through the acquire load also sees that every worker's last use of the
// instrument has finished.
std::atomic<int> workersUsingInstrument{0};

// Logs the text of an exception that ended a worker, if one did.
void LogFatalException(const IOThreadBase& worker) {
  const std::string text = worker.FatalException();
  if (!text.empty()) WriteLog("Thread-Abbruch durch Ausnahme: " + text, true);
}
}  // namespace

int WorkersUsingInstrument() { return workersUsingInstrument.load(std::memory_order_acquire); }

IOThreadBase::IOThreadBase() { workersUsingInstrument.fetch_add(1, std::memory_order_relaxed); }

IOThreadBase::~IOThreadBase() { StopCounting(); }

void IOThreadBase::StopCounting() {
  // The exchange lets only the first caller decrement, although both the Execute guard and the
  // destructor call this.
  if (counted_.exchange(false, std::memory_order_acq_rel))
    workersUsingInstrument.fetch_sub(1, std::memory_order_release);
}

void IOThreadBase::Execute() {
  // Whatever way Body ends, DoneEvent is set last: a screen that sees it
  // also sees Failed, and the worker touches the instrument no more.
  struct DoneOnExit {
    IOThreadBase& thread;
    ~DoneOnExit() {
      thread.StopCounting();
      if (thread.DoneEvent) thread.DoneEvent->SetEvent();
    }
  } done{*this};
  try {
    Body();
  } catch (const std::exception& error) {
    FailByException(error.what());
  } catch (...) {
    FailByException("unbekannte Ausnahme");
  }
}

void IOThreadBase::FailByException(std::string text) {
  KeepFatalException(std::move(text));
  SetError("Execute");
}

void IOThreadBase::CheckSetup() {
  // A missing end handler is excused once StopWorkerThread has set stopping_, because that stop
  // clears the handler itself.
  const bool handlerMissing = !HasOnTerminate() && !stopping_.load(std::memory_order_acquire);
  if (!DoneEvent || handlerMissing) FatalError("Event oder OnTerminate = NULL");
}

void IOThreadBase::FatalError(const std::string& text) {
  platform::ShowMessageBox(text, "Schwerer Fehler in Thread", platform::MessageButtons::Ok);
  platform::EndProcess(kFatalExitCode);
}

void IOThreadBase::SetError(const char* /*where*/) { Failed.store(true, std::memory_order_release); }

bool IOThreadBase::CheckSupplyWhenDue(double intervalSeconds) {
  // Within the interval the check is skipped without taking DeviceLock.
  if (Hardware->ElapsedSeconds() <= intervalSeconds) return true;
  return Locked([this] {
    switch (Hardware->CheckSupply(StopAwarePause())) {
      // Restarting the stopwatch puts the next check a full interval away.
      case IOControl::SupplyCheck::Good: Hardware->StartTimer(); return true;
      // Stopped within a settling pause: the thread ends at its next stop check.
      case IOControl::SupplyCheck::Interrupted: return true;
      case IOControl::SupplyCheck::Low:
      case IOControl::SupplyCheck::Failed: break;
    }
    return false;
  });
}

bool IOThreadBase::WaitWhilePaused() {
  while (!Running.load(std::memory_order_acquire)) {
    if (Terminated()) return false;
    platform::Sleep(kPauseTurnMs);
  }
  return !Terminated();
}

bool IOThreadBase::PauseFor(unsigned milliseconds) {
  while (milliseconds > 0) {
    if (Terminated()) return false;
    // For example, 25 ms is slept as 10, 10 and 5, with a Terminated check before each turn.
    const unsigned turn = std::min(milliseconds, kShortTurnMs);
    platform::Sleep(turn);
    milliseconds -= turn;
  }
  return !Terminated();
}

WorkerStop StopWorkerThread(std::shared_ptr<IOThreadBase>& thread, std::uint32_t timeoutMs) {
  if (!thread) return WorkerStop::NotRunning;
  // The pointer is moved out of the caller first, so the screen forgets the thread whatever the
  // outcome, while this local copy keeps the object alive through the wait.
  const std::shared_ptr<IOThreadBase> stopping = std::move(thread);
  thread.reset();
  stopping->stopping_.store(true, std::memory_order_release);
  stopping->ClearOnTerminate();
  stopping->Terminate();
  // A thread without a DoneEvent counts as not ended.
  const bool ended = stopping->DoneEvent && stopping->DoneEvent->WaitFor(timeoutMs) == platform::WaitResult::Signaled;
  if (!ended) {
    WriteLog("Thread-Ende: keine Antwort nach " + std::to_string(timeoutMs) + " ms", true);
    // DeviceOk is cleared because the worker may still be inside an instrument call.
    DeviceOk.store(false);
    return WorkerStop::TimedOut;
  }
  if (stopping->Failed.load(std::memory_order_acquire)) {
    LogFatalException(*stopping);
    DeviceOk.store(false);
    return WorkerStop::Failed;
  }
  return WorkerStop::Stopped;
}

bool HandleWorkerEnd(const platform::Thread& sender) {
  const auto* worker = dynamic_cast<const IOThreadBase*>(&sender);
  // A sender that is not an IOThreadBase is treated as not failed.
  if (worker == nullptr || !worker->Failed.load(std::memory_order_acquire)) return true;
  LogFatalException(*worker);
  DeviceOk.store(false);
  return false;
}
