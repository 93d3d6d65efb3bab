#include "src/instrument/fft.h"

#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Transforms up to 2^30 points; larger ones cannot be allocated anyway.
constexpr int kMaxStages = 30;

// The twiddle factors of one butterfly stage that spans 2 x half points:
// cos and sin of pi * j / half for j < half. Built once on first use (from
// any thread) and kept for the life of the process, so every stage of every
// size reads exact factors instead of accumulating a recurrence.
template <typename T>
struct StageTwiddles {
  std::unique_ptr<T[]> cos;
  std::unique_ptr<T[]> sin;
};

template <typename T>
const StageTwiddles<T>& TwiddlesOfStage(int stage) {
  static std::array<StageTwiddles<T>, kMaxStages> tables;
  static std::array<std::once_flag, kMaxStages> built;
  std::call_once(built[stage], [stage] {
    const std::size_t half = std::size_t{1} << stage;
    StageTwiddles<T>& table = tables[stage];
    table.cos.reset(new T[half]);
    table.sin.reset(new T[half]);
    for (std::size_t j = 0; j < half; ++j) {
      const double angle = std::numbers::pi * static_cast<double>(j) / static_cast<double>(half);
      table.cos[j] = static_cast<T>(std::cos(angle));
      table.sin[j] = static_cast<T>(std::sin(angle));
    }
  });
  return tables[stage];
}

template <typename T>
void BitReverse(std::size_t n, T* __restrict re, T* __restrict im) {
  std::size_t j = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
    std::size_t k = n / 2;
    while (k <= j) {
      j -= k;
      k /= 2;
    }
    j += k;
  }
}

// Stage 0: butterflies of neighbours, all twiddles 1.
template <typename T>
void ButterfliesOfPairs(std::size_t n, T* __restrict re, T* __restrict im) {
  for (std::size_t i = 0; i < n; i += 2) {
    const T r = re[i + 1], m = im[i + 1];
    re[i + 1] = re[i] - r;
    im[i + 1] = im[i] - m;
    re[i] += r;
    im[i] += m;
  }
}

// Stage 1: spans of four, twiddles 1 and -i (forward) or +i (inverse).
template <typename T, bool kForward>
void ButterfliesOfQuads(std::size_t n, T* __restrict re, T* __restrict im) {
  for (std::size_t i = 0; i < n; i += 4) {
    T r = re[i + 2], m = im[i + 2];
    re[i + 2] = re[i] - r;
    im[i + 2] = im[i] - m;
    re[i] += r;
    im[i] += m;
    // (r + i m) times -i is m - i r; times +i it is -m + i r.
    r = kForward ? im[i + 3] : -im[i + 3];
    m = kForward ? -re[i + 3] : re[i + 3];
    re[i + 3] = re[i + 1] - r;
    im[i + 3] = im[i + 1] - m;
    re[i + 1] += r;
    im[i + 1] += m;
  }
}

template <typename T, bool kForward>
void ButterfliesOfStage(std::size_t n, int stage, T* __restrict re, T* __restrict im) {
  const std::size_t half = std::size_t{1} << stage;
  const StageTwiddles<T>& twiddles = TwiddlesOfStage<T>(stage);
  const T* __restrict wr = twiddles.cos.get();
  const T* __restrict ws = twiddles.sin.get();
  for (std::size_t start = 0; start < n; start += 2 * half) {
    T* __restrict r0 = re + start;
    T* __restrict i0 = im + start;
    T* __restrict r1 = r0 + half;
    T* __restrict i1 = i0 + half;
    for (std::size_t j = 0; j < half; ++j) {
      const T u1 = wr[j];
      const T u2 = kForward ? -ws[j] : ws[j];
      const T t1 = u1 * r1[j] - u2 * i1[j];
      const T t2 = u1 * i1[j] + u2 * r1[j];
      r1[j] = r0[j] - t1;
      i1[j] = i0[j] - t2;
      r0[j] += t1;
      i0[j] += t2;
    }
  }
}

template <typename T, bool kForward>
void Transform(int m, T* re, T* im) {
  const std::size_t n = std::size_t{1} << m;
  BitReverse(n, re, im);
  if (m >= 1) ButterfliesOfPairs(n, re, im);
  if (m >= 2) ButterfliesOfQuads<T, kForward>(n, re, im);
  for (int stage = 2; stage < m; ++stage) ButterfliesOfStage<T, kForward>(n, stage, re, im);
  if (kForward) {
    const T scale = T(1) / static_cast<T>(n);
    for (std::size_t i = 0; i < n; ++i) {
      re[i] *= scale;
      im[i] *= scale;
    }
  }
}

template <typename T>
bool ComplexFft(std::int16_t direction, int m, T* re, T* im) {
  if (m < 0 || m > kMaxStages || re == nullptr || im == nullptr) return true;
  if (direction == 1)
    Transform<T, true>(m, re, im);
  else
    Transform<T, false>(m, re, im);
  return true;
}

template <typename T>
void MagnitudeSpectrum(std::uint32_t n, T* values) {
  if (values == nullptr || !std::has_single_bit(n)) return;
  // The imaginary half, kept per thread so that repeated spectra of the usual
  // sizes allocate nothing; an unusually long one gets its own.
  constexpr std::uint32_t kKeptLength = 1u << 16;
  thread_local std::vector<T> kept;
  std::vector<T> own;
  std::vector<T>& imaginary = n <= kKeptLength ? kept : own;
  imaginary.assign(n, T(0));
  ComplexFft<T>(1, std::countr_zero(n), values, imaginary.data());
  for (std::uint32_t i = 0; i < n / 2; ++i)
    values[i] = std::sqrt(values[i] * values[i] + imaginary[i] * imaginary[i]);
}

}  // namespace

bool FftComplexDouble(std::int16_t direction, int m, double* re, double* im) {
  return ComplexFft(direction, m, re, im);
}

bool FftComplexFloat(std::int16_t direction, int m, float* re, float* im) {
  return ComplexFft(direction, m, re, im);
}

void MagnitudeSpectrumDouble(std::uint32_t n, double* values) { MagnitudeSpectrum(n, values); }

void MagnitudeSpectrumFloat(std::uint32_t n, float* values) { MagnitudeSpectrum(n, values); }

void SineWindow(std::uint32_t n, double* values) {
  if (values == nullptr) return;
  for (std::uint32_t i = 0; i < n; ++i)
    values[i] *= std::sin((180.0 / n) * i * std::numbers::pi / 180.0);
}
