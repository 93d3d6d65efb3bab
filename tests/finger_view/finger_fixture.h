#pragma once
// The fingerprint screens in-process against the simulated instrument in
// instant timing, on a temporary program folder. The scene holds two
// senders that stay off the air until a test switches them on: a carrier at
// 1234.56 MHz (analog profile) and a bursty sender at 1890 MHz (digital
// profile). The file dialogs and message boxes answer from the test.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "harness/finger/finger_world.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "tests/support/temp_folder.h"

class SearchButtonPanel;

namespace fingertest {

inline constexpr double kNewCarrierMHz = 1234.56;
inline constexpr double kNewPhoneMHz = 1890.0;
// Mouse as the main window hands it on: buttons and held-button bits.
inline constexpr int kLeft = 0, kRight = 1, kLeftHeld = 8;

// A peak list entry as the list shows it.
struct PeakEntry {
  std::string profile;  // "Ana" or "Dig"
  double mhz = 0;
};

class FingerScreenTest : public testing::Test, protected fingerworld::FingerWorld {
 protected:
  void SetUp() override;
  void TearDown() override;

  TUFingerFrame& Frame() const { return *frame_; }
  // Serves the main thread until `done` holds (checked under DeviceLock).
  bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 120000);
  // A left click on a panel, as the user gives it.
  static void Click(SearchButtonPanel& panel);
  // Start, then waits until the recording has ended and been stored.
  bool Record();
  // Puts the two senders of the scene on the air.
  void SwitchSendersOn();
  // Records, saves under `name` in the Finger folder, switches the senders
  // on, records again and compares with the saved file.
  void RecordChangeAndCompare(const std::string& name = "before.fng");
  // The entries of the peak list, top first.
  std::vector<PeakEntry> PeakEntries() const;
  // A click on entry `row` of the peak list.
  void ClickPeak(int row);
  // The row of the first entry of a profile, or -1.
  int FirstRow(const char* profile) const;
  std::string FingerFolder() const { return folder_.Path() + "Finger"; }

  // The answers of the file dialogs in turn (none: cancel) and what they
  // were asked.
  std::deque<std::optional<std::string>> fileAnswers_;
  std::vector<platform::FileRequest> fileRequests_;
  // The message boxes shown and the answer each gets.
  std::vector<std::string> messages_;
  platform::MessageResult messageAnswer_ = platform::MessageResult::Yes;
  testsupport::TempFolder folder_;

 private:
  std::string savedAppDir_;
};

}  // namespace fingertest
