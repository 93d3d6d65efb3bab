/*
 * Fills TwoRowView with difference workers for both modes, each writing into its row buffer.
 * Before either start the display's DiffOffset is set to kThreshold. While the view holds the
 * frequency frame, the controls' range is switched on, and it is switched off when the frame goes
 * back. On leaving, the instrument is set back to input 1 unless a failure has already cleared
 * DeviceOk.
 */
#include "src/spectrum/udiffframeunit.h"

#include "src/display/display_std.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads.h"

// Both modes use style 9 and the same title, and the wide progress mark is not shown.
const AnalyzerViewLook TUDiffFrame::kLook{.Name = "TUDiffFrame",
                                      .NarrowTitle = "Differential",
                                      .WideTitle = "Differential",
                                      .NarrowStyle = 9,
                                      .WideStyle = 9,
                                      .WideProgressShown = false};

TUDiffFrame::TUDiffFrame(QWidget* owner, const AnalyzerHost& host) : TwoRowView(owner, host, kLook) {
  setObjectName("UDiffFrame");
}

std::shared_ptr<Sweep10MhzThread> TUDiffFrame::MakeNarrowWorker() {
  auto thread = std::make_shared<Sweep10MhzDiffThread>();
  thread->Channels = NarrowBuffer;
  return thread;
}

std::shared_ptr<SweepWideThread> TUDiffFrame::MakeWideWorker() {
  auto thread = std::make_shared<SweepWideDiffThread>();
  thread->Channels = OverviewBuffer;
  return thread;
}

void TUDiffFrame::NarrowStarting() { SpectrumDisplay->DiffOffset = kThreshold; }

void TUDiffFrame::WideStarting() { OverviewDisplay->DiffOffset = kThreshold; }

void TUDiffFrame::FramesBorrowed() { Controls().SetRange(true); }

void TUDiffFrame::GivingBackFrames() { Controls().SetRange(false); }

void TUDiffFrame::Left() {
  // No instrument work after a failed step or a worker that did not stop.
  if (!DeviceOk.load()) return;
  // A failure clears DeviceOk, so later starts return false.
  if (!Hardware->SelectInput1()) DeviceOk.store(false);
}
