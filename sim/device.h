#pragma once
// The library's one simulated instrument and the lock around it. The
// program calls the entry points from several threads; each call runs under
// the lock, and the time the instrument takes is waited after releasing it.
// A call whose read timed out while stall_timeouts is on first waits, the
// lock released, until the fault is off.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "instrument.h"

struct SimState;

namespace sim {

class Device {
 public:
  static Device& Get();

  // Runs f(instrument) under the lock as one entry point call; false when
  // the device is gone. Waits the modelled time afterwards.
  template <typename F>
  bool Call(F&& f) {
    bool ok = false;
    double wait = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      const uint32_t plays = instrument_.Plays();
      ok = instrument_.BeginCall() && f(instrument_);
      wait = instrument_.TakeWait();
      if (instrument_.Plays() != plays) playAnswered_ = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                                                           std::chrono::duration<double>(wait));
      if (instrument_.TakeTimedOut()) Stall(lock);
    }
    Sleep(wait);
    return ok;
  }

  // Seconds until the call with a play-and-record now in progress answers
  // (its sound's length in real time); 0 when none is in progress.
  double PlayRemaining();

  // Runs f(instrument) under the lock without counting a call. The stalled
  // calls wake and look at the faults again once f is done and the lock free.
  template <typename F>
  auto Control(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    unstalled_.notify_all();
    return f(instrument_);
  }

  // The instrument's state and the calls stalled now.
  void FillState(SimState* state);

  // Scene loading with the library's rules (EEPROM file beside the
  // library unless the scene names one; the timing variable wins).
  bool LoadScene(Scene scene);
  static Scene DefaultScene();
  static std::string LibraryFolder();

 private:
  Device();
  static Scene StartupScene();
  static void Sleep(double seconds);
  static void ApplyEnvironment(Scene* scene);
  // Holds the call while stall_timeouts is on, the lock released meanwhile.
  void Stall(std::unique_lock<std::mutex>& lock);

  using Steady = std::chrono::steady_clock;

  std::mutex mutex_;
  std::condition_variable unstalled_;
  uint32_t stalled_ = 0;
  Instrument instrument_;
  Steady::time_point playAnswered_{};
};

}  // namespace sim
