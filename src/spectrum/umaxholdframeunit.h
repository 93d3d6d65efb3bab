#pragma once

#include "src/spectrum/two_row_view.h"

namespace spectrum {
class FrameButtonPanel;
}  // namespace spectrum

// The max-hold view: the last sweep (row 0) and the highest level of every
// point since the worker started or "Clear" was pressed (row 1); the peak
// searches take the held maximum.
class TUMaxHoldFrame : public TwoRowView {
 public:
  static const AnalyzerViewLook kLook;
  // A narrow peak jump moves the held trace so that the peak lands here
  // (or as far from it as it lies from the new centre, at the range's edge).
  static constexpr int kPeakPoint = 499;

  TUMaxHoldFrame(QWidget* owner, const AnalyzerHost& host);

  // The Clear button: the running mode's buffer is emptied; the worker
  // builds the maximum again from the following sweeps.
  void OnClearButMouseDown();
  void OnClearButMouseUp();

  spectrum::FrameButtonPanel* Panel1 = nullptr;

 protected:
  std::shared_ptr<Sweep10MhzThread> MakeNarrowWorker() override;
  std::shared_ptr<SweepWideThread> MakeWideWorker() override;
  void GivingBackFrames() override;
  void NarrowPeakJump(int point, int pastCentre) override;
};
