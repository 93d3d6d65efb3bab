#pragma once
// Reading the files a scene names: only regular files of a bounded size are
// read, so that a folder, a device or a pipe named by mistake is refused at
// once instead of blocking, failing inside the stream or reading without end.

#include <cstddef>
#include <string>

namespace sim {

enum class FileReading { Read, Missing, Refused };

// The whole file into `contents`. Missing: no file there. Refused (with the
// reason in `why`): not a regular file, larger than `limit` or unreadable.
FileReading ReadRegularFile(const std::string& path, size_t limit, std::string* contents, std::string* why);

}  // namespace sim
