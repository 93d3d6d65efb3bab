// A sweep taken in blocks, as the workers take their long sweeps, sends the
// instrument the same band switches and settling pauses as the same sweep
// taken whole.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/core/clock.h"
#include "src/instrument/threads_fastdetect_scan.h"
#include "src/instrument/threads_minmax_lines.h"
#include "src/instrument/threads_wide.h"
#include "tests/instrument/inout_fixture.h"

namespace testsupport {
namespace {

constexpr std::uint8_t kControlExpander = 0x21;

struct BlockSweepCase {
  const char* name;
  int points;
  double step;
  double start;
  int blockPoints;
  unsigned bytesPerPoint;
  std::uint8_t setting;
  friend void PrintTo(const BlockSweepCase& c, std::ostream* os) { *os << c.name; }
};

// What reached the instrument's band switch.
struct BandTraffic {
  std::size_t bandWrites = 0;
  std::uint64_t settledMs = 0;
  std::uint8_t highBandAfter = 0;
  friend bool operator==(const BandTraffic&, const BandTraffic&) = default;
  friend void PrintTo(const BandTraffic& t, std::ostream* os) {
    *os << t.bandWrites << " band writes, " << t.settledMs << " ms settled, high band " << int(t.highBandAfter);
  }
};

class BlockSweepTest : public ::testing::TestWithParam<BlockSweepCase> {
 protected:
  // One sweep of the case, whole or in its blocks, on an instrument object
  // that starts in the high or the low band.
  BandTraffic Sweep(bool inBlocks, bool startHigh) {
    const BlockSweepCase& c = GetParam();
    IOControl io{0};
    if (startHigh) io.SetHighBand(1, true);
    usb_.Reset();
    const std::size_t bytes = static_cast<std::size_t>(c.points) * c.bytesPerPoint;
    usb_.QueueParIn(Bytes(bytes, 1));
    std::vector<std::uint8_t> levels(bytes);
    const std::uint64_t sleptBefore = platform::SleptMilliseconds();
    const int block = inBlocks ? c.blockPoints : c.points;
    for (int first = 0; first < c.points; first += block) {
      const auto n = static_cast<std::uint16_t>(std::min(block, c.points - first));
      std::uint8_t* into = levels.data() + static_cast<std::size_t>(first) * c.bytesPerPoint;
      const auto from = static_cast<std::uint32_t>(first);
      const bool swept = c.bytesPerPoint == 1 ? io.Sweep(n, c.setting, into, c.step, c.start, from)
                                              : io.Sweep16(n, c.setting, into, c.step, c.start, from);
      EXPECT_TRUE(swept) << "block from point " << first;
    }
    return {usb_.I2CWritesTo(kControlExpander).size(), platform::SleptMilliseconds() - sleptBefore, io.HighBand};
  }

  FakeUsb usb_;
};

TEST_P(BlockSweepTest, BlocksSwitchTheBandAsTheWholeSweepDoes) {
  for (const bool startHigh : {false, true}) {
    SCOPED_TRACE(startHigh ? "from the high band" : "from the low band");
    const BandTraffic whole = Sweep(false, startHigh);
    EXPECT_EQ(Sweep(true, startHigh), whole);
    // From the low band: one switch, at the crossing.
    if (!startHigh) {
      EXPECT_EQ(whole.bandWrites, 1u);
    }
    EXPECT_EQ(whole.highBandAfter, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Workers, BlockSweepTest,
    ::testing::Values(
        // The wide view's segment at 1 MHz steps across 5 GHz.
        BlockSweepCase{"WideView", SweepWideThread::kSegmentPoints, 1e6, 4.9e9, SweepWideThread::kBlockPoints, 1, 6},
        // Fast detection's first stage over 0 to 15 GHz.
        BlockSweepCase{"FastDetectCoarse", FastDetectScanThread::kCoarsePoints, 5e6, 0,
                       FastDetectScanThread::kBlockPoints, 1, 0},
        // A segment of its last stage that starts at the band edge.
        BlockSweepCase{"FastDetectFineFromTheEdge", FastDetectScanThread::kFinePoints, 5e4, 5e9,
                       FastDetectScanThread::kBlockPoints, 1, 0},
        // The wide min/max segment at setting 20 (two bytes a point) across 5 GHz.
        BlockSweepCase{"WideMinMaxSetting20", SweepWideThread::kSegmentPoints, 1e5, 4.95e9, MinMaxBlockPoints(20), 2,
                       20}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace testsupport
