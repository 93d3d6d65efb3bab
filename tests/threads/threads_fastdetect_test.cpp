// The fast-detect scan and search threads against the simulated instrument
// in instant timing: what each stage leaves in the scan buffer and the
// candidate lists, what the search confirms, and how a stop or a lost
// instrument ends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "src/instrument/device_state.h"
#include "src/instrument/systemmath_matrix.h"
#include "src/instrument/threads_fastdetect_evaluation.h"
#include "src/instrument/threads_worker_display.h"
#include "tests/threads/threads_fixture.h"

namespace threadstest {
namespace {

// The display a worker is handed: keeps what it is told and lets a test
// act on the worker's thread when a title or a window arrives.
class WatchingDisplay : public WorkerDisplay {
 public:
  void SetWindow(int first, int last) override {
    {
      std::lock_guard lock(mutex_);
      first_ = first;
      last_ = last;
    }
    if (OnWindow) OnWindow(first, last);
  }
  void SetTitle(const std::string& title) override {
    {
      std::lock_guard lock(mutex_);
      title_ = title;
    }
    if (OnTitle) OnTitle(title);
  }
  void SetAxisTexts(const std::string& start, const std::string& centre, const std::string& stop) override {
    std::lock_guard lock(mutex_);
    texts_ = {start, centre, stop};
  }
  std::string Title() const {
    std::lock_guard lock(mutex_);
    return title_;
  }
  std::array<int, 2> Window() const {
    std::lock_guard lock(mutex_);
    return {first_, last_};
  }
  std::array<std::string, 3> Texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
  }

  // Called on the worker's thread; set before the worker starts.
  std::function<void(const std::string&)> OnTitle;
  std::function<void(int, int)> OnWindow;

 private:
  mutable std::mutex mutex_;
  std::string title_;
  int first_ = 0, last_ = 0;
  std::array<std::string, 3> texts_;
};

// Frequencies in MHz of a candidate list.
std::vector<double> ListMHz(const FastDetectResultList& list) {
  std::vector<double> mhz;
  for (int i = 0; i < list.Count(); ++i) mhz.push_back(list.GetResult(i)->Frequency * 1e-6);
  return mhz;
}

bool Near(const std::vector<double>& list, double mhz, double tolerance) {
  return std::any_of(list.begin(), list.end(), [&](double f) { return std::fabs(f - mhz) <= tolerance; });
}

int MarkCount(const DigitalBuffer& buffer, int row) {
  return static_cast<int>(std::count(buffer.Rows[row], buffer.Rows[row] + buffer.Count, 255.0f));
}

class FastDetectThreadsTest : public ThreadsWithSim {
 protected:
  // The built-in scene with every handset on the air and the hidden bug at
  // full strength.
  void UseDefaultScene() {
    simtest::SimLibrary& sim = simtest::Library();
    sim.Reset();
    sim.SetInstant(1);
    ASSERT_EQ(sim.SetEepromFile(folder_.File("eeprom.bin").c_str()), 1);
    sim.SetProbePosition(1);
    ASSERT_TRUE(Hardware->Init());
  }
  std::shared_ptr<FastDetectScanThread> MakeScan(bool withResult = true) {
    auto scan = std::make_shared<FastDetectScanThread>();
    scan->ScanBuffer = scanBuffer_;
    if (withResult) scan->Result = result_;
    scan->ViewBuffer = viewBuffer_;
    scan->ViewDisplay = display_;
    return scan;
  }
  std::shared_ptr<FastDetectSearchThread> MakeSearch() {
    auto search = std::make_shared<FastDetectSearchThread>();
    search->Result = result_;
    search->WorkBuffer = soundBuffer_;
    search->HarmonicMatrix = harmonic_;
    search->SpacingMatrix = spacing_;
    search->GroupMatrix = group_;
    search->ViewDisplay = display_;
    return search;
  }
  bool WaitForEnd(const IOThreadBase& thread) {
    return WaitUntil([&] { return thread.DoneEvent->IsSet(); });
  }

  std::shared_ptr<DigitalBuffer> scanBuffer_ = std::make_shared<DigitalBuffer>(fastdetect::kBins);
  std::shared_ptr<DigitalBuffer> viewBuffer_ = std::make_shared<DigitalBuffer>(fastdetect::kBins);
  std::shared_ptr<DigitalBuffer> soundBuffer_ = std::make_shared<DigitalBuffer>(3072);
  std::shared_ptr<FastDetectResult> result_ = std::make_shared<FastDetectResult>();
  std::shared_ptr<DoubleMatrixBase> harmonic_ = std::make_shared<DoubleMatrixBase>();
  std::shared_ptr<DoubleMatrixBase> spacing_ = std::make_shared<DoubleMatrixBase>();
  std::shared_ptr<DoubleMatrixBase> group_ = std::make_shared<DoubleMatrixBase>();
  std::shared_ptr<WatchingDisplay> display_ = std::make_shared<WatchingDisplay>();
};

TEST_F(FastDetectThreadsTest, TheScanOfTheDefaultSceneListsTheSteadyTransmittersAtEveryStage) {
  UseDefaultScene();
  ASSERT_TRUE(Hardware->InitSpectrumMode());
  auto scan = MakeScan();
  Start(scan);
  ASSERT_TRUE(WaitForEnd(*scan));
  ASSERT_FALSE(scan->Failed.load());
  EXPECT_EQ(scan->Progress1.load(), FastDetectScanThread::kProgress1Total);
  EXPECT_EQ(scan->Progress2.load(), FastDetectScanThread::kProgress2Total);
  EXPECT_EQ(scan->Progress3.load(), FastDetectScanThread::kProgress3Total);
  EXPECT_EQ(scan->StageText(), "Fast Detect Stufe-4-29");

  const double steady[] = {98.5, 433.92, 867.84, 1200, 1400, 2420, 5800};
  const double tolerance[] = {6.0, 1.0, 0.15};
  for (int n = 0; n < FastDetectResult::kListCount; ++n) {
    SCOPED_TRACE(n);
    const std::vector<double> found = ListMHz(*result_->List(n));
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    for (double mhz : steady) EXPECT_TRUE(Near(found, mhz, tolerance[n])) << "nothing at " << mhz;
    EXPECT_EQ(MarkCount(*scanBuffer_, 6 + n), static_cast<int>(found.size()));
  }
  // The last segment on the display: 14.5 to 15 GHz in 10000 points.
  EXPECT_EQ(display_->Title(), "Scan BW 150 kHz");
  EXPECT_EQ(display_->Window(), (std::array<int, 2>{0, 10000}));
  EXPECT_EQ(display_->Texts(), (std::array<std::string, 3>{"14500.0", "14750.0", "15000.0"}));
  EXPECT_GT(viewBuffer_->Get(0, 9999), 0.0f);
  EXPECT_TRUE(WaitUntil([&] { return endedBySelf_.load() == 1; }));
  EXPECT_EQ(endedOffMainThread_.load(), 0);  // handed over on the main thread
}

TEST_F(FastDetectThreadsTest, WithoutAResultTheScanStillMarksItsRows) {
  LoadScene("[transmitter bug]\nfrequency = 433.92 MHz\nlevel = 30 dB\nkind = bug\n");
  ASSERT_TRUE(Hardware->InitSpectrumMode());
  auto scan = MakeScan(false);
  Start(scan);
  ASSERT_TRUE(WaitForEnd(*scan));
  EXPECT_FALSE(scan->Failed.load());
  for (int row : {6, 7, 8}) EXPECT_GE(MarkCount(*scanBuffer_, row), 1) << row;
  EXPECT_EQ(scan->Progress3.load(), FastDetectScanThread::kProgress3Total);
}

struct StopCase {
  const char* name;
  const char* title;  // shown after the stage's first sweep
  int counter;        // 1 to 3: the stage's progress counter
  int points;         // points of one of its sweeps
};

void PrintTo(const StopCase& value, std::ostream* out) { *out << value.name; }

class ScanStopTest : public FastDetectThreadsTest, public testing::WithParamInterface<StopCase> {};

std::array<std::uint32_t, 3> Counters(const FastDetectScanThread& scan) {
  return {scan.Progress1.load(), scan.Progress2.load(), scan.Progress3.load()};
}

// The simulator's time for one point of a sweep of the local oscillator.
constexpr double kSecondsPerPoint = 150e-6;

TEST_P(ScanStopTest, AStopEndsTheScanWithinOneSweep) {
  LoadScene("[transmitter bug]\nfrequency = 433.92 MHz\nlevel = 30 dB\nkind = bug\n");
  ASSERT_TRUE(Hardware->InitSpectrumMode());
  auto scan = MakeScan();
  bool stopped = false;
  double stoppedAt = 0;
  std::uint32_t playsAtStop = 0;
  FastDetectScanThread* worker = scan.get();
  display_->OnTitle = [&, worker](const std::string& title) {
    if (title != GetParam().title || stopped) return;
    stopped = true;
    stoppedAt = simtest::Library().SceneTime();
    playsAtStop = Sim().plays;
    worker->Terminate();
  };
  Start(scan);
  ASSERT_TRUE(WaitForEnd(*scan));
  ASSERT_TRUE(stopped);
  EXPECT_FALSE(scan->Failed.load());
  // Scene time runs only with what the instrument does: less than one and
  // a half sweeps of the stage after the stop.
  const double oneSweep = GetParam().points * kSecondsPerPoint;
  EXPECT_LT(simtest::Library().SceneTime() - stoppedAt, oneSweep * 1.5);
  // No chirp after the stop: a play lasts as long as the chirp.
  EXPECT_EQ(Sim().plays, playsAtStop);
  // No sweep of a later stage (a stage's first two steps tune and select
  // its filter), and no candidates.
  const std::array<std::uint32_t, 3> atEnd = Counters(*scan);
  for (int later = GetParam().counter; later < 3; ++later) EXPECT_LE(atEnd[later], later == 1 ? 4u : 2u);
  for (int n = 0; n < FastDetectResult::kListCount; ++n) EXPECT_EQ(result_->List(n)->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stages, ScanStopTest,
                         testing::Values(StopCase{"Coarse", "Scan BW 10 MHz", 1, 3000},
                                         StopCase{"Middle", "Scan BW 1 MHz", 2, 3000},
                                         StopCase{"Fine", "Scan BW 150 kHz", 3, 10000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FastDetectThreadsTest, AStopWithinAFineSweepWaitsForOneMoreBlockAtMost) {
  LoadScene("[transmitter bug]\nfrequency = 433.92 MHz\nlevel = 30 dB\nkind = bug\n");
  ASSERT_TRUE(Hardware->InitSpectrumMode());
  const std::uint32_t base = Sim().sweep_points;
  Start(MakeScan());
  // The coarse sweep and the middle ones come first.
  constexpr std::uint32_t kBeforeFine =
      FastDetectScanThread::kCoarsePoints * (1 + FastDetectScanThread::kMiddleSegments);
  const std::optional<std::uint32_t> after = StopWithinASweep([&](std::uint32_t points) {
    const std::uint32_t swept = points - base;
    return swept > kBeforeFine && (swept - kBeforeFine) % FastDetectScanThread::kFinePoints != 0;
  });
  ASSERT_TRUE(after.has_value());
  EXPECT_LE(*after, static_cast<std::uint32_t>(FastDetectScanThread::kBlockPoints));
  for (int n = 0; n < FastDetectResult::kListCount; ++n) EXPECT_EQ(result_->List(n)->Count(), 0);
}

class SearchThreadTest : public FastDetectThreadsTest {
 protected:
  void SetUp() override {
    FastDetectThreadsTest::SetUp();
    LoadScene(
        "[transmitter bug]\nfrequency = 433.92 MHz\nlevel = 34 dB\nkind = bug\nharmonic = -16 dB\n"
        "[transmitter radio]\nfrequency = 98.5 MHz\nlevel = 38 dB\nkind = broadcast\n"
        "[transmitter carrier]\nfrequency = 600 MHz\nlevel = 30 dB\nkind = carrier\n");
    ASSERT_TRUE(Hardware->InitSpectrumMode());
    // Candidates as a scan of this scene leaves them.
    result_->List10MHz->AddResult(435e6);
    result_->List1MHz->AddResult(433.5e6);
    for (double mhz : {98.5, 433.9, 600.0, 867.8}) result_->List150kHz->AddResult(mhz * 1e6);
  }
};

TEST_F(SearchThreadTest, OnlyTheBugAndItsHarmonicCarryTheTonesBack) {
  auto search = MakeSearch();
  Start(search);
  ASSERT_TRUE(WaitForEnd(*search));
  ASSERT_FALSE(search->Failed.load());
  EXPECT_EQ(search->VisitCount.load(), 6u);
  EXPECT_EQ(search->Alarm.load(), 1);
  std::vector<double> confirmed;
  for (int i = 0; i < result_->List150kHz->Count(); ++i) {
    const FastDetectResultItem& item = *result_->List150kHz->GetResult(i);
    if (item.Confirmed) confirmed.push_back(item.Frequency * 1e-6);
  }
  EXPECT_EQ(confirmed, (std::vector<double>{433.9, 867.8}));
  // The coarse candidates are explained by the finer ones.
  EXPECT_EQ(result_->List10MHz->Count(), 0);
  EXPECT_EQ(result_->List1MHz->Count(), 0);
  // One transmitter with its harmonic; no groups.
  ASSERT_EQ(harmonic_->RowCount(), 1u);
  EXPECT_DOUBLE_EQ(harmonic_->GetRowValue(0), 433.9);
  EXPECT_DOUBLE_EQ(harmonic_->GetValue(0, 1), 867.8);
  EXPECT_FALSE(group_->IsValid());
  // The last candidate's window: its bin +- 200 bins, 10 MHz either side.
  EXPECT_EQ(display_->Title(), "Search BW 150 kHz");
  EXPECT_EQ(display_->Window(), (std::array<int, 2>{17356 - 200, 17356 + 200}));
  EXPECT_EQ(display_->Texts(), (std::array<std::string, 3>{"857.8", "867.8", "877.8"}));
  EXPECT_EQ(Sim().filter_code[0], 2);
}

TEST_F(SearchThreadTest, AStopEndsTheSearchAtTheCandidateItTuned) {
  auto search = MakeSearch();
  FastDetectSearchThread* worker = search.get();
  display_->OnWindow = [worker](int, int) { worker->Terminate(); };
  Start(search);
  ASSERT_TRUE(WaitForEnd(*search));
  EXPECT_FALSE(search->Failed.load());
  EXPECT_EQ(search->VisitCount.load(), 1u);
  EXPECT_FALSE(harmonic_->IsValid());  // no reduction after a stop
  EXPECT_EQ(result_->List10MHz->Count(), 1);
}

// A search told to stop starts no recording (a recording lasts as long as
// its sound), neither the first tone's nor the whole sequence's.
TEST_F(SearchThreadTest, AStoppedSearchStartsNoRecording) {
  constexpr int kFineList = 2, kBug = 1;  // 433.9 MHz, whose tones come back
  for (const bool sequence : {false, true}) {
    SCOPED_TRACE(sequence ? "sequence" : "first tone");
    auto search = MakeSearch();
    search->Terminate();
    const std::uint32_t plays = Sim().plays;
    if (sequence) {
      search->CheckToneSequence(kFineList, kBug);
    } else {
      EXPECT_EQ(search->CheckPrevTone(kFineList, kBug), FastDetectSearchThread::kNothingHeard);
    }
    EXPECT_EQ(Sim().plays, plays);
    EXPECT_FALSE(search->Failed.load());
    EXPECT_EQ(result_->List150kHz->GetResult(kBug)->ToneHits, 0u);
  }
}

TEST_F(SearchThreadTest, AnInstrumentLostDuringTheSearchFailsIt) {
  auto search = MakeSearch();
  display_->OnWindow = [](int, int) { simtest::Library().SetFault("unplugged", 1); };
  Start(search);
  ASSERT_TRUE(WaitForEnd(*search));
  EXPECT_TRUE(search->Failed.load());
  EXPECT_EQ(search->VisitCount.load(), 1u);
  EXPECT_EQ(search->Alarm.load(), 0);
  EXPECT_FALSE(harmonic_->IsValid());
}

TEST_F(FastDetectThreadsTest, WithoutCandidatesTheSearchSelectsTheFiltersAndLeavesEmptyMatrices) {
  ASSERT_TRUE(Hardware->InitSpectrumMode());
  harmonic_->SetSize(1, 1);
  auto search = MakeSearch();
  Start(search);
  ASSERT_TRUE(WaitForEnd(*search));
  EXPECT_FALSE(search->Failed.load());
  EXPECT_EQ(search->VisitCount.load(), 0u);
  EXPECT_EQ(Sim().filter_code[0], 2);
  for (const auto& m : {harmonic_, spacing_, group_}) EXPECT_FALSE(m->IsValid());
}

TEST_F(FastDetectThreadsTest, ConstructorsStoreTheirSoundsAndTheSearchSetsTheVolume) {
  ASSERT_TRUE(Hardware->InitSpectrumMode());
  const std::uint32_t playsBefore = Sim().plays;
  auto scan = MakeScan();
  auto search = MakeSearch();
  EXPECT_FALSE(scan->Failed.load());
  EXPECT_FALSE(search->Failed.load());
  EXPECT_EQ(Sim().volume, 180 / 4);
  EXPECT_EQ(Sim().plays, playsBefore);  // stored, not played
  simtest::Library().SetFault("unplugged", 1);
  EXPECT_TRUE(std::make_shared<FastDetectScanThread>()->Failed.load());
  EXPECT_TRUE(std::make_shared<FastDetectSearchThread>()->Failed.load());
}

}  // namespace
}  // namespace threadstest
