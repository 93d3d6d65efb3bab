/*
 * Parses an INI-like scene text into a Scene. Each section header selects a table that maps key
 * names to setter closures, which parse, range-check and store a value into the scene under
 * construction. Key lines look up their setter in the current table. ReadSceneText checks section
 * and key rules as it goes and cross-section rules at the end, and writes its output only on
 * success. ReadSceneFile reads the file, then resolves a relative EEPROM path.
 */
#include "scene_reader.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "file_reading.h"

namespace sim {

namespace {

// Far more than any scene needs.
constexpr size_t kMaxSceneFileBytes = 1 << 20;

std::string Trim(const std::string& s) {
  // Only space, tab and CR are stripped, and an all-blank string becomes empty.
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

enum class Unit { None, Frequency, Time, Decibel };

// A number with an optional unit word after it.
bool ParseNumber(const std::string& text, Unit unit, double* out, std::string* why) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  // Text that starts with 0x and has more after it is read as unsigned hex, so '0x1F' is 31; other
  // text goes through strtod, which takes decimals and exponents.
  double v = (text.size() > 2 && (text[0] == '0') && (text[1] == 'x' || text[1] == 'X'))
                 ? static_cast<double>(std::strtoul(begin, &end, 16))
                 : std::strtod(begin, &end);
  // Values out of range, non-finite values such as inf or nan, and text with no leading number are
  // all refused.
  if (end == begin || errno == ERANGE || !std::isfinite(v)) {
    *why = "not a number: '" + text + "'";
    return false;
  }
  // Whatever follows the number, trimmed and lowercased, must be empty or a unit of the kind the
  // key expects. '10.7 MHz' gives 10.7e6 for a frequency key, but 'ms' on a frequency key is
  // refused.
  std::string suffix = Lower(Trim(end));
  double factor = 1.0;
  if (!suffix.empty()) {
    static const std::map<std::string, std::pair<Unit, double>> kUnits = {
        {"hz", {Unit::Frequency, 1.0}},  {"khz", {Unit::Frequency, 1e3}},
        {"mhz", {Unit::Frequency, 1e6}}, {"ghz", {Unit::Frequency, 1e9}},
        {"s", {Unit::Time, 1.0}},        {"ms", {Unit::Time, 1e-3}},
        {"db", {Unit::Decibel, 1.0}}};
    auto it = kUnits.find(suffix);
    if (it == kUnits.end() || it->second.first != unit) {
      *why = "unexpected unit '" + suffix + "' in '" + text + "'";
      return false;
    }
    factor = it->second.second;
  }
  *out = v * factor;
  return true;
}

bool ParseBool(const std::string& text, bool* out, std::string* why) {
  std::string t = Lower(text);
  // Switches accept 1/0, yes/no, true/false and on/off in any case.
  if (t == "1" || t == "yes" || t == "true" || t == "on") {
    *out = true;
    return true;
  }
  if (t == "0" || t == "no" || t == "false" || t == "off") {
    *out = false;
    return true;
  }
  *why = "not a switch (1/0, yes/no): '" + text + "'";
  return false;
}

using Setter = std::function<bool(const std::string& value, std::string* why)>;

// The range is checked after unit scaling, so '16 GHz' fails a 15e9 limit even though 16 on its
// own is small.
Setter Number(double* target, Unit unit = Unit::None, double min = -1e300, double max = 1e300) {
  return [=](const std::string& v, std::string* why) {
    double d = 0;
    if (!ParseNumber(v, unit, &d, why)) return false;
    if (d < min || d > max) {
      std::ostringstream s;
      s << "out of range " << min << " .. " << max << ": '" << v << "'";
      *why = s.str();
      return false;
    }
    *target = d;
    return true;
  };
}

template <typename Int>
Setter Integer(Int* target, double min, double max) {
  // Integers go through Number with no unit, so they take hex or decimal without a suffix, must be
  // in range and must have no fraction: '0x10' gives 16, and '2.5' is refused.
  return [=](const std::string& v, std::string* why) {
    double d = 0;
    if (!Number(&d, Unit::None, min, max)(v, why)) return false;
    if (d != std::floor(d)) {
      *why = "not a whole number: '" + v + "'";
      return false;
    }
    *target = static_cast<Int>(d);
    return true;
  };
}

Setter Flag(bool* target) {
  return [=](const std::string& v, std::string* why) { return ParseBool(v, target, why); };
}

// Any text is accepted, including an empty value.
Setter Text(std::string* target) {
  return [=](const std::string& v, std::string*) {
    *target = v;
    return true;
  };
}

using KeyTable = std::map<std::string, Setter>;

// Each setter keeps the pointer it was made with, so the table must not outlive the Scene it
// points into.
KeyTable SceneKeys(Scene* s) {
  return {
      {"timing",
       [s](const std::string& v, std::string* why) {
         std::string t = Lower(v);
         // Timing words are case-insensitive; any other word leaves timing unchanged and fails.
         if (t == "realtime") s->timing = 0;
         else if (t == "instant") s->timing = 1;
         else {
           *why = "expected realtime or instant: '" + v + "'";
           return false;
         }
         return true;
       }},
      {"time_scale", Number(&s->time_scale, Unit::None, 0.001, 1000)},
      {"seed", Integer(&s->seed, 0, 1e15)},
      {"floor_noise", Number(&s->floor_noise_db, Unit::Decibel, 0, 10)},
      {"clock_error", Number(&s->clock_error, Unit::Frequency, -1e6, 1e6)},
      {"reference_error", Number(&s->reference_error, Unit::Frequency, -1e6, 1e6)},
      {"low_oscillator_error", Number(&s->low_oscillator_error, Unit::Frequency, -1e5, 1e5)},
      {"high_oscillator_error", Number(&s->high_oscillator_error, Unit::Frequency, -1e5, 1e5)},
      {"lo_feedthrough", Number(&s->lo_feedthrough_db, Unit::Decibel, 0, 46)},
      {"vlf_feedthrough", Number(&s->vlf_feedthrough_db, Unit::Decibel, 0, 46)},
      {"test_signal", Number(&s->test_signal_db, Unit::Decibel, 0, 46)},
      {"attenuator_step", Number(&s->attenuator_step_db, Unit::Decibel, 0, 4)},
      {"supply", Integer(&s->supply, 0, 255)},
      {"temperature_a", Number(&s->temperature_a, Unit::None, -60, 360)},
      {"temperature_b", Number(&s->temperature_b, Unit::None, -60, 360)},
      {"echo_delay", Number(&s->echo_delay_ms, Unit::None, 0, 40)},
      {"speaker_coupling", Number(&s->speaker_coupling, Unit::None, 0, 1)},
      {"eeprom_file", Text(&s->eeprom_file)},
  };
}

KeyTable FaultKeys(FaultSettings* f) {
  return {
      {"unplugged", Flag(&f->unplugged)},
      {"unplug_at_time", Number(&f->unplug_at_time, Unit::Time, -1, 1e9)},
      {"unplug_after_calls", Integer(&f->unplug_after_calls, 0, 2e9)},
      {"silent_chips",
       [f](const std::string& v, std::string* why) {
         // A new value replaces the whole list. Blank items between commas are skipped, and each
         // address may be decimal or hex.
         f->silent_chips.clear();
         std::stringstream list(v);
         std::string item;
         while (std::getline(list, item, ',')) {
           item = Trim(item);
           if (item.empty()) continue;
           double a = 0;
           if (!ParseNumber(item, Unit::None, &a, why)) return false;
           if (a < 0 || a > 127) {
             *why = "not a 7-bit address: '" + item + "'";
             return false;
           }
           f->silent_chips.push_back(static_cast<int>(a));
         }
         return true;
       }},
      {"probe_absent", Flag(&f->probe_absent)},
      {"key_pressed", Flag(&f->key_pressed)},
      {"headphones", Flag(&f->headphones)},
      {"low_supply", Flag(&f->low_supply)},
      {"over_temperature", Flag(&f->over_temperature)},
      {"eeprom_blank", Flag(&f->eeprom_blank)},
      {"detuned_filter", Integer(&f->detuned_filter, 0, 4)},
      {"low_current", Integer(&f->low_current, -1, 63)},
      {"mute_channel", Integer(&f->mute_channel, -1, 6)},
      {"parin_timeout", Flag(&f->parin_timeout)},
      {"stall_timeouts", Flag(&f->stall_timeouts)},
      {"refused_command", Integer(&f->refused_command, 0, 255)},
      {"unreadable_slot", Integer(&f->unreadable_slot, -1, 15)},
      {"usb_error", Integer(&f->usb_error, 0, 255)},
  };
}

KeyTable ProbeKeys(ProbeScript* p) {
  return {
      {"source", Text(&p->source)},
      {"period", Number(&p->period, Unit::Time, 0.1, 1e6)},
      {"far", Number(&p->far_db, Unit::Decibel, -80, 0)},
  };
}

KeyTable TransmitterKeys(Transmitter* t) {
  return {
      {"frequency", Number(&t->frequency, Unit::Frequency, 0, 15e9)},
      {"level", Number(&t->level_db, Unit::Decibel, -20, 60)},
      {"kind",
       [t](const std::string& v, std::string* why) {
         static const std::map<std::string, TransmitterKind> kKinds = {
             {"carrier", TransmitterKind::Carrier},
             {"digital", TransmitterKind::Digital},
             {"bug", TransmitterKind::Bug},
             {"broadcast", TransmitterKind::Broadcast}};
         // Kind names are matched in lowercase.
         auto it = kKinds.find(Lower(v));
         if (it == kKinds.end()) {
           *why = "expected carrier, digital, bug or broadcast: '" + v + "'";
           return false;
         }
         t->kind = it->second;
         return true;
       }},
      {"vlf", Flag(&t->vlf)},
      {"input1", Number(&t->input_db[0], Unit::Decibel, -60, 20)},
      {"input2", Number(&t->input_db[1], Unit::Decibel, -60, 20)},
      {"input3", Number(&t->input_db[2], Unit::Decibel, -60, 20)},
      {"start", Number(&t->start, Unit::Time, 0, 1e9)},
      {"stop", Number(&t->stop, Unit::Time, -1, 1e9)},
      {"repeat", Number(&t->repeat, Unit::Time, 0, 1e9)},
      {"harmonic", Number(&t->harmonic_db, Unit::Decibel, -80, 0)},
      {"burst_period", Number(&t->burst_period, Unit::Time, 1e-5, 10)},
      {"duty", Number(&t->duty, Unit::None, 0.001, 1)},
      {"audio_gain", Number(&t->audio_gain, Unit::None, 0, 10)},
  };
}

std::string Where(const std::string& name, int line) {
  // Error messages start with 'file:line: '.
  return name + ":" + std::to_string(line) + ": ";
}

}  // namespace

bool ReadSceneText(const std::string& text, const std::string& name, Scene* out,
                   std::string* error) {
  // All work happens on a local Scene, so *out is left untouched when any line fails.
  Scene scene;
  scene.source_name = name;
  KeyTable keys;
  std::string section;
  int section_line = 0;
  std::set<std::string> names;
  std::set<std::string> seen_keys;
  bool has_frequency = false;
  int probe_source_line = 0;

  // Runs when a section ends or the text ends, so a transmitter section with no frequency key is
  // reported at its header line.
  auto finish_transmitter = [&]() -> bool {
    if (section.rfind("transmitter ", 0) == 0 && !has_frequency) {
      *error = Where(name, section_line) + "key 'frequency': missing in [" + section + "]";
      return false;
    }
    return true;
  };

  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    std::string l = Trim(raw);
    // Lines that start with ';' or '#' are comments; inline comments are cut from values further
    // down.
    if (l.empty() || l[0] == ';' || l[0] == '#') continue;
    if (l[0] == '[') {
      // Only the trailing ']' is checked, so text such as '[scene' fails here.
      if (l.back() != ']') {
        *error = Where(name, line) + "section: missing ']' in '" + l + "'";
        return false;
      }
      // The previous section must be complete before the next one begins.
      if (!finish_transmitter()) return false;
      section = Trim(l.substr(1, l.size() - 2));
      std::string lower = Lower(section);
      section_line = line;
      // Repeated keys are checked per section, so a key may appear again in a later section of the
      // same name, and the later value wins.
      seen_keys.clear();
      has_frequency = false;
      if (lower == "scene") {
        keys = SceneKeys(&scene);
      } else if (lower == "faults") {
        keys = FaultKeys(&scene.faults);
      } else if (lower == "probe") {
        keys = ProbeKeys(&scene.probe);
      } else if (lower.rfind("transmitter ", 0) == 0 && Trim(section.substr(12)).size() > 0) {
        std::string tx_name = Trim(section.substr(12));
        // Duplicate names are refused even when the sections are far apart.
        if (!names.insert(tx_name).second) {
          *error = Where(name, line) + "section '" + section + "': transmitter named twice";
          return false;
        }
        // Rewriting the header with a lowercase prefix lets finish_transmitter, which checks for
        // 'transmitter ', also catch '[Transmitter X]'.
        section = "transmitter " + tx_name;
        scene.transmitters.emplace_back();
        scene.transmitters.back().name = tx_name;
        // emplace_back may move earlier transmitters, but the table is rebuilt here for the newest
        // one and is never used for older ones.
        keys = TransmitterKeys(&scene.transmitters.back());
      } else {
        *error = Where(name, line) + "section '" + section +
                 "': unknown (scene, faults, probe or transmitter NAME)";
        return false;
      }
      continue;
    }
    size_t eq = l.find('=');
    // Keys are matched in lowercase. The key text is taken before the '=' check so that the error
    // can name it.
    std::string key = Lower(Trim(l.substr(0, eq)));
    if (eq == std::string::npos) {
      *error = Where(name, line) + "key '" + key + "': missing '='";
      return false;
    }
    std::string value = Trim(l.substr(eq + 1));
    // A ';' or '#' anywhere in a value starts a comment, so no value, file names included, can
    // contain either character.
    size_t comment = value.find_first_of(";#");
    if (comment != std::string::npos) value = Trim(value.substr(0, comment));
    // The '=' check comes first, so a bare word before any section reports a missing '='.
    if (section.empty()) {
      *error = Where(name, line) + "key '" + key + "': outside any section";
      return false;
    }
    auto it = keys.find(key);
    if (it == keys.end()) {
      *error = Where(name, line) + "key '" + key + "': unknown in [" + section + "]";
      return false;
    }
    if (!seen_keys.insert(key).second) {
      *error = Where(name, line) + "key '" + key + "': given twice in [" + section + "]";
      return false;
    }
    std::string why;
    if (!it->second(value, &why)) {
      *error = Where(name, line) + "key '" + key + "': " + why;
      return false;
    }
    if (key == "frequency") has_frequency = true;
    // probe_source_line records where the source was given, for the later check.
    if (key == "source") probe_source_line = line;
  }
  if (!finish_transmitter()) return false;
  // This is checked after all sections, since the probe may name a transmitter defined further
  // down; the match is case-sensitive.
  if (!scene.probe.source.empty() && names.count(scene.probe.source) == 0) {
    *error = Where(name, probe_source_line) + "key 'source': no transmitter named '" +
             scene.probe.source + "'";
    return false;
  }
  *out = std::move(scene);
  return true;
}

bool ReadSceneFile(const std::string& path, Scene* scene, std::string* error) {
  std::string text, why;
  // kMaxSceneFileBytes, 1 MiB, is passed as the limit. Missing and Refused differ only in whether
  // the reason is added to the message.
  switch (ReadRegularFile(path, kMaxSceneFileBytes, &text, &why)) {
    case FileReading::Missing:
      *error = path + ": cannot be read";
      return false;
    case FileReading::Refused:
      *error = path + ": cannot be read (" + why + ")";
      return false;
    case FileReading::Read:
      break;
  }
  if (!ReadSceneText(text, path, scene, error)) return false;
  // Relative EEPROM paths are taken from the scene file's folder.
  if (!scene->eeprom_file.empty() && scene->eeprom_file[0] != '/') {
    // For example, 'e.bin' given in scenes/a.ini becomes scenes/e.bin. Absolute paths, and paths
    // from a scene file given without a folder, stay as they are.
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) scene->eeprom_file = path.substr(0, slash + 1) + scene->eeprom_file;
  }
  return true;
}

}  // namespace sim
