#pragma once

#include <QColor>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "src/display/imagebase.h"
#include "src/services/iniservice.h"
#include "src/services/log.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

// A temporary program folder for the skin tool and the settings window.
// While it lives, AppDir names it, the log list collects the lines, `Ini`
// reads and writes its INI file and the image layer runs. Given another
// program folder (the staged one), its "Elements" pictures are copied in;
// by default "Elements" is empty.
class SkinProgramFolder {
 public:
  explicit SkinProgramFolder(const std::string& picturesFrom = {});
  ~SkinProgramFolder();
  SkinProgramFolder(const SkinProgramFolder&) = delete;
  SkinProgramFolder& operator=(const SkinProgramFolder&) = delete;

  const std::string& Folder() const { return temp_.Path(); }
  IniService& Settings() { return *ini_; }
  // The INI as a fresh reader sees it: proves a value reached the file.
  std::unique_ptr<IniService> ReopenSettings() const;
  std::vector<std::string> Log() const { return log_.Lines(); }

  // Writes "Elements/<base><extension>" below the program folder (".jpg"
  // or ".tga").
  void WritePicture(const std::string& baseName, const std::string& extension, const QImage& picture) const;

 private:
  TempFolder temp_;
  std::string savedAppDir_;
  LogLines log_;
  LogLines* savedLog_ = nullptr;
  IniService* savedIni_ = nullptr;
  std::unique_ptr<IniService> ini_;
  std::unique_ptr<ImageBase> imageLayer_;
};

// A picture of one colour.
QImage SolidPicture(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB888);

// How many pixels of `area` are within `tolerance` of `colour` in each
// channel.
int CountPixelsNear(const QImage& image, QColor colour, int tolerance, const QRect& area);

}  // namespace testsupport
