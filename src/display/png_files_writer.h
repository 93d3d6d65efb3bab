#pragma once

#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/types.h"

// Writes pictures to PNG files (RGBA, the fastest compression) on a thread
// of its own, one after the other, so that whoever made them need not
// wait. The writer owns the pixels it writes. A file that cannot be
// written is logged as ZImage::SavePNG logs it. The destructor waits until
// every file is written.
class PngFilesWriter {
 public:
  struct File {
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<platform::gfx::Argb> pixels;  // top row first
  };

  explicit PngFilesWriter(std::vector<File> files);
  ~PngFilesWriter();
  PngFilesWriter(const PngFilesWriter&) = delete;
  PngFilesWriter& operator=(const PngFilesWriter&) = delete;

  // Returns once every file is written (or failed).
  void Wait();

 private:
  static void WriteAll(std::vector<File> files);

  std::thread thread_;
};
