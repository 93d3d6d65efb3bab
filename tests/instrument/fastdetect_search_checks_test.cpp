// The acoustic checks of the fast-detect search against the recording
// library: what the thread sends to play and record, and what it makes of
// the recording it gets back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "platform/core/critical_section.h"
#include "platform/core/event.h"
#include "platform/core/thread.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_search_tones.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads_fastdetect_result.h"
#include "src/instrument/threads_fastdetect_search.h"
#include "tests/instrument/inout_fixture.h"
#include "tests/support/pump_until.h"

namespace {

using testsupport::Bytes;
using Samples = std::vector<std::uint16_t>;

constexpr int kSegment = kSearchToneSamples;
constexpr std::uint8_t kAudioProcessor = 0x40;

// What the demodulator gives back: a tone of `hz` (none for 0) over quiet
// seeded hiss, as offset-binary samples.
Samples Echo(double hz, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> hiss(0.0, hz > 0 ? 0.01 : 0.08);
  Samples samples(kSegment);
  for (int i = 0; i < kSegment; ++i) {
    const double tone = hz > 0 ? 0.25 * std::sin(2 * std::numbers::pi * hz * i / 22050.0) : 0.0;
    samples[i] = static_cast<std::uint16_t>(std::clamp(32768.0 + (tone + hiss(random)) * 32767.0, 0.0, 65535.0));
  }
  return samples;
}

class SearchChecksTest : public testsupport::InoutTest {
 protected:
  void SetUp() override {
    DeviceLock = new platform::CriticalSection;
    Hardware = &io;
    DeviceOk.store(true);
    thread_ = std::make_shared<FastDetectSearchThread>();
    ASSERT_FALSE(thread_->Failed.load());
    usb.Reset();
    result_->List150kHz->AddResult(433.95e6);
    thread_->Result = result_;
    thread_->WorkBuffer = work_;
  }

  void TearDown() override {
    thread_.reset();
    EXPECT_TRUE(testsupport::PumpUntil([] { return platform::Thread::LiveCount() == 0; }, 60000));
    Hardware = nullptr;
    delete DeviceLock;
    DeviceLock = nullptr;
  }

  // The play's reply byte and the recorded segments, high byte first as
  // the instrument's memory holds them; `cut` bytes fewer than that.
  void QueueRecording(const std::vector<Samples>& segments, std::size_t cut = 0) {
    Bytes bytes{1};
    for (const Samples& segment : segments) {
      for (std::uint16_t s : segment) {
        bytes.push_back(static_cast<std::uint8_t>(s >> 8));
        bytes.push_back(static_cast<std::uint8_t>(s & 0xFF));
      }
    }
    bytes.resize(bytes.size() - cut);
    usb.QueueParIn(bytes);
  }
  // The five segments of a sequence, each the tone of its segment times
  // `factor` (1 the tone, 2 its harmonic) or nothing where factor is 0.
  static std::vector<Samples> Sequence(const std::vector<int>& factors) {
    std::vector<Samples> segments;
    for (int s = 0; s < 5; ++s) segments.push_back(Echo(factors[s] * (1200.0 + 200.0 * s), 11 + s));
    return segments;
  }
  FastDetectResultItem& Item() { return *result_->List150kHz->GetResult(0); }
  // The register-0 values written to the sound processor (the volume).
  std::vector<int> VolumeWrites() const {
    std::vector<int> values;
    for (const Bytes& write : usb.I2CWritesTo(kAudioProcessor))
      if (write.size() == 2 && write[0] == 0) values.push_back(write[1]);
    return values;
  }

  std::shared_ptr<FastDetectSearchThread> thread_;
  std::shared_ptr<FastDetectResult> result_ = std::make_shared<FastDetectResult>();
  std::shared_ptr<DigitalBuffer> work_ = std::make_shared<DigitalBuffer>(kSegment);
};

struct SequenceCase {
  const char* name;
  std::vector<int> factors;
  std::uint32_t hits;
  bool confirmed;
};

void PrintTo(const SequenceCase& value, std::ostream* out) { *out << value.name; }

class ToneSequenceTest : public SearchChecksTest, public testing::WithParamInterface<SequenceCase> {};

TEST_P(ToneSequenceTest, ThreeHeardSegmentsOfFiveConfirm) {
  QueueRecording(Sequence(GetParam().factors));
  thread_->CheckToneSequence(2, 0);
  EXPECT_FALSE(thread_->Failed.load());
  EXPECT_EQ(Item().ToneHits, GetParam().hits);
  EXPECT_EQ(Item().Confirmed, GetParam().confirmed ? 1 : 0);
  EXPECT_EQ(thread_->Alarm.load(), GetParam().confirmed ? 1 : 0);
  // Play 120 blocks of bank 0 while recording AD0 part 0, then read them.
  const std::vector<Bytes> packets = usb.ParOutPackets();
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_EQ(packets[1], testsupport::MakeBytes({142, 0, 120, 0}));
  EXPECT_EQ(packets[3], testsupport::MakeBytes({136, 0, 120, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Echoes, ToneSequenceTest,
    testing::Values(SequenceCase{"CleanEcho", {1, 1, 1, 1, 1}, 5, true},
                    SequenceCase{"OneToneMissing", {1, 1, 0, 1, 1}, 4, true},
                    SequenceCase{"ThreeWithHarmonics", {2, 0, 1, 0, 2}, 3, true},
                    SequenceCase{"TwoOnly", {0, 1, 0, 0, 1}, 2, false},
                    SequenceCase{"Noise", {0, 0, 0, 0, 0}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FirstToneCase {
  const char* name;
  double hz;
  int heard;
  std::uint8_t fundamental, harmonic;
};

void PrintTo(const FirstToneCase& value, std::ostream* out) { *out << value.name; }

class FirstToneTest : public SearchChecksTest, public testing::WithParamInterface<FirstToneCase> {};

TEST_P(FirstToneTest, TheFirstToneOrItsHarmonicIsHeard) {
  Item().FundamentalHeard = 1;
  Item().HarmonicHeard = 1;
  QueueRecording({Echo(GetParam().hz, 3)});
  EXPECT_EQ(thread_->CheckPrevTone(2, 0), GetParam().heard);
  EXPECT_FALSE(thread_->Failed.load());
  EXPECT_EQ(Item().FundamentalHeard, GetParam().fundamental);
  EXPECT_EQ(Item().HarmonicHeard, GetParam().harmonic);
  EXPECT_EQ(usb.ParOutPackets().at(1), testsupport::MakeBytes({142, 0, 24, 0}));
  // The sound display shows the scaled recording and its spectrum.
  EXPECT_NE(work_->Get(0, 100), 0.0f);
  EXPECT_NE(work_->Get(1, 0), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    FirstTone, FirstToneTest,
    testing::Values(FirstToneCase{"Fundamental", 1200, FastDetectSearchThread::kFundamentalHeard, 1, 0},
                    FirstToneCase{"HarmonicOnly", 2400, FastDetectSearchThread::kHarmonicHeard, 0, 1},
                    FirstToneCase{"Nothing", 0, FastDetectSearchThread::kNothingHeard, 0, 0},
                    FirstToneCase{"AnotherTone", 1600, FastDetectSearchThread::kNothingHeard, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchChecksTest, AFailedSoundTransferFailsTheStepAndIsNotAnalysed) {
  QueueRecording(Sequence({1, 1, 1, 1, 1}), 2);  // the read comes up short
  thread_->CheckToneSequence(2, 0);
  EXPECT_TRUE(thread_->Failed.load());
  EXPECT_EQ(Item().ToneHits, 0u);
  EXPECT_EQ(Item().Confirmed, 0);
  EXPECT_EQ(thread_->Alarm.load(), 0);
  EXPECT_EQ(work_->Get(0, 100), 0.0f);
}

TEST_F(SearchChecksTest, AFailedPlayFailsTheFirstToneCheck) {
  Item().FundamentalHeard = 1;
  // No reply to the play at all.
  EXPECT_EQ(thread_->CheckPrevTone(2, 0), FastDetectSearchThread::kNothingHeard);
  EXPECT_TRUE(thread_->Failed.load());
  EXPECT_EQ(Item().FundamentalHeard, 1);  // untouched
  EXPECT_EQ(usb.ParOutPackets().size(), 2u);  // no read after the failed play
}

TEST_F(SearchChecksTest, OnlyTheHarmonicHeardIsCheckedAgainQuieterAndTheVolumeReturns) {
  QueueRecording({Echo(2400, 5)});
  QueueRecording({Echo(0, 6)});
  usb.QueueParIn({200, 60, 60});  // a supply check, should one fall due
  thread_->DoneEvent = std::make_shared<platform::Event>();
  thread_->Resume();
  ASSERT_EQ(thread_->DoneEvent->WaitFor(60000), platform::WaitResult::Signaled);
  EXPECT_FALSE(thread_->Failed.load());
  EXPECT_EQ(thread_->VisitCount.load(), 1u);
  // Volume 140, then 180 again (register 0 holds the volume / 4).
  EXPECT_EQ(VolumeWrites(), (std::vector<int>{140 / 4, 180 / 4}));
  EXPECT_EQ(Item().HarmonicHeard, 0);
  EXPECT_EQ(Item().ToneHits, 0u);  // nothing heard the second time: no sequence
  std::size_t plays = 0;
  for (const Bytes& packet : usb.ParOutPackets()) plays += !packet.empty() && packet[0] == 142;
  EXPECT_EQ(plays, 2u);
}

}  // namespace
