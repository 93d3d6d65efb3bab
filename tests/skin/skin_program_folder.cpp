/*
 * Builds a temporary program folder for the skin tests. The constructor creates its "Elements"
 * folder and, when given a source folder, copies that folder's "Elements" pictures in. It then
 * saves the AppDir, LogList and Ini globals and points them at its own folder, log and settings,
 * and starts an image layer. The destructor frees the image layer first, then puts back the saved
 * globals in reverse order. WritePicture and the two pixel helpers give tests generated pictures
 * and colour counts.
 */
#include "tests/skin/skin_program_folder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "assets/tga_writer.h"
#include "src/services/app_dir.h"

namespace testsupport {

SkinProgramFolder::SkinProgramFolder(const std::string& picturesFrom)
    : savedAppDir_(AppDir), savedLog_(LogList), savedIni_(Ini) {
  const std::filesystem::path elements = temp_.Path() + "Elements";
  std::filesystem::create_directory(elements);
  if (!picturesFrom.empty()) {
    std::filesystem::copy(picturesFrom + "Elements", elements, std::filesystem::copy_options::recursive);
  }
  AppDir = temp_.Path();
  LogList = &log_;
  ini_ = std::make_unique<IniService>(temp_.Path());
  Ini = ini_.get();
  imageLayer_ = std::make_unique<ImageBase>();
}

SkinProgramFolder::~SkinProgramFolder() {
  // Released before the globals are restored, so the image layer shuts down while the test's
  // settings and log are still in place.
  imageLayer_.reset();
  Ini = savedIni_;
  LogList = savedLog_;
  AppDir = savedAppDir_;
}

std::unique_ptr<IniService> SkinProgramFolder::ReopenSettings() const {
  return std::make_unique<IniService>(temp_.Path());
}

void SkinProgramFolder::WritePicture(const std::string& baseName, const std::string& extension,
                                     const QImage& picture) const {
  const QString path = QString::fromStdString(temp_.Path() + baseName + extension);
  // TGA files go through WriteTga, which keeps alpha; other extensions go through QImage::save
  // with quality 95. A failed write throws, so a test cannot go on with a picture missing.
  const bool written = extension == ".tga" ? WriteTga(picture, path) : picture.save(path, nullptr, 95);
  if (!written) throw std::runtime_error("cannot write " + path.toStdString());
}

QImage SolidPicture(int width, int height, QColor colour, QImage::Format format) {
  QImage picture(width, height, format);
  picture.fill(colour);
  return picture;
}

int CountPixelsNear(const QImage& image, QColor colour, int tolerance, const QRect& area) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  int count = 0;
  // Clipping first keeps pixelColor inside the image. QRect right() and bottom() are inclusive, so
  // the rect (5,78,290,1) visits columns 5 to 294 of row 78.
  const QRect inside = area.intersected(rgb.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor pixel = rgb.pixelColor(x, y);
      if (std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance &&
          std::abs(pixel.blue() - colour.blue()) <= tolerance)
        ++count;
    }
  }
  return count;
}

}  // namespace testsupport
