/*
 * Level buffers built on zero-filled storage. ZeroedLevels chooses between a private mapping and
 * calloc by size, and FreeLevels remembers which one was used. BufferHeader keeps the x range and
 * the points-per-unit factor. NormalBuffer holds one curve, and DigitalBuffer holds ten rows in
 * one block. OverlapAt clips an offset copy for both buffer types. The constructors and the
 * resizing steps run inside GuardFatal, so a negative count, a null source or a failed allocation
 * is handled there.
 */
#include "src/instrument/buffers_normal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

#include "src/instrument/buffers_scaling.h"
#include "src/services/log.h"

namespace {

// The exception is caught by the GuardFatal that wraps every caller in this file.
std::uint32_t CheckedCount(int count) {
  if (count < 0) throw std::invalid_argument("negative point count");
  return static_cast<std::uint32_t>(count);
}

// The part of a source of `sourceCount` points that lands inside a target of
// `targetCount` points when source point j goes to target point offset + j.
struct Overlap {
  std::int64_t first = 0;  // first source point
  std::int64_t count = 0;  // points to copy
};

// The arithmetic is done in 64 bits so that negating the offset or subtracting it cannot overflow.
// Example with source 10, target 8 and offset -3: first is 3, end is min(10, 11) = 10, and count
// is 7, so source 3..9 lands on target 0..6. With offset 5: first is 0, end is 3, and count is 3,
// landing on target 5..7.
Overlap OverlapAt(std::uint32_t sourceCount, std::uint32_t targetCount, int offset) {
  const std::int64_t first = std::max<std::int64_t>(0, -static_cast<std::int64_t>(offset));
  const std::int64_t end = std::min<std::int64_t>(
      sourceCount, static_cast<std::int64_t>(targetCount) - offset);
  return {first, std::max<std::int64_t>(0, end - first)};
}

// Buffers from this size on are mappings of their own. The C library would
// serve a large block after a freed one of its size from memory it keeps,
// which calloc must clear first: 12 MB on the main thread for every run of
// fast detection. Its settings serve the whole process and stay as they are.
// AddressSanitizer neither bounds nor leak-checks a mapping (the buffer
// object that owns it is still leak-checked).
constexpr std::size_t kOwnMappingBytes = std::size_t{8} << 20;

// `bytes` of zeros in a mapping of their own; null when the system has none.
float* MapZeroedLevels(std::size_t bytes) {
  // Anonymous private pages come from the system already zero-filled, so this path needs no
  // clearing.
  void* levels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return levels == MAP_FAILED ? nullptr : static_cast<float*>(levels);
}

}  // namespace

#if defined(__SANITIZE_THREAD__)
extern "C" void AnnotateBenignRaceSized(const char* file, int line, const volatile void* address, unsigned long size,
                                        const char* description);
#endif

void DeclareLevelsReadUnlocked(const float* levels, std::size_t count) {
#if defined(__SANITIZE_THREAD__)
  // The annotation covers the whole array in bytes, so ThreadSanitizer ignores races on these
  // levels only.
  if (levels != nullptr && count > 0)
    AnnotateBenignRaceSized(__FILE__, __LINE__, levels, count * sizeof(float),
                            "levels that the displays read without DeviceLock");
#else
  static_cast<void>(levels);
  static_cast<void>(count);
#endif
}

// The release call must match the allocation, and mappedBytes, set by ZeroedLevels, decides which
// one is used.
void FreeLevels::operator()(float* levels) const noexcept {
  if (mappedBytes > 0)
    munmap(levels, mappedBytes);
  else
    std::free(levels);
}

LevelStorage ZeroedLevels(std::size_t count) {
  // Checked before the multiply, so count * sizeof(float) cannot wrap to a small size.
  if (count > SIZE_MAX / sizeof(float)) throw std::bad_alloc();
  const std::size_t bytes = count * sizeof(float);
  LevelStorage levels;
  // 8 MiB is 2097152 floats. Fast detection's 300000 x 10 levels are 12000000 bytes and take the
  // mapping path.
  if (bytes >= kOwnMappingBytes)
    levels = LevelStorage(MapZeroedLevels(bytes), FreeLevels{bytes});
  else  // one level keeps a valid pointer for empty buffers
    levels.reset(static_cast<float*>(std::calloc(std::max<std::size_t>(count, 1), sizeof(float))));
  // Both paths end here. A failed mmap yields a null pointer inside LevelStorage, which tests
  // false just like a failed calloc.
  if (!levels) throw std::bad_alloc();
  DeclareLevelsReadUnlocked(levels.get(), count);
  return levels;
}

void BufferHeader::SetRange(float start, float stop, float min, float max) {
  StartX = start;
  StopX = stop;
  if (start >= stop) {
    PointsPerUnit = -1.0f;
    return;
  }
  // Worked in double so a large Count over a narrow range keeps its precision. Example: Count 1000
  // over 0..500 gives 2 points per unit.
  PointsPerUnit = static_cast<float>(static_cast<double>(Count) /
                                     (static_cast<double>(stop) - start));
  if (min < max) {
    MinLevel = min;
    MaxLevel = max;
  }
}

void BufferHeader::CopyHeader(const BufferHeader& other) {
  Count = other.Count;
  MinLevel = other.MinLevel;
  MaxLevel = other.MaxLevel;
  // MinLevel and MaxLevel are copied first because SetRange keeps the old level range when start
  // >= stop or min >= max. The copy therefore holds in those cases too.
  SetRange(other.StartX, other.StopX, other.MinLevel, other.MaxLevel);
}

void BufferBase::Assign(const BufferBase* other) {
  if (other != nullptr) CopyHeader(*other);
}

// --- NormalBuffer ---------------------------------------------------------

NormalBuffer::NormalBuffer(int count) {
  GuardFatal("NormalBuffer::NormalBuffer", [&] {
    Count = CheckedCount(count);
    Values = ZeroedLevels(Count);
  });
}

// Values is sized to other's Count, so the Assign inside Copy finds equal counts and does not
// allocate again.
NormalBuffer::NormalBuffer(const NormalBuffer* other) {
  GuardFatal("NormalBuffer::NormalBuffer", [&] {
    if (other == nullptr) throw std::invalid_argument("no buffer to copy");
    Count = other->Count;
    Values = ZeroedLevels(Count);
    Copy(other);
  });
}

NormalBuffer::NormalBuffer(const float* values, int n) {
  GuardFatal("NormalBuffer::NormalBuffer", [&] {
    if (values == nullptr) throw std::invalid_argument("no levels to copy");
    Count = CheckedCount(n);
    Values = ZeroedLevels(Count);
    std::copy_n(values, Count, Values.get());
  });
}

void NormalBuffer::Assign(const BufferBase* other) {
  if (other == nullptr) return;
  // The storage is replaced before BufferBase::Assign updates Count. When the counts are equal,
  // the existing levels are kept, not zeroed.
  if (other->Count != Count) Values = ZeroedLevels(other->Count);
  BufferBase::Assign(other);
}

void NormalBuffer::Clear() { std::fill_n(Values.get(), Count, 0.0f); }

void NormalBuffer::Copy(const NormalBuffer* other) {
  GuardFatal("NormalBuffer::Copy", [&] {
    // Copying a buffer onto itself would only reassign its own header and move its levels onto
    // themselves, so it returns early.
    if (other == nullptr || other == this) return;
    Assign(other);
    CopyAt(other, 0);
  });
}

void NormalBuffer::CopyAt(const NormalBuffer* other, int offset) {
  if (other == nullptr) return;
  const Overlap part = OverlapAt(other->Count, Count, offset);
  // memmove instead of memcpy because other may be this buffer, with overlapping source and target
  // ranges. A source index of first lands on target index first + offset.
  if (part.count > 0)
    std::memmove(Values.get() + part.first + offset, other->Values.get() + part.first,
                 static_cast<std::size_t>(part.count) * sizeof(float));
}

void NormalBuffer::Set(double x, float level) {
  // Written as a negated test so that a NaN x is rejected too. A range with StartX >= StopX admits
  // no x at all, so PointsPerUnit -1 is never used here.
  if (!(x >= StartX && x < StopX)) return;
  const double position = (x - StartX) * static_cast<double>(PointsPerUnit);
  // An index that no integer can hold comes from a broken range: the caller's fault.
  if (!std::isfinite(position)) ShowFatalError("NormalBuffer::Set");
  // Float rounding can carry a position just below StopX up to Count, so the index is checked
  // again. Example: StartX 0, PointsPerUnit 2 and x 10.7 give position 21.4 and index 21.
  if (position < 0.0 || position >= static_cast<double>(Count)) return;
  Values[static_cast<std::uint32_t>(position)] = level;
}

void NormalBuffer::Resize(int n) {
  GuardFatal("NormalBuffer::Resize", [&] {
    const std::uint32_t count = CheckedCount(n);
    // The old levels are freed and Count is zeroed before allocating. A throw from ZeroedLevels
    // then never leaves Count larger than the storage, and the old and new arrays are never held
    // at the same time.
    Values.reset();
    Count = 0;
    Values = ZeroedLevels(count);
    Count = count;
  });
}

void NormalBuffer::FillGaps(int from, int to) {
  // The 64-bit minimum makes last -1 for an empty buffer, so the loop does not run. Index 0 is
  // skipped because it has no level before it.
  const std::int64_t last = std::min<std::int64_t>(to, static_cast<std::int64_t>(Count) - 1);
  // The loop runs forward, so a filled zero feeds the next one. Example: 5, 0, 0, 7 becomes 5, 5,
  // 5, 7.
  for (std::int64_t i = std::max<std::int64_t>(from, 1); i <= last; ++i)
    if (Values[i] == 0.0f) Values[i] = Values[i - 1];
}

int NormalBuffer::LevelToPixel(const NormalBuffer* buffer, int index, int height) {
  if (buffer == nullptr) return 0;
  // Get returns 0 for an index outside the buffer, so that point is drawn as level 0.
  return ::LevelToPixel(height, buffer->MaxLevel, buffer->MinLevel, buffer->Get(index));
}

// --- DigitalBuffer --------------------------------------------------------

DigitalBuffer::DigitalBuffer(int count) {
  GuardFatal("DigitalBuffer::DigitalBuffer", [&] {
    Count = CheckedCount(count);
    // One allocation holds all ten rows, and row c starts at c x Count. With Count 30000, row 3
    // starts at float 90000.
    cells_ = ZeroedLevels(std::size_t{Count} * kDigitalChannels);
    for (int c = 0; c < kDigitalChannels; ++c) Rows[c] = cells_.get() + std::size_t{Count} * c;
  });
}

void DigitalBuffer::Clear(int channel) {
  // The unsigned cast also rejects negative channels.
  if (static_cast<std::uint32_t>(channel) < kDigitalChannels)
    std::fill_n(Rows[channel], Count, 0.0f);
}

void DigitalBuffer::Clear() {
  std::fill_n(cells_.get(), std::size_t{Count} * kDigitalChannels, 0.0f);
}

void DigitalBuffer::Copy(const float* values, int channel, float factor) {
  if (values == nullptr || static_cast<std::uint32_t>(channel) >= kDigitalChannels) return;
  float* row = Rows[channel];
  // values must hold at least Count floats. Only the channel index is checked.
  for (std::uint32_t i = 0; i < Count; ++i) row[i] = values[i] * factor;
}

void DigitalBuffer::CopyFrom(const DigitalBuffer* other, int offset) {
  if (other == nullptr) return;
  // The overlap is computed once and applies to every channel, since both buffers have one Count
  // for all rows.
  const Overlap part = OverlapAt(other->Count, Count, offset);
  if (part.count <= 0) return;
  for (int c = 0; c < kDigitalChannels; ++c)
    std::memmove(Rows[c] + part.first + offset, other->Rows[c] + part.first,
                 static_cast<std::size_t>(part.count) * sizeof(float));
}

void DigitalBuffer::Shift(int n) {
  if (n == 0) return;
  // The negation is done in 64 bits so that n = INT_MIN cannot overflow. The distance is capped at
  // Count, so shifting by Count or more clears every row.
  const std::size_t distance = std::min<std::size_t>(
      Count, n > 0 ? static_cast<std::size_t>(n) : static_cast<std::size_t>(-std::int64_t{n}));
  const std::size_t kept = Count - distance;
  for (float* row : Rows) {
    if (n > 0) {
      // Example with Count 5 and n = 2: a, b, c, d, e becomes 0, 0, a, b, c. With n = -2 it
      // becomes c, d, e, 0, 0.
      std::memmove(row + distance, row, kept * sizeof(float));
      std::fill_n(row, distance, 0.0f);
    } else {
      std::memmove(row, row + distance, kept * sizeof(float));
      std::fill_n(row + kept, distance, 0.0f);
    }
  }
}

int DigitalBuffer::LevelToPixel(const DigitalBuffer* buffer, int channel, int column, int height) {
  if (buffer == nullptr) return 0;
  return ::LevelToPixel(height, buffer->MaxLevel, buffer->MinLevel, buffer->Get(channel, column));
}
