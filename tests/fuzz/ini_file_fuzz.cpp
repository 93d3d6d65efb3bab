// The profile (INI) file reader and writer on any file: every read of the
// names the file holds, then a write that must read back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ini_file.h"
#include "tests/fuzz/scratch_file.h"

namespace {

struct Name {
  std::string section;
  std::string key;
};

// The first few keys of the file with their sections, as a reader would
// name them.
std::vector<Name> NamesIn(std::string_view text) {
  std::vector<Name> names;
  std::string section;
  size_t begin = 0;
  while (begin < text.size() && names.size() < 8) {
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(begin, end - begin);
    if (!line.empty() && line.front() == '[') {
      section = std::string(line.substr(1, line.find(']') - 1));
    } else if (const size_t equals = line.find('='); equals != std::string_view::npos) {
      names.push_back({section, std::string(line.substr(0, equals))});
    }
    begin = end + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzsupport::ScratchFile scratch("ini");
  platform::IniFile ini(scratch.Write(data, size));
  for (const Name& name : NamesIn({reinterpret_cast<const char*>(data), size})) {
    ini.ReadString(name.section, name.key, "");
    ini.ReadInteger(name.section, name.key, 0);
    ini.ReadFloat(name.section, name.key, 0.0);
    ini.ReadBool(name.section, name.key, false);
  }
  // A value written is the value read, whatever the file held before.
  ini.WriteString("Fuzz Section", "Fuzz Key", "written value");
  if (ini.ReadString("Fuzz Section", "Fuzz Key", "") != "written value") std::abort();
  ini.WriteInteger("Fuzz Section", "Number", -1234567);
  if (ini.ReadInteger("Fuzz Section", "Number", 0) != -1234567) std::abort();
  return 0;
}
