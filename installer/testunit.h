#pragma once

#include <QWidget>

#include <cstddef>
#include <memory>
#include <string>

#include "installer/install_items.h"
#include "installer/setup_system.h"
#include "platform/core/timer.h"
#include "platform/ui/system_colors.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace platform {
class Registry;
}

namespace quillo {

// Where the user's programs go, as the setup found it.
enum class ProgramFolderKind {
  None = 0,   // no base folder known
  Bits32 = 1,
  Bits64 = 2,
};

// The setup's one window. Its construction takes every preparation step,
// each logged in the list: the system check, the base folder of the user's
// programs, the registry key, the installation folder (read from the
// registry, or the default one recorded there) and the folder tree. Once it
// is first shown, Timer1 starts the copy run, which copies one item at a
// time with a pause between items (the window keeps working meanwhile),
// stops at the first failure, and ends with the result line and the OK
// button, which closes the window. Main thread only.
class TMainWin : public QWidget {
 public:
  explicit TMainWin(SetupSystem system = SetupSystem::FromPlatform(), QWidget* owner = nullptr);
  ~TMainWin() override;

  // The preparation steps, in the order the constructor takes them.
  bool IsOsVersion6();
  void DetectProgramFolder();
  void OpenRegistryKey();
  void ReadInstallPath();
  void WriteInstallPath(const std::string& path);
  // False (logged) when the installation folder or one of its subfolders
  // cannot be created, or when there is no installation folder.
  bool CreateFolders();

  // The copy run. InstallAll begins it; each item is copied by CopyItems
  // (0 on success, else the reason); the run ends in ShowResult.
  void InstallAll();
  int CopyItems(const CopyItem& item);
  std::string GetSourceFolder() const;

  // Handlers.
  void OnShow();
  void OnTimer1();
  void OnPauseTimer();
  void OnOkButClick();

  // What the steps found.
  ProgramFolderKind FolderKind() const { return folderKind_; }
  const std::string& ProgramFilesFolder() const { return programFilesFolder_; }
  const std::string& InstallFolder() const { return installFolder_; }
  bool Started() const { return started_; }

  // A label's font colour, a colour value of the form world.
  static void SetFontColor(QLabel& label, platform::TColor color);

  // Components of the window.
  QLabel* Label1 = nullptr;       // the title
  QListWidget* lb = nullptr;      // the log
  QLabel* Label2 = nullptr;       // the result, hidden until the run ends
  QPushButton* Button1 = nullptr; // "OK", hidden until the run ends
  platform::Timer Timer1;         // starts the copy run
  platform::Timer PauseTimer;     // the pause after each copied item

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildComponents();
  void Log(const std::string& line);
  void CopyNextItem();
  void ShowResult(bool success);

  const SetupSystem system_;
  std::unique_ptr<platform::Registry> registry_;
  std::string programFilesFolder_;
  std::string installFolder_;
  ProgramFolderKind folderKind_ = ProgramFolderKind::None;
  bool started_ = false;
  bool foldersReady_ = false;
  std::size_t nextItem_ = 0;
};

}  // namespace quillo
