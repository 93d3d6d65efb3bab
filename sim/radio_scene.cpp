/*
 * Computes what the two detectors and the demodulator see for a receiver setting at a scene time.
 * Power starts from a seeded noise floor and adds each active transmitter, its second harmonic and
 * a 0 Hz feed-through line, all through the path's filter; a running test generator replaces them
 * all. Levels are in dB above the floor, shifted by the probe script and by burst gating.
 */
#include "radio_scene.h"

#include <cmath>
#include <functional>

#include "noise.h"

namespace sim {

namespace {

constexpr double kPi = 3.14159265358979323846;

double DbToPower(double db) { return std::pow(10.0, db * 0.1); }

uint64_t NameHash(const std::string& name) { return std::hash<std::string>{}(name); }

}  // namespace

double PathFilterDb(const ReceiverState& rx, int path, double offset) {
  if (rx.tuned[path]) return -TunedFilterGainDb(path, rx.pots[path], offset);
  return FilterAttenuationDb(rx.filter[path], offset - rx.filter_shift[path]);
}

double PathFilterReach(const ReceiverState& rx, int path) {
  if (rx.tuned[path]) return kTunedFilterReach;
  // A shifted switched filter reaches further by the size of its shift, so signals near its moved
  // passband are not cut off early.
  return FilterReach(rx.filter[path]) + std::fabs(rx.filter_shift[path]);
}

double RadioScene::ProbePosition(double t) const {
  // An override above 1 reads as 1. The script is a raised cosine: with a 20 s period it is 0 at t
  // = 0, 0.5 at 5 s and 1 at 10 s.
  if (probe_override_ >= 0) return probe_override_ > 1 ? 1.0 : probe_override_;
  double period = scene_.probe.period;
  // The phase from the remainder, so that it stays finite at any scene time.
  return 0.5 - 0.5 * std::cos(2 * kPi * std::fmod(t, period) / period);
}

double RadioScene::TransmitterLevelDb(const Transmitter& tx, double t) const {
  double level = tx.level_db;
  // At position 0 the whole far_db applies, for example −30 dB; at position 1 the source stays at
  // its own level.
  if (!scene_.probe.source.empty() && tx.name == scene_.probe.source)
    level += scene_.probe.far_db * (1.0 - ProbePosition(t));
  return level;
}

bool RadioScene::BurstOn(const Transmitter& tx, double t, BurstView view, double dwell) const {
  if (tx.kind != TransmitterKind::Digital) return true;
  double period = tx.burst_period;
  double on = tx.duty * period;
  // Each transmitter gets a fixed burst phase from the seed and its name, so bursts are repeatable
  // but not aligned with each other.
  double phase = HashUniform(scene_.seed, NameHash(tx.name)) * period;
  double local = std::fmod(t - tx.start + phase, period);
  if (local < 0) local += period;
  switch (view) {
    case BurstView::Instant:
      return local < on;
    case BurstView::WindowMax:  // any on-time inside the window
      // The window also catches the next frame's on-time when it runs past the end of the frame.
      return local < on || local + dwell >= period;
    case BurstView::WindowMin:  // on for the whole window
      return local + dwell <= on;
  }
  return false;
}

double RadioScene::FloorPower(uint64_t noise_key) const {
  double u = HashUniform(scene_.seed, noise_key, 0x5EED);
  // u in [0, 1) spreads the floor over ±floor_noise_db, so 0.7 dB gives linear power from 0.851 to
  // 1.175.
  return DbToPower((2 * u - 1) * scene_.floor_noise_db);
}

double RadioScene::Power(const ReceiverState& rx, int path, double t, BurstView view,
                         double dwell, uint64_t noise_key) const {
  const PathTuning& tuning = rx.path[path];
  const double reach = PathFilterReach(rx, path);
  double power = FloorPower(noise_key);

  auto add = [&](double f, double level_db) {
    double offset = 0;
    // Lines for which FinalIfOffset fails, or whose offset lies past the filter reach, add
    // nothing.
    if (!FinalIfOffset(tuning, f, &offset) || std::fabs(offset) >= reach) return;
    power += DbToPower(level_db - PathFilterDb(rx, path, offset));
  };

  // While the path's test generator runs, its relay feeds the generator
  // into the IF filter in place of the mixer: no RF reaches the path.
  if (rx.test_generator[path] > 0) {
    double offset = rx.test_generator[path] - kFinalIf;
    if (std::fabs(offset) < reach)
      power += DbToPower(scene_.test_signal_db - PathFilterDb(rx, path, offset));
    return power;
  }
  for (const Transmitter& tx : scene_.transmitters) {
    if (tx.vlf != tuning.vlf || !tx.ActiveAt(t)) continue;
    double level = TransmitterLevelDb(tx, t) + tx.input_db[rx.input] - rx.attenuator_db;
    if (!BurstOn(tx, t, view, dwell)) level += kBurstOffDb;
    add(tx.frequency, level);
    if (!std::isnan(tx.harmonic_db) && !tx.vlf) add(2 * tx.frequency, level + tx.harmonic_db);
  }
  // Feed-through of the first LO (in the mixer, after the attenuator) or of
  // the VLF oscillator: a line at 0 Hz.
  if (tuning.vlf) add(0.0, scene_.vlf_feedthrough_db);
  else if (tuning.second_lo > 0) add(0.0, scene_.lo_feedthrough_db);
  return power;
}

uint8_t RadioScene::ToByte(double power) {
  // Power 1 gives 70 and power 10 (10 dB) gives 110; 46.25 dB or more clamps at 255, and any
  // fraction is truncated.
  double b = kFloorByte + kBytesPerDb * 10.0 * std::log10(power);
  if (b <= 0) return 0;
  if (b >= 255) return 255;
  return static_cast<uint8_t>(b);
}

DemodSignal RadioScene::Demodulated(const ReceiverState& rx, double t) const {
  DemodSignal best;
  if (rx.test_generator[1] > 0) return best;  // the generator's relay holds the audio path
  const PathTuning& tuning = rx.path[1];
  const int filter = rx.filter[1];
  // The audio path accepts signals out to 1.5 times the filter's half-width.
  const double pass = FilterHalfWidth(filter) * 1.5;
  auto consider = [&](const Transmitter& tx, double f, double level_db) {
    double offset = 0;
    if (!FinalIfOffset(tuning, f, &offset) || std::fabs(offset) >= pass) return;
    double snr = level_db - PathFilterDb(rx, 1, offset);
    // Only a strictly higher SNR replaces the best, so among equal values the first in scene order
    // wins; burst gating plays no part here.
    if (snr > best.snr_db) {
      best.snr_db = snr;
      best.transmitter = &tx;
    }
  };
  for (const Transmitter& tx : scene_.transmitters) {
    if (tx.vlf != tuning.vlf || !tx.ActiveAt(t)) continue;
    double level = TransmitterLevelDb(tx, t) + tx.input_db[rx.input] - rx.attenuator_db;
    consider(tx, tx.frequency, level);
    if (!std::isnan(tx.harmonic_db) && !tx.vlf) consider(tx, 2 * tx.frequency, level + tx.harmonic_db);
  }
  return best;
}

}  // namespace sim
