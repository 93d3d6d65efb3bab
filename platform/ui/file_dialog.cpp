/*
 * Asks the user for a file through a replaceable picker or Qt's file dialog, and converts the
 * forms' bar-separated filter text to Qt's name filters. Execute takes the picker set by
 * SetFilePicker, or builds a dialog from Request. A missing or empty answer counts as cancel, and
 * only an accepted answer overwrites Request.FileName.
 */
#include "platform/ui/file_dialog.h"

#include <QFileDialog>

#include <utility>

namespace platform {
namespace {

std::optional<std::string> AskWithDialog(const FileRequest& request, QWidget* parent) {
  QFileDialog dialog(parent);
  const bool saving = request.Kind == FileDialogKind::Save;
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Open accepts only existing files; Save accepts any name.
  dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Overwrite is not asked here: the caller may still complete the name and asks about that one.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!request.InitialDir.empty()) dialog.setDirectory(QString::fromStdString(request.InitialDir));
  const std::string filters = QtNameFilters(request.Filter);
  if (!filters.empty()) dialog.setNameFilter(QString::fromStdString(filters));
  if (!request.FileName.empty()) dialog.selectFile(QString::fromStdString(request.FileName));
  // Cancel or an empty selection gives nothing; otherwise the first selected path.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

FilePicker& CurrentFilePicker() {
  static FilePicker picker;
  return picker;
}

}  // namespace

void SetFilePicker(FilePicker picker) { CurrentFilePicker() = std::move(picker); }

bool FileDialog::Execute(QWidget* parent) {
  const FilePicker& picker = CurrentFilePicker();
  const std::optional<std::string> chosen = picker ? picker(Request, parent) : AskWithDialog(Request, parent);
  // An empty path from a picker is treated as cancel too.
  if (!chosen || chosen->empty()) return false;
  Request.FileName = *chosen;
  return true;
}

// Reads description and pattern pairs split by bars: "Images|*.png;*.jpg|All|*.*" gives "Images
// (*.png *.jpg);;All (*.*)". A final description with no bar after it is dropped.
std::string QtNameFilters(const std::string& filter) {
  std::string result;
  std::size_t at = 0;
  while (at < filter.size()) {
    const std::size_t bar = filter.find('|', at);
    if (bar == std::string::npos) break;
    const std::size_t next = filter.find('|', bar + 1);
    const std::string description = filter.substr(at, bar - at);
    std::string patterns = filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
    for (char& c : patterns)
      if (c == ';') c = ' ';
    if (!result.empty()) result += ";;";
    result += description + " (" + patterns + ")";
    if (next == std::string::npos) break;
    at = next + 1;
  }
  return result;
}

}  // namespace platform
