// The spectrum view's mouse: drag, wheel, right-click centring and the
// up/down peak steps.
#include <algorithm>
#include <mutex>

#include "platform/core/main_thread.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/systemmath_peaksearch.h"
#include "src/services/log.h"
#include "src/spectrum/uanalyzerframeunit.h"

namespace {

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr int kLeftHeld = 8;
constexpr int kDragOffset = 1000;     // the narrow levels lie at 1000..1999 of the drag buffer
constexpr int kDragMiddle = 1500;
constexpr double kNarrowPointMHz = 0.01;
constexpr double kNarrowHalfMHz = 5.0;
constexpr double kNarrowPointHz = 10000.0;
constexpr double kBinMHz = 0.05;
constexpr double kBinsPerMHz = 20.0;
constexpr double kDragMaxMHz = 15000.0;

// The narrow window's centre for point p, in single precision as the
// instrument's frequency steps are kept.
float NarrowPointMHz(double centreMHz, int point) {
  return static_cast<float>(static_cast<float>(centreMHz) - kNarrowHalfMHz + point * kNarrowPointMHz);
}

}  // namespace

// The overview as the peak searches take it: a copy in which the bins
// outside the shown window repeat the window's edge levels. Bins that were
// never swept read 0, and the step from them up to the floor would
// otherwise count as a peak at the window's edges.
std::unique_ptr<NormalBuffer> TUAnalyzerFrame::ShownOverview() const {
  std::unique_ptr<NormalBuffer> copy;
  {
    std::lock_guard lock(*DeviceLock);
    copy = std::make_unique<NormalBuffer>(OverviewBuffer.get());
  }
  const int count = static_cast<int>(copy->Count);
  const int first = std::clamp<int>(OverviewDisplay->FirstIndex, 0, count - 1);
  const int last = std::clamp<int>(OverviewDisplay->LastIndex, first + 1, count);
  float* levels = copy->Values.get();
  std::fill(levels, levels + first, levels[first]);
  std::fill(levels + last, levels + count, levels[last - 1]);
  return copy;
}

void TUAnalyzerFrame::OnRenderWinMouseDown(int button, int /*shift*/, int x, int /*y*/) {
  if (!isEnabled()) return;
  if (button == kRightButton) {
    AutoCenter();
    return;
  }
  if (button != kLeftButton) return;
  DragStartX = x;
  DragStartCenterHz = host_.Controls->Center() * 1e6;
  if (NarrowThread) StartNarrowDrag();
}

void TUAnalyzerFrame::OnRenderWinMouseMove(int shift, int x, int /*y*/) {
  if (!isEnabled() || !(shift & kLeftHeld)) return;
  const int d = DragStartX - x;
  if (WideThread)
    MoveWideDrag(d);
  else if (NarrowThread && narrowDragging_)
    MoveNarrowDrag(d);
}

void TUAnalyzerFrame::OnRenderWinMouseUp(int button, int /*shift*/, int /*x*/, int /*y*/) {
  if (!isEnabled() || button != kLeftButton || !NarrowThread) return;
  EndNarrowDrag(true);
}

void TUAnalyzerFrame::OnWheel(int delta) {
  if (!isEnabled()) return;
  if (delta < 0)
    host_.Controls->SpanStepDown();
  else
    host_.Controls->SpanStepUp();
}

// --- drags -------------------------------------------------------------------

void TUAnalyzerFrame::StartNarrowDrag() {
  const int first = SpectrumDisplay->FirstIndex;
  DragBuffer->Clear();
  {
    std::lock_guard lock(*DeviceLock);
    DragBuffer->CopyAt(NarrowBuffer.get(), kDragOffset);
  }
  SpectrumDisplay->Buffer = DragBuffer.get();
  SpectrumDisplay->GenerateText();
  SpectrumDisplay->FirstIndex = first + kDragOffset;
  SpectrumDisplay->LastIndex = 2 * kDragOffset - first;
  DragCenterHz = 0;
  narrowDragging_ = true;
}

void TUAnalyzerFrame::MoveNarrowDrag(int d) {
  const int w = SpectrumDisplay->LastIndex - SpectrumDisplay->FirstIndex;
  const double b = d * w * 0.001;
  const int first = static_cast<int>(kDragMiddle - w * 0.5 + b);
  const int last = static_cast<int>(b + w * 0.5 + kDragMiddle);
  SpectrumDisplay->FirstIndex = first;
  SpectrumDisplay->LastIndex = last;
  DragCenterHz = (first - (kDragMiddle - w / 2)) * kNarrowPointHz + DragStartCenterHz;
  RequestDds5(kIfCenterHz - (DragCenterHz - host_.Controls->Center() * 1e6));
  platform::ProcessMessages();
}

void TUAnalyzerFrame::MoveWideDrag(int d) {
  const DisplayRectangle& r = OverviewDisplay->DisplayRect;
  const double hzPerPixel = host_.Controls->Span() * 1e6 / (r.right - r.left);
  const double centreMHz = std::clamp((d * hzPerPixel + DragStartCenterHz) * 1e-6, 0.0, kDragMaxMHz);
  host_.Controls->SetCenter(centreMHz);
  platform::ProcessMessages();
}

void TUAnalyzerFrame::EndNarrowDrag(bool apply) {
  if (!narrowDragging_) return;
  narrowDragging_ = false;
  if (apply) {
    // The levels stay where the drag left them until the retuned sweep.
    const int first = SpectrumDisplay->FirstIndex;
    const int last = SpectrumDisplay->LastIndex;
    const int k = (first - last + kNarrowPoints) / 2 - first;
    std::lock_guard lock(*DeviceLock);
    NarrowBuffer->CopyAt(DragBuffer.get(), k);
  }
  SpectrumDisplay->Buffer = NarrowBuffer.get();
  SpectrumDisplay->GenerateText();
  const double reached = DragCenterHz;
  DragCenterHz = 0;
  if (!apply) return;
  if (reached != 0) host_.Controls->SetCenter(reached * 1e-6);
  // Back to the window of the frame's centre, and DDS 5 back to the IF
  // centre after the drag's requests.
  UpdateNarrowSweep();
}

// --- peaks -------------------------------------------------------------------

void TUAnalyzerFrame::AutoCenter() {
  GuardFatal("TUAnalyzerFrame::AutoCenter", [&] {
    AnalyzerControls& controls = *host_.Controls;
    if (NarrowThread) {
      // During a drag too the peak is sought in the levels of the frame's
      // window, not in the dragged copy; the new centre ends the drag.
      int p = 0;
      if (!FindAModeCenter(NarrowBuffer.get(), p)) return;
      if (controls.CenterAt(NarrowPointMHz(controls.Center(), p))) ShowSymbol(RunningDisplay(), kCentred);
    } else if (WideThread) {
      int p = 0;
      const std::unique_ptr<NormalBuffer> shown = ShownOverview();
      if (!FindWModeCenter(shown.get(), static_cast<int>(controls.Center() * kBinsPerMHz), p)) return;
      if (controls.CenterAt(static_cast<float>(p * kBinMHz))) ShowSymbol(RunningDisplay(), kCentred);
    }
  });
}

void TUAnalyzerFrame::SearchUpDown(int up) {
  AnalyzerControls& controls = *host_.Controls;
  SearchMarkList list;
  bool found = false;
  float peakMHz = 0;
  if (NarrowThread) {
    found = SearchAMode(NarrowBuffer.get(), up, &list);
    if (found) peakMHz = NarrowPointMHz(controls.Center(), list.Items(0));
  } else if (WideThread) {
    const int start = static_cast<int>(controls.Center() * kBinsPerMHz);
    found = SearchWMode(ShownOverview().get(), start, OverviewDisplay->FirstIndex, &list, up,
                        OverviewDisplay->LastIndex);
    if (found) peakMHz = static_cast<float>(list.Items(0) * kBinMHz);
  } else {
    return;
  }
  if (found) {
    if (controls.CenterAt(peakMHz)) ShowSymbol(RunningDisplay(), up ? kPeakAbove : kPeakBelow);
    return;
  }
  if (up)
    controls.StepUp();
  else
    controls.StepDown();
}
