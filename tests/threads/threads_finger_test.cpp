// The fingerprint threads against the simulated instrument: the recording
// sweep over 0 to 15 GHz, the 1 GHz slices and the live zoom.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/pump_until.h"
#include "tests/threads/threads_fixture.h"

namespace threadstest {
namespace {

constexpr int kAnalogBins = 150000;
constexpr int kDigitalBins = 30000;

// Scene text of one transmitter.
std::string Sender(const std::string& name, double mhz, const char* kind, double levelDb = 40) {
  return "[transmitter " + name + "]\nfrequency = " + std::to_string(mhz) + " MHz\nlevel = " +
         std::to_string(levelDb) + " dB\nkind = " + kind + "\n";
}

int BinOf(double mhz, double binHz) { return static_cast<int>(mhz * 1e6 / binHz); }

// The highest level of row 0 within `radius` points of `around`.
float PeakNear(const DigitalBuffer& levels, int around, int radius) {
  const int from = std::max(0, around - radius);
  const int to = std::min(static_cast<int>(levels.Count), around + radius + 1);
  return *std::max_element(levels.Rows[0] + from, levels.Rows[0] + to);
}

// The axis texts a worker writes, as a display would receive them.
class RecordingDisplay : public WorkerDisplay {
 public:
  void SetWindow(int, int) override {}
  void SetTitle(const std::string&) override {}
  void SetAxisTexts(const std::string& start, const std::string& centre, const std::string& stop) override {
    std::lock_guard lock(mutex_);
    texts_ = {start, centre, stop};
  }
  std::array<std::string, 3> Texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
  }

 private:
  mutable std::mutex mutex_;
  std::array<std::string, 3> texts_;
};

class FingerThreads : public ThreadsWithSim {
 protected:
  bool WaitForEnd(const IOThreadBase& thread) {
    return testsupport::PumpUntil([&] { return thread.Finished() && endedBySelf_.load() > 0; }, 120000);
  }
};

// --- the recording sweep -----------------------------------------------------

TEST_F(FingerThreads, TheScanTakesItsStopFrequencyFirstAndMakesOneStepPer100MHz) {
  const FingerScanThread scan(1.5e10, 0);
  EXPECT_EQ(scan.StartFrequency, 0);
  EXPECT_EQ(scan.StopFrequency, 1.5e10);
  EXPECT_EQ(scan.StepCount(), 150);
  EXPECT_EQ(FingerScanThread(1.05e9, 1e9).StepCount(), 1);
  EXPECT_EQ(FingerScanThread(1e9, 1e9).StepCount(), 0);
}

TEST_F(FingerThreads, AScanOfZeroToFifteenGigahertzFillsBothProfilesToTheirLastBin) {
  LoadScene(Sender("carrier", 2412.3, "carrier") + Sender("phone", 1890.0, "digital", 30) +
            Sender("top", 14999.8, "digital", 30));
  PrepareWide();
  auto scan = std::make_shared<FingerScanThread>(1.5e10, 0);
  scan->AnalogScan = std::make_shared<DigitalBuffer>(kAnalogBins);
  scan->DigitalScan = std::make_shared<DigitalBuffer>(kDigitalBins);
  Start(scan);
  ASSERT_TRUE(WaitForEnd(*scan));
  EXPECT_FALSE(scan->Failed);

  std::lock_guard lock(*DeviceLock);
  const DigitalBuffer& analog = *scan->AnalogScan;
  const DigitalBuffer& digital = *scan->DigitalScan;
  // Every analog bin was swept: the floor reads about 70, never 0.
  EXPECT_EQ(std::count(analog.Rows[0], analog.Rows[0] + kAnalogBins, 0.0f), 0);
  EXPECT_GT(analog.Rows[0][kAnalogBins - 1], 50.0f);
  // The carrier stands out of the analog profile, not out of the digital one.
  EXPECT_GT(PeakNear(analog, BinOf(2412.3, 1e5), 2), 200.0f);
  EXPECT_LT(PeakNear(digital, BinOf(2412.3, 5e5), 4), 30.0f);
  // The bursts of the digital senders spread the two bytes of their points,
  // up to the last digital bin.
  EXPECT_GT(PeakNear(digital, BinOf(1890.0, 5e5), 2), 80.0f);
  EXPECT_GT(digital.Rows[0][kDigitalBins - 1], 40.0f);
  // Only row 0 is written.
  EXPECT_EQ(std::count(analog.Rows[1], analog.Rows[1] + kAnalogBins, 0.0f), kAnalogBins);
}

TEST_F(FingerThreads, AScanWithoutARangeEndsAtOnceWithoutTouchingTheInstrument) {
  PrepareWide();
  const std::uint32_t callsBefore = Sim().calls;
  auto scan = std::make_shared<FingerScanThread>(1e9, 1e9);
  scan->AnalogScan = std::make_shared<DigitalBuffer>(kAnalogBins);
  scan->DigitalScan = std::make_shared<DigitalBuffer>(kDigitalBins);
  Start(scan);
  ASSERT_TRUE(WaitForEnd(*scan));
  EXPECT_FALSE(scan->Failed);
  EXPECT_EQ(Sim().calls, callsBefore);
}

TEST_F(FingerThreads, AStoppedScanEndsBetweenStepsWithoutFailing) {
  PrepareWide();
  auto scan = std::make_shared<FingerScanThread>(1.5e10, 0);
  scan->AnalogScan = std::make_shared<DigitalBuffer>(kAnalogBins);
  scan->DigitalScan = std::make_shared<DigitalBuffer>(kDigitalBins);
  {
    // Held at its set-up, then told to stop: it ends before its first step.
    std::lock_guard lock(*DeviceLock);
    Start(scan);
    scan->Terminate();
  }
  ASSERT_TRUE(WaitForEnd(*scan));
  EXPECT_FALSE(scan->Failed);
  std::lock_guard lock(*DeviceLock);
  EXPECT_EQ(std::count(scan->AnalogScan->Rows[0], scan->AnalogScan->Rows[0] + kAnalogBins, 0.0f), kAnalogBins);
}

TEST_F(FingerThreads, AScanThatLosesTheInstrumentFails) {
  PrepareWide();
  simtest::Library().SetFault("unplug_after_calls", 200);
  auto scan = std::make_shared<FingerScanThread>(1.5e10, 0);
  scan->AnalogScan = std::make_shared<DigitalBuffer>(kAnalogBins);
  scan->DigitalScan = std::make_shared<DigitalBuffer>(kDigitalBins);
  Start(scan);
  ASSERT_TRUE(WaitForEnd(*scan));
  EXPECT_TRUE(scan->Failed);
}

// --- the slices ----------------------------------------------------------------

TEST_F(FingerThreads, AnAnalogSliceFillsItsGigahertzOnly) {
  LoadScene(Sender("carrier", 1500.05, "carrier"));
  auto slice = std::make_shared<FingerAnalogThread>();
  slice->Buffer = std::make_shared<DigitalBuffer>(kAnalogBins);
  slice->Slice = 1;
  Start(slice);
  ASSERT_TRUE(WaitForEnd(*slice));
  EXPECT_FALSE(slice->Failed);
  std::lock_guard lock(*DeviceLock);
  const float* row = slice->Buffer->Rows[0];
  EXPECT_EQ(std::count(row, row + 10000, 0.0f), 10000);
  EXPECT_EQ(std::count(row + 10000, row + 20000, 0.0f), 0);
  EXPECT_EQ(std::count(row + 20000, row + kAnalogBins, 0.0f), kAnalogBins - 20000);
  EXPECT_GT(PeakNear(*slice->Buffer, 15000, 2), 200.0f);
}

TEST_F(FingerThreads, ADigitalSliceFillsItsGigahertzWithTheSpreads) {
  LoadScene(Sender("phone", 1800.0, "digital", 30));
  auto slice = std::make_shared<FingerDigitalThread>();
  slice->Buffer = std::make_shared<DigitalBuffer>(kDigitalBins);
  slice->Slice = 1;
  Start(slice);
  ASSERT_TRUE(WaitForEnd(*slice));
  EXPECT_FALSE(slice->Failed);
  std::lock_guard lock(*DeviceLock);
  const float* row = slice->Buffer->Rows[0];
  EXPECT_GT(PeakNear(*slice->Buffer, BinOf(1800.0, 5e5), 2), 80.0f);
  EXPECT_EQ(std::count(row, row + 2000, 0.0f), 2000);
  EXPECT_EQ(std::count(row + 4000, row + kDigitalBins, 0.0f), kDigitalBins - 4000);
}

TEST_F(FingerThreads, ASliceWithoutABufferMeasuresAndEnds) {
  auto slice = std::make_shared<FingerDigitalThread>();
  const std::uint32_t callsBefore = Sim().calls;
  Start(slice);
  ASSERT_TRUE(WaitForEnd(*slice));
  EXPECT_FALSE(slice->Failed);
  EXPECT_GT(Sim().calls, callsBefore + 10);
}

// --- the live zoom -------------------------------------------------------------

class FingerZoom : public FingerThreads {
 protected:
  std::shared_ptr<FingerRealtimeThread> StartZoom(double centre, bool digital) {
    auto zoom = std::make_shared<FingerRealtimeThread>(centre);
    zoom->Buffer = std::make_shared<DigitalBuffer>(1000);
    zoom->Fingerprint = fingerprint_;
    zoom->Display = display_;
    if (digital)
      zoom->Waterfall = std::make_shared<WaterfallBuffer>(200, 32);
    else
      zoom->Spectrum = std::make_shared<DigitalBuffer>(256);
    Start(zoom);
    return zoom;
  }
  // Waits until `cycles` more sweeps have been written (row 0 changes) after
  // the worker has taken every request.
  bool WaitForSweeps(const FingerRealtimeThread& zoom, int cycles) {
    for (int k = 0; k < cycles; ++k) {
      std::vector<float> before;
      if (!WaitUntil([&] {
            if (zoom.RetuneRequest || zoom.VolumeRequest) return false;
            before.assign(zoom.Buffer->Rows[0], zoom.Buffer->Rows[0] + 200);
            return true;
          }))
        return false;
      if (!WaitUntil([&] { return !std::equal(before.begin(), before.end(), zoom.Buffer->Rows[0]); })) return false;
    }
    return true;
  }

  std::shared_ptr<FingerBufferBase> fingerprint_ = std::make_shared<FingerBufferBase>();
  std::shared_ptr<RecordingDisplay> display_ = std::make_shared<RecordingDisplay>();
};

TEST_F(FingerZoom, TheAnalogZoomShowsTenMegahertzAroundItsCentreWithTheSoundSpectrum) {
  LoadScene(Sender("bug", 433.92, "bug", 34));
  auto zoom = StartZoom(433.92e6, false);
  ASSERT_TRUE(WaitForSweeps(*zoom, 2));
  {
    std::lock_guard lock(*DeviceLock);
    // The carrier lies at the middle of the 1000 points of 10 kHz.
    const float* row = zoom->Buffer->Rows[0];
    EXPECT_NEAR(std::max_element(row, row + 1000) - row, 500, 3);
    // The bug carries the room's noise back: a spectrum of it, at most 255.
    const float* spectrum = zoom->Spectrum->Rows[0];
    EXPECT_GT(*std::max_element(spectrum, spectrum + 256), 1.0f);
    EXPECT_LE(*std::max_element(spectrum, spectrum + 256), 255.0f);
  }
  EXPECT_EQ(display_->Texts(), (std::array<std::string, 3>{"428.920", "433.920", "438.920"}));
  EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
}

struct ReferenceCase {
  const char* name;
  double centre;
  int storedBin;    // analog bin given `storedLevel`
  int storedLevel;
  int point;        // the point that shows it
  float expected;   // row 2 there
  float atPointZero;
};

void PrintTo(const ReferenceCase& c, std::ostream* out) { *out << c.name; }

class FingerZoomReference : public FingerZoom, public testing::WithParamInterface<ReferenceCase> {};

TEST_P(FingerZoomReference, RowTwoHoldsTheStoredLevelsLiftedBy20) {
  const ReferenceCase c = GetParam();
  fingerprint_->Analog[c.storedBin] = static_cast<std::uint8_t>(c.storedLevel);
  auto zoom = StartZoom(c.centre, false);
  ASSERT_TRUE(WaitForSweeps(*zoom, 1));
  std::lock_guard lock(*DeviceLock);
  EXPECT_FLOAT_EQ(zoom->Buffer->Rows[2][c.point], c.expected);
  EXPECT_FLOAT_EQ(zoom->Buffer->Rows[2][0], c.atPointZero);
  // Row 1 is row 2 smoothed over 11 points.
  EXPECT_GT(zoom->Buffer->Rows[1][c.point], 20.0f);
  EXPECT_LE(zoom->Buffer->Rows[1][c.point], c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Centres, FingerZoomReference,
    testing::Values(
        // Point i reads bin trunc(2 + (centre - 5 MHz) / 100 kHz + 0.1 i).
        ReferenceCase{"Level240Gives255", 433.92e6, 4301, 240, 100, 255.0f, 20.0f},
        ReferenceCase{"Level100Gives120", 433.92e6, 4301, 100, 100, 120.0f, 20.0f},
        // From bin -18 upwards at 3 MHz: below bin 0 the reference is 20.
        ReferenceCase{"BelowBinZeroGives20", 3e6, 0, 200, 180, 220.0f, 20.0f}),
    [](const testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

TEST_F(FingerZoom, TheDigitalZoomShowsFiftyMegahertzWithItsWaterfall) {
  LoadScene(Sender("phone", 1890.0, "digital", 30));
  auto zoom = StartZoom(1890e6, true);
  ASSERT_TRUE(WaitForSweeps(*zoom, 3));
  {
    std::lock_guard lock(*DeviceLock);
    const float* row = zoom->Buffer->Rows[0];
    EXPECT_NEAR(std::max_element(row, row + 200) - row, 100, 3);
    EXPECT_GT(*std::max_element(row, row + 200), 80.0f);
    // Points past the 200 of the digital sweep stay untouched.
    EXPECT_EQ(std::count(row + 200, row + 1000, 0.0f), 800);
    const float* newest = RowBack(*zoom->Waterfall, 1);
    EXPECT_NEAR(*std::max_element(newest, newest + 200), *std::max_element(row, row + 200) * 0.00392f, 0.05f);
  }
  // The axis texts name the real window of 50 MHz.
  EXPECT_EQ(display_->Texts(), (std::array<std::string, 3>{"1865.000", "1890.000", "1915.000"}));
}

TEST_F(FingerZoom, ARetuneMovesTheWindowReloadsTheReferenceAndClearsTheWaterfall) {
  LoadScene(Sender("phone", 1890.0, "digital", 30));
  fingerprint_->Digital[BinOf(1900.0, 5e5) + 2] = 100;
  auto zoom = StartZoom(1890e6, true);
  ASSERT_TRUE(WaitForSweeps(*zoom, 1));

  zoom->NewCenter.store(1900e6);
  RaiseRequest(zoom->RetuneRequest);
  ASSERT_TRUE(WaitForSweeps(*zoom, 1));
  EXPECT_EQ(zoom->CurrentCenter(), 1900e6);
  EXPECT_EQ(display_->Texts(), (std::array<std::string, 3>{"1875.000", "1900.000", "1925.000"}));
  std::lock_guard lock(*DeviceLock);
  // The sender now lies 10 MHz below the middle: 40 points of 250 kHz.
  const float* row = zoom->Buffer->Rows[0];
  EXPECT_NEAR(std::max_element(row, row + 200) - row, 60, 3);
  // The stored level of 1900 MHz shows at the middle.
  EXPECT_FLOAT_EQ(zoom->Buffer->Rows[2][100], 120.0f);
  // The waterfall holds only rows of the new window.
  for (std::uint32_t r = 0; r < zoom->Waterfall->RowCount; ++r) {
    const float* values = zoom->Waterfall->Rows[r];
    if (std::all_of(values, values + 200, [](float v) { return v == 0; })) continue;
    EXPECT_NEAR(std::max_element(values, values + 200) - values, 60, 3) << "row " << r;
  }
}

TEST_F(FingerZoom, AVolumeRequestIsAppliedInTheAnalogModeAndDroppedInTheDigitalMode) {
  for (const bool digital : {false, true}) {
    SCOPED_TRACE(digital ? "digital" : "analog");
    ASSERT_TRUE(Hardware->SetVolume(0));
    auto zoom = StartZoom(433.92e6, digital);
    ASSERT_TRUE(WaitForSweeps(*zoom, 1));
    zoom->Suspend();
    zoom->Volume.store(160);
    RaiseRequest(zoom->VolumeRequest);
    zoom->Resume();
    // The request is taken in both modes, so the supply checks go on.
    ASSERT_TRUE(WaitForSweeps(*zoom, 2));
    EXPECT_EQ(Sim().volume, digital ? 0 : 160 / 4);
    EXPECT_EQ(StopWorkerThread(running_), WorkerStop::Stopped);
  }
}

TEST_F(FingerZoom, ADigitalZoomBelow25MegahertzSweepsFromZeroHertz) {
  auto zoom = StartZoom(10e6, true);
  ASSERT_TRUE(WaitForSweeps(*zoom, 2));
  EXPECT_FALSE(zoom->Failed);
  EXPECT_EQ(zoom->CurrentCenter(), 25e6);
  EXPECT_EQ(display_->Texts(), (std::array<std::string, 3>{"0.000", "25.000", "50.000"}));
  // A retune below it as well.
  zoom->NewCenter.store(1e6);
  RaiseRequest(zoom->RetuneRequest);
  ASSERT_TRUE(WaitForSweeps(*zoom, 1));
  EXPECT_FALSE(zoom->Failed);
  EXPECT_EQ(zoom->CurrentCenter(), 25e6);
}

TEST_F(FingerZoom, AZoomWithoutAReferenceEndsAtOnce) {
  fingerprint_.reset();
  auto zoom = StartZoom(433.92e6, false);
  ASSERT_TRUE(WaitForEnd(*zoom));
  EXPECT_FALSE(zoom->Failed);
}

TEST_F(FingerZoom, AZoomThatLosesTheInstrumentFails) {
  auto zoom = StartZoom(433.92e6, false);
  ASSERT_TRUE(WaitForSweeps(*zoom, 1));
  simtest::Library().SetFault("unplugged", 1);
  ASSERT_TRUE(WaitForEnd(*zoom));
  EXPECT_TRUE(zoom->Failed);
}

}  // namespace
}  // namespace threadstest
