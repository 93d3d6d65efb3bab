/*
 * Builds the three level buffers of an analyzer view in either buffer kind and hides the two
 * kinds' differences behind small overloads. These overloads cover how a display is pointed at a
 * buffer, how one buffer is copied into another at an offset, and how one row becomes a
 * NormalBuffer. Copies taken while the workers may write hold LevelsLock.
 */
#include "src/spectrum/analyzer_view_levels.h"

#include <mutex>

#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"

namespace {

// The top of the level range; every buffer spans levels 0 to 255.
constexpr float kLevelTop = 255.0f;

template <class Buffer>
std::shared_ptr<Buffer> MakeLevels(int count, float startHz, float stopHz) {
  auto buffer = std::make_shared<Buffer>(count);
  buffer->SetRange(startHz, stopHz, 0.0f, kLevelTop);
  return buffer;
}

// What differs between the two kinds of buffer.
void Show(StdDisplay& display, NormalBuffer* buffer) { display.Buffer = buffer; }

// A digital display draws the row it is given, so it is set to row 0 here.
void Show(StdDisplay& display, DigitalBuffer* buffer) {
  display.DigBuffer = buffer;
  display.Row = 0;
}

void CopyAt(NormalBuffer& to, const NormalBuffer& from, int offset) { to.CopyAt(&from, offset); }
void CopyAt(DigitalBuffer& to, const DigitalBuffer& from, int offset) { to.CopyFrom(&from, offset); }

// A NormalBuffer has only one row, so the row is ignored and the whole buffer is copied.
std::unique_ptr<NormalBuffer> RowCopy(const NormalBuffer& buffer, int /*row*/) {
  return std::make_unique<NormalBuffer>(&buffer);
}

std::unique_ptr<NormalBuffer> RowCopy(const DigitalBuffer& buffer, int row) {
  const int count = static_cast<int>(buffer.Count);
  // A row outside 0 to kDigitalChannels - 1 gives a blank buffer with the same count instead of a
  // row.
  auto copy = row >= 0 && row < kDigitalChannels ? std::make_unique<NormalBuffer>(buffer.Rows[row], count)
                                                 : std::make_unique<NormalBuffer>(count);
  // The copy takes over the source's frequency and level range, so peak searches map its points
  // the same way.
  copy->SetRange(buffer.StartX, buffer.StopX, buffer.MinLevel, buffer.MaxLevel);
  return copy;
}

}  // namespace

template <class Buffer>
ViewLevelsOf<Buffer>::ViewLevelsOf()
    : Narrow(MakeLevels<Buffer>(kNarrowPoints, 0.0f, 1e7f)),
      Drag(MakeLevels<Buffer>(kDragPoints, -1e7f, 2e7f)),
      Wide(MakeLevels<Buffer>(kOverviewBins, 0.0f, 1.5e10f)) {}

template <class Buffer>
void ViewLevelsOf<Buffer>::ShowNarrow(StdDisplay& display) const {
  Show(display, Narrow.get());
}

template <class Buffer>
void ViewLevelsOf<Buffer>::ShowDrag(StdDisplay& display) const {
  Show(display, Drag.get());
}

template <class Buffer>
void ViewLevelsOf<Buffer>::ShowWide(StdDisplay& display) const {
  Show(display, Wide.get());
}

template <class Buffer>
void ViewLevelsOf<Buffer>::BeginDrag() {
  // The drag buffer is cleared before the lock is taken; only the narrow and wide buffers need
  // LevelsLock here.
  Drag->Clear();
  std::lock_guard lock(LevelsLock);
  // This places the narrow levels at drag points 1000 to 1999.
  CopyAt(*Drag, *Narrow, kDragOffset);
}

template <class Buffer>
void ViewLevelsOf<Buffer>::EndDrag(int offset) {
  std::lock_guard lock(LevelsLock);
  CopyAt(*Narrow, *Drag, offset);
}

template <class Buffer>
std::unique_ptr<NormalBuffer> ViewLevelsOf<Buffer>::NarrowRow(int row) const {
  std::lock_guard lock(LevelsLock);
  return RowCopy(*Narrow, row);
}

template <class Buffer>
std::unique_ptr<NormalBuffer> ViewLevelsOf<Buffer>::WideRow(int row) const {
  std::lock_guard lock(LevelsLock);
  return RowCopy(*Wide, row);
}

template <class Buffer>
void ViewLevelsOf<Buffer>::MarkWide(float startHz, float stopHz, bool shown) {
  // The marks are set without LevelsLock.
  Wide->MarkStart = startHz;
  Wide->MarkStop = stopHz;
  Wide->ShowMark = shown;
}

// Both buffer kinds are instantiated here, to match the extern declarations in the header.
template class ViewLevelsOf<NormalBuffer>;
template class ViewLevelsOf<DigitalBuffer>;
