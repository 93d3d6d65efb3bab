#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/instrument/threads_base.h"
#include "src/instrument/threads_locate_tracking.h"
#include "src/instrument/threads_worker_display.h"

class DigitalBuffer;

// The sonar threads read the hand probe's own level (analog channel 4),
// smooth it, and show it on the probe's LED bar and 4-digit display while
// the screen shows the receiver's sweep around the frequency searched. A
// probe that stops answering ends the thread quietly (no failure): the
// screen polls for it again. A stop within the settling pauses of the
// set-up or of a probe read ends them early.
class ProbeThread : public IOThreadBase {
 public:
  static constexpr int kTableSize = 256;
  static constexpr double kStartAverage = 255.0;

  // Set before Resume: the buffer (row 0 written) and the display for the
  // axis texts (may be null).
  std::shared_ptr<DigitalBuffer> Buffer;
  std::shared_ptr<WorkerDisplay> Display;

  // The smoothed probe level, 255 at the start.
  std::atomic<double> Average{kStartAverage};
  // Cleared when the probe did not answer.
  std::atomic<bool> ProbePresent{false};
  // Passes of the loop completed, for whoever watches the thread.
  std::atomic<unsigned> Passes{0};

  // The probe value (x 100) by smoothed level: piecewise linear through
  // twenty knots from (0, 1) to (255, 600).
  static const std::array<double, kTableSize>& ValueTable();
  // One reading folded into the average: a byte b above 48 counts as
  // (b - 48) x 1.232, anything else as 0; the average moves by an eighth.
  static double Smooth(double average, std::uint8_t reading);
  // The LED count for an average: its whole part / 8, 0 to 31.
  static unsigned BarCount(double average);

 protected:
  // Under the caller's lock: EEPROM bytes 17 (sensitivity) and 18 (clock)
  // into the probe pot and the probe display's latch bytes.
  static bool LoadProbeSettings();
  // How a read of the probe ended.
  enum class ProbeRead { Shown, Stopped, Failed, Absent };
  // Reads the probe and shows the average on it: Failed when the instrument
  // failed, Absent when the probe did not answer (ProbePresent then clear).
  // A pause after the channel selection lets the VLF section's reading
  // settle; a stop request within it ends the read before the probe is read
  // (Stopped).
  ProbeRead ReadProbe(unsigned settleMs);
  // The volume ramp up to `volume`, each step under the lock of its own, so
  // that a stop ends it between steps (true then). False when a step failed.
  bool RampVolumeUp(std::uint8_t volume);
  // The loop shared by both threads: sweep, probe, `extra` (false ends the
  // thread failed), the supply check every 5 s.
  template <typename SweepStep, typename ExtraStep>
  void RunLoop(SweepStep&& sweep, unsigned settleMs, ExtraStep&& extra);
};

// The sonar locate thread: sweeps the IF window (400 points of 25 kHz)
// around the radio frequency, optionally tracks the nearest run, and
// applies the probe set-up that the screen requests.
class SonarThread : public ProbeThread {
 public:
  static constexpr double kIfCentre = 27.3e6;
  static constexpr double kStep = 25000.0;
  static constexpr double kTrackingStep = 10000.0;

  explicit SonarThread(double centre);

  // Main thread: the screen's tracking switch (the screen draws the
  // tracking rows).
  void SetMarkers(bool on) { Tracking.store(on, std::memory_order_release); }
  // Main thread: a new probe set-up, applied at the next pass; with
  // `store` also written to EEPROM bytes 17 and 18.
  void RequestSettings(std::uint8_t clock, std::uint8_t sensitivity, bool store);

  std::atomic<double> Center{0};
  double StartCenter = 0;
  std::atomic<bool> Tracking{false};
  // The sweep bytes run from the high end of the window (set at start).
  bool ReverseSweep = true;

 protected:
  void Body() override;

 private:
  bool Init();
  bool Sweep();
  bool ApplySettings();
  void AutoTracking();

  std::atomic<std::uint8_t> clockValue_{0};
  std::atomic<std::uint8_t> sensitivityValue_{0};
  std::atomic<bool> storeSettings_{false};
  std::atomic<bool> settingsRequest_{false};
  std::vector<std::uint8_t> bytes_;
  std::vector<float> levels_;
  locate::TrackingRows rows_{0};
};

// The VLF sonar thread: a fixed 400 kHz window of 160 points around the
// VLF frequency, the probe as above.
class VlfSonarThread : public ProbeThread {
 public:
  static constexpr int kPoints = 160;
  static constexpr double kIfOffset = 25.3e6;
  static constexpr double kHalfWindow = 200000.0;
  static constexpr double kStep = 2500.0;
  static constexpr unsigned kSettleMs = 50;

  explicit VlfSonarThread(double centre) : Center(centre) {}

  const double Center;

 protected:
  void Body() override;

 private:
  bool Init();
  bool Sweep();

  std::array<std::uint8_t, kPoints> bytes_{};
};
