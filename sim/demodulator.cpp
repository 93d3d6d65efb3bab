/*
 * Synthesises the audio path sample by sample. Gaussian hiss is scaled down as the signal-to-noise
 * ratio rises. Content chosen by transmitter kind is added, weighted by a presence factor. The sum
 * is offset into 16-bit offset-binary samples. The noise generator is seeded from the input, so
 * equal inputs give equal output.
 */
#include "demodulator.h"

#include <algorithm>
#include <cmath>

#include "noise.h"

namespace sim {

namespace {
// Hiss amplitude at 0 dB SNR and below; kMinHiss is the floor it never drops under.
constexpr double kFullHiss = 2500.0;
constexpr double kMinHiss = 15.0;
constexpr double kAmbient = 120.0;
constexpr double kProgramme = 6000.0;
constexpr double kBuzz = 3000.0;
constexpr double kFullScale = 32767.0;
}  // namespace

std::vector<uint16_t> Demodulate(const DemodulatorInput& in, const std::vector<double>& played,
                                 size_t count) {
  NoiseGenerator noise(in.seed);
  const Transmitter* tx = in.signal.transmitter;
  const double snr = in.signal.snr_db;
  // For example, 20 dB gives 2500 × 0.1 = 250; 60 dB gives 2.5, raised to the 15 floor; a negative
  // SNR stays capped at 2500.
  const double hiss = std::clamp(kFullHiss * std::pow(10.0, -snr / 20.0), kMinHiss, kFullHiss);
  // A weak signal carries its content only partly through the hiss.
  const double presence = tx ? std::clamp(snr / 12.0, 0.0, 1.0) : 0.0;
  // With the default 0.008 s: 0.008 × 22050 = 176.4, rounded to 176 samples.
  const long delay = std::lround(in.echo_delay_s * kSampleRate);

  std::vector<uint16_t> out(count);
  double programme = 0;
  for (size_t i = 0; i < count; ++i) {
    double v = hiss * noise.Gauss();
    if (tx) {
      switch (tx->kind) {
        case TransmitterKind::Bug: {
          long k = static_cast<long>(i) - delay;
          // Before the delay has elapsed, or past the end of what was played, the room contributes
          // silence.
          double room = (k >= 0 && static_cast<size_t>(k) < played.size()) ? played[k] : 0.0;
          v += presence * (room * in.speaker_gain * in.coupling * tx->audio_gain * kFullScale +
                           kAmbient * noise.Gauss());
          break;
        }
        case TransmitterKind::Broadcast:
          // A one-pole low-pass of noise, so the programme sounds smoother than the hiss.
          programme = 0.85 * programme + 0.15 * noise.Gauss();
          v += presence * kProgramme * programme * 2.5;
          break;
        case TransmitterKind::Digital: {
          double t = static_cast<double>(i) / kSampleRate;
          // Time restarts at 0 on each call. For a 4.615 ms period with duty 0.125, the buzz is on
          // for the first 0.577 ms of each period.
          bool on = std::fmod(t, tx->burst_period) < tx->duty * tx->burst_period;
          if (on) v += presence * kBuzz * noise.Gauss();
          break;
        }
        case TransmitterKind::Carrier:
          break;
      }
    }
    // Clamped to the 16-bit range and then truncated; silence (v = 0) gives 32768.
    double s = std::clamp(32768.0 + v, 0.0, 65535.0);
    out[i] = static_cast<uint16_t>(s);
  }
  return out;
}

}  // namespace sim
