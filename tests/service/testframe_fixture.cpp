/*
 * Puts the service test screen on top of the base fixture, as the main window would. The four user
 * panels are made hidden in one container and the screen in another. The screen gets raw pointers
 * to the panels, to the host widget for its displays and to the log list. TearDown destroys the
 * screen before the panels it points to, and all of them before the base fixture frees the
 * globals.
 */
#include "tests/service/testframe_fixture.h"

#include <algorithm>
#include <mutex>

#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"

namespace servicetest {

void TestFrameTest::SetUp() {
  ServiceTest::SetUp();
  dds_ = std::make_unique<TDDSUserFrame>(&userPanel_);
  filter_ = std::make_unique<TFilterUserFrame>(&userPanel_);
  sweepA_ = std::make_unique<TSweepAFrame>(&userPanel_);
  audio_ = std::make_unique<TAudioTestFrame>(&userPanel_);
  for (QWidget* panel : std::initializer_list<QWidget*>{dds_.get(), filter_.get(), sweepA_.get(), audio_.get()})
    panel->hide();
  frame_ = std::make_unique<TTestFrame>(&framePanel_);
  frame_->DisplayHost = &host_;
  frame_->DDSPanel = dds_.get();
  frame_->FilterPanel = filter_.get();
  frame_->SweepAPanel = sweepA_.get();
  frame_->AudioPanel = audio_.get();
  frame_->LogListBox = &logList_;
  logList_.hide();
  userPanel_.show();
  framePanel_.show();
}

void TestFrameTest::TearDown() {
  frame_.reset();
  audio_.reset();
  sweepA_.reset();
  filter_.reset();
  dds_.reset();
  ServiceTest::TearDown();
}

std::vector<std::string> TestFrameTest::ShownTitles() const {
  std::vector<std::string> titles;
  for (int i = 0; i < Displays->Count(); ++i) titles.push_back(Displays->GetStdDisplay(i)->Texts().Title);
  return titles;
}

float TestFrameTest::Peak(int slot) const {
  const std::shared_ptr<NormalBuffer>& buffer = frame_->Buffers[static_cast<std::size_t>(slot)];
  if (!buffer) return 0;
  std::lock_guard lock(*DeviceLock);
  // Read under DeviceLock since workers write the buffer; the maximum covers Values[0] to
  // Values[Count-1].
  return *std::max_element(&buffer->Values[0], &buffer->Values[buffer->Count]);
}

}  // namespace servicetest
