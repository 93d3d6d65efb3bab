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

// The swaps that put 2^m points into bit-reversed order, as pairs (i, j)
// with i < j. Built once per size on first use, like the twiddles.
const std::vector<std::uint32_t>& BitReversalSwaps(int m) {
  static std::array<std::vector<std::uint32_t>, kMaxStages + 1> tables;
  static std::array<std::once_flag, kMaxStages + 1> built;
  std::call_once(built[m], [m] {
    const std::size_t n = std::size_t{1} << m;
    std::vector<std::uint32_t>& swaps = tables[m];
    std::size_t j = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (i < j) {
        swaps.push_back(static_cast<std::uint32_t>(i));
        swaps.push_back(static_cast<std::uint32_t>(j));
      }
      std::size_t k = n / 2;
      while (k <= j) {
        j -= k;
        k /= 2;
      }
      j += k;
    }
  });
  return tables[m];
}

template <typename T>
void BitReverse(int m, T* __restrict re, T* __restrict im) {
  const std::vector<std::uint32_t>& swaps = BitReversalSwaps(m);
  for (std::size_t s = 0; s < swaps.size(); s += 2) {
    const std::uint32_t i = swaps[s], j = swaps[s + 1];
    std::swap(re[i], re[j]);
    std::swap(im[i], im[j]);
  }
}

// A radix-2 stage spans 2 x half points and pairs point j with point
// j + half under the twiddle w^j, w = e^(-i pi / half) forward (e^(+i pi /
// half) inverse). Two neighbouring stages are run as one radix-4 pass, which
// gives the same sums with half the trips through the arrays.

// z times -i (forward) or +i (inverse).
template <typename T, bool kForward>
inline void RotateQuarter(T& re, T& im) {
  const T r = re;
  re = kForward ? im : -im;
  im = kForward ? -r : r;
}

// Stages 0 and 1 over groups of four points, where every twiddle is 1 or -+i.
template <typename T, bool kForward>
void FirstRadixFourPass(std::size_t n, T* __restrict re, T* __restrict im) {
  for (std::size_t i = 0; i < n; i += 4) {
    const T a1r = re[i] + re[i + 1], a1i = im[i] + im[i + 1];
    const T b1r = re[i] - re[i + 1], b1i = im[i] - im[i + 1];
    const T c1r = re[i + 2] + re[i + 3], c1i = im[i + 2] + im[i + 3];
    T d1r = re[i + 2] - re[i + 3], d1i = im[i + 2] - im[i + 3];
    RotateQuarter<T, kForward>(d1r, d1i);
    re[i] = a1r + c1r;
    im[i] = a1i + c1i;
    re[i + 2] = a1r - c1r;
    im[i + 2] = a1i - c1i;
    re[i + 1] = b1r + d1r;
    im[i + 1] = b1i + d1i;
    re[i + 3] = b1r - d1r;
    im[i + 3] = b1i - d1i;
  }
}

// Stages `stage` and `stage` + 1 over groups of 4q points, q = 2^stage.
template <typename T, bool kForward>
void RadixFourPass(std::size_t n, int stage, T* __restrict re, T* __restrict im) {
  const std::size_t q = std::size_t{1} << stage;
  const StageTwiddles<T>& inner = TwiddlesOfStage<T>(stage);
  const StageTwiddles<T>& outer = TwiddlesOfStage<T>(stage + 1);
  const T* __restrict c1 = inner.cos.get();
  const T* __restrict s1 = inner.sin.get();
  const T* __restrict c2 = outer.cos.get();
  const T* __restrict s2 = outer.sin.get();
  for (std::size_t start = 0; start < n; start += 4 * q) {
    T* __restrict r0 = re + start;
    T* __restrict i0 = im + start;
    T* __restrict r1 = r0 + q;
    T* __restrict i1 = i0 + q;
    T* __restrict r2 = r1 + q;
    T* __restrict i2 = i1 + q;
    T* __restrict r3 = r2 + q;
    T* __restrict i3 = i2 + q;
    // The eight quarters never overlap: no run-time alias checks needed.
#pragma GCC ivdep
    for (std::size_t j = 0; j < q; ++j) {
      const T w1r = c1[j], w1i = kForward ? -s1[j] : s1[j];
      const T w2r = c2[j], w2i = kForward ? -s2[j] : s2[j];
      // Inner stage: (0, 1) and (2, 3) under w1.
      const T br = w1r * r1[j] - w1i * i1[j], bi = w1r * i1[j] + w1i * r1[j];
      const T dr = w1r * r3[j] - w1i * i3[j], di = w1r * i3[j] + w1i * r3[j];
      const T a1r = r0[j] + br, a1i = i0[j] + bi;
      const T b1r = r0[j] - br, b1i = i0[j] - bi;
      const T c1r = r2[j] + dr, c1i = i2[j] + di;
      const T d1r = r2[j] - dr, d1i = i2[j] - di;
      // Outer stage: (0, 2) under w2, (1, 3) under w2 turned a quarter.
      const T tr = w2r * c1r - w2i * c1i, ti = w2r * c1i + w2i * c1r;
      T ur = w2r * d1r - w2i * d1i, ui = w2r * d1i + w2i * d1r;
      RotateQuarter<T, kForward>(ur, ui);
      r0[j] = a1r + tr;
      i0[j] = a1i + ti;
      r2[j] = a1r - tr;
      i2[j] = a1i - ti;
      r1[j] = b1r + ur;
      i1[j] = b1i + ui;
      r3[j] = b1r - ur;
      i3[j] = b1i - ui;
    }
  }
}

// One stage alone: the last one when the count of stages is odd, where the
// pairs lie half the array apart and the loop runs long.
template <typename T, bool kForward>
void RadixTwoPass(std::size_t n, int stage, T* __restrict re, T* __restrict im) {
  const std::size_t half = std::size_t{1} << stage;
  const StageTwiddles<T>& twiddles = TwiddlesOfStage<T>(stage);
  const T* __restrict wr = twiddles.cos.get();
  const T* __restrict ws = twiddles.sin.get();
  for (std::size_t start = 0; start < n; start += 2 * half) {
    T* __restrict r0 = re + start;
    T* __restrict i0 = im + start;
    T* __restrict r1 = r0 + half;
    T* __restrict i1 = i0 + half;
#pragma GCC ivdep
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
  BitReverse(m, re, im);
  int stage = 0;
  if (m >= 2) {
    FirstRadixFourPass<T, kForward>(n, re, im);
    stage = 2;
  }
  for (; stage + 1 < m; stage += 2) RadixFourPass<T, kForward>(n, stage, re, im);
  if (stage < m) RadixTwoPass<T, kForward>(n, stage, re, im);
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
