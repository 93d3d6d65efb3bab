#pragma once

#include "src/spectrum/two_row_view.h"

// The difference view: inputs A (row 0) and B (row 1) swept one after the
// other; the display marks where A stands more than 5 level units above B.
// Centre and span stay within 5000 MHz while the view holds the frequency
// frame; on leaving it the instrument returns to input 1.
class TUDiffFrame : public TwoRowView {
 public:
  static const AnalyzerViewLook kLook;
  static constexpr float kThreshold = 5.0f;

  TUDiffFrame(QWidget* owner, const AnalyzerHost& host);

 protected:
  std::shared_ptr<Sweep10MhzThread> MakeNarrowWorker() override;
  std::shared_ptr<SweepWideThread> MakeWideWorker() override;
  void NarrowStarting() override;
  void WideStarting() override;
  void FramesBorrowed() override;
  void GivingBackFrames() override;
  void Left() override;
};
