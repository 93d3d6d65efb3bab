/*
 * Builds the fingerprint world for each test against a freshly reset simulator scene in a
 * temporary program folder, with the file dialog and message box routed to the fixture. The file
 * dialog pops queued answers and records every request; the message box records its text and
 * returns messageAnswer_. WaitUntil pumps the main thread and evaluates its predicate under
 * DeviceLock, the lock that tests hold to pause a worker. The helpers for recording, saving,
 * comparing and reading the peak list drive the screen only through clicks on its panels and list.
 */
#include "tests/finger_view/finger_fixture.h"

#include <QListWidget>

#include <mutex>

#include "src/instrument/device_state.h"
#include "src/search/finger_peak_list.h"
#include "src/search/search_button_panel.h"
#include "src/services/app_dir.h"
#include "tests/sim/sim_library.h"
#include "tests/support/left_click.h"
#include "tests/support/pump_until.h"

namespace fingertest {

namespace {

const char* const kScene =
    "[transmitter newbug]\nfrequency = 1234.56 MHz\nlevel = 45 dB\nstart = 1000000000 s\n"
    "[transmitter newphone]\nfrequency = 1890 MHz\nlevel = 30 dB\nkind = digital\nstart = 1000000000 s\n";

}  // namespace

void FingerScreenTest::SetUp() {
  // The library is reset before the scene loads, so faults and switched senders from a previous
  // test do not carry over.
  simtest::Library().Reset();
  simtest::LoadTestScene(kScene, folder_.Path());
  // AppDir is saved here and restored in TearDown, after the hooks are cleared.
  savedAppDir_ = AppDir;
  AppDir = folder_.Path();
  platform::SetFilePicker([this](const platform::FileRequest& request, QWidget*) -> std::optional<std::string> {
    fileRequests_.push_back(request);
    // An empty queue answers as a cancelled dialog.
    if (fileAnswers_.empty()) return std::nullopt;
    std::optional<std::string> answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    return answer;
  });
  platform::SetMessagePresenter([this](const std::string& text, const std::string&, platform::MessageButtons) {
    messages_.push_back(text);
    return messageAnswer_;
  });
  std::string error;
  // Building the world after the hooks are installed lets any dialog raised during Build reach
  // them too.
  ASSERT_TRUE(Build(error)) << error;
}

void FingerScreenTest::TearDown() {
  EXPECT_TRUE(Dismantle());
  platform::SetFilePicker(nullptr);
  platform::SetMessagePresenter(nullptr);
  AppDir = savedAppDir_;
}

bool FingerScreenTest::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  return testsupport::PumpUntil(
      [&] {
        // The predicate reads frame state under the lock that worker passes take, so it never sees
        // a step half-done.
        std::lock_guard lock(*DeviceLock);
        return done();
      },
      timeoutMs);
}

void FingerScreenTest::Click(SearchButtonPanel& panel) { testsupport::LeftClick(panel, QPoint(10, 10)); }

bool FingerScreenTest::Record() {
  Click(*Frame().Panel1);
  // If Start did not begin a recording, false is returned at once rather than an immediate end
  // being reported.
  if (!Frame().ScanRunning()) return false;
  return WaitUntil([&] { return !Frame().ScanRunning(); });
}

void FingerScreenTest::SwitchSendersOn() {
  ASSERT_EQ(simtest::Library().SwitchTransmitter("newbug", 1), 1);
  ASSERT_EQ(simtest::Library().SwitchTransmitter("newphone", 1), 1);
}

void FingerScreenTest::RecordChangeAndCompare(const std::string& name) {
  ASSERT_TRUE(Record());
  // Panel2 saves under `name`; the same path queued later is what Panel3 loads back as the stored
  // recording.
  fileAnswers_.push_back(FingerFolder() + "/" + name);
  Click(*Frame().Panel2);
  SwitchSendersOn();
  ASSERT_TRUE(Record());
  fileAnswers_.push_back(FingerFolder() + "/" + name);
  Click(*Frame().Panel3);
}

std::vector<PeakEntry> FingerScreenTest::PeakEntries() const {
  std::vector<PeakEntry> entries;
  const FingerPeakList& list = *Frame().PeakList;
  for (int row = 0; row < list.count(); ++row) {
    const std::string text = list.item(row)->text().toStdString();
    // "Ana   1234.500 MHz"
    entries.push_back({text.substr(0, 3), std::stod(text.substr(6))});
  }
  return entries;
}

void FingerScreenTest::ClickPeak(int row) {
  FingerPeakList& list = *Frame().PeakList;
  QListWidgetItem* item = list.item(row);
  ASSERT_NE(item, nullptr);
  // Scrolling first puts the item's rectangle inside the viewport, so the click lands on it.
  list.scrollToItem(item);
  testsupport::LeftClick(*list.viewport(), list.visualItemRect(item).center());
}

int FingerScreenTest::FirstRow(const char* profile) const {
  const std::vector<PeakEntry> entries = PeakEntries();
  for (int row = 0; row < static_cast<int>(entries.size()); ++row)
    if (entries[row].profile == profile) return row;
  return -1;
}

}  // namespace fingertest
