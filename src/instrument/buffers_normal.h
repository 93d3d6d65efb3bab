#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// Level buffers: one curve (`NormalBuffer`) or ten curves (`DigitalBuffer`)
// of float levels over an x range (Hz for every spectrum).
//
// Sharing between threads: a worker thread writes a shared buffer while it
// holds DeviceLock; the main thread's displays read it without the lock, so a
// frame may show a curve that a sweep has half updated. The levels are plain
// floats on purpose: a concurrently written float is read either old or new
// (aligned 32-bit accesses do not tear on the machines we run on), the
// sanitizers we build with (ASan, UBSan) do not treat such a read as an
// error, and the hot loops stay plain loads and stores. Under ThreadSanitizer
// each level array is declared as read without the lock
// (DeclareLevelsReadUnlocked), so that the tool reports every other race.
// The fields that hand over where the worker stands (the marked range here,
// the ring positions of the waterfall buffers) are atomics, stored by the
// worker (release) and loaded by the displays (acquire). Screens create,
// resize and free a buffer only while no worker writes into it.

// Under ThreadSanitizer: `count` levels from `levels` are read by the
// displays without DeviceLock on purpose. Does nothing in other builds.
void DeclareLevelsReadUnlocked(const float* levels, std::size_t count);

// Level storage that starts at zero. The pages of a large buffer that nothing
// has written yet take no memory: the screens create their buffers up front,
// most of them for views that a session may never enter. A large buffer
// (fast detection's 300000 bins in ten rows, renewed for every run) is a
// mapping of its own, fresh from the system and returned to it when freed,
// so that nobody clears it by hand; smaller ones come from calloc.
struct FreeLevels {
  std::size_t mappedBytes = 0;  // the length of the buffer's own mapping; 0: from calloc
  void operator()(float* levels) const noexcept;
};
using LevelStorage = std::unique_ptr<float[], FreeLevels>;

// `count` zero levels, declared as read without the lock (above); throws
// std::bad_alloc when they cannot be had.
LevelStorage ZeroedLevels(std::size_t count);

// The header of a level array: the point count, the x range and the level
// range that a display maps to its bottom and top.
struct BufferHeader {
  std::uint32_t Count = 0;
  float StartX = 0.0f;
  float StopX = 0.0f;
  float MinLevel = 0.0f;  // drawn at the bottom of a display
  float MaxLevel = 0.0f;  // drawn at the top
  float PointsPerUnit = 0.0f;  // Count / (StopX - StartX); -1 when StopX <= StartX

  // Stores the x range and recomputes PointsPerUnit. When start >= stop,
  // PointsPerUnit becomes -1 and the level range stays; otherwise the level
  // range is taken only when min < max.
  void SetRange(float start, float stop, float min, float max);

 protected:
  // Copies the header of `other`, PointsPerUnit recomputed by the SetRange rule.
  void CopyHeader(const BufferHeader& other);
};

class BufferBase : public BufferHeader {
 public:
  BufferBase() = default;
  virtual ~BufferBase() = default;
  BufferBase(const BufferBase&) = delete;
  BufferBase& operator=(const BufferBase&) = delete;

  // Copies Count and the ranges of `other` (nothing for null). Buffers with
  // storage override it to size their storage to the new Count.
  virtual void Assign(const BufferBase* other);
};

class NormalBuffer : public BufferBase {
 public:
  // `count` zeroed levels.
  explicit NormalBuffer(int count);
  // A copy of `other` (levels and header); a null other is fatal.
  explicit NormalBuffer(const NormalBuffer* other);
  // `n` levels copied from `values`; a null array is fatal.
  NormalBuffer(const float* values, int n);
  ~NormalBuffer() override = default;

  // The header of `other`; the levels are resized (zeroed) when the counts
  // differ, so a following CopyAt always fits.
  void Assign(const BufferBase* other) override;

  void Clear();
  // Header and levels of `other` (nothing for null).
  void Copy(const NormalBuffer* other);
  // Level offset + i := other's level i wherever offset + i lies inside this
  // buffer; the header is not touched.
  void CopyAt(const NormalBuffer* other, int offset);

  void SetAt(int index, float level) {
    if (static_cast<std::uint32_t>(index) < Count) Values[index] = level;
  }
  float Get(int index) const {
    return static_cast<std::uint32_t>(index) < Count ? Values[index] : 0.0f;
  }
  // Stores `level` at the point of x (index trunc((x - StartX) * PointsPerUnit))
  // when StartX <= x < StopX and that index lies inside the buffer.
  void Set(double x, float level);

  // `n` zeroed levels; the header ranges and PointsPerUnit stay.
  void Resize(int n);
  // Over from..to (to lowered to Count - 1): a level of exactly 0 at i >= 1
  // takes the level before it, so a run of zeros takes the last level before it.
  void FillGaps(int from, int to);

  // The display row of point `index`; 0 for a null buffer.
  static int LevelToPixel(const NormalBuffer* buffer, int index, int height);

  LevelStorage Values;
  std::atomic<float> MarkStart{0.0f};  // x where the marked range begins
  std::atomic<float> MarkStop{0.0f};   // x where it ends
  std::atomic<bool> ShowMark{false};   // draw the marked range as a bar under the plot
  std::uint32_t Color = 0;  // 0x00BBGGRR, when drawn as an extra curve
};

inline constexpr int kDigitalChannels = 10;

// Ten curves (channels 0 to 9) over one range.
class DigitalBuffer : public BufferHeader {
 public:
  explicit DigitalBuffer(int count);
  ~DigitalBuffer() = default;
  DigitalBuffer(const DigitalBuffer&) = delete;
  DigitalBuffer& operator=(const DigitalBuffer&) = delete;

  void Clear(int channel);
  void Clear();
  // Channel point i := values[i] * factor for every point.
  void Copy(const float* values, int channel, float factor);
  // Every channel of `other` at offset + j where that lies inside this buffer.
  void CopyFrom(const DigitalBuffer* other, int offset);
  // Moves every channel n points toward higher indices (n < 0: lower); the
  // vacated points become 0.
  void Shift(int n);

  float Get(int channel, int index) const {
    return static_cast<std::uint32_t>(channel) < kDigitalChannels &&
                   static_cast<std::uint32_t>(index) < Count
               ? Rows[channel][index]
               : 0.0f;
  }
  void SetAt(int channel, int index, float level) {
    if (static_cast<std::uint32_t>(channel) < kDigitalChannels &&
        static_cast<std::uint32_t>(index) < Count)
      Rows[channel][index] = level;
  }

  // The display row of a point of one channel; 0 for a null buffer, and the
  // level counts as 0 for a column past the end.
  static int LevelToPixel(const DigitalBuffer* buffer, int channel, int column, int height);

  std::array<float*, kDigitalChannels> Rows{};  // Count floats each, owned
  std::atomic<float> MarkStart{0.0f};
  std::atomic<float> MarkStop{0.0f};
  std::atomic<bool> ShowMark{false};

 private:
  LevelStorage cells_;  // the ten rows, one after the other
};
