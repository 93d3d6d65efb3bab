/*
 * Supplies the max-hold view's two sweep workers, its Clear button and its narrow peak jump on top
 * of TwoRowView. The narrow worker is tied to NarrowBuffer and the wide worker to OverviewBuffer.
 * Every main-thread change to those buffers (Shift, Clear) is made while holding LevelsLock.
 */
#include "src/spectrum/umaxholdframeunit.h"

#include <mutex>

#include "platform/core/main_thread.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/threads.h"
#include "src/spectrum/control_frame_look.h"

const AnalyzerViewLook TUMaxHoldFrame::kLook{.Name = "TUMaxHoldFrame",
                                         .NarrowTitle = "Max Hold",
                                         .WideTitle = "Max Hold",
                                         .NarrowStyle = 10,
                                         .WideStyle = 10,
                                         .SearchedRow = 1,
                                         .WideProgressShown = false};

TUMaxHoldFrame::TUMaxHoldFrame(QWidget* owner, const AnalyzerHost& host) : TwoRowView(owner, host, kLook) {
  setObjectName("UMaxHoldFrame");
  Panel1 = spectrum::CreateViewButton(this, "Clear", QRect(888, 16, 145, 37), 19);
  Panel1->setObjectName("Panel1");
  Panel1->OnMouseDown = [this] { OnClearButMouseDown(); };
  Panel1->OnMouseUp = [this] { OnClearButMouseUp(); };
}

std::shared_ptr<Sweep10MhzThread> TUMaxHoldFrame::MakeNarrowWorker() {
  auto thread = std::make_shared<Sweep10MhzMaxHoldThread>();
  thread->Channels = NarrowBuffer;
  return thread;
}

std::shared_ptr<SweepWideThread> TUMaxHoldFrame::MakeWideWorker() {
  auto thread = std::make_shared<SweepWideMaxHoldThread>();
  thread->Channels = OverviewBuffer;
  return thread;
}

void TUMaxHoldFrame::GivingBackFrames() { Controls().SetRange(false); }

// The shift is kPeakPoint + pastCentre - point. For example, a peak at point 700 with pastCentre 0
// shifts the held trace by 499 - 700 = -201, which puts the peak on point 499.
void TUMaxHoldFrame::NarrowPeakJump(int point, int pastCentre) {
  std::lock_guard lock(LevelsLock);
  NarrowBuffer->Shift(kPeakPoint + pastCentre - point);
}

void TUMaxHoldFrame::OnClearButMouseDown() {
  Panel1->SetPressed(true);
  platform::ProcessMessages();
}

// The released picture is painted before LevelsLock is taken. The wide buffer is cleared when
// WideThread exists, even if a narrow worker exists as well. With no worker running, nothing is
// cleared.
void TUMaxHoldFrame::OnClearButMouseUp() {
  Panel1->SetPressed(false);
  platform::ProcessMessages();
  std::lock_guard lock(LevelsLock);
  if (WideThread)
    OverviewBuffer->Clear();
  else if (NarrowThread)
    NarrowBuffer->Clear();
}
