// The fingerprint screen's recording, saving, loading and comparing against
// the simulator.
#include <QLabel>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>

#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_finger.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/search/finger_peak_list.h"
#include "src/search/search_button_panel.h"
#include "tests/finger_view/finger_fixture.h"
#include "tests/sim/sim_library.h"

namespace fingertest {
namespace {

std::string Text(const QLabel& label) { return label.text().toStdString(); }

// The error_code overload returns static_cast<uintmax_t>(-1) instead of throwing, so a missing
// file simply fails the size comparison.
std::uintmax_t SizeOf(const std::string& path) {
  std::error_code error;
  return std::filesystem::file_size(path, error);
}

void WriteBytes(const std::string& path, std::size_t count, char value) {
  std::ofstream file(path, std::ios::binary);
  file << std::string(count, value);
}

TEST_F(FingerScreenTest, ARecordingComparedWithOneBeforeAChangeListsTheNewSenders) {
  Frame().Enter();
  RecordChangeAndCompare();

  // The saved file has exactly kFileSize bytes, and Label3 shows the loaded file's name.
  EXPECT_EQ(SizeOf(FingerFolder() + "/before.fng"), FingerBufferBase::kFileSize);
  EXPECT_EQ(Text(*Frame().Label3), "before.fng");
  EXPECT_EQ(Frame().DisplayMode, TUFingerFrame::kCompared);
  EXPECT_TRUE(Frame().PeakList->isVisible());
  // Exactly the two senders switched on between the recordings.
  const std::vector<PeakEntry> entries = PeakEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].profile, "Ana");
  // Only the two senders switched on differ, each found within 0.3 MHz on the analog profile and 1
  // MHz on the digital one.
  EXPECT_NEAR(entries[0].mhz, kNewCarrierMHz, 0.3);
  EXPECT_EQ(entries[1].profile, "Dig");
  EXPECT_NEAR(entries[1].mhz, kNewPhoneMHz, 1.0);
}

TEST_F(FingerScreenTest, TheRecordingRunsFromZeroToFifteenGigahertzAndShowsTheFilePanelsAfterIt) {
  Frame().Enter();
  EXPECT_TRUE(Frame().Panel2->isHidden());
  Click(*Frame().Panel1);
  ASSERT_TRUE(Frame().ScanRunning());
  // Panel1 reads Stop while the recording runs and Start again once it has ended.
  EXPECT_EQ(Frame().Panel1->text(), "Stop");
  ASSERT_TRUE(WaitUntil([&] { return !Frame().ScanRunning(); }));
  EXPECT_EQ(Frame().Panel1->text(), "Start");
  EXPECT_FALSE(Frame().Panel2->isHidden());
  EXPECT_FALSE(Frame().Panel3->isHidden());
  EXPECT_TRUE(DeviceOk);
  // The recording holds the floor (about 70) up to its last analog bin.
  EXPECT_GT(Frame().Recording->Analog[FingerBufferBase::kAnalogBins - 1], 50);
  EXPECT_GT(Frame().Recording->Analog[0], 50);
}

TEST_F(FingerScreenTest, StopEndsTheRecordingAndKeepsWhatItHas) {
  Frame().Enter();
  {
    // The sweep is held at its set-up while Stop is pressed.
    std::lock_guard lock(*DeviceLock);
    Click(*Frame().Panel1);
    ASSERT_TRUE(Frame().ScanRunning());
    // With the sweep held by the lock, this second click is Stop before any bin is reached. The
    // last bin stays 0, yet the file panels still appear.
    Click(*Frame().Panel1);
  }
  ASSERT_TRUE(WaitUntil([&] { return !Frame().ScanRunning(); }));
  EXPECT_FALSE(Frame().Panel2->isHidden());
  EXPECT_EQ(Frame().Recording->Analog[FingerBufferBase::kAnalogBins - 1], 0);
  EXPECT_TRUE(DeviceOk);
}

TEST_F(FingerScreenTest, ARecordingWhoseSweepFailsKeepsWhatItHasAndClearsTheLink) {
  constexpr int kReachedBin = 10000;  // 1 GHz of 15
  Frame().Enter();
  Click(*Frame().Panel1);
  ASSERT_TRUE(Frame().ScanRunning());
  // The instrument goes away part-way: the sweep fails at its next step.
  ASSERT_TRUE(WaitUntil([&] {
    // The predicate runs under DeviceLock, so the fault is set between sweep steps, just after bin
    // 10000 has data.
    if (Frame().AnalogScan->Rows[0][kReachedBin] == 0) return false;
    simtest::Library().SetFault("unplugged", 1);
    return true;
  }));
  ASSERT_TRUE(WaitUntil([&] { return !Frame().ScanRunning(); }));
  EXPECT_FALSE(DeviceOk);
  EXPECT_EQ(Frame().Panel1->text(), "Start");
  EXPECT_FALSE(Frame().Panel2->isHidden());
  EXPECT_FALSE(Frame().Panel3->isHidden());
  EXPECT_GT(Frame().Recording->Analog[0], 50);
  EXPECT_GT(Frame().Recording->Analog[kReachedBin], 50);
  // Bins up to the failure are kept and the last bin was never reached.
  EXPECT_EQ(Frame().Recording->Analog[FingerBufferBase::kAnalogBins - 1], 0);
}

TEST_F(FingerScreenTest, LeavingDuringARecordingStopsItAndKeepsWhatItHas) {
  Frame().Enter();
  {
    std::lock_guard lock(*DeviceLock);
    Click(*Frame().Panel1);
    ASSERT_TRUE(Frame().ScanRunning());
  }
  // Leave runs with the lock released and must stop the recording. Entering again still shows the
  // save panel for what was kept.
  Frame().Leave();
  EXPECT_FALSE(Frame().ScanRunning());
  EXPECT_EQ(Frame().Panel1->text(), "Start");
  EXPECT_TRUE(DeviceOk);
  Frame().Enter();
  EXPECT_FALSE(Frame().Panel2->isHidden());
}

// --- the save dialog -------------------------------------------------------------

TEST_F(FingerScreenTest, TheSaveDialogOffersTheFingerFolderAndADatedName) {
  Frame().Enter();
  ASSERT_TRUE(Record());
  // No answer is queued, so the dialog counts as cancelled, but its request is still recorded.
  Click(*Frame().Panel2);
  ASSERT_EQ(fileRequests_.size(), 1u);
  const platform::FileRequest& request = fileRequests_[0];
  EXPECT_EQ(request.Kind, platform::FileDialogKind::Save);
  EXPECT_EQ(request.InitialDir, FingerFolder());
  // The Finger folder exists after a cancelled dialog yet holds no file.
  EXPECT_TRUE(std::filesystem::is_directory(FingerFolder()));
  EXPECT_EQ(request.Filter, "Fingerprint|*.fng");
  EXPECT_TRUE(std::regex_match(request.FileName, std::regex(".*/Finger/Finger_\\d+_\\d+_\\d{4}__\\d+_\\d+_\\d+\\.fng")))
      << request.FileName;
  // Cancelled: nothing written, nothing shown.
  EXPECT_EQ(Text(*Frame().Label1), "nicht gespeichert");
  EXPECT_TRUE(std::filesystem::is_empty(FingerFolder()));
}

struct SaveCase {
  const char* name;
  const char* typed;    // in the Finger folder
  const char* written;  // the file that holds the recording
  const char* shown;    // Label1
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class FingerSaveTest : public FingerScreenTest, public testing::WithParamInterface<SaveCase> {};

// A name with no extension is written with ".fng" added while Label1 shows it as typed, and any
// other extension is kept as it is.
TEST_P(FingerSaveTest, WritesTheNameWithTheExtensionItNeeds) {
  const SaveCase c = GetParam();
  Frame().Enter();
  ASSERT_TRUE(Record());
  fileAnswers_.push_back(FingerFolder() + "/" + c.typed);
  Click(*Frame().Panel2);
  EXPECT_EQ(SizeOf(FingerFolder() + "/" + c.written), FingerBufferBase::kFileSize);
  EXPECT_EQ(Text(*Frame().Label1), c.shown);
  EXPECT_TRUE(messages_.empty());
  FingerBufferBase saved;
  ASSERT_TRUE(saved.LoadFromFile(FingerFolder() + "/" + c.written));
  // The file read back holds the same analog bins as the recording in memory.
  EXPECT_TRUE(std::equal(saved.Analog.get(), saved.Analog.get() + FingerBufferBase::kAnalogBins,
                         Frame().Recording->Analog.get()));
}

INSTANTIATE_TEST_SUITE_P(Names, FingerSaveTest,
                         testing::Values(SaveCase{"WithoutExtension", "mine", "mine.fng", "mine"},
                                         SaveCase{"WithItsExtension", "mine.fng", "mine.fng", "mine.fng"},
                                         SaveCase{"WithAnotherExtension", "mine.dat", "mine.dat", "mine.dat"}),
                         [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST_F(FingerScreenTest, TheOverwriteQuestionNamesTheCompletedNameAndNoAsksAgain) {
  Frame().Enter();
  ASSERT_TRUE(Record());
  std::filesystem::create_directories(FingerFolder());
  // A 10-byte file stands in for an older save, so an overwrite shows up as a change of size.
  WriteBytes(FingerFolder() + "/old.fng", 10, 'x');
  // "old" becomes "old.fng", which exists: the question names it; No opens
  // the dialog again, which is cancelled.
  messageAnswer_ = platform::MessageResult::No;
  fileAnswers_.push_back(FingerFolder() + "/old");
  Click(*Frame().Panel2);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("old.fng"), std::string::npos) << messages_[0];
  // No reopens the dialog, and with no second answer queued that dialog is cancelled. Two requests
  // in all, and the old file is left untouched.
  EXPECT_EQ(fileRequests_.size(), 2u);
  EXPECT_EQ(SizeOf(FingerFolder() + "/old.fng"), 10u);
  EXPECT_EQ(Text(*Frame().Label1), "nicht gespeichert");
  // Yes replaces it.
  messageAnswer_ = platform::MessageResult::Yes;
  fileAnswers_.push_back(FingerFolder() + "/old");
  Click(*Frame().Panel2);
  EXPECT_EQ(SizeOf(FingerFolder() + "/old.fng"), FingerBufferBase::kFileSize);
  // Label1 shows the name as typed, without the added extension.
  EXPECT_EQ(Text(*Frame().Label1), "old");
}

TEST_F(FingerScreenTest, ASaveThatFailsSaysSoAndKeepsTheRecording) {
  Frame().Enter();
  ASSERT_TRUE(Record());
  // A "folder" that is a file cannot be written into, whoever runs the test.
  folder_.WriteFile("plain", "not a folder");
  // One path runs through a file used as a folder and the other through a folder that does not
  // exist. Each must fail with one message naming the path.
  for (const std::string& path : {folder_.Path() + "plain/f.fng", folder_.Path() + "missing/f.fng"}) {
    SCOPED_TRACE(path);
    messages_.clear();
    fileAnswers_.push_back(path);
    Click(*Frame().Panel2);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(path), std::string::npos);
    EXPECT_EQ(Text(*Frame().Label1), "nicht gespeichert");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  // The recording is still there to be saved.
  fileAnswers_.push_back(FingerFolder() + "/later.fng");
  Click(*Frame().Panel2);
  FingerBufferBase saved;
  ASSERT_TRUE(saved.LoadFromFile(FingerFolder() + "/later.fng"));
  // A later save to a valid path still writes the full recording.
  EXPECT_GT(saved.Analog[FingerBufferBase::kAnalogBins - 1], 50);
  EXPECT_TRUE(DeviceOk);
}

// --- loading ---------------------------------------------------------------------

TEST_F(FingerScreenTest, AFileOfAnotherSizeIsRefusedAndTheComparisonStaysAsItWas) {
  Frame().Enter();
  RecordChangeAndCompare();
  const std::vector<PeakEntry> before = PeakEntries();
  // Copies the marks row and the reference pointer, so a refused load can be shown to change
  // neither.
  const std::vector<float> marks(Frame().AnalogScan->Rows[4], Frame().AnalogScan->Rows[4] + 150000);
  const std::shared_ptr<const FingerBufferBase> reference = Frame().Reference;
  for (const std::size_t size : {FingerBufferBase::kFileSize - 1, FingerBufferBase::kFileSize + 1}) {
    SCOPED_TRACE(size);
    const std::string path = FingerFolder() + "/wrong" + std::to_string(size) + ".fng";
    // Sizes one byte short and one byte over must both be refused.
    WriteBytes(path, size, '\x7f');
    fileAnswers_.push_back(path);
    Click(*Frame().Panel3);
    EXPECT_EQ(Text(*Frame().Label3), "ungültig: wrong" + std::to_string(size) + ".fng");
    EXPECT_EQ(PeakEntries().size(), before.size());
    EXPECT_TRUE(std::equal(marks.begin(), marks.end(), Frame().AnalogScan->Rows[4]));
    EXPECT_EQ(Frame().Reference, reference);
  }
  // A refusal appears only in Label3, never as a message box.
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FingerScreenTest, AComparisonWithoutNewSendersShowsAnEmptyList) {
  Frame().Enter();
  ASSERT_TRUE(Record());
  // Saving and then loading the same file compares the recording with itself, so the list is
  // visible but empty.
  fileAnswers_.push_back(FingerFolder() + "/same.fng");
  Click(*Frame().Panel2);
  fileAnswers_.push_back(FingerFolder() + "/same.fng");
  Click(*Frame().Panel3);
  EXPECT_EQ(Frame().DisplayMode, TUFingerFrame::kCompared);
  EXPECT_TRUE(Frame().PeakList->isVisible());
  EXPECT_EQ(Frame().PeakList->count(), 0);
}

TEST_F(FingerScreenTest, ANewRecordingHidesTheListAndResetsTheLabels) {
  Frame().Enter();
  RecordChangeAndCompare();
  {
    // Holding the lock keeps the new recording at its start, so the reset state is checked before
    // any data arrives.
    std::lock_guard lock(*DeviceLock);
    Click(*Frame().Panel1);
    EXPECT_FALSE(Frame().PeakList->isVisible());
    EXPECT_EQ(Text(*Frame().Label1), "nicht gespeichert");
    EXPECT_EQ(Text(*Frame().Label3), "leer");
    EXPECT_TRUE(Frame().Panel3->isHidden());
  }
  ASSERT_TRUE(WaitUntil([&] { return !Frame().ScanRunning(); }));
  // Leave and Enter keep the list hidden after a new recording.
  Frame().Leave();
  Frame().Enter();
  EXPECT_FALSE(Frame().PeakList->isVisible());
}

// --- the screen in its life cycle -------------------------------------------------

TEST_F(FingerScreenTest, EnterAndLeaveSwitchTheDisplaysAndAreIdempotent) {
  Frame().Enter();
  Frame().Enter();
  // A second Enter adds no displays (4, not 8), and a second Leave removes nothing more than the
  // first.
  EXPECT_EQ(Displays->Count(), 4);
  EXPECT_TRUE(Frame().BarsActive);
  EXPECT_GE(resizeRequests_, 1);
  Frame().Leave();
  Frame().Leave();
  EXPECT_EQ(Displays->Count(), 0);
  EXPECT_TRUE(Frame().isHidden());
  // RenderBarGraphs is called after Leave and must run with no displays registered.
  Frame().RenderBarGraphs();
}

TEST_F(FingerScreenTest, ALostInstrumentClearsTheLinkFlagOnTheNextTick) {
  Frame().Enter();
  simtest::Library().SetFault("unplugged", 1);
  // A single timer tick is enough to notice the fault and clear DeviceOk.
  Frame().OnUsbTimer();
  EXPECT_FALSE(DeviceOk);
}

}  // namespace
}  // namespace fingertest
