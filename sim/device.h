#pragma once
// The library's one simulated instrument and the lock around it. The
// program calls the entry points from several threads; each call runs under
// the lock, and the time the instrument takes is waited after releasing it.

#include <chrono>
#include <mutex>
#include <string>

#include "instrument.h"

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
      std::lock_guard<std::mutex> lock(mutex_);
      const uint32_t plays = instrument_.Plays();
      ok = instrument_.BeginCall() && f(instrument_);
      wait = instrument_.TakeWait();
      if (instrument_.Plays() != plays) playAnswered_ = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                                                           std::chrono::duration<double>(wait));
    }
    Sleep(wait);
    return ok;
  }

  // Seconds until the call with a play-and-record now in progress answers
  // (its sound's length in real time); 0 when none is in progress.
  double PlayRemaining();

  // Runs f(instrument) under the lock without counting a call.
  template <typename F>
  auto Control(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    return f(instrument_);
  }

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

  using Steady = std::chrono::steady_clock;

  std::mutex mutex_;
  Instrument instrument_;
  Steady::time_point playAnswered_{};
};

}  // namespace sim
