/*
 * Builds a whole setup run in temporary folders and reads back what the window showed. The
 * constructor fills a source tree, System() points a SetupSystem at that tree, the programs folder
 * and the registry file, and RunSetup builds and shows the window, then serves events until the
 * result label appears. The other members read the window's log list, its result label and the
 * registry. The expected-log helpers build their lines from the installer's own subfolder and
 * copy-item tables, so the tests follow those tables' order. Tree describes a folder's files by
 * mode, size and hash, so that copies can be compared.
 */
#include "tests/installer/setup_fixture.h"

#include <sys/stat.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "installer/install_items.h"
#include "platform/registry/registry.h"
#include "tests/support/pump_until.h"

namespace quillotest {
namespace {

namespace fs = std::filesystem;

// Registry key and value under which the install path is recorded.
constexpr char kKey[] = "\\Software\\ORVEXIV";
constexpr char kValue[] = "InstallPath";
// The ceiling for one whole run, start delay and pauses included.
constexpr int kRunTimeoutMs = 60000;

// The text colour the label's palette gives; Succeeded and Failed compare it.
QColor ResultColor(const QLabel& label) { return label.palette().color(QPalette::WindowText); }

}  // namespace

// The macro is pasted next to a literal, so it has to expand to a string literal.
std::string StagedSetupFolder() { return ORVEX_TEST_SETUP_DIR "/"; }

SetupFixture::SetupFixture() {
  for (const char* folder : {"Elements/more", "Images", "meshes", "Sounds", "USB Driver", "Logilink Treiber"}) {
    fs::create_directories(source_.File(folder));
  }
  source_.WriteFile("Elements/Panel101101.jpg", "panel picture");
  // The explicit length of 9 keeps the embedded zero bytes; without it the string would end at the
  // first one.
  source_.WriteFile("Elements/more/deep.bmp", std::string("\0\1\2\3 deep", 9));
  source_.WriteFile("Images/Splash.jpg", "splash");
  source_.WriteFile("meshes/scene.x", "xof 0302txt 0032");
  source_.WriteFile("Sounds/tone.wav", "RIFF");
  source_.WriteFile("ORVEX_IV", "#!/bin/sh\nexit 0\n");
  ::chmod(source_.File("ORVEX_IV").c_str(), 0755);
  source_.WriteFile("libusb2.so", "library");
  source_.WriteFile("ORVEXIV.INI", "[LANGUAGE]\r\nLANG_NR=0\r\n");
}

quillo::SetupSystem SetupFixture::System(bool realPauses) const {
  quillo::SetupSystem system;
  system.version = {true, "Linux 6.1", true, true};
  system.programFilesFolder = ProgramsFolder();
  system.sourceFolder = Source();
  system.registryFile = RegistryFile();
  // Without real pauses the start delay and each pause are 1 ms, so a run ends quickly.
  if (!realPauses) {
    system.startDelayMs = 1;
    system.stepPauseMs = 1;
  }
  return system;
}

bool SetupFixture::RunSetup(const quillo::SetupSystem& system) {
  window_ = std::make_unique<quillo::TMainWin>(system);
  window_->show();
  // Label2 is only shown once a run has ended, whether it succeeded or failed, so its visibility
  // marks the end; false means the timeout passed first.
  return testsupport::PumpUntil([this] { return window_->Label2->isVisible(); }, kRunTimeoutMs);
}

std::string SetupFixture::RecordedInstallPath() const {
  platform::Registry registry(RegistryFile());
  // Opened without creating the key, so reading never adds one.
  if (!registry.OpenKey(kKey, false)) return "<no key>";
  return registry.ReadString(kValue);
}

void SetupFixture::RecordInstallPath(const std::string& path) const {
  platform::Registry registry(RegistryFile());
  ASSERT_TRUE(registry.OpenKey(kKey, true));
  ASSERT_TRUE(registry.WriteString(kValue, path));
}

std::vector<std::string> SetupFixture::LogLines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < window_->lb->count(); ++i) lines.push_back(window_->lb->item(i)->text().toStdString());
  return lines;
}

bool SetupFixture::Succeeded() const {
  return window_->Label2->isVisible() && window_->Button1->isVisible() &&
         window_->Label2->text() == "Installation erfolgreich..." &&
         ResultColor(*window_->Label2) == QColor(0x00, 0x80, 0x00);
}

bool SetupFixture::Failed() const {
  return window_->Label2->isVisible() && window_->Button1->isVisible() &&
         window_->Label2->text() == "Fehler bei Installation..." &&
         ResultColor(*window_->Label2) == QColor(0xFF, 0x00, 0x00);
}

std::vector<std::string> SetupFixture::HeadLines() const {
  return {"OS = Linux 6.1", "64 Bit version", ProgramsFolder(), "Registry geöffnet"};
}

// Entries first to first + count - 1 of the subfolder table; callers keep that range within the
// table.
std::vector<std::string> SubfolderLines(const std::string& folder, size_t first, size_t count) {
  std::vector<std::string> lines;
  for (size_t i = first; i < first + count; ++i) {
    lines.push_back(folder + "/" + std::string(quillo::kInstallSubfolders[i]));
  }
  return lines;
}

// Expected log lines for the first count copy items; a folder-contents item gets a trailing slash,
// as in "Sounds/ kopiert...".
std::vector<std::string> CopyLines(const std::string& folder, size_t count) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) {
    const quillo::CopyItem& item = quillo::kCopyItems[i];
    const bool isFolder = item.kind == quillo::CopyItem::Kind::FolderContents;
    lines.push_back(folder + "/" + std::string(item.name) + (isFolder ? "/" : "") + " kopiert...");
  }
  return lines;
}

std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// Each entry is relative to folder; a folder ends in "/", and a file carries its permission bits
// in octal (0755 gives "mode 755"), its size and a hash of its bytes. The list is sorted because
// the iteration order is unspecified.
std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string line = fs::relative(entry.path(), folder).string();
    if (entry.is_directory()) {
      line += "/";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      std::ostringstream described;
      described << " mode " << std::oct << (static_cast<unsigned>(entry.status().permissions()) & 0777) << std::dec
                << ", " << bytes.str().size() << " bytes, hash " << std::hash<std::string>()(bytes.str());
      line += described.str();
    }
    entries.push_back(line);
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace quillotest
