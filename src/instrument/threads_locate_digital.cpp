// The digital field-locate thread: the spread of two-byte sweeps, or the
// decaying peak of raw detector samples in pulse mode.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads_locate.h"
#include "src/services/timing.h"

namespace {

constexpr std::uint8_t kHighBandBits = 101;
constexpr std::uint8_t kLowBandBits = 2;
constexpr std::uint8_t kTwoByteSetting = 20;
constexpr int kBlockPoints = 10;  // 50 ms of dwells
constexpr double kSupplySeconds = 20.0;
constexpr int kEdgePoints = 30;
constexpr int kShapeOffset = 20;  // the pulse shape's middle sits on its point
// The envelope sum is divided by this to give the measurement's level.
constexpr double kEnvelopeDivisor = 7.0;

constexpr std::uint8_t kPulseFilter = 1;
// 10 reads of 100 samples give 1000 samples, and 10 samples per value give one value for each of
// the 100 points.
constexpr int kPulseReads = 10;
constexpr std::uint8_t kSamplesPerRead = 100;
constexpr int kSamplesPerValue = 10;

constexpr double kReferenceOutput = 127.0;
constexpr double kSmallestGain = 0.05;
// About 1.339 clock steps per output level, so an excess of 127 spans the clock's whole range of
// 170.
constexpr double kClockPerLevel = 170.0 / 127.0;

// Row numbers of the digital field-locate buffer.
enum DigitalRow { kFirstRow = 0, kSecondRow, kSpreadRow, kProductRow, kOutputRow, kEnvelopeRow };

}  // namespace

// --- pulse peak -------------------------------------------------------------

double PulsePeak::Step(double largest, double now) {
  std::lock_guard lock(mutex_);
  // The first step sets last_ to now, so it does not decay the peak.
  if (!started_) {
    started_ = true;
    last_ = now;
  }
  // E.g. 0.1 s after the last step, a peak of 100 falls to 36.8; a largest value of 50 then
  // replaces it.
  peak_ *= std::exp(-(now - last_) / kTimeConstant);
  if (largest > peak_) peak_ = largest;
  last_ = now;
  return peak_;
}

double PulsePeak::Value() const {
  std::lock_guard lock(mutex_);
  return peak_;
}

PulsePeak& ProgramPulsePeak() {
  // A function-local static: built on the first call and shared by every worker of the program
  // run.
  static PulsePeak peak;
  return peak;
}

// --- tables and evaluation ----------------------------------------------------

const std::array<double, DigFieldLocateThread::kPoints>& DigFieldLocateThread::PointWeights() {
  static const std::array<double, kPoints> weights = [] {
    std::array<double, kPoints> w{};
    for (int i = 0; i < kPoints; ++i) {
      // E.g. point 15 weighs 0.5, points 30 to 69 weigh 1, and point 99 weighs 0.
      if (i < kEdgePoints) w[i] = i / double{kEdgePoints};
      else if (i < kPoints - kEdgePoints) w[i] = 1.0;
      else w[i] = (kPoints - 1 - i) / double{kEdgePoints};
    }
    return w;
  }();
  return weights;
}

const std::array<double, DigFieldLocateThread::kPulseShapeLength>& DigFieldLocateThread::PulseShape() {
  static const std::array<double, kPulseShapeLength> shape = [] {
    std::array<double, kPulseShapeLength> s{};
    // s[0] is 0 and s[20] is 1, the shape's peak.
    for (int i = 0; i < kPulseShapeLength; ++i) s[i] = std::sin(i * std::numbers::pi / kPulseShapeLength);
    return s;
  }();
  return shape;
}

int DigFieldLocateThread::Evaluate(const std::uint8_t* pairs, DigitalRows& rows) {
  const auto& weights = PointWeights();
  const auto& shape = PulseShape();
  for (int i = 0; i < kPoints; ++i) {
    // Weighted bytes are truncated. E.g. at point 15, bytes 80 and 100 give a 40, b 50, spread 10
    // and product (50 x 10) >> 8 = 1. A 60 with b 50 gives -500 >> 8 = -2, which is stored as 254.
    const int a = static_cast<int>(pairs[2 * i] * weights[i]);
    const int b = static_cast<int>(pairs[2 * i + 1] * weights[i]);
    rows.first[i] = static_cast<float>(a);
    rows.second[i] = static_cast<float>(b);
    rows.spread[i] = static_cast<float>(b - a);
    // The low byte of the product's upper part: a falling pair wraps high.
    rows.product[i] = static_cast<float>(static_cast<std::uint8_t>((b * (b - a)) >> 8));
  }
  // The upper envelope of half-sine pulses 40 points wide on every point.
  rows.envelope.fill(0.0f);
  for (int i = 0; i < kPoints; ++i) {
    for (int j = 0; j < kPulseShapeLength; ++j) {
      // Each point spreads its product over k = i - 20 to i + 19. E.g. a product of 100 at point
      // 50 lifts point 50 to 100 and point 40 to about 70.7.
      const int k = i + j - kShapeOffset;
      if (k < 0 || k >= kPoints) continue;
      rows.envelope[k] = std::max(rows.envelope[k], static_cast<float>(shape[j] * rows.product[i]));
    }
  }
  double s = 0;
  // Each partial sum is truncated, so fractions are dropped as they add up; e.g. a sum of 700
  // gives level 100.
  for (float level : rows.envelope) s = std::trunc(s + level);
  return static_cast<int>(std::trunc(s * (1.0 / kEnvelopeDivisor)));
}

int DigFieldLocateThread::ClockFromOutput(double output) {
  // E.g. an output of 127 or less gives 170, 190.5 gives 170 - 63.5 x 1.339 = 85, and 254 or more
  // gives 0. The cast truncates.
  const double excess = std::clamp(output - kReferenceOutput, 0.0, kReferenceOutput);
  return static_cast<int>(kSlowestClock - excess * kClockPerLevel);
}

double DigFieldLocateThread::GainFor(double level) {
  // The gain brings the level taken at recalibration to output 127, e.g. level 50 gives 2.54. A
  // level below 1 gets 127, and the result never drops below 0.05.
  const double gain = level >= 1.0 ? kReferenceOutput / level : kReferenceOutput;
  return std::max(gain, kSmallestGain);
}

// --- the thread -----------------------------------------------------------------

DigFieldLocateThread::DigFieldLocateThread() { Hardware->StartTimer(); }

void DigFieldLocateThread::Body() {
  CheckSetup();
  // The rows are written whole: a buffer of another size is no buffer.
  if (!Buffer || Buffer->Count != kPoints) return;
  if (!Init()) {
    SetError("DigFieldLocateThread::Init");
    return;
  }
  while (!Terminated()) {
    // Attenuation is read after the flag is taken, since the screen writes the value first.
    if (TakeRequest(AttenuationRequest)) {
      const std::uint8_t attenuation = Attenuation.load(std::memory_order_relaxed);
      if (!Locked([&] { return Hardware->SetAttenuator(attenuation); })) {
        SetError("DigFieldLocateThread: attenuator");
        return;
      }
    }
    if (!Measure()) {
      SetError("DigFieldLocateThread::Measure");
      return;
    }
    // A Measure ended by a stop still returns true, so the pass ends here before recalibration and
    // the key are handled.
    if (Terminated()) return;
    // The new gain uses the level just measured, which is averaged over the history.
    if (Recalibrate.exchange(false)) Gain.store(GainFor(Level.load()));
    if (!WaitForKeyRelease() || !CheckKey()) {
      SetError("DigFieldLocateThread: key");
      return;
    }
    if (!CheckSupplyWhenDue(kSupplySeconds)) {
      SetError("DigFieldLocateThread: supply");
      return;
    }
    Passes.fetch_add(1);
  }
}

bool DigFieldLocateThread::Init() {
  return StoreBeep() && SetOutputs() && Locked([&] {
           return Hardware->InitSpectrumMode() && Hardware->SetFrequency(Center) &&
                  Hardware->SetControlBits(Center > kBandEdge ? kHighBandBits : kLowBandBits);
         });
}

double DigFieldLocateThread::PushHistory(int value) {
  // The oldest value drops off the front. The history starts at zeros, so a first value of 80
  // gives a mean of 8.
  std::shift_left(history_.begin(), history_.end(), 1);
  history_.back() = value;
  return std::accumulate(history_.begin(), history_.end(), 0.0) / kHistoryLength;
}

bool DigFieldLocateThread::Measure() {
  // The mode is read once per pass, so a switch takes effect on the next pass.
  return PulseMode.load(std::memory_order_acquire) ? MeasurePulse() : MeasureDigital();
}

bool DigFieldLocateThread::MeasureDigital() {
  // Ten blocks of 10 points. Each block writes its pairs from 2 x first onward and passes first on
  // to the sweep.
  const Swept swept = SweepInBlocks(kPoints, kBlockPoints, [&](int first, int count) {
    return Hardware->Sweep16(static_cast<std::uint16_t>(count), kTwoByteSetting, pairs_.data() + 2 * first, kStep,
                             Center - kHalfSpan, static_cast<std::uint32_t>(first));
  });
  // A stop between the blocks leaves the pass unfinished: nothing is shown.
  if (swept != Swept::All) return swept == Swept::Stopped;
  DigitalRows rows;
  const int level = Evaluate(pairs_.data(), rows);
  // Level is the mean of the last ten measurement levels, and Output is that mean times Gain.
  Level.store(PushHistory(level));
  Output.store(Level.load() * Gain.load());
  Row output;
  output.fill(static_cast<float>(Output.load()));
  Locked([&] {
    Buffer->Copy(rows.first.data(), kFirstRow, 1.0f);
    Buffer->Copy(rows.second.data(), kSecondRow, 1.0f);
    Buffer->Copy(rows.spread.data(), kSpreadRow, 1.0f);
    Buffer->Copy(rows.product.data(), kProductRow, 1.0f);
    Buffer->Copy(output.data(), kOutputRow, 1.0f);
    Buffer->Copy(rows.envelope.data(), kEnvelopeRow, 1.0f);
  });
  return WriteClock(ClockFromOutput(Output.load()));
}

bool DigFieldLocateThread::MeasurePulse() {
  // The time is taken before the reads and drives the peak's decay.
  const double now = static_cast<double>(GetSeconds());
  std::array<std::uint8_t, kPulseReads * kSamplesPerRead> samples{};
  const bool read = Locked([&] {
    // Filter and frequency are set on every pass, inside the same lock as the reads.
    if (!Hardware->SelectIfFilter(kPulseFilter) || !Hardware->SetFrequency(Center)) return false;
    for (int r = 0; r < kPulseReads; ++r) {
      if (!Hardware->ReadBytes(kSamplesPerRead, samples.data() + r * kSamplesPerRead)) return false;
    }
    return true;
  });
  if (!read) return false;
  Row values;
  for (int k = 0; k < kPoints; ++k) {
    const auto first = samples.begin() + k * kSamplesPerValue;
    // Each point's value is the largest of its 10 samples.
    values[k] = *std::max_element(first, first + kSamplesPerValue);
  }
  const double peak = ProgramPulsePeak().Step(*std::max_element(values.begin(), values.end()), now);
  // The decayed peak is truncated to int before it joins the history.
  Level.store(PushHistory(static_cast<int>(peak)));
  Output.store(Level.load() * Gain.load());
  Row peakRow, levelRow, outputRow;
  peakRow.fill(static_cast<float>(peak));
  levelRow.fill(static_cast<float>(Level.load()));
  outputRow.fill(static_cast<float>(Output.load()));
  // Pulse mode writes rows 2 to 5 only; rows 0 and 1 are not written here.
  Locked([&] {
    Buffer->Copy(levelRow.data(), kSpreadRow, 1.0f);
    Buffer->Copy(values.data(), kProductRow, 1.0f);
    Buffer->Copy(outputRow.data(), kOutputRow, 1.0f);
    Buffer->Copy(peakRow.data(), kEnvelopeRow, 1.0f);
    // The waterfall row is inserted only when its rows hold at most 100 points.
    if (Waterfall && Waterfall->PointsPerRow <= kPoints) Waterfall->Insert(values.data(), 0, false, kWaterfallFactor);
  });
  return WriteClock(ClockFromOutput(Output.load()));
}
