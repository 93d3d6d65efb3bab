#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "src/spectrum/freqcontrolframeunit.h"
#include "tests/spectrum/control_frame_fixture.h"
#include "tests/support/scoped_locale.h"

namespace spectrumtest {

// A frequency control lent to a shown view, with a skin object, counting
// its change reports and keeping the window each report showed.
class FreqControlFrameTest : public ::testing::Test {
 protected:
  struct Report {
    double Start;
    double Stop;
  };

  FreqControlFrameTest() {
    host_.Borrow(*frame_, QPoint(8, 8));
    frame_->OnChange = [this] { reports_.push_back({frame_->Start, frame_->Stop}); };
  }

  int Changes() const { return static_cast<int>(reports_.size()); }

  testsupport::ScopedLocale locale_{testsupport::Separator::Dot};
  ScopedFrameSkin skin_;
  HostView host_;
  std::unique_ptr<TFreqControlFrame> frame_ = std::make_unique<TFreqControlFrame>();
  std::vector<Report> reports_;
};

}  // namespace spectrumtest
