#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace platform {

enum class FileDialogKind { Open, Save };

// What a file dialog asks the user: the kind, the folder it opens in, the
// name it proposes (a path; empty: none) and the filter in the forms' way
// ("Description|*.ext|..."; empty: every file).
struct FileRequest {
  FileDialogKind Kind = FileDialogKind::Open;
  std::string InitialDir;
  std::string FileName;
  std::string Filter;
};

// Gives the chosen path, or nothing when the user cancels.
using FilePicker = std::function<std::optional<std::string>(const FileRequest& request, QWidget* parent)>;

// Replaces the on-screen dialog (for tests that must not block on it); the
// picker runs on the main thread. Null restores the dialog.
void SetFilePicker(FilePicker picker);

// An open or save dialog as a form holds one. It never asks about an
// existing file itself: a caller that completes the chosen name (adds an
// extension, say) asks about the completed one.
class FileDialog {
 public:
  explicit FileDialog(FileDialogKind kind) { Request.Kind = kind; }

  // True with Request.FileName set to the chosen path; false on cancel,
  // the request unchanged.
  bool Execute(QWidget* parent = nullptr);

  FileRequest Request;
};

// The forms' filter text "Description|*.ext|..." as the Qt dialog takes it
// ("Description (*.ext);;..."); empty for an empty filter.
std::string QtNameFilters(const std::string& filter);

}  // namespace platform
