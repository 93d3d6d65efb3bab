// The mobile-band detector in-process: the alarms of the three bands, the
// track bars in the INI file and the worker's life.
#include <gtest/gtest.h>

#include <QSlider>

#include <memory>
#include <mutex>
#include <string>

#include "platform/core/thread.h"
#include "platform/core/timer.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads_mobil.h"
#include "src/search/umobilframeunit.h"
#include "src/services/iniservice.h"
#include "tests/search_view/search_fixture.h"
#include "tests/sim/sim_library.h"
#include "tests/support/pump_until.h"

namespace searchtest {
namespace {

class MobilScreenTest : public SearchScreenTest {
 protected:
  void TearDown() override {
    screen_.reset();
    SearchScreenTest::TearDown();
  }
  void Build() { screen_ = std::make_unique<TMobilFrame>(&panel_); }
  bool RedFrame(int band) const { return screen_->BandDisplays[band]->ShowRedFrame; }
  std::unique_ptr<TMobilFrame> screen_;
};

struct HandsetCase {
  const char* name;
  const char* frequency;
  int band;
};
void PrintTo(const HandsetCase& c, std::ostream* out) { *out << c.name; }

class MobilHandsetScreen : public MobilScreenTest, public testing::WithParamInterface<HandsetCase> {};

// The handset starts talking after the screen was entered and the worker
// measured the noise: the test moves the scene clock to its start.
TEST_P(MobilHandsetScreen, FramesItsBandRedWhenItStarts) {
  const HandsetCase c = GetParam();
  LoadScene(std::string("[transmitter handset]\nfrequency = ") + c.frequency +
            "\nlevel = 30 dB\nkind = digital\nstart = 1000 s\nburst_period = 4.615 ms\nduty = 0.125\n");
  Build();
  screen_->Enter();
  // The timer's first tick takes the cleared alarms (GSM 900 starts framed).
  ASSERT_TRUE(testsupport::PumpUntil([&] { return !RedFrame(0) && !RedFrame(1) && !RedFrame(2); }, 30000));
  simtest::Library().AdvanceTime(1000);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return RedFrame(c.band); }, 60000));
  for (int band = 0; band < TMobilFrame::kBandCount; ++band) {
    if (band != c.band) {
      EXPECT_FALSE(RedFrame(band)) << "band " << band;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bands, MobilHandsetScreen,
                         testing::Values(HandsetCase{"Gsm900", "897.4 MHz", TMobilFrame::kGsm900},
                                         HandsetCase{"Gsm1800", "1747.8 MHz", TMobilFrame::kGsm1800},
                                         HandsetCase{"Umts", "1950 MHz", TMobilFrame::kUmts}),
                         [](const testing::TestParamInfo<HandsetCase>& info) { return std::string(info.param.name); });

TEST_F(MobilScreenTest, TrackBarPositionsPersistInTheIniAcrossARestart) {
  UseIni();
  Ini->SetGsmLevels(200, 10, 90);  // outside the bars' range: limited on loading
  Build();
  screen_->Enter();
  EXPECT_EQ(screen_->TrackBars[0]->value(), 130);
  EXPECT_EQ(screen_->TrackBars[1]->value(), 30);
  EXPECT_EQ(screen_->TrackBars[2]->value(), 90);
  screen_->TrackBars[0]->setValue(45);
  screen_->TrackBars[1]->setValue(100);
  screen_->Leave();
  int gsm900 = 0, gsm1800 = 0, umts = 0;
  Ini->GetGsmLevels(gsm900, gsm1800, umts);
  EXPECT_EQ(gsm900, 45);
  EXPECT_EQ(gsm1800, 100);
  EXPECT_EQ(umts, 90);

  // The program starts again: a new INI service and a new screen.
  screen_.reset();
  delete Ini;
  UseIni();
  Build();
  screen_->Enter();
  EXPECT_EQ(screen_->TrackBars[0]->value(), 45);
  EXPECT_EQ(screen_->TrackBars[1]->value(), 100);
  EXPECT_EQ(screen_->TrackBars[2]->value(), 90);
}

TEST_F(MobilScreenTest, TrackBarMovesTheThresholdLineOfItsBand) {
  Build();
  screen_->Enter();
  const DigitalBuffer& gsm900 = *screen_->Buffers[TMobilFrame::kGsm900];
  float before = 0;
  ASSERT_TRUE(WaitUntil([&] {
    before = gsm900.Rows[MobilThread::kThresholdRow][50];
    return screen_->Worker && screen_->Worker->PassCount.load() >= 1;
  }));
  screen_->TrackBars[0]->setValue(screen_->TrackBars[0]->value() + 20);
  ASSERT_TRUE(WaitUntil([&] { return gsm900.Rows[MobilThread::kThresholdRow][50] == before + 20; }));
}

TEST_F(MobilScreenTest, LeaveEndsTheWorkerWithinOnePass) {
  Build();
  screen_->Enter();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return screen_->Worker->PassCount.load() >= 1; }, 60000));
  const std::shared_ptr<MobilThread> worker = screen_->Worker;
  // The stop request goes in while the worker is between two instrument
  // calls: from then on it may finish the pass it is in, and no other.
  int before = 0;
  {
    std::lock_guard lock(*DeviceLock);
    before = worker->PassCount.load();
    worker->Terminate();
  }
  screen_->Leave();
  EXPECT_EQ(screen_->Worker, nullptr);
  EXPECT_LE(worker->PassCount.load(), before + 1);
  EXPECT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 30000));
  EXPECT_TRUE(DeviceOk.load());
  EXPECT_FALSE(screen_->Timer->Enabled());
}

TEST_F(MobilScreenTest, EnterWhileTheLinkIsLostTouchesNoInstrument) {
  Build();
  // As a stop that failed or timed out leaves it: the old worker may still
  // be inside an instrument call.
  DeviceOk.store(false);
  const unsigned callsBefore = simtest::Library().State().calls;
  screen_->Enter();
  EXPECT_EQ(simtest::Library().State().calls, callsBefore);
  EXPECT_EQ(screen_->Worker, nullptr);
  EXPECT_EQ(platform::Thread::LiveCount(), 0);
  screen_->Leave();
}

TEST_F(MobilScreenTest, PressReportsWhetherItLiesOnTheGsm900Display) {
  Build();
  EXPECT_TRUE(screen_->OnRenderWinMouseDown(0, kLeftHeld, 100, 100));
  EXPECT_FALSE(screen_->OnRenderWinMouseDown(0, kLeftHeld, 500, 100));
}

}  // namespace
}  // namespace searchtest
