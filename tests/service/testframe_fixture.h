#pragma once
// The service test screen with its four panels, as the main window hands
// them over, against the simulated instrument.

#include <QListWidget>
#include <QWidget>

#include <memory>

#include "src/service/audiotestframeunit.h"
#include "src/service/ddsuserframeunit.h"
#include "src/service/filteruserframeunit.h"
#include "src/service/sweepaframeunit.h"
#include "src/service/testframeunit.h"
#include "tests/service/service_fixture.h"

namespace servicetest {

class TestFrameTest : public ServiceTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The titles of the displays in the display list, in order.
  std::vector<std::string> ShownTitles() const;
  // The highest level of a slot's buffer (read under the lock).
  float Peak(int slot) const;

  QWidget framePanel_, userPanel_;
  QListWidget logList_;
  std::unique_ptr<TDDSUserFrame> dds_;
  std::unique_ptr<TFilterUserFrame> filter_;
  std::unique_ptr<TSweepAFrame> sweepA_;
  std::unique_ptr<TAudioTestFrame> audio_;
  std::unique_ptr<TTestFrame> frame_;
};

}  // namespace servicetest
