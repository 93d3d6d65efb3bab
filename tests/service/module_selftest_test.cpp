// The production test's rows and the diagnostic modes' steps against the
// simulated instrument (the program reaches them only in the builds with
// their switches; their code is tested here in every build).
#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeWidget>

#include <memory>
#include <set>

#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/service/diagnostic_modes.h"
#include "src/service/module_selftest.h"
#include "tests/service/service_fixture.h"
#include "tests/sim/sim_library.h"

namespace servicetest {
namespace {

class ModuleSelfTestTest : public ServiceTest {
 protected:
  // Collects every StatusRow the self-test hands to its callback, in the order it reports them, so
  // rows[0] is the first row reported.
  std::vector<StatusRow> Run() {
    std::vector<StatusRow> rows;
    RunModuleSelfTest(*Hardware, [&](const StatusRow& row) { rows.push_back(row); });
    return rows;
  }
  // Row numbers are one-based, while the vector is zero-based: an "err" in rows[21] comes back as
  // 22. Any other Status text, including "ok" or empty, is left out.
  static std::set<int> ErrRows(const std::vector<StatusRow>& rows) {
    std::set<int> err;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Status == "err") err.insert(static_cast<int>(i) + 1);
    return err;
  }
};

// With no fault injected, the simulator must give exactly 36 rows and none of them "err". The rows
// at indices 2 and 3 carry the firmware version words.
TEST_F(ModuleSelfTestTest, DefaultInstrumentIsOkInEveryRow) {
  const std::vector<StatusRow> rows = Run();
  ASSERT_EQ(rows.size(), 36u);
  EXPECT_TRUE(ErrRows(rows).empty());
  EXPECT_EQ(rows[0].ModuleName, "Mainboard");
  EXPECT_EQ(rows[0].I2CAddress, "0x42");
  EXPECT_EQ(rows[2].Info, "Version 533");
  EXPECT_EQ(rows[3].Info, "Version 263");
  EXPECT_EQ(rows[4].Info, "I2C");
  EXPECT_EQ(rows[15].Nominal, "35.0");
  EXPECT_EQ(rows[27].Nominal, "<20.0");
  EXPECT_EQ(rows[27].Info, "Current All off");
  EXPECT_EQ(rows[22].Info, "Current   5 MHz");
  EXPECT_EQ(rows[35].Info, "Grad C");
  EXPECT_EQ(rows[35].Current, "39");  // 38 degrees read back as 38.8
}

TEST_F(ModuleSelfTestTest, NoChipAnsweringFailsEveryI2cRow) {
  // Silences every seven-bit I2C address, 0 to 127, so no chip can answer at all.
  for (int address = 0; address < 128; ++address) ASSERT_EQ(simtest::Library().SetFault("silent_chip", address), 1);
  const std::set<int> err = ErrRows(Run());
  // Rows 3 and 4 hold the firmware versions, and they must stay out of the error set.
  for (int row : {1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) EXPECT_TRUE(err.count(row)) << row;
  EXPECT_FALSE(err.count(3));
  EXPECT_FALSE(err.count(4));
}

TEST_F(ModuleSelfTestTest, LowCurrentAndFailedReadingsAreErrors) {
  ASSERT_EQ(simtest::Library().SetFault("low_current", 8), 1);  // the 400 MHz oscillator
  std::vector<StatusRow> rows = Run();
  EXPECT_EQ(ErrRows(rows), std::set<int>{22});
  EXPECT_EQ(rows[21].Info, "Current-Error");

  // Added on top of the low-current fault without a reset, so the readings now fail as well as the
  // current.
  ASSERT_EQ(simtest::Library().SetFault("unplugged", 1), 1);
  rows = Run();
  EXPECT_EQ(rows[15].Status, "err");
  EXPECT_EQ(rows[15].Current, "err");
  // The firmware rows keep the words of the last reads that worked.
  EXPECT_EQ(rows[2].Status, "err");
  EXPECT_EQ(rows[2].Info, "Version 533");
}

// Bit 0x04 of mux_flags is the auxiliary output. It stays clear after a normal run and is set
// after a run with over-temperature injected.
TEST_F(ModuleSelfTestTest, HotPowerModuleSwitchesTheAuxiliaryOutput) {
  Run();
  EXPECT_EQ(Sim().mux_flags & 0x04, 0);
  ASSERT_EQ(simtest::Library().SetFault("over_temperature", 1), 1);
  Run();
  EXPECT_EQ(Sim().mux_flags & 0x04, 0x04);
}

// --- diagnostic modes -----------------------------------------------------------

class DiagnosticModesTest : public ServiceTest {
 protected:
  // Builds the mode around a host that points at the fixture's display panel and status tree. Its
  // SetCaption lambda captures this, so caption_ always holds the last caption text.
  std::unique_ptr<DiagnosticModes> Mode(int mode) {
    DiagnosticHost host;
    host.DisplayPanel = &host_;
    host.StatusView = &statusView_;
    host.SetCaption = [this](const std::string& text) { caption_ = text; };
    return std::make_unique<DiagnosticModes>(mode, host);
  }
  // Pixels of a picture that are not its background.
  static int Drawn(const QImage& picture) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) count += (picture.pixel(x, y) & 0xFFFFFF) != 0x008000;
    return count;
  }

  QTreeWidget statusView_;
  std::string caption_;
};

struct BenchCase {
  int mode;
  std::function<bool(const SimState&)> state;
};

// Each one-shot mode must be Done after its first Run and leave the simulator in the state its
// predicate checks. A second Run must make no simulator call at all.
TEST_F(DiagnosticModesTest, OneShotModesSetTheirBenchStateOnce) {
  const BenchCase cases[] = {
      {1, [](const SimState& s) { return std::abs(s.pll_frequency - 29e6) < 1; }},
      {4, [](const SimState& s) { return s.attenuator_step == 0 && s.high_band == 0; }},
      {5, [](const SimState& s) { return s.attenuator_step == 0 && s.high_band == 0; }},
      {6, [](const SimState& s) { return std::abs(s.pll_frequency - 19921875.0) < 1; }},
      {7, [](const SimState& s) { return std::abs(s.pll_frequency - 26757812.5) < 1 && s.high_band == 1; }},
      {8, [](const SimState& s) { return std::abs(s.dds_frequency[5] - 33e6) < 1; }},
      {9, [](const SimState& s) { return std::abs(s.pll_frequency - 29296875.0) < 1 && s.dds_frequency[1] > 0; }},
      {10, [](const SimState& s) { return std::abs(s.dds_frequency[4] - 27.3e6) < 1 && std::abs(s.dds_frequency[5] - 27.3e6) < 1; }},
  };
  for (const BenchCase& c : cases) {
    SCOPED_TRACE(c.mode);
    auto mode = Mode(c.mode);
    mode->Run(*Hardware);
    EXPECT_TRUE(mode->Done());
    EXPECT_TRUE(c.state(Sim()));
    // Sim().calls counts the simulator calls, so an unchanged count proves that the second Run did
    // no I/O.
    const std::uint32_t calls = Sim().calls;
    mode->Run(*Hardware);
    EXPECT_EQ(Sim().calls, calls);
  }
  // Mode 13 has no action: it is Done at once and makes no call.
  auto nothing = Mode(13);
  const std::uint32_t calls = Sim().calls;
  nothing->Run(*Hardware);
  EXPECT_TRUE(nothing->Done());
  EXPECT_EQ(Sim().calls, calls);
}

// The PLL sweep modes never finish. Mode 2 steps on each Run and wraps its frequency. Mode 3 takes
// finer steps: after two runs its running frequency is 19.02 MHz.
TEST_F(DiagnosticModesTest, PllModesStepAndWrapAround) {
  auto mode = Mode(2);
  for (int pass = 0; pass < 3; ++pass) mode->Run(*Hardware);
  EXPECT_NEAR(Sim().pll_frequency, 19.2e6, 1);
  EXPECT_FALSE(mode->Done());
  for (int pass = 3; pass < 202; ++pass) mode->Run(*Hardware);
  EXPECT_DOUBLE_EQ(mode->RunningPllFrequency(), 19.1e6);  // 39.1 MHz went back to 19 MHz
  auto fine = Mode(3);
  fine->Run(*Hardware);
  fine->Run(*Hardware);
  EXPECT_DOUBLE_EQ(fine->RunningPllFrequency(), 19.02e6);
}

// Picture modes hide the status tree and keep running. Each picture must have the expected width,
// and more than half that many of its pixels must be drawn over the background.
TEST_F(DiagnosticModesTest, PictureModesDrawTheirCurves) {
  struct PictureCase {
    int mode, images, width;
  };
  // Modes 11, 12 and 14 draw two pictures 500 wide; mode 15 draws one picture 1000 wide.
  for (const PictureCase c : {PictureCase{11, 2, 500}, {12, 2, 500}, {14, 2, 500}, {15, 1, 1000}}) {
    SCOPED_TRACE(c.mode);
    statusView_.show();
    auto mode = Mode(c.mode);
    mode->Run(*Hardware);
    mode->Run(*Hardware);
    EXPECT_FALSE(mode->Done());
    EXPECT_TRUE(statusView_.isHidden());
    ASSERT_EQ(mode->ImageCount(), c.images);
    for (int k = 0; k < c.images; ++k) {
      EXPECT_EQ(mode->Picture(k).width(), c.width);
      EXPECT_GT(Drawn(mode->Picture(k)), c.width / 2);
    }
    // Only mode 12 is checked for a visible input panel.
    if (c.mode == 12) {
      ASSERT_NE(mode->InputPanel(), nullptr);
      EXPECT_FALSE(mode->InputPanel()->isHidden());
    }
  }
}

// Mode 16 switches the auxiliary output on and keeps running. Mode 17 reports through the host's
// caption and does not finish either.
TEST_F(DiagnosticModesTest, AuxiliaryAndSoundModes) {
  auto aux = Mode(16);
  aux->Run(*Hardware);
  EXPECT_EQ(Sim().mux_flags & 0x04, 0x04);
  EXPECT_FALSE(aux->Done());
  auto sound = Mode(17);
  sound->Run(*Hardware);
  EXPECT_FALSE(caption_.empty());
  EXPECT_FALSE(sound->Done());
}

}  // namespace
}  // namespace servicetest
