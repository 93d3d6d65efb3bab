// Separable resampling: per output column and row, a precomputed list of
// source taps and weights; a horizontal pass into a float buffer, then a
// vertical pass into the target.
#include "platform/image/resize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::image {
namespace {

// Weights sit in fixed slots of maxTaps per output index, so each index's slots are found by
// multiplication; unused slots stay 0.
struct Taps {
  std::vector<int> first;      // first source index per output index
  std::vector<int> count;      // taps per output index
  std::vector<float> weights;  // `maxTaps` per output index
  int maxTaps = 0;
};

// HighQuality is the Keys cubic with a = -0.5 (Catmull-Rom), which dips below zero between 1 and
// 2. Nearest is not sampled through this function.
double Kernel(ResizeFilter filter, double x) {
  x = std::fabs(x);
  switch (filter) {
    case ResizeFilter::Box:
      return x <= 0.5 ? 1.0 : 0.0;
    case ResizeFilter::Bilinear:
      return x < 1.0 ? 1.0 - x : 0.0;
    case ResizeFilter::HighQuality: {
      constexpr double a = -0.5;
      if (x < 1.0) return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
      if (x < 2.0) return (((x - 5.0) * x + 8.0) * x - 4.0) * a;
      return 0.0;
    }
    case ResizeFilter::Nearest:
      break;
  }
  return 0.0;
}

// The half-width of each kernel in source pixels, before widening.
double Support(ResizeFilter filter) {
  switch (filter) {
    case ResizeFilter::Box:
      return 0.5;
    case ResizeFilter::Bilinear:
      return 1.0;
    default:
      return 2.0;
  }
}

Taps MakeTaps(int sourceSize, int targetSize, ResizeFilter filter) {
  Taps taps;
  const double scale = static_cast<double>(sourceSize) / targetSize;
  // When shrinking, the kernel stretches by the scale so every source pixel contributes; when
  // enlarging it keeps its size.
  const double widen = std::max(1.0, scale);
  const double support = Support(filter) * widen;
  // Covers both sides of the centre plus one: 100 to 25 with Bilinear gives support 4 and 9 slots.
  taps.maxTaps = static_cast<int>(std::ceil(support)) * 2 + 1;
  taps.first.resize(targetSize);
  taps.count.resize(targetSize);
  taps.weights.assign(static_cast<size_t>(targetSize) * taps.maxTaps, 0.0f);
  std::vector<double> w(taps.maxTaps);
  for (int i = 0; i < targetSize; ++i) {
    // Centre of output pixel i in source coordinates, with pixel centres at half-integers.
    const double centre = (i + 0.5) * scale;
    int lo = static_cast<int>(std::floor(centre - support + 0.5));
    int hi = static_cast<int>(std::floor(centre + support + 0.5));
    lo = std::max(lo, 0);
    hi = std::min(hi, sourceSize);
    // Keeps the range within this index's maxTaps slots.
    hi = std::min(hi, lo + taps.maxTaps);
    double total = 0.0;
    for (int s = lo; s < hi; ++s) {
      // For 100 to 25 with Bilinear, i = 0 has centre 2; taps 0 to 5 get 0.625, 0.875, 0.875,
      // 0.625, 0.375 and 0.125, total 3.5.
      w[s - lo] = Kernel(filter, (s + 0.5 - centre) / widen);
      total += w[s - lo];
    }
    if (total == 0.0) {  // a box narrower than a pixel: take the nearest
      lo = std::clamp(static_cast<int>(centre), 0, sourceSize - 1);
      hi = lo + 1;
      w[0] = total = 1.0;
    }
    taps.first[i] = lo;
    taps.count[i] = hi - lo;
    // Dividing by total makes the weights sum to 1, so a flat area keeps its value even where an
    // edge cuts the window.
    for (int k = 0; k < hi - lo; ++k) taps.weights[static_cast<size_t>(i) * taps.maxTaps + k] = static_cast<float>(w[k] / total);
  }
  return taps;
}

// Channels is a template argument so the tap loops unroll per pixel.
template <typename Sample, int Channels>
void ResizeTyped(const PixelView& source, uint8_t* target, int targetWidth, int targetHeight,
                 size_t targetStride, ResizeFilter filter) {
  constexpr int channels = Channels;
  // The largest sample value, 255 or 65535, used for clamping.
  constexpr float kMax = static_cast<float>(static_cast<Sample>(~Sample{0}));
  auto sourceRow = [&](int y) { return reinterpret_cast<const Sample*>(source.data + source.stride * y); };
  auto targetRow = [&](int y) { return reinterpret_cast<Sample*>(target + targetStride * y); };

  if (filter == ResizeFilter::Nearest) {
    std::vector<int> columns(targetWidth);
    for (int x = 0; x < targetWidth; ++x)
      columns[x] = std::min(source.width - 1, static_cast<int>((x + 0.5) * source.width / targetWidth));
    for (int y = 0; y < targetHeight; ++y) {
      const int sy = std::min(source.height - 1, static_cast<int>((y + 0.5) * source.height / targetHeight));
      const Sample* src = sourceRow(sy);
      Sample* dst = targetRow(y);
      for (int x = 0; x < targetWidth; ++x)
        std::memcpy(dst + x * channels, src + columns[x] * channels, sizeof(Sample) * channels);
    }
    return;
  }

  const Taps horizontal = MakeTaps(source.width, targetWidth, filter);
  const Taps vertical = MakeTaps(source.height, targetHeight, filter);
  // Horizontal pass over the source rows that the vertical taps need.
  const size_t rowFloats = static_cast<size_t>(targetWidth) * channels;
  // Indexed by source row; only rows firstRow to lastRow are filled and read.
  std::vector<float> middle(rowFloats * source.height);
  int firstRow = source.height, lastRow = 0;
  // Finds the source rows any vertical tap reaches, so the horizontal pass skips the rest.
  for (int y = 0; y < targetHeight; ++y) {
    firstRow = std::min(firstRow, vertical.first[y]);
    lastRow = std::max(lastRow, vertical.first[y] + vertical.count[y]);
  }
  for (int y = firstRow; y < lastRow; ++y) {
    const Sample* src = sourceRow(y);
    float* dst = middle.data() + rowFloats * y;
    for (int x = 0; x < targetWidth; ++x) {
      const float* w = horizontal.weights.data() + static_cast<size_t>(x) * horizontal.maxTaps;
      const Sample* s = src + static_cast<size_t>(horizontal.first[x]) * channels;
      // Sums in float, so the result can go below 0 or above the maximum until the final clamp.
      float sum[Channels] = {};
      for (int k = 0; k < horizontal.count[x]; ++k)
        for (int c = 0; c < Channels; ++c) sum[c] += w[k] * s[k * Channels + c];
      for (int c = 0; c < channels; ++c) dst[x * channels + c] = sum[c];
    }
  }
  std::vector<float> accumulator(rowFloats);
  for (int y = 0; y < targetHeight; ++y) {
    std::fill(accumulator.begin(), accumulator.end(), 0.0f);
    const float* w = vertical.weights.data() + static_cast<size_t>(y) * vertical.maxTaps;
    for (int k = 0; k < vertical.count[y]; ++k) {
      const float* row = middle.data() + rowFloats * (vertical.first[y] + k);
      const float weight = w[k];
      for (size_t i = 0; i < rowFloats; ++i) accumulator[i] += weight * row[i];
    }
    Sample* dst = targetRow(y);
    // The + 0.5 rounds to nearest, and the clamp brings cubic overshoot back into 0 .. kMax.
    for (size_t i = 0; i < rowFloats; ++i)
      dst[i] = static_cast<Sample>(std::clamp(accumulator[i] + 0.5f, 0.0f, kMax));
  }
}

}  // namespace

template <typename Sample>
void ResizeSamples(const PixelView& source, int channels, uint8_t* target, int targetWidth,
                   int targetHeight, size_t targetStride, ResizeFilter filter) {
  // Channel counts other than 1 to 3 run as 4.
  switch (channels) {
    case 1:
      return ResizeTyped<Sample, 1>(source, target, targetWidth, targetHeight, targetStride, filter);
    case 2:
      return ResizeTyped<Sample, 2>(source, target, targetWidth, targetHeight, targetStride, filter);
    case 3:
      return ResizeTyped<Sample, 3>(source, target, targetWidth, targetHeight, targetStride, filter);
    default:
      return ResizeTyped<Sample, 4>(source, target, targetWidth, targetHeight, targetStride, filter);
  }
}

void ResizePixels(const PixelView& source, int channels, int sampleBytes, uint8_t* target,
                  int targetWidth, int targetHeight, size_t targetStride, ResizeFilter filter) {
  // sampleBytes 2 selects uint16_t samples; any other value selects 8-bit samples.
  if (sampleBytes == 2)
    ResizeSamples<uint16_t>(source, channels, target, targetWidth, targetHeight, targetStride, filter);
  else
    ResizeSamples<uint8_t>(source, channels, target, targetWidth, targetHeight, targetStride, filter);
}

void ResizeOneBit(const PixelView& source, uint8_t* target, int targetWidth, int targetHeight,
                  size_t targetStride, int threshold, ResizeFilter filter) {
  std::vector<uint8_t> grey(static_cast<size_t>(source.width) * source.height);
  for (int y = 0; y < source.height; ++y) {
    UnpackOneBitRow(source.data + source.stride * y, source.width, grey.data() + static_cast<size_t>(source.width) * y);
  }
  // Set (black) bits become 255, so each resized value measures how much black covers that target
  // pixel.
  for (auto& v : grey) v = v ? 255 : 0;
  std::vector<uint8_t> scaled(static_cast<size_t>(targetWidth) * targetHeight);
  PixelView greyView{grey.data(), source.width, source.height, static_cast<size_t>(source.width), 1};
  ResizePixels(greyView, 1, 1, scaled.data(), targetWidth, targetHeight, targetWidth, filter);
  for (int y = 0; y < targetHeight; ++y) {
    uint8_t* dst = target + targetStride * y;
    // Clears the row, padding included, before bits are set.
    std::memset(dst, 0, targetStride);
    // A target bit is set when the black coverage reaches `threshold`: with 128, a pixel that is
    // about half black or more stays black.
    for (int x = 0; x < targetWidth; ++x)
      if (scaled[static_cast<size_t>(y) * targetWidth + x] >= threshold)
        dst[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
}

}  // namespace platform::image
