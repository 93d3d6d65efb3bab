// The audio view: the sound spectrum of the narrow mode and the test sound.
#include <algorithm>
#include <set>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads.h"
#include "tests/sim/sim_library.h"
#include "tests/support/held_elsewhere.h"
#include "tests/spectrum_view/view_world_test.h"

namespace spectrumtest {
namespace {

const char* const kRoomBug = "[transmitter bug]\nfrequency = 433.92 MHz\nlevel = 34 dB\nkind = bug\n";
// The four test tones: 40, 50, 60 and 70 periods per 512 samples.
const std::set<int> kToneBins{40, 50, 60, 70};

// The helpers read the view's buffers without locking; the tests call them inside WaitUntil, which
// holds DeviceLock.
class AudioViewTest : public OneViewTest<TUAudioFrame> {
 protected:
  // The bin of the strongest sound above the lowest few.
  int LoudestBin() const {
    const NormalBuffer& fft = *view->FftBuffer;
    // The search starts at bin 5 so the lowest bins never count as the loudest; the index is
    // relative to Values[0].
    return static_cast<int>(std::max_element(&fft.Values[5], &fft.Values[fft.Count]) - &fft.Values[0]);
  }
  bool FftEmpty() const {
    const NormalBuffer& fft = *view->FftBuffer;
    // Empty means every level is exactly 0.
    return std::all_of(&fft.Values[0], &fft.Values[fft.Count], [](float level) { return level == 0; });
  }
  bool WaterfallEmpty() const {
    const WaterfallBuffer& water = *view->FftWaterfall;
    for (int i = 0; i < static_cast<int>(water.RowCount); ++i) {
      // Each waterfall row is read through GetBufferForDisplay; one nonzero level anywhere makes
      // it non-empty.
      const float* row = water.GetBufferForDisplay(i);
      if (std::any_of(row, row + water.ColCount, [](float level) { return level != 0; })) return false;
    }
    return true;
  }
};

TEST_F(AudioViewTest, TheTestSoundOnARoomBugShowsTheFourTonesInTheirBins) {
  // With a 2 MHz span the view runs in narrow mode, and a non-empty FFT is awaited before the
  // sound starts.
  LoadScene(kRoomBug);
  SetTuning(433.92, 2);
  view->Enter();
  ASSERT_TRUE(view->NarrowRunning());
  ASSERT_TRUE(WaitUntil([&] { return !FftEmpty(); }));
  view->StartTestSound();
  std::set<int> heard;
  // Each tone bin that is the loudest at some check is collected; the wait ends when all four have
  // been seen.
  EXPECT_TRUE(WaitUntil([&] {
    if (kToneBins.count(LoudestBin())) heard.insert(LoudestBin());
    return heard == kToneBins;
  }));
}

TEST_F(AudioViewTest, TheTestSoundIsRequestedOnlyInNarrowMode) {
  LoadScene(kRoomBug);
  // A 100 MHz span puts the view in wide mode. Waiting for overview bin 433 × 20 = 8660 shows a
  // sweep ran before the control word's low two bits are checked.
  SetTuning(433.92, 100);
  view->Enter();
  ASSERT_TRUE(view->WideRunning());
  view->StartTestSound();
  ASSERT_TRUE(WaitUntil([&] { return view->OverviewBuffer->Get(433 * kBinsPerMHz) > 0; }));
  EXPECT_EQ(simtest::Library().State().control_word & 3, 0);
}

TEST_F(AudioViewTest, TheWideModeClearsTheSoundDisplaysAndKeepsThemStill) {
  LoadScene(kRoomBug);
  SetTuning(433.92, 10);
  view->Enter();
  ASSERT_TRUE(WaitUntil([&] { return !FftEmpty() && !WaterfallEmpty(); }));
  // One wheel step from the 10 MHz span switches to wide mode, which the next line asserts.
  view->OnWheel(120);
  ASSERT_TRUE(view->WideRunning());
  EXPECT_TRUE(WaitUntil([&] { return FftEmpty() && WaterfallEmpty(); }, 0));
  ASSERT_TRUE(WaitUntil([&] { return view->OverviewBuffer->Get(433 * kBinsPerMHz) > 0; }));
  // Checked again after a fresh overview sweep, so nothing wrote the sound displays in the
  // meantime.
  EXPECT_TRUE(WaitUntil([&] { return FftEmpty() && WaterfallEmpty(); }, 0));
}

// In the overview a window change returns while the wide worker holds
// DeviceLock through its sweep: nothing else writes the sound displays.
TEST_F(AudioViewTest, AnOverviewWindowChangeWaitsForNoSweep) {
  LoadScene(kRoomBug);
  SetTuning(433.92, 400);
  view->Enter();
  ASSERT_TRUE(view->WideRunning());
  ASSERT_TRUE(WaitUntil([&] { return view->OverviewBuffer->Get(433 * kBinsPerMHz) > 0; }));
  // The 400 MHz window keeps the view in wide mode while another thread holds DeviceLock.
  EXPECT_TRUE(testsupport::ReturnsWhileHeldElsewhere(*DeviceLock, [&] { controls_.SetCenter(500); }));
  EXPECT_TRUE(FftEmpty());
  EXPECT_TRUE(WaterfallEmpty());
}

TEST_F(AudioViewTest, LeavingKeepsTheVolumeWhereItStands) {
  SetTuning(433.92, 10);
  view->Enter();
  // TurnVolumeUp asserts volume 200 before Leave runs.
  TurnVolumeUp();
  view->Leave();
  EXPECT_EQ(volume_.Volume, 200);
  EXPECT_FALSE(FramesBorrowedBy(view));
  // Leave returns both the shared frames and the test-sound control.
  EXPECT_EQ(testSound_.parentWidget(), nullptr);
}

}  // namespace
}  // namespace spectrumtest
