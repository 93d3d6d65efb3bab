/*
 * Checks the in-place FFT routines, the magnitude spectrum, the sine and Gauss windows and the FFT
 * buffer classes against values worked out by hand or by a direct transform. The typed suite runs
 * one body for double and float: the Precision trait picks the matching routine and a tolerance
 * for that precision. DirectDft is the long-double reference. It uses the same conventions as the
 * routines under test: a forward transform is scaled by 1/N and an inverse one is not. The
 * remaining tests cover size and argument edge cases, the windows' shapes, and how the buffers
 * compute, read out of range and normalise.
 */
#include "src/instrument/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "src/instrument/fft_buffers.h"

namespace {

using Spectrum = std::vector<std::complex<long double>>;

// The transform by its definition: forward (sign -1) scaled by 1/N, inverse unscaled.
template <typename T>
Spectrum DirectDft(const std::vector<T>& re, const std::vector<T>& im, bool forward) {
  // The reference is O(N²), which is acceptable only because the largest size in use here is 2048
  // points.
  const std::size_t n = re.size();
  const long double sign = forward ? -1.0L : 1.0L;
  // The n twiddle factors are built once; every product k·t is reduced mod n into this table,
  // because e^(2πi·kt/n) repeats with period n.
  std::vector<std::complex<long double>> kernel(n);  // e^(sign 2 pi i k / n)
  for (std::size_t k = 0; k < n; ++k) {
    const long double angle = sign * 2.0L * std::numbers::pi_v<long double> *
                              static_cast<long double>(k) / static_cast<long double>(n);
    kernel[k] = {std::cos(angle), std::sin(angle)};
  }
  Spectrum out(n);
  // Worked example: with n=2 and re={3,1}, the forward sums are 3+1 and 3−1, and scaling by 1/2
  // gives {2,1}, as the tiny-size test expects.
  for (std::size_t k = 0; k < n; ++k) {
    std::complex<long double> sum = 0;
    for (std::size_t t = 0; t < n; ++t)
      sum += std::complex<long double>(re[t], im[t]) * kernel[(k * t) % n];
    out[k] = forward ? sum / static_cast<long double>(n) : sum;
  }
  return out;
}

// The primary template is left undefined, so only double and float, which are specialised below,
// compile.
template <typename T>
struct Precision;
template <>
struct Precision<double> {
  static bool Fft(std::int16_t dir, int m, double* re, double* im) { return FftComplexDouble(dir, m, re, im); }
  static constexpr long double kTolerance = 1e-12L;
};
template <>
struct Precision<float> {
  static bool Fft(std::int16_t dir, int m, float* re, float* im) { return FftComplexFloat(dir, m, re, im); }
  // Float keeps about seven significant digits, so its bound is far looser than double's.
  static constexpr long double kTolerance = 2e-5L;
};

template <typename T>
class FftTest : public testing::Test {};
using Precisions = testing::Types<double, float>;
TYPED_TEST_SUITE(FftTest, Precisions);

TYPED_TEST(FftTest, MatchesTheDirectTransformOnRandomInput) {
  using T = TypeParam;
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> level(-1.0, 1.0);
  // The sizes in use, and the small ones that take each pass alone.
  for (const int m : {9, 10, 11, 1, 2, 3, 4, 5}) {
    // The expected values treat only 1 as forward and any other direction as inverse, so 0
    // exercises the inverse path here.
    for (const std::int16_t direction : {1, 0}) {
      // m=9, 10 and 11 give 512, 1024 and 2048 points. Each of m=1 to 5 adds one more pass of the
      // routine.
      const std::size_t n = std::size_t{1} << m;
      std::vector<T> re(n), im(n);
      for (std::size_t i = 0; i < n; ++i) {
        re[i] = static_cast<T>(level(random));
        im[i] = static_cast<T>(level(random));
      }
      // The reference must be taken before the call, because the routine overwrites re and im in
      // place.
      const Spectrum expected = DirectDft(re, im, direction == 1);
      ASSERT_TRUE(Precision<T>::Fft(direction, m, re.data(), im.data()));
      // Relative to the size of the result: 1 for the forward, N for the inverse.
      const long double scale = direction == 1 ? 1.0L : static_cast<long double>(n);
      long double worst = 0;
      for (std::size_t k = 0; k < n; ++k)
        worst = std::max(worst, std::abs(std::complex<long double>(re[k], im[k]) - expected[k]));
      EXPECT_LT(worst / scale, Precision<T>::kTolerance) << "n " << n << " direction " << direction;
    }
  }
}

// Forward divides by N and inverse does not, so the pair should restore the real input and leave
// the imaginary part near zero. The bound is 1000 times the single-transform tolerance.
TYPED_TEST(FftTest, ForwardThenInverseGivesTheInputBack) {
  using T = TypeParam;
  const int m = 10;
  std::vector<T> re(1024), im(1024);
  for (int i = 0; i < 1024; ++i) re[i] = static_cast<T>(std::sin(i * 0.37) + 0.25 * (i % 7));
  const std::vector<T> original = re;
  Precision<T>::Fft(1, m, re.data(), im.data());
  Precision<T>::Fft(-1, m, re.data(), im.data());
  for (int i = 0; i < 1024; ++i) {
    EXPECT_NEAR(re[i], original[i], 1e3 * Precision<T>::kTolerance);
    EXPECT_NEAR(im[i], 0.0, 1e3 * Precision<T>::kTolerance);
  }
}

// m=0 is one point and stays unchanged; m=1 maps {3,1} to {2,1}. A negative m or a null array
// still returns true and leaves the data as it was.
TEST(FftTest, TinySizesAndBadArgumentsAreHarmless) {
  double re[2] = {3.0, 1.0}, im[2] = {0.0, 0.0};
  EXPECT_TRUE(FftComplexDouble(1, 0, re, im));  // one point: itself
  EXPECT_EQ(re[0], 3.0);
  EXPECT_TRUE(FftComplexDouble(1, 1, re, im));
  EXPECT_EQ(re[0], 2.0);
  EXPECT_EQ(re[1], 1.0);
  EXPECT_TRUE(FftComplexDouble(1, -1, re, im));
  EXPECT_TRUE(FftComplexDouble(1, 4, nullptr, im));
  EXPECT_EQ(re[0], 2.0);
}

// The 1/N scaling makes bin 0 the mean of the input, here 1. Every other bin in the first half
// must be zero.
TEST(MagnitudeSpectrumTest, ConstantGivesOnlyBinZero) {
  std::vector<double> values(2048, 1.0);
  MagnitudeSpectrumDouble(2048, values.data());
  EXPECT_NEAR(values[0], 1.0, 1e-12);
  for (int i = 1; i < 1024; ++i) ASSERT_NEAR(values[i], 0.0, 1e-12) << i;
}

// A real cosine splits into two conjugate bins, so with 1/N scaling bin 40 holds 0.8/2 = 0.4. The
// phase of 0.3 drops out of the magnitude.
TEST(MagnitudeSpectrumTest, SingleToneGivesHalfItsAmplitudeInItsBin) {
  std::vector<float> values(512);
  for (int i = 0; i < 512; ++i)
    values[i] = static_cast<float>(0.8 * std::cos(2.0 * std::numbers::pi * 40.0 * i / 512.0 + 0.3));
  MagnitudeSpectrumFloat(512, values.data());
  for (int i = 0; i < 256; ++i) ASSERT_NEAR(values[i], i == 40 ? 0.4f : 0.0f, 1e-5f) << i;
}

// 1000 is not a power of two, and a zero length or a null pointer is also passed; none of these
// calls may change the data.
TEST(MagnitudeSpectrumTest, LengthsThatAreNoPowerOfTwoAreLeftAlone) {
  std::vector<double> values(1000, 1.0);
  MagnitudeSpectrumDouble(1000, values.data());
  MagnitudeSpectrumDouble(0, values.data());
  MagnitudeSpectrumDouble(8, nullptr);
  EXPECT_EQ(values[1], 1.0);
}

// The expected values are input × sin(π·i/N): i=0 gives 0, i=1024 gives sin(π/2)=1, and i=512
// gives sin(π/4)=√0.5.
TEST(WindowTest, SineWindowAtTheEndsAndTheMiddle) {
  std::vector<double> values(2048, 2.0);
  SineWindow(2048, values.data());
  EXPECT_EQ(values[0], 0.0);
  EXPECT_DOUBLE_EQ(values[1024], 2.0);
  EXPECT_NEAR(values[512], 2.0 * std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(values[2047], 2.0 * std::sin(std::numbers::pi * 2047 / 2048), 1e-12);
}

// For 512 points the centre is index 256, so index 0 is 256 away and 256² = 65536. That gives
// exp(−0.00008·65536) ≈ 0.0053. Indexes 1 and 511 are both 255 from the centre, so they must be
// equal.
TEST(WindowTest, GaussWindowPeaksInTheMiddle) {
  const GaussWindow window(512);
  EXPECT_EQ(window.DoubleTable[256], 1.0);
  EXPECT_EQ(window.FloatTable[256], 1.0f);
  EXPECT_NEAR(window.DoubleTable[0], std::exp(-0.00008 * 65536), 1e-15);
  EXPECT_NEAR(window.DoubleTable[0], 0.0053, 1e-4);
  EXPECT_EQ(window.DoubleTable[1], window.DoubleTable[511]);
  EXPECT_EQ(window.FloatTable[100], static_cast<float>(window.DoubleTable[100]));
  // The shape scales with the length: the same ends for 2048 points.
  const GaussWindow longer(2048);
  EXPECT_NEAR(longer.DoubleTable[0], window.DoubleTable[0], 1e-15);
}

// A unit cosine at bin 300 of 2048 gives 0.5 in that bin with 1/N scaling. Compute's return value
// is checked only for being nonnegative.
TEST(FftBufferTest, ComputeWindowsTransformsAndTimesItself) {
  std::vector<double> input(2048);
  for (int i = 0; i < 2048; ++i) input[i] = std::cos(2.0 * std::numbers::pi * 300.0 * i / 2048.0);
  FFTBuffer plain(2048), windowed(2048);
  EXPECT_GE(plain.Compute(input.data(), false), 0.0L);
  windowed.Compute(input.data(), true);
  EXPECT_NEAR(plain.GetValue(300), 0.5, 1e-12);
  EXPECT_NEAR(plain.GetValue(299), 0.0, 1e-12);
  // The sine window (mean 2/pi) lowers the tone's bin and spreads it to its neighbours.
  EXPECT_NEAR(windowed.GetValue(300), 2.0 / std::numbers::pi * 0.5, 0.02);
  EXPECT_GT(windowed.GetValue(299), 0.05);
  // Index 2048 is one past the end, and −1 wraps to 4294967295; both must read as 0.
  EXPECT_EQ(plain.GetValue(2048), 0.0);
  EXPECT_EQ(plain.GetValue(static_cast<std::uint32_t>(-1)), 0.0);
}

// The Gauss window narrows the sine's peak without moving it from bin 64. Normalize returns the
// peak it divided by, so that bin becomes exactly 1.
TEST(FftBufferTest, FloatBufferWithGaussWindowAndNormalize) {
  const GaussWindow window(512);
  std::vector<float> input(512);
  for (int i = 0; i < 512; ++i)
    input[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * 64.0 * i / 512.0));
  FFTBufferFloat spectrum(512);
  spectrum.Compute(input.data(), window.FloatTable.get());
  float peak = 0.0f;
  int peakBin = -1;
  for (int i = 0; i < 256; ++i)
    if (spectrum.GetValue(i) > peak) peak = spectrum.GetValue(peakBin = i);
  EXPECT_EQ(peakBin, 64);
  EXPECT_FLOAT_EQ(spectrum.Normalize(0.001f), peak);
  EXPECT_FLOAT_EQ(spectrum.GetValue(64), 1.0f);
  // A write past the end must be ignored, so reading the same index afterwards still gives 0.
  spectrum.SetValue(512, 5.0f);
  EXPECT_EQ(spectrum.GetValue(512), 0.0f);
}

// Normalize divides by the largest signed value, not the largest magnitude: {0.5,2,−3,1} is
// divided by 2. When that maximum is below the floor, it divides by the floor instead but still
// returns the maximum. So 0.0005 and 0.0002 become 0.5 and 0.2, and a maximum of 0 turns −1 into
// −1000.
TEST(FftBufferTest, NormalizeUsesTheFloorForQuietSpectra) {
  struct Case {
    std::vector<float> values;
    float floor;
    float max;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 0.001f, 0.0f, {0, 0, 0, 0}},
      {{0.5f, 2, -3, 1}, 0.001f, 2.0f, {0.25f, 1, -1.5f, 0.5f}},
      {{0.0005f, 0.0002f, 0, 0}, 0.001f, 0.0005f, {0.5f, 0.2f, 0, 0}},
      {{-1, -2, 0, 0}, 0.001f, 0.0f, {-1000, -2000, 0, 0}},
  };
  for (const Case& c : cases) {
    FFTBufferFloat buffer(4);
    for (int i = 0; i < 4; ++i) buffer.SetValue(i, c.values[i]);
    EXPECT_FLOAT_EQ(buffer.Normalize(c.floor), c.max);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(buffer.GetValue(i), c.expected[i]) << i;
  }
}

}  // namespace
