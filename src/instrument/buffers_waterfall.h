#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/instrument/buffers_normal.h"

// Ring buffers of rows for the waterfall displays. Display row i is the slot
// (write position + 1 + i) mod rows. A worker inserts rows under DeviceLock
// while the displays read without it (see buffers_normal.h): the write
// position is an atomic that moves on after its row is written (release)
// and that the displays load (acquire). It is kept across Clear.
//
// Generation takes a new number (release) after every change to the rows
// a display shows: all but the slot at the write position, which an insert
// that keeps its row fills again and again. A display that loads it
// (acquire) before reading the rows and finds it where it was has nothing
// new to paint. The numbers are unique among all buffers, so a buffer made
// where an old one lay never repeats one of the old one's.

class WaterfallBuffer {
 public:
  // `rows` zeroed rows of `cols` floats; the first insert goes to the last slot.
  WaterfallBuffer(int cols, int rows);
  ~WaterfallBuffer() = default;
  WaterfallBuffer(const WaterfallBuffer&) = delete;
  WaterfallBuffer& operator=(const WaterfallBuffer&) = delete;

  // Copies ColCount floats (times `factor`) into slot `row`; nothing for a
  // null source or a slot past the end.
  void SetARow(int row, const float* values);
  void SetARow(int row, const float* values, float factor);
  void Clear();
  // Asks the inserting worker to empty the buffer before its next row: a
  // screen whose worker holds DeviceLock through a whole sweep asks instead
  // of clearing under the lock itself. Any thread.
  void RequestClear() { clearRequest_.store(true, std::memory_order_release); }
  bool ClearRequested() const { return clearRequest_.load(std::memory_order_acquire); }
  // Writes the slot CurrentRow (after a requested Clear), then moves on to the
  // next slot unless `keep`.
  void Insert(const float* values, bool keep);
  void Insert(const float* values, bool keep, float factor);
  // Display row i (oldest first); null for i >= RowCount.
  const float* GetBufferForDisplay(int i) const;

  std::vector<float*> Rows;  // RowCount rows of ColCount floats, owned
  std::atomic<std::uint32_t> CurrentRow{0};  // the slot that the next Insert writes
  std::atomic<std::uint64_t> Generation;
  std::uint32_t ColCount = 0;
  std::uint32_t RowCount = 0;

 private:
  void WriteRow(int row, const float* values, float factor);
  void Advance(bool keep);

  LevelStorage cells_;
  std::atomic<bool> clearRequest_{false};
};

class DigitalWaterBuffer {
 public:
  // `rows` cleared DigitalBuffers of `points` points; the first insert goes to slot 0.
  DigitalWaterBuffer(int points, int rows);
  ~DigitalWaterBuffer() = default;
  DigitalWaterBuffer(const DigitalWaterBuffer&) = delete;
  DigitalWaterBuffer& operator=(const DigitalWaterBuffer&) = delete;

  void Clear();
  // DigitalBuffer::Copy(values, channel, factor) into slot WriteIndex (its
  // other channels keep their levels), then the next slot unless `keep`.
  void Insert(const float* values, int channel, bool keep, float factor);
  // Channel `channel` of display row i; null for i >= RowCount or a bad channel.
  const float* GetBufferForDisplay(int i, int channel) const;

  std::vector<std::unique_ptr<DigitalBuffer>> Buffers;
  std::atomic<std::int32_t> WriteIndex{0};  // the slot that the next Insert writes
  std::atomic<std::uint64_t> Generation;
  std::uint32_t PointsPerRow = 0;
  std::uint32_t RowCount = 0;
};

