// The hardware self-check page against the simulated instrument: the whole
// run on the default scene, the rows each injected fault turns red, the
// reference drift's correction, the pass word and the EEPROM initialisation.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "platform/ui/panel_button.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/services/iniservice.h"
#include "src/service/selfcheckframeunit.h"
#include "src/service/service_password.h"
#include "tests/service/service_fixture.h"
#include "tests/sim/sim_library.h"

namespace servicetest {
namespace {

QString Value(int row) { return "a" + QString::number(row) + "a"; }

class SelfCheckTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    page_ = std::make_unique<TSelfCheckFrame>(&userPanel_);
    page_->MainActionPanel = &actionPanel_;
    page_->MainFramePanel = &framePanel_;
    page_->StagePauseMs = 0;
    // Created hidden by its menu, shown by the menu's second button.
    page_->hide();
    page_->Enter();
    userPanel_.show();
  }
  void TearDown() override {
    page_.reset();
    ServiceTest::TearDown();
  }

  // Presses and releases Start as the user does.
  bool Run() {
    page_->OnStartButMouseDown();
    return page_->RunSelfCheck();
  }
  SelfCheckSheet& Sheet() { return *page_->Sheet(); }
  // The rows whose value is red.
  std::set<int> RedRows() {
    std::set<int> red;
    for (int row = 1; row <= SelfCheckSheet::kRows; ++row)
      if (Sheet().LabelColor(Value(row)) == SelfCheckSheet::kFail) red.insert(row);
    return red;
  }

  QWidget userPanel_, actionPanel_, framePanel_;
  std::unique_ptr<TSelfCheckFrame> page_;
};

TEST_F(SelfCheckTest, DefaultInstrumentPassesEveryRow) {
  ASSERT_TRUE(Run());
  // An exact reference: nothing to correct.
  EXPECT_EQ(Sheet().LabelText(Value(52)), "0.0 Hz");
  EXPECT_EQ(EepromCalibration(1), 0.0f);
  EXPECT_EQ(page_->LastRun(), TSelfCheckFrame::RunResult::Complete);
  EXPECT_EQ(Sheet().LabelText("a0"), "Selbsttest komplett");
  for (int row = 1; row <= SelfCheckSheet::kRows; ++row) {
    SCOPED_TRACE(SelfCheckSheet::kTitles[row - 1]);
    if (row == 15) {
      EXPECT_EQ(Sheet().LabelText(Value(row)), "connected");
      continue;
    }
    EXPECT_EQ(Sheet().LabelColor(Value(row)), SelfCheckSheet::kPass) << Sheet().LabelText(Value(row)).toStdString();
  }
  EXPECT_EQ(Sheet().LabelText(Value(1)), "V533");
  EXPECT_EQ(Sheet().LabelText(Value(3)), "0x21");
  EXPECT_EQ(Sheet().LabelText(Value(21)), "0x3d");
  EXPECT_EQ(Sheet().LabelText(Value(53)), "0000");
  EXPECT_TRUE(actionPanel_.isEnabled() && framePanel_.isEnabled());
  EXPECT_FALSE(page_->Panel1->isHidden());
}

// A real click: the release is already queued while the press builds the
// sheet and lets messages run, so the check runs inside the press.
TEST_F(SelfCheckTest, ClickOnStartRunsTheCheck) {
  const QPoint middle = page_->Panel1->rect().center();
  QCoreApplication::postEvent(page_->Panel1, new QMouseEvent(QEvent::MouseButtonRelease, middle, page_->Panel1->mapToGlobal(middle),
                                                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  QMouseEvent press(QEvent::MouseButtonPress, middle, page_->Panel1->mapToGlobal(middle), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(page_->Panel1, &press);
  EXPECT_EQ(page_->LastRun(), TSelfCheckFrame::RunResult::Complete);
  ASSERT_NE(page_->Sheet(), nullptr);
  EXPECT_EQ(Sheet().LabelText("a0"), "Selbsttest komplett");
}

struct FaultCase {
  const char* name;
  double value;
  std::set<int> red;
};

// Each fault turns exactly its rows red; the run goes on to the end.
TEST_F(SelfCheckTest, EachFaultTurnsItsRowsRed) {
  const FaultCase cases[] = {
      {"silent_chip", 0x24, {9}},             // the video section
      // The sweep path's filter switch: its filters stay where they were.
      {"silent_chip", 0x22, {5, 43, 45, 47, 49, 51}},
      {"silent_chip", 0x3C, {20}},            // a chip of the sonar probe
      {"low_current", 8, {28}},               // the 400 MHz oscillator
      {"low_current", 40, {38, 39, 40}},      // the front end in all three states
      {"detuned_filter", 3, {47, 48}},        // the 150 kHz filters
      {"detuned_filter", 1, {43, 44}},        // the 2 MHz filters
      {"over_temperature", 0, {}},            // 88 degrees are still within the band
  };
  for (const FaultCase& fault : cases) {
    SCOPED_TRACE(std::string(fault.name) + " " + std::to_string(fault.value));
    simtest::Library().Reset();
    LoadScene("");
    ASSERT_EQ(simtest::Library().SetFault(fault.name, fault.value == 0 ? 1 : fault.value), 1);
    ASSERT_TRUE(Hardware->InitSpectrumMode());
    ASSERT_TRUE(Run());
    EXPECT_EQ(Sheet().LabelText("a0"), "Selbsttest komplett");
    EXPECT_EQ(RedRows(), fault.red);
  }
}

// A missing probe is no failure of its own rows; the pulse potentiometers
// that it carries (0x2C) do not answer either.
TEST_F(SelfCheckTest, MissingProbe) {
  ASSERT_EQ(simtest::Library().SetFault("probe_absent", 1), 1);
  ASSERT_TRUE(Run());
  EXPECT_EQ(Sheet().LabelText(Value(15)), "not connected");
  EXPECT_EQ(Sheet().LabelColor(Value(15)), SelfCheckSheet::kInfo);
  for (int row = 16; row <= 21; ++row) EXPECT_EQ(Sheet().LabelText(Value(row)), "---");
  EXPECT_EQ(RedRows(), std::set<int>{11});
}

// The reference is 400 Hz off while the EEPROM holds no correction: the run
// measures the line one step off, corrects it, finds it where it belongs and
// stores the correction, which the next start of the program reads back.
TEST_F(SelfCheckTest, DriftCorrectionIsStoredAndReadBack) {
  LoadScene("reference_error = 400 Hz\n");
  Hardware->ReferenceCorrection = 0;
  ASSERT_TRUE(Hardware->WriteCalibration());
  ASSERT_EQ(EepromCalibration(1), 0.0f);
  ASSERT_TRUE(Run());
  EXPECT_EQ(Sheet().LabelColor(Value(52)), SelfCheckSheet::kPass);
  EXPECT_EQ(Sheet().LabelText(Value(52)), "0.0 Hz");
  EXPECT_NEAR(Hardware->ReferenceCorrection, 400.0, 1e-6);
  EXPECT_NEAR(EepromCalibration(1), 400.0f, 1e-3);

  LoadScene("reference_error = 400 Hz\n");  // the instrument starts again from its file
  Hardware->ReferenceCorrection = 0;
  ASSERT_TRUE(Hardware->ReadCalibration());
  EXPECT_NEAR(Hardware->ReferenceCorrection, 400.0, 1e-3);
}

// Without a clear line the measurement is not believed: red, the old
// correction stays in force and in the EEPROM.
TEST_F(SelfCheckTest, ImplausibleDriftWritesNothing) {
  LoadScene("lo_feedthrough = 0 dB\n");
  Hardware->ReferenceCorrection = 123;
  ASSERT_TRUE(Hardware->WriteCalibration());
  ASSERT_TRUE(Run());
  EXPECT_EQ(RedRows(), std::set<int>{52});
  EXPECT_EQ(Hardware->ReferenceCorrection, 123);
  EXPECT_NEAR(EepromCalibration(1), 123.0f, 1e-3);
}

// The instrument goes during the check sweep: the old correction comes
// back, nothing is written, and the sheet says the run was aborted.
TEST_F(SelfCheckTest, RunAbortedInTheDriftCheckRestoresTheCorrection) {
  page_->OnStartButMouseDown();
  double offset = 0;
  const std::uint32_t before = Sim().calls;
  Hardware->ReferenceCorrection = 55;
  ASSERT_TRUE(page_->CheckXo400Drift(offset));
  const std::uint32_t perCheck = Sim().calls - before;

  Hardware->ReferenceCorrection = 55;
  ASSERT_TRUE(Hardware->WriteCalibration());
  ASSERT_EQ(simtest::Library().SetFault("unplug_after_calls", perCheck / 2 + 2), 1);
  EXPECT_FALSE(page_->CheckXo400Drift(offset));
  EXPECT_EQ(Hardware->ReferenceCorrection, 55);
  EXPECT_NEAR(EepromCalibration(1), 55.0f, 1e-3);

  EXPECT_FALSE(Run());
  EXPECT_EQ(page_->LastRun(), TSelfCheckFrame::RunResult::Failed);
  EXPECT_EQ(Sheet().LabelText("a0"), "Selbsttest abgebrochen");
  EXPECT_EQ(Sheet().LabelText(Value(1)), "---");
  EXPECT_TRUE(actionPanel_.isEnabled() && framePanel_.isEnabled());
  EXPECT_FALSE(page_->Panel1->isHidden());
}

// While a run goes on, the main window's panels, Start, the pass word and
// Init EEPR are out of reach, and leaving the page waits for the run.
TEST_F(SelfCheckTest, RunLocksTheControlsAndLeavingWaitsForIt) {
  page_->Edit1->setText("x");
  page_->OnStartButMouseDown();
  bool seen = false;
  bool locked = false;
  QTimer::singleShot(0, [&] {
    seen = page_->Running();
    locked = !actionPanel_.isEnabled() && !framePanel_.isEnabled() && page_->Panel1->isHidden() &&
             !page_->Edit1->isEnabled() && !page_->Panel2->isEnabled();
    page_->Leave();
    EXPECT_FALSE(page_->isHidden());
  });
  ASSERT_TRUE(page_->RunSelfCheck());
  EXPECT_TRUE(seen);
  EXPECT_TRUE(locked);
  EXPECT_TRUE(page_->isHidden());
  EXPECT_EQ(page_->Sheet(), nullptr);
  EXPECT_TRUE(page_->Edit1->isEnabledTo(page_.get()));
}

TEST_F(SelfCheckTest, SoundMemoryTestMarksTheTestTonesStale) {
  TestTonesStored = true;
  page_->OnStartButMouseDown();
  ASSERT_TRUE(page_->CheckSoundRam());
  EXPECT_FALSE(TestTonesStored);
}

TEST_F(SelfCheckTest, StartWithoutLinkDoesNothing) {
  DeviceOk = false;
  const std::uint32_t before = Sim().calls;
  EXPECT_TRUE(Run());
  EXPECT_EQ(Sim().calls, before);
  EXPECT_EQ(Sheet().LabelText(Value(1)), "---");
}

// --- the tolerance mask ---------------------------------------------------------

struct MaskCase {
  const char* name;
  std::function<int(int)> level;
  bool passes;
};

TEST_F(SelfCheckTest, MaskDemandsAFilterShapedCurve) {
  page_->OnStartButMouseDown();
  const auto filter = [](int x) { return std::max(40, 150 - 22 * std::abs(x - 100) / 10); };
  const MaskCase cases[] = {
      {"filter shape", filter, true},
      {"flat at 150", [](int) { return 150; }, false},
      {"flat at 60", [](int) { return 60; }, false},
      {"floor at 29", [&](int x) { return x == 10 ? 29 : filter(x); }, false},
      {"floor at 30", [&](int x) { return x == 10 ? 30 : filter(x); }, true},
      {"top at 129", [&](int x) { return x == 100 ? 129 : filter(x); }, false},
      {"edge at 99", [&](int x) { return x == 20 ? 99 : filter(x); }, false},
      {"edge at 98", [&](int x) { return x == 20 ? 98 : filter(x); }, true},
      // 220 scaled by 10/11 is 200: above the picture, always a hit.
      {"above the picture", [&](int x) { return x == 100 ? 220 * 10 / 11 : filter(x); }, false},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet().DrawFilterMask();
    std::vector<int> curve(SelfCheckSheet::kMaskSize);
    for (int x = 0; x < SelfCheckSheet::kMaskSize; ++x) curve[static_cast<std::size_t>(x)] = c.level(x);
    EXPECT_EQ(Sheet().PassesMask(curve), c.passes);
  }
}

// --- the service pass word ----------------------------------------------------------

TEST_F(SelfCheckTest, OnlyTheExactPassWordUnlocks) {
  int unlocks = 0;
  page_->OnUnlock = [&] { ++unlocks; };
  EXPECT_EQ(page_->Edit1->echoMode(), QLineEdit::Password);
  for (const char* wrong : {"mavrit", "Mavrite", "mavrite ", " mavrite", "MAVRITE", ""}) {
    page_->Edit1->setText(wrong);
    EXPECT_TRUE(page_->Panel2->isHidden()) << wrong;
  }
  EXPECT_EQ(unlocks, 0);
  page_->Edit1->setText("mavrite");
  EXPECT_FALSE(page_->Panel2->isHidden());
  EXPECT_EQ(unlocks, 1);
  // Deleting characters keeps it unlocked.
  page_->Edit1->setText("mav");
  EXPECT_FALSE(page_->Panel2->isHidden());
}

TEST_F(SelfCheckTest, PassWordComesFromTheIniFile) {
  std::ofstream(folder_.File("ORVEXIV.INI"))
      << "[SYSTEM]\nSERVICE_PASSWORD=" << HashServicePassword("other word", "00112233445566778899aabbccddeeff", 1000)
      << "\n";
  page_->Edit1->setText("mavrite");
  EXPECT_TRUE(page_->Panel2->isHidden());
  page_->Edit1->setText("other word");
  EXPECT_FALSE(page_->Panel2->isHidden());
}

TEST(ServicePassword, StoredFormsThatCannotBeReadMatchNothing) {
  const std::string good = HashServicePassword("abc", "0102030405060708", 10);
  EXPECT_TRUE(ServicePasswordMatches("abc", good));
  EXPECT_FALSE(ServicePasswordMatches("abd", good));
  for (const std::string& bad : {std::string(""), std::string("abc"), good.substr(0, good.size() - 2),
                                 std::string("md5$10$0102$") + good.substr(good.rfind('$') + 1),
                                 std::string("pbkdf2-sha256$0$0102030405060708$") + good.substr(good.rfind('$') + 1),
                                 std::string("pbkdf2-sha256$x$0102030405060708$") + good.substr(good.rfind('$') + 1)})
    EXPECT_FALSE(ServicePasswordMatches("abc", bad)) << bad;
}

// The program holds the pass word only as its salted hash.
TEST(ServicePassword, ProgramDoesNotContainTheWord) {
  QFile program(ORVEX_TEST_PROGRAM);
  ASSERT_TRUE(program.open(QIODevice::ReadOnly)) << ORVEX_TEST_PROGRAM;
  const QByteArray bytes = program.readAll();
  ASSERT_GT(bytes.size(), 100000);
  EXPECT_EQ(bytes.indexOf(QByteArray("mav") + "rite"), -1);
}

// --- EEPROM initialisation ------------------------------------------------------------

TEST_F(SelfCheckTest, InitEepromAsksFirstAndResetsTheCalibration) {
  page_->Edit1->setText("mavrite");
  Hardware->ReferenceCorrection = 77;
  ASSERT_TRUE(Hardware->WriteCalibration());
  answer_ = platform::MessageResult::No;
  page_->OnInitEEPromMouseDown();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NEAR(EepromCalibration(1), 77.0f, 1e-3);

  answer_ = platform::MessageResult::Yes;
  page_->OnInitEEPromMouseDown();
  EXPECT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(EepromCalibration(1), 0.0f);
  EXPECT_EQ(Hardware->ReferenceCorrection, 0);
  EXPECT_EQ(Eeprom()[17], 69);
  EXPECT_EQ(Eeprom()[18], 69);
}

TEST_F(SelfCheckTest, InitEepromReportsWritesThatFailed) {
  ASSERT_EQ(simtest::Library().SetFault("parin_timeout", 1), 1);
  ASSERT_EQ(simtest::Library().SetFault("unplugged", 1), 1);
  page_->OnInitEEPromMouseDown();
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_NE(boxes_[1].find("nicht geschrieben"), std::string::npos) << boxes_[1];
}

}  // namespace
}  // namespace servicetest
