/*
 * Edits profile text without a parse tree: each call reads the whole file, SplitLines records
 * every line as offsets and views into that text, and Locate finds the first matching section and
 * key. Reads unquote the located value. Writes splice one new or changed line between untouched
 * slices of the original text and pass the result to ReplaceFile, keeping the old file's
 * permissions. The Line views point into the read string, so they are used only while it lives.
 */
#include "platform/core/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/file_replace.h"
#include "platform/core/locale_format.h"

namespace platform {
namespace {

// The profile functions hand out values through a 2048-character buffer,
// terminator included.
constexpr size_t kMaxValueLength = 2047;
constexpr std::string_view kNewLine = "\r\n";
constexpr std::string_view kBlanks = " \t\r\n\v\f";

// ---------------------------------------------------------------------------
// The text of the file, line by line

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Only ASCII letters fold, so names with other bytes must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Other is a non-blank line that is not a comment or header and holds no '='; it counts as content
// but is never a key.
enum class LineKind { Blank, Comment, Section, Key, Other };

struct Line {
  size_t begin = 0;          // offset of the line in the file
  size_t end = 0;            // offset after its line ending
  std::string_view ending;   // "\r\n", "\n" or "" (last line without one)
  LineKind kind = LineKind::Other;
  std::string_view name;     // section name or key, trimmed
  std::string_view rawValue; // everything after the '=' of a key line
};

Line ClassifyLine(std::string_view text) {
  Line line;
  const std::string_view content = Trim(text);
  if (content.empty()) {
    line.kind = LineKind::Blank;
  } else if (content.front() == ';') {
    line.kind = LineKind::Comment;
  } else if (content.front() == '[') {
    line.kind = LineKind::Section;
    const std::string_view inner = content.substr(1);
    // A missing ']' takes the rest of the line: "[ Main " names Main.
    line.name = Trim(inner.substr(0, inner.find(']')));
  } else if (const size_t equals = text.find('='); equals != std::string_view::npos) {
    line.kind = LineKind::Key;
    line.name = Trim(text.substr(0, equals));
    line.rawValue = text.substr(equals + 1);
  }
  return line;
}

std::vector<Line> SplitLines(std::string_view file) {
  std::vector<Line> lines;
  for (size_t begin = 0; begin < file.size();) {
    const size_t newline = file.find('\n', begin);
    const size_t end = newline == std::string_view::npos ? file.size() : newline + 1;
    size_t textEnd = newline == std::string_view::npos ? file.size() : newline;
    // Only a '\r' right before the '\n' belongs to the ending; the begin test keeps an empty "\n"
    // line from reading before its start.
    if (newline != std::string_view::npos && textEnd > begin && file[textEnd - 1] == '\r') --textEnd;

    Line line = ClassifyLine(file.substr(begin, textEnd - begin));
    line.begin = begin;
    line.end = end;
    // Example: "a\r\nb" gives lines [0,3) with ending "\r\n" and [3,4) with none; an empty file
    // gives no lines.
    line.ending = file.substr(textEnd, end - textEnd);
    lines.push_back(line);
    begin = end;
  }
  return lines;
}

// Where a key is, or where it would go.
struct KeyLocation {
  std::optional<size_t> section;       // index of the first matching section header
  std::optional<size_t> key;           // index of the first matching key line in it
  size_t lastNonBlank = 0;             // last non-blank line of that section
};

KeyLocation Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  KeyLocation where;
  size_t i = 0;
  while (i < lines.size() && !(lines[i].kind == LineKind::Section && SameName(lines[i].name, section))) ++i;
  // Later headers with the same name are never searched.
  if (i == lines.size()) return where;

  where.section = i;
  where.lastNonBlank = i;
  // lastNonBlank starts at the header, so a key added to an empty section follows the header
  // directly; the scan ends at the next header.
  for (++i; i < lines.size() && lines[i].kind != LineKind::Section; ++i) {
    // Comments and Other lines count as non-blank.
    if (lines[i].kind != LineKind::Blank) where.lastNonBlank = i;
    // The first matching key wins; duplicates below it are ignored.
    if (!where.key && lines[i].kind == LineKind::Key && SameName(lines[i].name, key)) where.key = i;
  }
  return where;
}

std::string ValueAsRead(std::string_view raw) {
  std::string_view value = Trim(raw);
  // One pair of the same quote is removed: "'x'" gives x, while "\"x'" and a lone quote stay as
  // they are.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value.substr(0, kMaxValueLength));
}

// The value is written as given and unquoted, so surrounding blanks or quotes do not survive a
// read back.
std::string KeyLine(std::string_view key, std::string_view value) {
  std::string line(key);
  line.push_back('=');
  line.append(value);
  return line;
}

// The file text with an empty `section` appended.
std::string WithNewSection(std::string_view file, std::string_view section) {
  std::string result(file);
  // A last line without a line ending first gets CRLF, so the header starts a line of its own.
  if (!file.empty() && file.back() != '\n') result.append(kNewLine);
  result.append("[").append(section).append("]").append(kNewLine);
  return result;
}

// The file text with `key` in `section` set to `value`.
std::string WithValue(std::string_view file, std::string_view section, std::string_view key,
                      std::string_view value) {
  const std::vector<Line> lines = SplitLines(file);
  const KeyLocation where = Locate(lines, section, key);
  std::string result;

  if (where.key) {
    const Line& old = lines[*where.key];
    result.append(file.substr(0, old.begin));
    // The trimmed stored name replaces the line, so indentation and blanks around '=' are dropped,
    // while the old line ending stays.
    result.append(KeyLine(old.name, value)).append(old.ending);
    result.append(file.substr(old.end));
  } else if (where.section) {
    // Example: setting y=2 in A of "[A]\r\nx=1\r\n\r\n[B]" inserts "y=2\r\n" after "x=1\r\n",
    // leaving the blank line before [B].
    const Line& last = lines[where.lastNonBlank];
    result.append(file.substr(0, last.end));
    // A section whose last line ends the file without a line ending gets CRLF first.
    if (last.ending.empty()) result.append(kNewLine);
    result.append(KeyLine(key, value)).append(kNewLine);
    result.append(file.substr(last.end));
  } else {
    // Writing k=v to section S of a missing file arrives here as empty text and gives
    // "[S]\r\nk=v\r\n".
    result = WithNewSection(file, section);
    result.append(KeyLine(key, value)).append(kNewLine);
  }
  return result;
}

// ---------------------------------------------------------------------------
// The file on disk

// The whole file, or nullopt with the reason in `error`.
std::optional<std::string> ReadContents(const std::string& path, int& error) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0) {
    error = errno;
    return std::nullopt;
  }
  // Opening a folder for reading succeeds, so a folder is refused here.
  if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
    return std::nullopt;
  }
  std::string contents;
  char chunk[8192];
  for (;;) {
    const ssize_t count = ::read(file.Get(), chunk, sizeof chunk);
    if (count == 0) return contents;
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      error = errno;
      return std::nullopt;
    }
    contents.append(chunk, static_cast<size_t>(count));
  }
}

// The permissions the replacement gets: those of the old file, or those a
// newly created file would get.
std::optional<mode_t> ModeForReplacement(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  if (errno == ENOENT) return NewFileMode();
  // Any other stat failure gives no mode, so the write fails without touching the file.
  return std::nullopt;
}

// Replaces the file at `path` with `contents`; on failure it is untouched.
bool ReplaceContents(const std::string& path, std::string_view contents) {
  const std::optional<mode_t> mode = ModeForReplacement(path);
  // The lambda holds a view of `contents`, which lives until ReplaceFile returns.
  return mode && ReplaceFile(path, *mode, [contents](int fd) { return WriteAll(fd, contents); });
}

}  // namespace

IniWriteError::IniWriteError(const std::string& path)
    : std::runtime_error("In " + path + " kann nicht geschrieben werden") {}

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
  int error = 0;
  const std::optional<std::string> file = ReadContents(path_, error);
  // Any read failure, not only a missing file, gives the fallback.
  if (!file) return std::string(fallback);
  const std::vector<Line> lines = SplitLines(*file);
  // Trimmed to match the names that ClassifyLine stores trimmed.
  const KeyLocation where = Locate(lines, Trim(section), Trim(key));
  if (!where.key) return std::string(fallback);
  return ValueAsRead(lines[*where.key].rawValue);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  int error = 0;
  const std::optional<std::string> old = ReadContents(path_, error);
  // Only a missing file is treated as empty; any other read error throws before anything is
  // written.
  if (!old && error != ENOENT) throw IniWriteError(path_);
  if (!ReplaceContents(path_, WithValue(old.value_or(std::string()), Trim(section), Trim(key), value))) {
    throw IniWriteError(path_);
  }
}

bool IniFile::HasSection(std::string_view section) const {
  int error = 0;
  const std::optional<std::string> file = ReadContents(path_, error);
  return file && Locate(SplitLines(*file), Trim(section), {}).section.has_value();
}

void IniFile::AddSection(std::string_view section) {
  int error = 0;
  const std::optional<std::string> old = ReadContents(path_, error);
  if (!old && error != ENOENT) throw IniWriteError(path_);
  const std::string file = old.value_or(std::string());
  if (Locate(SplitLines(file), Trim(section), {}).section) return;
  if (!ReplaceContents(path_, WithNewSection(file, Trim(section)))) throw IniWriteError(path_);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const {
  // With the empty fallback, a missing key is unreadable text, so both cases give `fallback`;
  // "$1F" gives 31.
  return TextToInteger(ReadString(section, key, "")).value_or(fallback);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  // "2" gives true; an unreadable value such as "yes" gives the fallback.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double fallback) const {
  // Parsed with the current locale's separator, so "1,5" written under a comma locale fails under
  // a point locale and gives the fallback.
  return TextToFloat(ReadString(section, key, "")).value_or(fallback);
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, FloatToText(value));
}

}  // namespace platform
