// The analyzer views' mouse: drag, wheel, right-click centring and the
// up/down peak steps.
#include <algorithm>
#include <cmath>

#include "platform/core/main_thread.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/systemmath_peaksearch.h"
#include "src/instrument/threads.h"
#include "src/spectrum/analyzer_view.h"

namespace {

constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr int kLeftHeld = 8;
constexpr int kDragOffset = ViewLevels::kDragOffset;  // the narrow levels lie at 1000..1999 of the drag copy
constexpr int kDragMiddle = 1500;
constexpr double kNarrowPointMHz = 0.01;
constexpr double kNarrowHalfMHz = 5.0;
constexpr double kNarrowPointHz = 10000.0;
constexpr double kBinMHz = 0.05;
constexpr double kBinsPerMHz = 20.0;

// The narrow window's centre for point p, in single precision as the
// instrument's frequency steps are kept.
float NarrowPointMHz(double centreMHz, int point) {
  return static_cast<float>(static_cast<float>(centreMHz) - kNarrowHalfMHz + point * kNarrowPointMHz);
}

}  // namespace

// The overview as the peak searches take it: a copy of the searched row in
// which the bins outside the shown window repeat the window's edge levels.
// Bins that were never swept read 0, and the step from them up to the floor
// would otherwise count as a peak at the window's edges.
std::unique_ptr<NormalBuffer> AnalyzerView::ShownOverview() const {
  std::unique_ptr<NormalBuffer> copy = levels_->WideRow(look_.SearchedRow);
  const int count = static_cast<int>(copy->Count);
  const int first = std::clamp<int>(OverviewDisplay->FirstIndex, 0, count - 1);
  const int last = std::clamp<int>(OverviewDisplay->LastIndex, first + 1, count);
  float* levels = copy->Values.get();
  std::fill(levels, levels + first, levels[first]);
  std::fill(levels + last, levels + count, levels[last - 1]);
  return copy;
}

void AnalyzerView::OnRenderWinMouseDown(int button, int /*shift*/, int x, int /*y*/) {
  Guarded("OnRenderWinMouseDown", [&] {
    if (!isEnabled()) return;
    if (button == kRightButton) {
      AutoCenter();
      return;
    }
    if (button != kLeftButton) return;
    DragStartX = x;
    DragStartCenterHz = host_.Controls->Center() * 1e6;
    if (NarrowThread)
      StartNarrowDrag();
    else if (WideThread)
      PauseWide(true);
  });
}

void AnalyzerView::OnRenderWinMouseMove(int shift, int x, int /*y*/) {
  Guarded("OnRenderWinMouseMove", [&] {
    if (!isEnabled() || !(shift & kLeftHeld)) return;
    const int d = DragStartX - x;
    if (WideThread)
      MoveWideDrag(d);
    else if (NarrowThread && narrowDragging_)
      MoveNarrowDrag(d);
  });
}

void AnalyzerView::OnRenderWinMouseUp(int button, int /*shift*/, int /*x*/, int /*y*/) {
  Guarded("OnRenderWinMouseUp", [&] {
    if (!isEnabled() || button != kLeftButton) return;
    if (NarrowThread)
      EndNarrowDrag(true);
    else if (WideThread)
      PauseWide(false);
  });
}

void AnalyzerView::OnWheel(int delta) {
  Guarded("OnWheel", [&] {
    if (!isEnabled()) return;
    if (delta < 0)
      host_.Controls->SpanStepDown();
    else
      host_.Controls->SpanStepUp();
  });
}

// --- drags -------------------------------------------------------------------

void AnalyzerView::PauseWide(bool paused) {
  if (!look_.PausesWideWhilePressed || !WideThread) return;
  WideThread->Running.store(!paused, std::memory_order_release);
}

void AnalyzerView::StartNarrowDrag() {
  const int first = SpectrumDisplay->FirstIndex;
  levels_->BeginDrag();
  levels_->ShowDrag(*SpectrumDisplay);
  SpectrumDisplay->GenerateText();
  SpectrumDisplay->FirstIndex = first + kDragOffset;
  SpectrumDisplay->LastIndex = 2 * kDragOffset - first;
  DragCenterHz = 0;
  narrowDragging_ = true;
}

void AnalyzerView::MoveNarrowDrag(int d) {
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

void AnalyzerView::MoveWideDrag(int d) {
  const DisplayRectangle& r = OverviewDisplay->DisplayRect;
  const double hzPerPixel = host_.Controls->Span() * 1e6 / (r.right - r.left);
  const double centreMHz =
      std::clamp((d * hzPerPixel + DragStartCenterHz) * 1e-6, 0.0, host_.Controls->MaxFrequency());
  host_.Controls->SetCenter(centreMHz);
  platform::ProcessMessages();
}

void AnalyzerView::EndNarrowDrag(bool apply) {
  if (!narrowDragging_) return;
  narrowDragging_ = false;
  if (apply) {
    // The levels stay where the drag left them until the retuned sweep.
    const int first = SpectrumDisplay->FirstIndex;
    const int last = SpectrumDisplay->LastIndex;
    levels_->EndDrag((first - last + kNarrowPoints) / 2 - first);
  }
  levels_->ShowNarrow(*SpectrumDisplay);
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

bool AnalyzerView::JumpToPeak(float peakMHz, Symbol symbol, int narrowPoint) {
  AnalyzerControls& controls = *host_.Controls;
  if (!controls.CenterAt(peakMHz)) return false;
  if (narrowPoint >= 0) {
    // Where the window met the range's edge the peak lies off the new centre.
    const int pastCentre = static_cast<int>(std::lround((peakMHz - controls.Center()) / kNarrowPointMHz));
    NarrowPeakJump(narrowPoint, pastCentre);
  }
  ShowSymbol(RunningDisplay(), symbol);
  return true;
}

void AnalyzerView::AutoCenter() {
  Guarded("AutoCenter", [&] {
    AnalyzerControls& controls = *host_.Controls;
    if (NarrowThread) {
      // During a drag too the peak is sought in the levels of the frame's
      // window, not in the dragged copy; the new centre ends the drag.
      int p = 0;
      if (!FindAModeCenter(levels_->NarrowRow(look_.SearchedRow).get(), p)) return;
      JumpToPeak(NarrowPointMHz(controls.Center(), p), kCentred, p);
    } else if (WideThread) {
      int p = 0;
      const std::unique_ptr<NormalBuffer> shown = ShownOverview();
      if (!FindWModeCenter(shown.get(), static_cast<int>(controls.Center() * kBinsPerMHz), p)) return;
      JumpToPeak(static_cast<float>(p * kBinMHz), kCentred);
    }
  });
}

void AnalyzerView::SearchUpDown(int up) {
  Guarded("SearchUpDown", [&] {
    AnalyzerControls& controls = *host_.Controls;
    SearchMarkList list;
    const Symbol symbol = up ? kPeakAbove : kPeakBelow;
    if (NarrowThread) {
      if (SearchAMode(levels_->NarrowRow(look_.SearchedRow).get(), up, &list)) {
        JumpToPeak(NarrowPointMHz(controls.Center(), list.Items(0)), symbol, list.Items(0));
        return;
      }
    } else if (WideThread) {
      const int start = static_cast<int>(controls.Center() * kBinsPerMHz);
      if (SearchWMode(ShownOverview().get(), start, OverviewDisplay->FirstIndex, &list, up,
                      OverviewDisplay->LastIndex)) {
        JumpToPeak(static_cast<float>(list.Items(0) * kBinMHz), symbol);
        return;
      }
    } else {
      return;
    }
    if (up)
      controls.StepUp();
    else
      controls.StepDown();
  });
}
