// The fingerprint screen's recording: Start and Stop, the recording sweep,
// saving the recording, loading a fingerprint and comparing the two.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <QLabel>

#include "platform/core/event.h"
#include "platform/core/timer.h"
#include "platform/ui/message_box.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_commands.h"
#include "src/display/renderobjects_markers.h"
#include "src/instrument/buffers_finger.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads.h"
#include "src/instrument/threads_screen_end.h"
#include "src/search/finger_comparison.h"
#include "src/search/finger_peak_list.h"
#include "src/search/finger_screen_parts.h"
#include "src/search/search_button_panel.h"
#include "src/search/ufingerframeunit.h"
#include "src/services/app_dir.h"
#include "src/services/log.h"

namespace {

// Passed to FingerScanThread after finger::kRangeHz whenever a recording starts.
constexpr double kScanStartHz = 0;
// Curve colours of the analog and the digital display, set afresh at each start.
constexpr TColor kAnalogColour = 0x00FFFF;
constexpr TColor kDigitalColour = 0xFFFF00;
// Label1 shows kNotSaved until a save succeeds and Label3 shows kNoneLoaded until a fingerprint
// loads; each Start puts both back.
const char* const kNotSaved = "nicht gespeichert";
const char* const kNoneLoaded = "leer";

// Both the save and the open dialog start in this folder; ShowSaveDialog creates it first.
std::string FingerFolder() { return AppDir + "Finger"; }

// Last path component for labels and messages, e.g. "/a/Finger/x.fng" gives "x.fng".
std::string NameOnly(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

// --- Start and Stop ----------------------------------------------------------

// The panels paint their pressed colour themselves.
void TUFingerFrame::OnStartButMouseDown() { UsbTimer->SetEnabled(false); }

// Releasing the start panel either stops the running recording or starts a new one. The session is
// read before SetDisplayMode and compared after it, so the rest of the press is dropped when
// session_ has moved on by the time that call returns.
void TUFingerFrame::OnStartButMouseUp() {
  Panel1->SetColor(SearchButtonPanel::kColor);
  PeakListShown = false;
  if (PeakList) PeakList->hide();
  // When LetMessagesRun returns false the press ends here, with the panel colour already reset and
  // the peak list hidden.
  if (!LetMessagesRun()) return;
  const unsigned session = session_;
  SetDisplayMode(kRecording);
  if (!SameSession(session)) return;
  OnResize();
  Label1->setText(kNotSaved);
  Label3->setText(kNoneLoaded);
  // Called without a sender, so any zoom worker ends before a recording is started or stopped.
  OnRealtimeThreadTerminate(nullptr);
  if (ScanThread)
    StopScanThread();
  else
    StartScanThread();
}

// Hides the save and compare panels, the audio display and the peak list, and stacks the two
// displays one above the other. After LetMessagesRun everything is checked again before the scan
// buffers and displays are cleared and a worker is built on AnalogScan and DigitalScan.
void TUFingerFrame::StartScanThread() {
  if (!DeviceOk) return;
  const unsigned session = session_;
  Panel1->setText("Stop");
  Panel2->hide();
  Panel3->hide();
  if (PeakList) PeakList->hide();
  AudioFftDisplay->Visible = false;
  finger::SetRect(*AnalogDisplay, 20, 20, 980, 300);
  finger::SetRect(*DigitalDisplay, 20, 360, 980, 660);
  // A second press meanwhile, or a Leave, starts nothing more.
  if (!LetMessagesRun() || !SameSession(session) || ScanThread || !DeviceOk) {
    // Only put back when no other press has started a recording meanwhile.
    if (!ScanThread) Panel1->setText("Start");
    return;
  }
  OnResize();
  AnalogScan->Clear();
  DigitalScan->Clear();
  for (auto [display, colour] : {std::pair{AnalogDisplay.get(), kAnalogColour}, {DigitalDisplay.get(), kDigitalColour}}) {
    display->Commands->ClearAll();
    display->CurveColor = colour;
    display->Markers->ClearAll();
  }
  auto scan = std::make_shared<FingerScanThread>(finger::kRangeHz, kScanStartHz);
  scan->AnalogScan = AnalogScan;
  scan->DigitalScan = DigitalScan;
  // The end handler gets the worker that ended and runs OnScanThreadTerminate with it.
  HandOverEnd(*scan, ScanDone, alive_, [this](platform::Thread& sender) { OnScanThreadTerminate(&sender); });
  // Stored before Resume, so a press during the sweep finds it and stops it instead of starting a
  // second one.
  ScanThread = scan;
  scan->Resume();
}

// Only asks the worker to end; the button text and panels change back in OnScanThreadTerminate.
void TUFingerFrame::StopScanThread() {
  if (ScanThread) ScanThread->Terminate();
}

// ScanThread is dropped only when the sender is the current worker or absent, so the late end of
// an older worker keeps a newer one. Whether stopped or finished, the sweep's rows are then stored
// as the recording.
void TUFingerFrame::OnScanThreadTerminate(platform::Thread* sender) {
  GuardFatal("TUFingerFrame::OnScanThreadTerminate", [&] {
    if (sender) HandleWorkerEnd(*sender);
    if (!sender || sender == ScanThread.get()) ScanThread.reset();
    Panel1->setText("Start");
    Panel2->show();
    Panel3->show();
    StoreScanAsFinger();
  });
}

// Row 0 of each scan is stored as level bytes in the recording, kAnalogBins and kDigitalBins long;
// these are the arrays CompareFingers later passes on.
void TUFingerFrame::StoreScanAsFinger() {
  StoreLevelBytes(AnalogScan->Rows[0], Recording->Analog.get(), FingerBufferBase::kAnalogBins);
  StoreLevelBytes(DigitalScan->Rows[0], Recording->Digital.get(), FingerBufferBase::kDigitalBins);
}

// --- saving --------------------------------------------------------------------

void TUFingerFrame::OnSavePanelMouseDown() {}

void TUFingerFrame::OnSavePanelMouseUp() {
  Panel2->SetColor(SearchButtonPanel::kColor);
  if (!LetMessagesRun()) return;
  ShowSaveDialog();
}

// Proposes a generated name in the folder and repeats the dialog until the chosen file does not
// exist or replacing it is confirmed; a cancel gives nothing.
std::optional<std::string> TUFingerFrame::AskSavePath(const std::string& folder) {
  SaveDialog.Request.InitialDir = folder;
  SaveDialog.Request.FileName = folder + "/" + FingerBufferBase::MakeFileName();
  for (;;) {
    if (!SaveDialog.Execute(this)) return std::nullopt;
    std::string path = SaveDialog.Request.FileName;
    // A name without extension gets ".fng": "a" becomes "a.fng", while "a.txt" stays.
    if (std::filesystem::path(path).extension().empty()) path += ".fng";
    std::error_code error;
    // An error while checking counts as not existing, and the path is returned.
    if (!std::filesystem::exists(path, error)) return path;
    const platform::MessageResult answer = platform::ShowMessageBox(
        NameOnly(path) + " ist bereits vorhanden.\nSoll die Datei ersetzt werden?", "Speichern unter",
        platform::MessageButtons::YesNo);
    if (answer == platform::MessageResult::Yes) return path;
  }
}

void TUFingerFrame::ShowSaveDialog() {
  GuardFatal("TUFingerFrame::ShowSaveDialog", [&] {
    const std::string folder = FingerFolder();
    std::error_code error;
    // A failure to create the folder is ignored; the dialog still opens.
    std::filesystem::create_directories(folder, error);
    const std::optional<std::string> path = AskSavePath(folder);
    if (!path) return;
    if (!Recording->SaveToFile(*path)) {
      // The recording stays, and so does "nicht gespeichert".
      WriteLog("Fingerprint nicht gespeichert: " + *path, true);
      platform::ShowMessageBox("Der Fingerprint konnte nicht gespeichert werden:\n" + *path, "Error");
      return;
    }
    Label1->setText(QString::fromStdString(NameOnly(SaveDialog.Request.FileName)));
  });
}

// --- loading and comparing -------------------------------------------------------

void TUFingerFrame::OnComparePanelMouseDown() {}

void TUFingerFrame::OnComparePanelMouseUp() {
  Panel3->SetColor(SearchButtonPanel::kColor);
  if (!LetMessagesRun()) return;
  LoadAndCompare();
}

// A cancelled dialog changes nothing. The file is loaded into a new buffer, so only a valid file
// replaces Reference; then the zoom is ended, both fingerprints are compared and, if the session
// is unchanged, the peak list is filled.
void TUFingerFrame::LoadAndCompare() {
  OpenDialog.Request.InitialDir = FingerFolder();
  if (!OpenDialog.Execute(this)) return;
  const std::string path = OpenDialog.Request.FileName;
  auto loaded = std::make_shared<FingerBufferBase>();
  if (!loaded->LoadFromFile(path)) {
    // The loaded fingerprint and the comparison stay as they were.
    Label3->setText(QString::fromStdString("ungültig: " + NameOnly(path)));
    return;
  }
  Label3->setText(QString::fromStdString(NameOnly(path)));
  // A zoom shows the fingerprint it was started with: it ends with the
  // comparison it belongs to.
  OnRealtimeThreadTerminate(nullptr);
  Reference = std::move(loaded);
  const unsigned session = session_;
  CompareFingers();
  if (!SameSession(session)) return;
  FillPeakList();
  OnResize();
}

// Each profile pair is compared with the matching scan buffer passed along, the buffers
// FillPeakList reads afterwards.
void TUFingerFrame::CompareFingers() {
  CompareProfile(Recording->Analog.get(), Reference->Analog.get(), kRecordingAnalog, *AnalogScan);
  CompareProfile(Recording->Digital.get(), Reference->Digital.get(), kRecordingDigital, *DigitalScan);
  SetDisplayMode(kCompared);
}

// PeakListShown follows the list's visibility; a Start clears it again.
void TUFingerFrame::FillPeakList() {
  if (!PeakList) return;
  PeakList->Fill(*AnalogScan, *DigitalScan);
  PeakList->show();
  PeakListShown = true;
}
