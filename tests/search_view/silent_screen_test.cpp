// The sound-sample screen in-process: one press records both inputs and
// shows them with their block spectra.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <memory>

#include "platform/core/locale_format.h"
#include "src/display/display_list.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/search/usilentframeunit.h"
#include "tests/search_view/search_fixture.h"
#include "tests/sim/sim_library.h"

namespace searchtest {
namespace {

class SilentScreenTest : public SearchScreenTest {
 protected:
  void SetUp() override {
    SearchScreenTest::SetUp();
    // A broadcaster at the spectrum centre gives the demodulator sound.
    LoadScene("[transmitter radio]\nfrequency = 500 MHz\nlevel = 38 dB\nkind = broadcast\n");
    screen_ = std::make_unique<TUSilentFrame>(&panel_);
  }
  void TearDown() override {
    screen_.reset();
    SearchScreenTest::TearDown();
  }
  const float* Row(int curve) const { return screen_->Buffers[curve]->Rows[0]; }
  std::unique_ptr<TUSilentFrame> screen_;
};

TEST_F(SilentScreenTest, TestRecordsBothInputsAndListsTheBlockMaxima) {
  screen_->Enter();
  EXPECT_EQ(Displays->Count(), 4);
  screen_->Button1->click();

  // Demod: the sound around 127; ECM: the quiet room around 128.
  const float* demod = Row(TUSilentFrame::kDemodSamples);
  const auto [demodLow, demodHigh] = std::minmax_element(demod, demod + TUSilentFrame::kSamples);
  EXPECT_LT(*demodLow, 127.0f);
  EXPECT_GT(*demodHigh, 127.0f);
  const float* ecm = Row(TUSilentFrame::kEcmSamples);
  const auto [ecmLow, ecmHigh] = std::minmax_element(ecm, ecm + TUSilentFrame::kSamples);
  EXPECT_GE(*ecmLow, 120.0f);
  EXPECT_LE(*ecmHigh, 136.0f);
  // Each block normalised to its own largest bin (or to the floor of a
  // quiet block), listed demod first, then ECM.
  ASSERT_EQ(screen_->lb->count(), 32);
  int item = 0;
  for (int curve : {TUSilentFrame::kDemodSpectrum, TUSilentFrame::kEcmSpectrum}) {
    const float* spectrum = Row(curve);
    for (int b = 0; b < TUSilentFrame::kSamples / 2; b += 256, ++item) {
      const float largest = *std::max_element(spectrum + b, spectrum + b + 256);
      EXPECT_GT(largest, 0.0f) << "block " << b;
      EXPECT_LE(largest, 255.0f) << "block " << b;
      EXPECT_EQ(spectrum[b + 5], 0.0f);    // the lowest bins are left out
      EXPECT_EQ(spectrum[b + 150], 0.0f);  // and those from 100 on
      const std::string prefix = curve == TUSilentFrame::kEcmSpectrum ? "--  " : "";
      EXPECT_EQ(screen_->lb->item(item)->text().toStdString(), prefix + platform::FixedToText(largest / 255.0f, 3));
    }
  }
}

TEST_F(SilentScreenTest, TheInstrumentIsPreparedOncePerVisit) {
  screen_->Enter();
  screen_->Button1->click();
  EXPECT_EQ(simtest::Library().State().control_word, 3);
  EXPECT_EQ(simtest::Library().State().filter_code[0], 2);
  Hardware->WriteControlExpander(0);
  screen_->Button1->click();  // reads again without preparing
  EXPECT_EQ(simtest::Library().State().control_word, 0);
  EXPECT_EQ(screen_->lb->count(), 32);
  screen_->Leave();
  EXPECT_EQ(Displays->Count(), 0);
  screen_->Enter();
  screen_->Button1->click();
  EXPECT_EQ(simtest::Library().State().control_word, 3);
}

}  // namespace
}  // namespace searchtest
