/*
 * Writes a batch of pictures to PNG files on a background thread that starts as soon as the writer
 * is constructed. The thread takes the file list by value, so the writer owns the pixels. WriteAll
 * rewrites each file's Argb pixels in place as R, G, B, A bytes, hands them to WritePng with the
 * fastest settings, and frees each buffer after writing it. Wait and the destructor join the
 * thread, so destroying the writer blocks until the whole batch is done.
 */
#include "src/display/png_files_writer.h"

#include <cstdint>
#include <utility>

#include "platform/image/png_writer.h"
#include "src/display/imagebase.h"

namespace {

// The Argb pixels as R, G, B, A bytes, in place.
void ToRgbaBytes(std::vector<platform::gfx::Argb>& pixels) {
  // Converting in place works because each pixel is read into `pixel` before its own four bytes
  // are overwritten. For example, 0x80FF0000 becomes the bytes FF 00 00 80.
  auto* bytes = reinterpret_cast<std::uint8_t*>(pixels.data());
  for (const platform::gfx::Argb pixel : pixels) {
    bytes[0] = static_cast<std::uint8_t>(pixel >> 16);
    bytes[1] = static_cast<std::uint8_t>(pixel >> 8);
    bytes[2] = static_cast<std::uint8_t>(pixel);
    bytes[3] = static_cast<std::uint8_t>(pixel >> 24);
    bytes += 4;
  }
}

}  // namespace

PngFilesWriter::PngFilesWriter(std::vector<File> files) : thread_(&PngFilesWriter::WriteAll, std::move(files)) {}

PngFilesWriter::~PngFilesWriter() { Wait(); }

void PngFilesWriter::Wait() {
  if (thread_.joinable()) thread_.join();
}

void PngFilesWriter::WriteAll(std::vector<File> files) {
  for (File& file : files) {
    // A file with no area, or whose pixel count is not width × height, is skipped without logging.
    if (file.width <= 0 || file.height <= 0 ||
        file.pixels.size() != static_cast<size_t>(file.width) * file.height)
      continue;
    ToRgbaBytes(file.pixels);
    platform::image::PngPicture picture;
    picture.pixels = {reinterpret_cast<std::uint8_t*>(file.pixels.data()), file.width, file.height,
                      static_cast<size_t>(file.width) * 4, 4};
    picture.colorType = platform::image::PngColorType::RgbAlpha;
    picture.fast = true;
    std::string error;
    if (!platform::image::WritePng(file.path, picture, error)) ImageLog("SavePNG( AnsiString filename ) fehlgeschlagen");
    // Swapping with an empty vector releases the memory now rather than when the whole batch ends.
    std::vector<platform::gfx::Argb>().swap(file.pixels);  // freed as soon as written
  }
}
