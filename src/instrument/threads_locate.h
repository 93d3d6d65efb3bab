#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "src/instrument/threads_base.h"
#include "src/instrument/threads_locate_tracking.h"
#include "src/instrument/threads_worker_display.h"

class DigitalBuffer;
class DigitalWaterBuffer;

// The field-locate threads turn the received level into the clock of the
// probe's potentiometer (the faster the probe clicks, the nearer the
// transmitter) and beep when the instrument's key is pressed; the key also
// takes the present level as the new reference. Both write every row of
// their level buffer under DeviceLock.
class LocateThread : public IOThreadBase {
 public:
  // The clock channel's range: 170 at or below the reference, 0 at the top.
  static constexpr int kSlowestClock = 170;

  // The key state of the last read.
  std::atomic<bool> KeyPressed{false};
  // A new reference is taken on the next pass (set by a key press).
  std::atomic<bool> Recalibrate{false};
  // Passes of the thread's loop completed, for whoever watches it.
  std::atomic<unsigned> Passes{0};
  // The value last written to the probe pot's clock channel.
  std::atomic<int> ClockValue{kSlowestClock};

 protected:
  // The locating beep: an 800 Hz tone of 3072 samples, faded in and out,
  // stored at block 0 of sound bank 0.
  static bool StoreBeep();
  // Speaker outputs and the control expander of the locating screens, at volume 140.
  static bool SetOutputs();
  // Plays the stored beep louder, then restores the outputs; DeviceLock held throughout.
  static bool Beep();
  // Writes the clock channel of the probe pot (0x2C, channel 1).
  bool WriteClock(int value);
  // While the key is held, up to 1000 reads until it is let go (or the
  // thread is told to stop); false when a read failed.
  bool WaitForKeyRelease();
  // Reads the key; a press asks for a new reference and beeps. False when
  // the read or the beep failed.
  bool CheckKey();
};

// The analog field-locate thread: a window of n points of 10 kHz around a
// fixed or tracked centre; the level is the mean of the raw levels over the
// window's middle (points 140 to 260 of 400).
class FieldLocateThread : public LocateThread {
 public:
  static constexpr double kStep = 10000.0;
  static constexpr int kLevelFirst = 140;
  static constexpr int kLevelLast = 260;
  static constexpr int kMaxAttenuation = 31;

  FieldLocateThread();
  ~FieldLocateThread() override;

  // The screen's tracking switch (main thread): the worker moves the
  // centre onto the nearest run while it is on. The screen draws the
  // tracking rows (LocateCurves).
  void SetMarkers(bool on) { Tracking.store(on, std::memory_order_release); }

  // Set before Resume: the buffer (rows 0 and 6 to 9 written), both centres
  // (Hz), the display for the axis texts.
  std::shared_ptr<DigitalBuffer> Buffer;
  double StartCenter = 0;
  std::atomic<double> Center{0};
  std::shared_ptr<WorkerDisplay> Display;

  std::atomic<bool> Tracking{false};
  std::atomic<std::uint8_t> Attenuation{0};
  // Written by the worker.
  std::atomic<double> Level{0};
  std::atomic<double> Floor{0};
  std::atomic<double> Reference{0};
  // Gain set-ups started, for whoever watches the thread.
  std::atomic<unsigned> GainSearches{0};

  // The clock value for a level against the reference, 170 down to 0.
  static int ClockFromLevel(double level, double reference);
  // The mean of levels[140..260] (121 points); 0 when the buffer is shorter.
  static double MeanLevel(const float* levels, int n);

 protected:
  void Body() override;

 private:
  bool Init();
  // One sweep into the rows (tracking and level included); false when the
  // instrument failed (the thread is then marked failed).
  bool Sweep();
  void AutoTracking();
  void CalcLevel();
  // The gain set-up: a bisection of the attenuation over 0..31 that brings
  // the level into the window halfway between the floor and 150 (+-5), ends
  // after at most six steps or when the thread is told to stop, then takes
  // the reference. False when a sweep failed.
  bool AdjustAttenuation();
  bool SetClockFromLevel();

  std::vector<std::uint8_t> bytes_;
  std::vector<float> levels_;
  locate::TrackingRows rows_{0};
};

// The decaying peak of the pulse mode: it falls by e per 0.1 s and rises
// to any larger value. It is kept for the program run (one pulse-mode
// worker at a time).
class PulsePeak {
 public:
  static constexpr double kTimeConstant = 0.1;

  // Decays the peak for the time since the last step (nothing at the
  // first), takes `largest` when it is higher, and notes `now`. Returns the
  // peak.
  double Step(double largest, double now);
  double Value() const;

 private:
  mutable std::mutex mutex_;
  bool started_ = false;
  double last_ = 0;
  double peak_ = 0;
};

// The program run's pulse-mode peak.
PulsePeak& ProgramPulsePeak();

// The digital field-locate thread. Digital mode sweeps 100 two-byte points
// of 500 kHz around the centre and measures the spread of the two bytes
// (bursty senders spread); pulse mode reads 1000 raw detector samples at
// the centre and keeps a decaying peak, adding a waterfall row per pass.
class DigFieldLocateThread : public LocateThread {
 public:
  static constexpr int kPoints = 100;
  static constexpr int kHistoryLength = 10;
  static constexpr int kPulseShapeLength = 40;
  static constexpr double kStep = 500000.0;
  static constexpr double kHalfSpan = 25e6;
  static constexpr float kWaterfallFactor = 0.00392f;

  using Row = std::array<float, kPoints>;
  // The rows of one digital measurement.
  struct DigitalRows {
    Row first{}, second{}, spread{}, product{}, envelope{};
  };

  DigFieldLocateThread();

  // Set before Resume.
  std::shared_ptr<DigitalBuffer> Buffer;  // rows 0 to 5
  std::shared_ptr<DigitalWaterBuffer> Waterfall;
  double Center = 0;

  // Requests of the screen: the value first, then the flag.
  std::atomic<std::uint8_t> Attenuation{0};
  std::atomic<bool> AttenuationRequest{false};
  std::atomic<bool> PulseMode{false};

  // Written by the worker.
  std::atomic<double> Level{0};
  std::atomic<double> Gain{1.0};
  std::atomic<double> Output{0};

  // i / 30 over the first 30 points, 1 over the middle 40, (99 - i) / 30 over the last 30.
  static const std::array<double, kPoints>& PointWeights();
  // sin(i pi / 40), i = 0..39.
  static const std::array<double, kPulseShapeLength>& PulseShape();
  // Rows 0 to 3 and 5 of a digital measurement from the swept byte pairs;
  // returns its level s (the envelope's sum / 7).
  static int Evaluate(const std::uint8_t* pairs, DigitalRows& rows);
  // The clock value for an output level: 170 at 127 or less, 0 at 254 or more.
  static int ClockFromOutput(double output);
  // The gain that maps `level` to 127.
  static double GainFor(double level);

 protected:
  void Body() override;

 private:
  bool Init();
  // One pass's measurement; true as well when a stop ended it between the
  // sweep's blocks (then nothing was shown).
  bool Measure();
  bool MeasureDigital();
  bool MeasurePulse();
  // Moves the history on by `value` and returns its mean.
  double PushHistory(int value);

  std::array<int, kHistoryLength> history_{};
  std::array<std::uint8_t, 2 * kPoints> pairs_{};
};
