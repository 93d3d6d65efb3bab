/*
 * Runs the module self-test in a fixed order and reports each result through `addRow` as one row.
 * First come the two expanders, then the two firmware words, the I2C chips, the supply currents
 * and the temperatures. Chip rows judge only the I2C error taken after each action, and ignore the
 * action's own result. Current rows need both the set-up and the reading to succeed and the value
 * to fall inside its band. Several set-up actions change the instrument's state on the way, and
 * later rows rely on that. The auxiliary flag is set last, from the power module's temperature.
 */
#include "src/service/module_selftest.h"

#include <cstdint>
#include <cstdio>

#include "src/instrument/inout_iocontrol.h"

namespace {

// The firmware words of the last successful reads; they outlast a run.
std::uint16_t firmwareA = 0;
// When a read fails, the row shows the word kept from the last successful read, or 0 if there
// never was one.
std::uint16_t firmwareB = 0;

constexpr double kAuxAboveCelsius = 60;

// Fixed-point text with `decimals` places, so `Format(12.345, 1)` gives "12.3".
std::string Format(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

struct ChipRow {
  std::function<bool(IOControl&)> action;
  const char* module;
  const char* part;
  const char* address;
};

struct CurrentRow {
  std::function<bool(IOControl&)> action;
  std::uint8_t source;
  const char* module;
  double nominal;  // mA
  const char* nominalText;
  const char* info;
  // The sentinel 0 applies to each limit separately. For example, "Frontend All off" gives 15 and
  // 20 explicitly, so it passes only strictly between 15 and 20 mA.
  double low, high;  // mA, both exclusive; 0: nominal x 0.75 and x 1.25
};

bool Nothing(IOControl&) { return true; }

}  // namespace

void RunModuleSelfTest(IOControl& hardware, const std::function<void(const StatusRow&)>& addRow) {
  hardware.TakeI2CError();  // an older failure is not this run's
  // The two expanders first, without info texts.
  const ChipRow expanders[] = {
      {[](IOControl& h) { return h.SetControlBits(3); }, "Mainboard", "PCF8574", "0x42"},
      {[](IOControl& h) { return h.SetDemodulator(1, true, false, false); }, "Mainboard", "PCA9539", "0xee"},
  };
  // The action's bool result is discarded. The row is "ok" only when no I2C error was latched
  // during it.
  for (const ChipRow& row : expanders) {
    row.action(hardware);
    addRow({hardware.TakeI2CError() == 0 ? "ok" : "err", row.module, row.part, row.address, "na", "na", ""});
  }

  // `kept` is updated only on a successful read, so a failing read still reports the last good
  // version, with status "err".
  const auto firmwareRow = [&](bool read, std::uint16_t word, std::uint16_t& kept, const char* part) {
    if (read) kept = word;
    addRow({read ? "ok" : "err", "USB-Modul", part, "na", "na", "na", "Version " + std::to_string(kept)});
  };
  std::uint16_t word = 0;
  const bool readA = hardware.ReadWord(&word);
  firmwareRow(readA, word, firmwareA, "USB-PIC");
  // Cleared so the second read does not start from the first word.
  word = 0;
  const bool readB = hardware.ReadVersion(&word);
  firmwareRow(readB, word, firmwareB, "Sound-PIC");

  // Selection 0 has no source on the expander: the row reads the first one
  // so that the write to 0xee is made.
  const ChipRow chips[] = {
      {[](IOControl& h) { return h.SetIfFilterSwitch(0, 1); }, "IF-Filter-Audio", "PCF8574", "0x46"},
      {[](IOControl& h) { return h.SetIfFilterSwitch(0, 0); }, "IF-Filter-Wobbel", "PCF8574", "0x44"},
      {[](IOControl& h) {
         double value = 0;
         return h.ReadAnalog(1, value);
       },
       "Mainboard", "", "0xee"},
      {[](IOControl& h) { return h.SetControlBits(15); }, "Mainboard", "", "0x42"},
      {[](IOControl& h) { return h.SetAttenuator(0); }, "Frontend", "", "0x40"},
      {[](IOControl& h) { return h.SetDemodulatorPots(0, 0); }, "Demodulator", "", "0x5a"},
      {[](IOControl& h) { return h.SetSwitch26(false); }, "VLF-Modul", "", "0x4c"},
      {[](IOControl& h) { return h.InitAudio(); }, "Sound-Modul", "", "0x80"},
      {[](IOControl& h) { return h.SetFrontEnd(false, false, false, false, false, false, false); }, "Sound-Modul", "",
       "0xe0"},
      {[](IOControl& h) { return h.InitExpander16(0x74); }, "Sound-Modul", "", "0xe8"},
      {[](IOControl& h) { return h.WritePotRegister(0x2C, false, 0); }, "Sound-Modul", "", "0x58"},
  };
  // The order matters. For example, `InitAudio` and the expander initialisation here leave the
  // sound module set up before the current rows run.
  for (const ChipRow& row : chips) {
    row.action(hardware);
    const bool ok = hardware.TakeI2CError() == 0;
    addRow({ok ? "ok" : "err", row.module, row.part, row.address, "", "", ok ? "I2C" : "I2C-Error"});
  }

  // Factories for set-up actions. `bits(79)` captures 79 and calls `SetControlBits(79)` when the
  // row runs.
  const auto bits = [](std::uint8_t value) { return [value](IOControl& h) { return h.SetControlBits(value); }; };
  const auto pll = [](double hz) { return [hz](IOControl& h) { return h.SetPllFrequency(hz); }; };
  const CurrentRow currents[] = {
      {Nothing, 1, "Amp-5000", 35, "35.0", "", 0, 0},
      {Nothing, 2, "VCO-5000", 210, "210.0", "", 0, 0},
      {Nothing, 3, "VCO-10000", 517, "517.0", "  Band-1", 0, 0},
      {bits(79), 3, "VCO-10000", 678, "678.0", "  Band-2", 0, 0},
      {bits(15), 4, "ZF-38-Splitter", 82, "82.0", "", 0, 0},
      {Nothing, 7, "ZF-5000-Switch", 38, "38.0", "", 0, 0},
      {Nothing, 9, "XO-400", 68, "68.0", "", 0, 0},
      {[](IOControl& h) { return h.Initialize() && h.SetPllFrequency(5e6); }, 10, "DDS-400", 160, "160.0", "   5 MHz",
       0, 0},
      {pll(25e6), 10, "DDS-400", 132, "132.0", "  25 MHz", 0, 0},
      {pll(100e6), 10, "DDS-400", 90, "90.0", "  100 MHz", 0, 0},
      {Nothing, 11, "IF-Tuner-Audio", 58, "58.0", "", 0, 0},
      {Nothing, 12, "IF-Tuner-Wobbel", 58, "58.0", "", 0, 0},
      {bits(15), 13, "Frontend", 20, "<20.0", " All off", 15, 20},
      {bits(13), 13, "Frontend", 79, "79.0", " Band-1", 0, 0},
      {bits(14), 13, "Frontend", 114, "114.0", " Band-2", 0, 0},
      {bits(15), 8, "Demodulator", 20, "20.0", "", 0, 0},
      {[](IOControl& h) { return h.SetSwitch26(true); }, 5, "VLF-Modul on", 63, "63.0", "", 0, 0},
      {[](IOControl& h) { return h.SetSwitch26(false); }, 5, "VLF-Modul off", 11, "11.0", "", 0, 0},
      {[](IOControl& h) { return h.InitAudio(); }, 6, "Sound-Modul", 11, "11.0", "", 0, 0},
  };
  for (const CurrentRow& row : currents) {
    double amperes = 0;
    // Short-circuit: a failed set-up skips the reading, leaving `amperes` 0 and the row "err".
    const bool read = row.action(hardware) && hardware.ReadAnalog(row.source, amperes);
    const double milliamps = amperes * 1000;
    // With nominal 210 mA, the band is 157.5 to 262.5 mA, both limits exclusive.
    const double low = row.low > 0 ? row.low : row.nominal * 0.75;
    const double high = row.high > 0 ? row.high : row.nominal * 1.25;
    const bool ok = read && milliamps > low && milliamps < high;
    // The measured column shows "err" only when reading failed. An out-of-band value is still
    // printed with one decimal.
    addRow({ok ? "ok" : "err", row.module, "Current-Sens", "", read ? Format(milliamps, 1) : "err", row.nominalText,
            std::string(ok ? "Current" : "Current-Error") + row.info});
  }

  double powerModule = 0;
  const char* const temperatures[2] = {"Temp Mainboard", "Temp Power Modul"};
  for (int n = 0; n < 2; ++n) {
    double celsius = 0;
    const bool read = hardware.ReadAnalogScaled(static_cast<std::uint8_t>(n), celsius);
    // Index 1 is the power module. Its value is kept for the auxiliary flag even when the reading
    // failed.
    if (n == 1) powerModule = celsius;
    addRow({read ? "ok" : "err", temperatures[n], "Current-Sens", "", read ? Format(celsius, 0) : "err", "",
            "Grad C"});
  }
  // The flag is set only above 60 °C: 61 turns it on, and exactly 60 leaves it off.
  hardware.SetAuxFlag(powerModule > kAuxAboveCelsius);
}
