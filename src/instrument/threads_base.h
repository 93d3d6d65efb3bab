#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/event.h"
#include "platform/core/thread.h"
#include "src/instrument/device_state.h"

// The contract between a screen and its worker thread.
//
// Start: only while DeviceOk is set (a stop that failed or timed out clears
// it, and may leave the old worker inside an instrument call), the screen
// prepares the instrument (no worker runs yet), creates the thread with
// std::make_shared (it is created suspended), hands it its buffers, values
// and flags, resets its own done event and hands it over with the end
// handler, then calls Resume.
//
// Ownership: buffers and the done event are shared between the screen and
// the thread. A screen that gives up waiting for a thread can forget it and
// free its own references; the thread keeps everything it writes alive until
// its Execute has returned. Hardware and DeviceLock are process-wide: whoever
// frees them (the main window at the program's end) frees them only while
// WorkersUsingInstrument() is 0, and otherwise leaves them to the process's
// end for the worker that still runs.
//
// Failure: a failed step calls SetError and returns from Body. An exception
// that escapes Body ends the thread the same way (Failed set, DoneEvent set);
// its text is kept (FatalException) and logged by the end's handling below.
//
// Requests: a screen changes a running worker only through request fields,
// values first and the flag last. The fields are atomics, so the screen may
// write them while it holds the worker suspended (Suspend/Resume close and
// open the worker's request gate) or while the worker runs. The worker takes
// its requests at the gate between its steps and applies them outside it.
//
// Stop: StopWorkerThread below; the end handler of a thread that ended by
// itself calls HandleWorkerEnd.
//
// Hand-over: a worker holds DeviceLock for one instrument call or one write
// at a time, and a long sweep in blocks (SweepInBlocks), so that it looks
// for a stop between them and before every play or recording of a sound (a
// single call that lasts as long as the sound). A settling pause that must
// stay within a hold (the supply check's, the VLF switch's in a set-up, the
// VLF probe read's) ends early when the thread is terminated (PauseFor), and
// what it waited for is left undone: the thread ends at its next stop check.
// Level buffers that a screen copies while the worker runs are written under
// LevelsLock as well (LockedWrite), and the screen copies them under
// LevelsLock alone: its copy never waits for an instrument call.
class IOThreadBase;

// How a screen's stop of its worker ended.
enum class WorkerStop { NotRunning, Stopped, Failed, TimedOut };

inline constexpr std::uint32_t kWorkerStopTimeoutMs = 15000;

// The screen's stop: clears the end handler, terminates the thread, waits for
// its done event (at most `timeoutMs`), clears DeviceOk when the thread
// failed or did not end in time (a time-out and an exception that ended the
// thread are logged), and forgets the thread. Main thread only.
WorkerStop StopWorkerThread(std::shared_ptr<IOThreadBase>& thread,
                            std::uint32_t timeoutMs = kWorkerStopTimeoutMs);

// Number of workers that may still use Hardware and DeviceLock: each counts
// from its creation until its Execute has returned (one never started, until
// it is freed).
int WorkersUsingInstrument();

class IOThreadBase : public platform::Thread {
 public:
  IOThreadBase();
  ~IOThreadBase() override;

  // Set on every way out of Execute: a normal end, a failure, a missing buffer.
  std::shared_ptr<platform::Event> DoneEvent;
  // Set by SetError; readable for as long as anyone holds the thread.
  std::atomic<bool> Failed{false};
  // The min/max threads pause while it is false.
  std::atomic<bool> Running{true};

  // How a sweep in blocks (SweepInBlocks) ended.
  enum class Swept { All, Failed, Stopped };

 protected:
  // The thread's work. Execute runs it and sets DoneEvent afterwards,
  // whatever way it returns.
  virtual void Body() = 0;

  // Without DoneEvent or an end handler: FatalError("Event oder OnTerminate = NULL").
  void CheckSetup();
  // "Schwerer Fehler in Thread" with the text, then the program ends.
  [[noreturn]] static void FatalError(const std::string& text);
  // Marks the thread failed. The caller returns from Body at once; `where`
  // names the failed step for a reader of the code and is not shown.
  void SetError(const char* where);

  // Runs `step` while holding DeviceLock.
  template <typename Step>
  static decltype(auto) Locked(Step&& step) {
    std::lock_guard lock(*DeviceLock);
    return step();
  }
  // Runs `write` into level buffers that screens copy (see Hand-over) while
  // holding DeviceLock and LevelsLock.
  template <typename Write>
  static decltype(auto) LockedWrite(Write&& write) {
    std::lock_guard device(*DeviceLock);
    std::lock_guard levels(LevelsLock);
    return write();
  }

  // A sweep taken whole: All when it succeeded, else Failed.
  static Swept WholeSweep(bool swept) { return swept ? Swept::All : Swept::Failed; }
  // Sweeps `count` points in blocks of at most `blockPoints`: sweepBlock(first,
  // n) sweeps points first .. first + n - 1 in its own hold of DeviceLock
  // (false: failed), and the thread stops before a block when it has been
  // terminated. The blocks take the same tuning words as one sweep, so an
  // uninterrupted sweep measures what one sweep of `count` points does.
  template <typename Block>
  Swept SweepInBlocks(int count, int blockPoints, Block&& sweepBlock) {
    for (int first = 0; first < count; first += blockPoints) {
      if (Terminated()) return Swept::Stopped;
      const int n = std::min(blockPoints, count - first);
      if (!Locked([&] { return sweepBlock(first, n); })) return Swept::Failed;
    }
    return Swept::All;
  }
  // The supply check, when more than `intervalSeconds` have passed on the
  // instrument's shared stopwatch; false when the supply is too low or the
  // check failed. A stop within its settling pauses ends the check early
  // (true, the stopwatch not restarted).
  bool CheckSupplyWhenDue(double intervalSeconds);
  // Sleeps in turns of 100 ms while Running is false. False when the thread
  // was terminated meanwhile.
  bool WaitWhilePaused();
  // Sleeps `milliseconds` in short turns; false when terminated meanwhile.
  bool PauseFor(unsigned milliseconds);
  // PauseFor as an instrument step's settling pause (IOControl::SettlePause).
  std::function<bool(unsigned)> StopAwarePause() {
    return [this](unsigned milliseconds) { return PauseFor(milliseconds); };
  }

 private:
  friend WorkerStop StopWorkerThread(std::shared_ptr<IOThreadBase>& thread, std::uint32_t timeoutMs);

  void Execute() final;
  // Marks the thread failed by an exception that escaped Body.
  void FailByException(std::string text);
  // Ends this worker's count in WorkersUsingInstrument (once).
  void StopCounting();

  std::atomic<bool> counted_{true};

  // Set by the screen's stop before it clears the end handler, so that a
  // stop right after Resume is not taken for a thread started without one.
  std::atomic<bool> stopping_{false};
};

// Takes a request flag that a screen raised (acquire); false when none.
inline bool TakeRequest(std::atomic<bool>& flag) { return flag.exchange(false, std::memory_order_acq_rel); }
// Raises a request flag after its values were written (release).
inline void RaiseRequest(std::atomic<bool>& flag) { flag.store(true, std::memory_order_release); }

// For a screen's end handler, called with the worker that ended by itself
// (the handler's sender): clears DeviceOk when it failed (logging the text of
// an exception that ended it). True when it did not fail.
bool HandleWorkerEnd(const platform::Thread& sender);
