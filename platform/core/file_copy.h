#pragma once

#include <string>

namespace platform {

// The shell's silent copy that answers every question with yes: a file that
// exists at the destination is replaced without asking, whole and atomically
// (so the file of a running program can be replaced too), and every copy
// keeps the permission bits of its source. Symbolic links are followed.
// Both return 0 on success, else the errno of the first failure; what was
// copied before it stays.

// Copies everything `folder` holds, files and subfolders to any depth, into
// `toFolder`, which is created when missing. An empty folder copies nothing
// and succeeds; anything other than folders and regular files fails.
int CopyFolderContents(const std::string& folder, const std::string& toFolder);

// Copies the regular file `file` into the existing folder `toFolder` under
// its own name.
int CopyFileInto(const std::string& file, const std::string& toFolder);

}  // namespace platform
