#pragma once
// Deterministic noise for the simulation: a counter-based hash (the same
// inputs give the same value, so sweeps are reproducible for a seed) and a
// small sequential generator for sound.

#include <cmath>
#include <cstdint>

namespace sim {

inline uint64_t MixBits(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Uniform in [0, 1) from up to three keys.
inline double HashUniform(uint64_t seed, uint64_t a, uint64_t b = 0) {
  uint64_t h = MixBits(seed ^ MixBits(a ^ MixBits(b)));
  return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

// Sequential generator (xorshift64*), for sound samples.
class NoiseGenerator {
 public:
  explicit NoiseGenerator(uint64_t seed) : state_(MixBits(seed) | 1u) {}
  double Uniform() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<double>((state_ * 0x2545F4914F6CDD1Dull) >> 11) *
           (1.0 / 9007199254740992.0);
  }
  // Roughly normal: sum of four uniforms, unit variance.
  double Gauss() {
    double s = Uniform() + Uniform() + Uniform() + Uniform() - 2.0;
    return s * 1.7320508075688772;
  }

 private:
  uint64_t state_;
};

}  // namespace sim
