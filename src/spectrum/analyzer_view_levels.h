#pragma once

#include <memory>

class DigitalBuffer;
class NormalBuffer;
class StdDisplay;

// The three level buffers of an analyzer view, whatever their kind: the
// narrow sweep (1000 points of 10 kHz over the 10 MHz IF window), its copy
// while a narrow drag lasts (3000 points, the narrow levels at 1000..1999)
// and the overview (300000 bins of 50 kHz over 0 to 15 GHz). The spectrum,
// audio and intensity views keep NormalBuffers; the digital, difference and
// max-hold views DigitalBuffers, whose row 0 their displays draw.
//
// The workers write the narrow and wide buffers under LevelsLock (inside
// DeviceLock); every copy here takes LevelsLock alone, so it waits for a
// write at most and never for a sweep.
class ViewLevels {
 public:
  static constexpr int kNarrowPoints = 1000;
  static constexpr int kDragPoints = 3000;
  static constexpr int kDragOffset = 1000;
  static constexpr int kOverviewBins = 300000;

  virtual ~ViewLevels() = default;

  // Lets `display` draw the narrow levels, their drag copy or the overview.
  virtual void ShowNarrow(StdDisplay& display) const = 0;
  virtual void ShowDrag(StdDisplay& display) const = 0;
  virtual void ShowWide(StdDisplay& display) const = 0;
  // Clears the drag copy and copies the narrow levels into it at kDragOffset.
  virtual void BeginDrag() = 0;
  // Narrow point j := drag point j - offset, where both exist.
  virtual void EndDrag(int offset) = 0;
  // Copies of one row of the narrow levels or of the overview, as the peak
  // searches take them (a NormalBuffer has only row 0).
  virtual std::unique_ptr<NormalBuffer> NarrowRow(int row) const = 0;
  virtual std::unique_ptr<NormalBuffer> WideRow(int row) const = 0;
  // The overview's marked range (Hz) and whether the display draws it.
  virtual void MarkWide(float startHz, float stopHz, bool shown) = 0;
};

// The three buffers of one kind, with the ranges the views give them: levels
// 0 to 255; narrow 0 to 1e7 Hz, drag -1e7 to 2e7 Hz, overview 0 to 1.5e10 Hz.
template <class Buffer>
class ViewLevelsOf : public ViewLevels {
 public:
  ViewLevelsOf();

  void ShowNarrow(StdDisplay& display) const override;
  void ShowDrag(StdDisplay& display) const override;
  void ShowWide(StdDisplay& display) const override;
  void BeginDrag() override;
  void EndDrag(int offset) override;
  std::unique_ptr<NormalBuffer> NarrowRow(int row) const override;
  std::unique_ptr<NormalBuffer> WideRow(int row) const override;
  void MarkWide(float startHz, float stopHz, bool shown) override;

  // Shared with the workers, which keep them alive while they write.
  const std::shared_ptr<Buffer> Narrow;
  const std::shared_ptr<Buffer> Drag;
  const std::shared_ptr<Buffer> Wide;
};

using NormalViewLevels = ViewLevelsOf<NormalBuffer>;
using DigitalViewLevels = ViewLevelsOf<DigitalBuffer>;

extern template class ViewLevelsOf<NormalBuffer>;
extern template class ViewLevelsOf<DigitalBuffer>;
