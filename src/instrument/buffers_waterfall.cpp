/*
 * Keeps the waterfall displays' rows in rings of slots that one worker fills while displays read
 * them: an insert writes the slot at the write position, then moves that position on with a
 * release store, and each display loads it with acquire to map display rows to slots. Rows of
 * WaterfallBuffer live in one zeroed block that Rows points into; DigitalWaterBuffer holds one
 * DigitalBuffer per slot and writes one channel at a time. Each change a display must see ends by
 * storing a fresh Generation, and WaterfallBuffer::Insert first runs any Clear that another thread
 * requested.
 */
#include "src/instrument/buffers_waterfall.h"

#include <algorithm>
#include <stdexcept>

#include "src/services/log.h"

namespace {

// A negative count throws here, before anything is allocated; zero is accepted.
std::uint32_t CheckedSize(int size) {
  if (size < 0) throw std::invalid_argument("negative buffer size");
  return static_cast<std::uint32_t>(size);
}

// The slot shown as display row i of a ring of `rowCount` slots whose next
// write goes to `writePosition`.
std::uint32_t SlotForDisplay(std::uint32_t writePosition, std::uint32_t i, std::uint32_t rowCount) {
  // Widened to 64 bits so the sum cannot wrap. Example: position 3 of 5 slots gives slot 4 for
  // display row 0, slot 0 for row 1, and slot 3 (the write slot) for row 4.
  return static_cast<std::uint32_t>((std::uint64_t{writePosition} + 1 + i) % rowCount);
}

// A number no buffer has had for its rows yet.
std::uint64_t NewGeneration() {
  // Relaxed is enough because only uniqueness matters; the +1 means 0 is never handed out.
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

// --- WaterfallBuffer ------------------------------------------------------

WaterfallBuffer::WaterfallBuffer(int cols, int rows) : Generation(NewGeneration()) {
  // The block is built first, and RowCount and the write position are set only once every row
  // pointer exists.
  GuardFatal("WaterfallBuffer::WaterfallBuffer", [&] {
    ColCount = CheckedSize(cols);
    const std::uint32_t rowCount = CheckedSize(rows);
    cells_ = ZeroedLevels(std::size_t{ColCount} * rowCount);
    Rows.resize(rowCount);
    for (std::uint32_t r = 0; r < rowCount; ++r) Rows[r] = cells_.get() + std::size_t{ColCount} * r;
    RowCount = rowCount;
    // The first Insert writes the last slot and wraps to 0. With 4 rows, display rows 0 to 3 then
    // show slots 1, 2, 3 and 0, so the new row is display row 2.
    CurrentRow.store(rowCount - 1, std::memory_order_release);
  });
}

void WaterfallBuffer::WriteRow(int row, const float* values, float factor) {
  // The unsigned cast also rejects a negative row.
  if (values == nullptr || static_cast<std::uint32_t>(row) >= RowCount) return;
  float* target = Rows[row];
  // A factor of exactly 1 takes a plain copy, so values pass unchanged.
  if (factor == 1.0f)
    std::copy_n(values, ColCount, target);
  else
    for (std::uint32_t i = 0; i < ColCount; ++i) target[i] = values[i] * factor;
}

void WaterfallBuffer::SetARow(int row, const float* values) { SetARow(row, values, 1.0f); }

void WaterfallBuffer::SetARow(int row, const float* values, float factor) {
  WriteRow(row, values, factor);
  // A new number is taken on every call, even one that wrote nothing.
  Generation.store(NewGeneration(), std::memory_order_release);
}

void WaterfallBuffer::Clear() {
  // CurrentRow is left where it was.
  std::fill_n(cells_.get(), std::size_t{ColCount} * RowCount, 0.0f);
  Generation.store(NewGeneration(), std::memory_order_release);
}

// Only the inserting worker moves the position, so it reads it relaxed.
void WaterfallBuffer::Advance(bool keep) {
  // A kept row leaves Generation alone, because the write slot is the one slot it does not cover.
  if (keep) return;
  const std::uint32_t next = CurrentRow.load(std::memory_order_relaxed) + 1;
  // Released only after the row is written, so a display that sees the new position also sees the
  // row.
  CurrentRow.store(next >= RowCount ? 0 : next, std::memory_order_release);
  Generation.store(NewGeneration(), std::memory_order_release);
}

void WaterfallBuffer::Insert(const float* values, bool keep) { Insert(values, keep, 1.0f); }

void WaterfallBuffer::Insert(const float* values, bool keep, float factor) {
  // The exchange tests and resets in one step. A request made after it stays set for the next
  // Insert, and the row written next survives the Clear.
  if (clearRequest_.exchange(false, std::memory_order_acq_rel)) Clear();
  WriteRow(static_cast<int>(CurrentRow.load(std::memory_order_relaxed)), values, factor);
  Advance(keep);
}

const float* WaterfallBuffer::GetBufferForDisplay(int i) const {
  if (static_cast<std::uint32_t>(i) >= RowCount) return nullptr;
  // This acquire pairs with Advance's release.
  return Rows[SlotForDisplay(CurrentRow.load(std::memory_order_acquire), static_cast<std::uint32_t>(i), RowCount)];
}

// --- DigitalWaterBuffer ---------------------------------------------------

DigitalWaterBuffer::DigitalWaterBuffer(int points, int rows) : Generation(NewGeneration()) {
  // RowCount is set only after every slot's DigitalBuffer exists.
  GuardFatal("DigitalWaterBuffer::DigitalWaterBuffer", [&] {
    PointsPerRow = CheckedSize(points);
    const std::uint32_t rowCount = CheckedSize(rows);
    Buffers.reserve(rowCount);
    for (std::uint32_t r = 0; r < rowCount; ++r)
      Buffers.push_back(std::make_unique<DigitalBuffer>(static_cast<int>(PointsPerRow)));
    RowCount = rowCount;
  });
}

void DigitalWaterBuffer::Clear() {
  for (const auto& buffer : Buffers) buffer->Clear();
  Generation.store(NewGeneration(), std::memory_order_release);
}

void DigitalWaterBuffer::Insert(const float* values, int channel, bool keep, float factor) {
  const std::int32_t slot = WriteIndex.load(std::memory_order_relaxed);  // moved by this worker only
  // Also covers a ring of zero rows.
  if (static_cast<std::uint32_t>(slot) >= RowCount) return;
  Buffers[slot]->Copy(values, channel, factor);
  if (keep) return;
  const std::int32_t next = slot + 1;
  WriteIndex.store(static_cast<std::uint32_t>(next) >= RowCount ? 0 : next, std::memory_order_release);
  // As in WaterfallBuffer, Generation changes only when the position moves on.
  Generation.store(NewGeneration(), std::memory_order_release);
}

const float* DigitalWaterBuffer::GetBufferForDisplay(int i, int channel) const {
  if (static_cast<std::uint32_t>(i) >= RowCount ||
      static_cast<std::uint32_t>(channel) >= kDigitalChannels)
    return nullptr;
  const std::uint32_t slot = SlotForDisplay(static_cast<std::uint32_t>(WriteIndex.load(std::memory_order_acquire)),
                                            static_cast<std::uint32_t>(i), RowCount);
  // The pointer is into the slot's own buffer, so the next write to that slot changes what it
  // shows.
  return Buffers[slot]->Rows[channel];
}
