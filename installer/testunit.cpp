// The setup program's window: the preparation steps and the copy run.
#include "installer/testunit.h"

#include <sys/stat.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QString>

#include <filesystem>
#include <system_error>

#include "platform/core/file_copy.h"
#include "platform/core/main_thread.h"
#include "platform/registry/registry.h"

namespace quillo {
namespace {

constexpr int kVersion = 938;
constexpr std::string_view kRegistryKey = "\\Software\\ORVEXIV";
constexpr std::string_view kInstallPathValue = "InstallPath";
constexpr std::string_view kDefaultFolderName = "ORVEXIV";

constexpr platform::TColor kFailureColor = 0x0000FF;

constexpr std::string_view kCannotCreate = " kann nicht erzeugt werden...";
constexpr std::string_view kCopied = " kopiert...";

// The path with one trailing "/", ready to have names joined to it.
std::string AsFolder(const std::string& path) { return path.empty() || path.back() == '/' ? path : path + "/"; }

// The error_code overload makes any file system error count as "not a folder" instead of throwing.
bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// lstat checks the entry itself, so a dangling symbolic link also counts as existing.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

// Neither timer runs yet: OnShow enables Timer1, and each copied item enables PauseTimer.
TMainWin::TMainWin(SetupSystem system, QWidget* owner)
    : QWidget(owner),
      Timer1(system.startDelayMs, false, [this] { OnTimer1(); }),
      PauseTimer(system.stepPauseMs, false, [this] { OnPauseTimer(); }),
      system_(std::move(system)) {
  // Must come first, since every step logs into lb and Label1 is set next.
  BuildComponents();

  // The version is kept in thousandths: 938 * 0.001 with three decimals shows as "0.938".
  Label1->setText("Install ORVEX V " + QString::number(kVersion * 0.001, 'f', 3));
  platform::ProcessMessages();
  Log(IsOsVersion6() ? "OS = " + system_.version.name : "Diese OS wird nicht unterstützt");
  DetectProgramFolder();
  OpenRegistryKey();
  ReadInstallPath();
  // InstallAll checks this flag; when it is false the copy run never starts and the failure result
  // shows at once.
  foldersReady_ = CreateFolders();
}

TMainWin::~TMainWin() = default;

bool TMainWin::IsOsVersion6() { return system_.version.known && system_.version.isTarget; }

void TMainWin::DetectProgramFolder() {
  const std::string& base = system_.programFilesFolder;
  // A base that is empty or not absolute counts as unknown, and the empty programFilesFolder_
  // later stops ReadInstallPath from choosing a default.
  if (base.empty() || base.front() != '/') {
    folderKind_ = ProgramFolderKind::None;
    programFilesFolder_.clear();
    Log("OS Version unbekannt");
  } else {
    folderKind_ = system_.version.is64Bit ? ProgramFolderKind::Bits64 : ProgramFolderKind::Bits32;
    programFilesFolder_ = AsFolder(base);
    Log(folderKind_ == ProgramFolderKind::Bits64 ? "64 Bit version" : "32 Bit version");
  }
  // Logged in both branches, so an unknown base shows as an empty log line.
  Log(programFilesFolder_);
}

void TMainWin::OpenRegistryKey() {
  registry_ = std::make_unique<platform::Registry>(system_.registryFile);
  // A failed open is only logged; the later reads and writes still go through registry_.
  Log(registry_->OpenKey(kRegistryKey, true) ? "Registry geöffnet" : "Fehler beim öffnen der Registry...");
}

void TMainWin::ReadInstallPath() {
  installFolder_.clear();
  // An empty answer is taken as "not recorded".
  const std::string recorded = registry_->ReadString(kInstallPathValue);
  if (!recorded.empty()) {
    // A relative folder would land wherever the setup was started from.
    if (recorded.front() != '/') {
      // installFolder_ stays empty, so CreateFolders returns false and the copy run ends in
      // failure.
      Log("Install Path ist kein absoluter Pfad: " + recorded);
      return;
    }
    installFolder_ = recorded;
    return;
  }
  Log("Install Path nicht registriert...");
  if (programFilesFolder_.empty()) {
    Log("Kein Programmordner bekannt, Install Path nicht gesetzt...");
    return;
  }
  // For example, a base of "/home/u/Programs/" gives "/home/u/Programs/ORVEXIV", which is written
  // back so the next setup reads it from the registry.
  installFolder_ = programFilesFolder_ + std::string(kDefaultFolderName);
  WriteInstallPath(installFolder_);
}

void TMainWin::WriteInstallPath(const std::string& path) {
  if (!registry_->WriteString(kInstallPathValue, path)) Log("Fehler beim Schreiben der Registry...");
}

bool TMainWin::CreateFolders() {
  // No log line here; ReadInstallPath has already logged why there is no folder.
  if (installFolder_.empty()) return false;
  if (!IsFolder(installFolder_)) {
    std::error_code error;
    // Creates any missing parents too. IsFolder is checked again because an existing entry that is
    // not a folder would not be reported as an error.
    std::filesystem::create_directories(installFolder_, error);
    if (error || !IsFolder(installFolder_)) {
      Log(installFolder_ + std::string(kCannotCreate));
      return false;
    }
    Log(installFolder_);
  }
  const std::string base = AsFolder(installFolder_);
  for (const std::string_view name : kInstallSubfolders) {
    const std::string folder = base + std::string(name);
    if (IsFolder(folder)) continue;
    // mkdir makes one level only, which is enough because the installation folder exists by now. A
    // failure stops at that subfolder and keeps the ones already made.
    if (::mkdir(folder.c_str(), 0777) != 0) {
      Log(folder + std::string(kCannotCreate));
      return false;
    }
    Log(folder);
  }
  return true;
}

std::string TMainWin::GetSourceFolder() const { return AsFolder(system_.sourceFolder); }

void TMainWin::InstallAll() {
  if (!foldersReady_) {
    ShowResult(false);
    return;
  }
  nextItem_ = 0;
  CopyNextItem();
}

// A file goes into the installation folder itself. A folder item copies the contents of the source
// folder of that name into the subfolder of the same name that CreateFolders made.
int TMainWin::CopyItems(const CopyItem& item) {
  const std::string source = GetSourceFolder() + std::string(item.name);
  const std::string base = AsFolder(installFolder_);
  if (item.kind == CopyItem::Kind::File) return platform::CopyFileInto(source, base);
  return platform::CopyFolderContents(source, base + std::string(item.name));
}

// Each call copies one item and enables PauseTimer, whose handler calls back here. The chain ends
// after the last of the nine items, or at the first failure.
void TMainWin::CopyNextItem() {
  if (nextItem_ == kCopyItems.size()) {
    ShowResult(true);
    return;
  }
  const CopyItem& item = kCopyItems[nextItem_++];
  std::string destination = AsFolder(installFolder_) + std::string(item.name);
  // The trailing "/" marks folder items in the log line and in the existence check.
  if (item.kind == CopyItem::Kind::FolderContents) destination += "/";
  // An item copied only when absent ends the run as a success if it already exists. It is the last
  // entry of kCopyItems, so no later item is passed over.
  if (item.onlyWhenAbsent && Exists(destination)) {
    ShowResult(true);
    return;
  }
  if (CopyItems(item) != 0) {
    Log(std::string(item.failure));
    ShowResult(false);
    return;
  }
  Log(destination + std::string(kCopied));
  // The pause returns control to the event loop between items, so the window keeps repainting and
  // the log grows while the copy run goes on.
  PauseTimer.SetEnabled(true);
}

void TMainWin::ShowResult(bool success) {
  // Success keeps the label's own green.
  if (success) {
    Label2->setText("Installation erfolgreich...");
  } else {
    SetFontColor(*Label2, kFailureColor);
    Label2->setText("Fehler bei Installation...");
  }
  Label2->show();
  Button1->show();
}

void TMainWin::OnShow() {
  platform::ProcessMessages();
  // showEvent fires on every showing; started_ makes only the first one start the copy run.
  if (started_) return;
  started_ = true;
  Timer1.SetEnabled(true);
}

void TMainWin::OnTimer1() {
  // Disabled first so the copy run starts only once.
  Timer1.SetEnabled(false);
  InstallAll();
}

void TMainWin::OnPauseTimer() {
  PauseTimer.SetEnabled(false);
  CopyNextItem();
}

void TMainWin::OnOkButClick() { close(); }

void TMainWin::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  OnShow();
}

void TMainWin::Log(const std::string& line) {
  lb->addItem(QString::fromStdString(line));
  lb->scrollToBottom();
}

}  // namespace quillo
