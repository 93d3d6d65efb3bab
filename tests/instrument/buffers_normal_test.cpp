#include "src/instrument/buffers_normal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "src/instrument/buffers_scaling.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<float> LevelsOf(const NormalBuffer& buffer) {
  return {buffer.Values.get(), buffer.Values.get() + buffer.Count};
}

std::vector<float> RowOf(const DigitalBuffer& buffer, int channel) {
  return {buffer.Rows[channel], buffer.Rows[channel] + buffer.Count};
}

// Levels 1, 2, 3, ... in every point.
void FillRamp(NormalBuffer& buffer) {
  for (std::uint32_t i = 0; i < buffer.Count; ++i) buffer.SetAt(static_cast<int>(i), i + 1.0f);
}

TEST(BufferHeaderTest, SetRangeComputesPointsPerUnitAndTakesOnlyAProperLevelRange) {
  NormalBuffer buffer(1000);
  buffer.SetRange(1e6f, 11e6f, 0.0f, 255.0f);
  EXPECT_FLOAT_EQ(buffer.PointsPerUnit, 1e-4f);
  EXPECT_EQ(buffer.MinLevel, 0.0f);
  EXPECT_EQ(buffer.MaxLevel, 255.0f);

  buffer.SetRange(2e6f, 12e6f, 100.0f, 100.0f);  // min >= max: the levels stay
  EXPECT_EQ(buffer.StartX, 2e6f);
  EXPECT_EQ(buffer.MinLevel, 0.0f);
  EXPECT_EQ(buffer.MaxLevel, 255.0f);

  buffer.SetRange(5.0f, 5.0f, 10.0f, 20.0f);  // empty range: -1, levels untouched
  EXPECT_EQ(buffer.PointsPerUnit, -1.0f);
  EXPECT_EQ(buffer.MaxLevel, 255.0f);
}

TEST(BufferHeaderTest, AssignCopiesTheHeaderAndAnEmptyRangeStaysEmpty) {
  NormalBuffer source(10);
  source.SetRange(7.0f, 7.0f, 0.0f, 0.0f);
  source.MinLevel = -3.0f;
  source.MaxLevel = 9.0f;
  NormalBuffer target(10);
  target.Assign(&source);
  EXPECT_EQ(target.StartX, 7.0f);
  EXPECT_EQ(target.StopX, 7.0f);
  EXPECT_EQ(target.PointsPerUnit, -1.0f);
  EXPECT_EQ(target.MinLevel, -3.0f);
  EXPECT_EQ(target.MaxLevel, 9.0f);
  target.Assign(nullptr);
  EXPECT_EQ(target.StartX, 7.0f);
}

TEST(NormalBufferTest, CopyIntoASmallerBufferGrowsItInsteadOfOverrunning) {
  NormalBuffer source(8);
  FillRamp(source);
  source.SetRange(0.0f, 8.0f, 0.0f, 255.0f);
  NormalBuffer target(3);
  target.Copy(&source);
  EXPECT_EQ(target.Count, 8u);
  EXPECT_THAT(LevelsOf(target), ElementsAreArray(LevelsOf(source)));
  EXPECT_EQ(target.PointsPerUnit, 1.0f);

  NormalBuffer shrunk(20);
  shrunk.Copy(&source);
  EXPECT_EQ(shrunk.Count, 8u);
  EXPECT_THAT(LevelsOf(shrunk), ElementsAreArray(LevelsOf(source)));
}

TEST(NormalBufferTest, CopyAndArrayConstructorsTakeEverything) {
  NormalBuffer source(5);
  FillRamp(source);
  source.SetRange(10.0f, 20.0f, 1.0f, 2.0f);
  const NormalBuffer copy(&source);
  EXPECT_THAT(LevelsOf(copy), ElementsAre(1, 2, 3, 4, 5));
  EXPECT_EQ(copy.StopX, 20.0f);
  EXPECT_EQ(copy.PointsPerUnit, 0.5f);

  const float levels[] = {4.0f, 5.0f, 6.0f};
  const NormalBuffer fromArray(levels, 3);
  EXPECT_THAT(LevelsOf(fromArray), ElementsAre(4, 5, 6));
}

TEST(NormalBufferTest, CopyAtKeepsOnlyWhatLandsInside) {
  NormalBuffer source(4);
  FillRamp(source);  // 1 2 3 4
  struct Case {
    int offset;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {0, {1, 2, 3, 4, 0, 0}},  {2, {0, 0, 1, 2, 3, 4}}, {4, {0, 0, 0, 0, 1, 2}},
      {-2, {3, 4, 0, 0, 0, 0}}, {-4, {0, 0, 0, 0, 0, 0}}, {6, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    NormalBuffer target(6);
    target.CopyAt(&source, c.offset);
    EXPECT_THAT(LevelsOf(target), ElementsAreArray(c.expected)) << "offset " << c.offset;
  }
}

TEST(NormalBufferTest, SetAtAndGetIgnorePointsOutside) {
  NormalBuffer buffer(3);
  buffer.SetAt(-1, 9.0f);
  buffer.SetAt(3, 9.0f);
  buffer.SetAt(2, 7.0f);
  EXPECT_THAT(LevelsOf(buffer), ElementsAre(0, 0, 7));
  EXPECT_EQ(buffer.Get(2), 7.0f);
  EXPECT_EQ(buffer.Get(3), 0.0f);
  EXPECT_EQ(buffer.Get(-1), 0.0f);
}

TEST(NormalBufferTest, SetStoresOnlyInsideTheRange) {
  // 100 points over 1600 to 3200: 16 units per point.
  struct Case {
    double x;
    int index;  // -1: nothing stored
  };
  const Case cases[] = {
      {1600.0, 0},  {1615.9, 0},  {1616.0, 1},   {2400.0, 50},  {3199.0, 99},
      {3200.0, -1}, {3216.0, -1}, {1599.5, -1}, {1585.0, -1}, {0.0, -1},
  };
  for (const Case& c : cases) {
    NormalBuffer buffer(100);
    buffer.SetRange(1600.0f, 3200.0f, 0.0f, 255.0f);
    buffer.Set(c.x, 42.0f);
    std::vector<float> expected(100, 0.0f);
    if (c.index >= 0) expected[c.index] = 42.0f;
    EXPECT_THAT(LevelsOf(buffer), ElementsAreArray(expected)) << "x " << c.x;
  }
}

TEST(NormalBufferTest, SetOnAnEmptyRangeStoresNothing) {
  NormalBuffer buffer(10);
  buffer.SetRange(5.0f, 5.0f, 0.0f, 1.0f);
  buffer.Set(4.0, 1.0f);
  buffer.Set(5.0, 1.0f);
  EXPECT_THAT(LevelsOf(buffer), ElementsAreArray(std::vector<float>(10, 0.0f)));
}

TEST(NormalBufferTest, ResizeZeroesAndKeepsTheRange) {
  NormalBuffer buffer(4);
  FillRamp(buffer);
  buffer.SetRange(0.0f, 4.0f, 0.0f, 10.0f);
  buffer.Resize(8);
  EXPECT_EQ(buffer.Count, 8u);
  EXPECT_THAT(LevelsOf(buffer), ElementsAreArray(std::vector<float>(8, 0.0f)));
  EXPECT_EQ(buffer.StopX, 4.0f);
  EXPECT_EQ(buffer.PointsPerUnit, 1.0f);
}

TEST(NormalBufferTest, FillGapsCarriesTheLastLevelOverZeros) {
  struct Case {
    std::vector<float> levels;
    int from, to;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {{5, 0, 0, 7, 0}, 0, 4, {5, 5, 5, 7, 7}},
      {{0, 0, 3, 0}, 0, 3, {0, 0, 3, 3}},
      {{5, 0, 0, 7, 0}, 2, 100, {5, 0, 0, 7, 7}},
      {{5, 0, 0, 7, 0}, -10, 1, {5, 5, 0, 7, 0}},
  };
  for (const Case& c : cases) {
    NormalBuffer buffer(c.levels.data(), static_cast<int>(c.levels.size()));
    buffer.FillGaps(c.from, c.to);
    EXPECT_THAT(LevelsOf(buffer), ElementsAreArray(c.expected)) << c.from << ".." << c.to;
  }
}

TEST(LevelToPixelTest, MapsTheLevelRangeOntoTheHeight) {
  struct Case {
    int height;
    float max, min, level;
    int row;
  };
  const Case cases[] = {
      {700, 255, 0, 255, 0},   {700, 255, 0, 0, 700},    {700, 255, 0, 100, 425},
      {700, 255, 0, 300, -123}, {700, 255, 0, -10, 727},  {100, 10, 10, 5, 0},
      {100, 1, 0, 0.999f, 0},  {100, 1, 0, 1e30f, INT_MIN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelToPixel(c.height, c.max, c.min, c.level), c.row) << "level " << c.level;
}

TEST(LevelToPixelTest, BufferFormsReadTheirOwnRangeAndTreatMissingPointsAsZero) {
  NormalBuffer normal(2);
  normal.SetRange(0.0f, 2.0f, 0.0f, 100.0f);
  normal.SetAt(0, 50.0f);
  EXPECT_EQ(NormalBuffer::LevelToPixel(&normal, 0, 200), 100);
  EXPECT_EQ(NormalBuffer::LevelToPixel(&normal, 5, 200), 200);
  EXPECT_EQ(NormalBuffer::LevelToPixel(nullptr, 0, 200), 0);

  DigitalBuffer digital(2);
  digital.SetRange(0.0f, 2.0f, 0.0f, 100.0f);
  digital.SetAt(3, 1, 25.0f);
  EXPECT_EQ(DigitalBuffer::LevelToPixel(&digital, 3, 1, 200), 150);
  EXPECT_EQ(DigitalBuffer::LevelToPixel(&digital, 3, 2, 200), 200);
  EXPECT_EQ(DigitalBuffer::LevelToPixel(nullptr, 3, 1, 200), 0);
}

TEST(ScaleRawLevelsTest, StretchesTheUsefulRangeAndClampsBelowIt) {
  std::vector<std::uint8_t> bytes = {0, 63, 64, 65, 100, 160, 254, 255};
  ScaleRawLevels(bytes.data(), bytes.size());
  EXPECT_THAT(bytes, ElementsAre(0, 0, 0, 1, 48, 128, 253, 255));
}

TEST(DigitalBufferTest, ChannelsAreSeparateRowsAndCopyScales) {
  DigitalBuffer buffer(4);
  const float values[] = {1, 2, 3, 4};
  buffer.Copy(values, 3, 0.5f);
  buffer.Copy(values, 9, 2.0f);
  buffer.Copy(values, 10, 1.0f);  // no such channel
  EXPECT_THAT(RowOf(buffer, 3), ElementsAre(0.5f, 1.0f, 1.5f, 2.0f));
  EXPECT_THAT(RowOf(buffer, 9), ElementsAre(2, 4, 6, 8));
  EXPECT_THAT(RowOf(buffer, 0), ElementsAre(0, 0, 0, 0));
  EXPECT_EQ(buffer.Get(3, 4), 0.0f);
  EXPECT_EQ(buffer.Get(10, 0), 0.0f);

  buffer.Clear(3);
  EXPECT_THAT(RowOf(buffer, 3), ElementsAre(0, 0, 0, 0));
  EXPECT_THAT(RowOf(buffer, 9), ElementsAre(2, 4, 6, 8));
  buffer.Clear();
  EXPECT_THAT(RowOf(buffer, 9), ElementsAre(0, 0, 0, 0));
}

TEST(DigitalBufferTest, CopyFromPlacesEveryChannelAtTheOffset) {
  DigitalBuffer source(3);
  for (int c = 0; c < kDigitalChannels; ++c)
    for (int i = 0; i < 3; ++i) source.SetAt(c, i, static_cast<float>(c * 10 + i + 1));
  DigitalBuffer target(5);
  target.CopyFrom(&source, -1);
  target.CopyFrom(&source, 4);
  EXPECT_THAT(RowOf(target, 0), ElementsAre(2, 3, 0, 0, 1));
  EXPECT_THAT(RowOf(target, 9), ElementsAre(92, 93, 0, 0, 91));
}

TEST(DigitalBufferTest, ShiftMovesEveryChannelAndZeroesTheVacatedPoints) {
  struct Case {
    int n;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {0, {1, 2, 3, 4, 5}}, {2, {0, 0, 1, 2, 3}},  {-2, {3, 4, 5, 0, 0}},
      {5, {0, 0, 0, 0, 0}}, {-9, {0, 0, 0, 0, 0}}, {1, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    DigitalBuffer buffer(5);
    for (int ch = 0; ch < kDigitalChannels; ++ch) {
      const float row[] = {1, 2, 3, 4, 5};
      buffer.Copy(row, ch, 1.0f);
    }
    buffer.Shift(c.n);
    EXPECT_THAT(RowOf(buffer, 0), ElementsAreArray(c.expected)) << "shift " << c.n;
    EXPECT_THAT(RowOf(buffer, 9), ElementsAreArray(c.expected)) << "shift " << c.n;
  }
}

constexpr std::size_t kScanLevels = 3000000;  // fast detection's 300000 bins in 10 rows
constexpr std::size_t kScanBytes = kScanLevels * sizeof(float);

std::size_t PageBytes() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

// The state of each page that holds part of the `bytes` from `start` (bit
// 0: in memory); nothing when any of them is not mapped.
std::optional<std::vector<unsigned char>> PageStates(const void* start, std::size_t bytes) {
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(start) / PageBytes() * PageBytes();
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(start) + bytes;
  std::vector<unsigned char> states((end - first + PageBytes() - 1) / PageBytes());
  if (mincore(reinterpret_cast<void*>(first), end - first, states.data()) != 0) return std::nullopt;
  return states;
}

// A screen renews its 300000-bin buffers for every run: a new large buffer
// after freed ones takes no memory until it is written (nothing clears it
// by hand, on the thread that asks for it or elsewhere), and reads as zeros.
TEST(ZeroedLevels, ALargeBufferAfterFreedOnesTakesNoMemoryUntilWritten) {
  for (int renewal = 0; renewal < 2; ++renewal) {
    const LevelStorage used = ZeroedLevels(kScanLevels);
    std::fill_n(used.get(), kScanLevels, 1.0f);
  }
  const LevelStorage fresh = ZeroedLevels(kScanLevels);
  const auto pages = PageStates(fresh.get(), kScanBytes);
  ASSERT_TRUE(pages.has_value());
  EXPECT_LT(std::count_if(pages->begin(), pages->end(), [](unsigned char state) { return state & 1; }),
            static_cast<std::ptrdiff_t>(pages->size() / 10));
  EXPECT_EQ(std::count(fresh.get(), fresh.get() + kScanLevels, 0.0f), static_cast<std::ptrdiff_t>(kScanLevels));
}

// The bytes in use that malloc serves, from its heap and from mappings of its own.
std::size_t MallocInUseBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A large buffer is a mapping of its own, not a block of malloc's, and its
// pages go back to the system when it is freed.
TEST(ZeroedLevels, ALargeBufferIsAMappingOfItsOwnThatItsFreeingUnmaps) {
  const std::size_t inUse = MallocInUseBytes();
  LevelStorage buffer = ZeroedLevels(kScanLevels);
  EXPECT_EQ(MallocInUseBytes(), inUse);
  const float* start = buffer.get();
  ASSERT_EQ(reinterpret_cast<std::uintptr_t>(start) % PageBytes(), 0u);
  EXPECT_TRUE(PageStates(start, kScanBytes).has_value());
  buffer.reset();
  EXPECT_FALSE(PageStates(start, kScanBytes).has_value());
}

// The sanitizers bring allocators of their own in place of the C library's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif

// Whether malloc serves a block of `bytes` from a mapping of its own.
bool MallocMapsABlockOf(std::size_t bytes) {
  const std::size_t mappings = mallinfo2().hblks;
  void* volatile block = std::malloc(bytes);
  const bool mapped = mallinfo2().hblks > mappings;
  std::free(block);
  return mapped;
}

// The C library's allocator serves the whole process and keeps its own
// settings beside large buffers: after freeing a mapped block it serves the
// next block of that size from its heap (it raises its mapping limit to
// what it freed, up to 32 MB), where a fixed limit would map it again.
TEST(ZeroedLevels, ALargeBufferLeavesTheCLibrarysAllocatorToAdaptAsItDoes) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
  const LevelStorage buffer = ZeroedLevels(kScanLevels);
  constexpr std::size_t kBlockBytes = std::size_t{16} << 20;  // a fixed limit of 8 MB would map it every time
  MallocMapsABlockOf(kBlockBytes);  // mapped or not, the next one is not
  EXPECT_FALSE(MallocMapsABlockOf(kBlockBytes));
}

}  // namespace
