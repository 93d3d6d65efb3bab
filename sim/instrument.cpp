/*
 * Ties the simulated chips, oscillators, clock, EEPROM and PIC link into one device. SetScene
 * reloads faults, clock and EEPROM and empties the link, while ResetState clears chips and link
 * but keeps the scene and faults. BeginCall counts calls and latches an unplug by call count or
 * clock time. Time spent collects in wait_ until TakeWait takes it. ParOut parses outgoing bytes
 * into packets and executes them, queueing replies that ParIn hands back in order.
 */
#include "instrument.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "usb2.h"

namespace sim {

namespace {
// Each I2C byte costs 0.2 ms, with the address as one more byte, so a 3-byte write spends 0.8 ms.
constexpr double kI2cSeconds = 0.2e-3;
// A ParIn timeout spends the set timeout, but never more than 5 s.
constexpr double kMaxTimeoutSeconds = 5.0;
constexpr double kMaxCallCount = 2e9;  // as a scene's unplug_after_calls
// This is the highest 7-bit I2C address; silent_chip values above it are refused.
constexpr double kMaxI2cAddress = 127;
}  // namespace

// radio_ is built from scene_, which is declared before it. SetScene then applies the scene the
// same way a later scene change does.
Instrument::Instrument(Scene scene) : scene_(std::move(scene)), radio_(scene_) {
  SetScene(scene_);
}

void Instrument::SetScene(Scene scene) {
  scene_ = std::move(scene);
  faults_ = scene_.faults;
  gone_ = false;
  calls_ = 0;  // unplug_after_calls counts from the scene's start
  osc_.SetErrors(scene_.clock_error, scene_.reference_error, scene_.low_oscillator_error,
                 scene_.high_oscillator_error);
  // A negative timing leaves the clock's instant mode as it was.
  if (scene_.timing >= 0) clock_.SetInstant(scene_.timing == 1);
  clock_.SetTimeScale(scene_.time_scale);
  clock_.Restart();
  // -1 drops any position set through SetProbePosition.
  radio_.SetProbeOverride(-1);
  // The link starts clean: nothing half received, no reply waiting.
  parser_.Reset();
  replies_.clear();
  reply_read_ = 0;
  FormatEeprom();  // from its file when there is one
  ApplyConditions();
}

void Instrument::FormatEeprom() {
  // The corrections that make the program's words exact; the second
  // oscillator's words get the DDS clock correction and its own on top.
  float corrections[4] = {static_cast<float>(scene_.clock_error),
                          static_cast<float>(scene_.reference_error),
                          static_cast<float>(scene_.low_oscillator_error),
                          static_cast<float>(scene_.high_oscillator_error)};
  // Neither Format nor Load saves, so setting the path here does not overwrite the file, and a
  // missing file keeps the fresh contents.
  eeprom_.Format(corrections);
  eeprom_.SetPath(scene_.eeprom_file);
  std::string error;
  if (!scene_.eeprom_file.empty() && !eeprom_.Load(scene_.eeprom_file, &error)) {
    // A foreign file is left alone: the EEPROM starts fresh and is kept in memory.
    std::fprintf(stderr, "usb2 simulator: %s (the EEPROM is kept in memory)\n", error.c_str());
    // Clearing the path keeps Save from writing over the file that was refused.
    eeprom_.SetPath("");
  }
  // Blank runs after Load, so the fault overrides the file, in memory only until the next write
  // saves it.
  if (faults_.eeprom_blank) eeprom_.Blank();
}

bool Instrument::SetEepromFile(const std::string& path, std::string* error) {
  scene_.eeprom_file = path;
  FormatEeprom();
  // FormatEeprom clears the path only when Load refuses the file, so a changed path means refusal;
  // the detailed reason has already gone to stderr.
  if (eeprom_.Path() != path) {
    *error = path + ": not an EEPROM file";
    return false;
  }
  return true;
}

void Instrument::ResetState() {
  osc_.Reset();
  i2c_.Reset();
  port_.Reset();
  parser_.Reset();
  replies_.clear();
  reply_read_ = 0;
  analog_channel_ = 0;
  ApplyConditions();
}

void Instrument::ApplyConditions() {
  i2c_.probe_present = !faults_.probe_absent;
  i2c_.key_pressed = faults_.key_pressed;
  i2c_.headphones = faults_.headphones;
  i2c_.silent = std::set<int>(faults_.silent_chips.begin(), faults_.silent_chips.end());
}

bool Instrument::SetFault(const std::string& name, double value) {
  // Values that no fault can take are refused before any conversion.
  if (!std::isfinite(value)) return false;
  // Any nonzero value switches an on/off fault on.
  const bool on = value != 0;
  if (name == "unplugged") {
    faults_.unplugged = on;
    // Switching this off also clears a latched unplug by time or call count.
    if (!on) gone_ = false;
  } else if (name == "unplug_at_time") {
    faults_.unplug_at_time = value;
  } else if (name == "unplug_after_calls") {
    if (std::fabs(value) > kMaxCallCount) return false;
    const long count = static_cast<long>(value);
    // The count is relative to the calls so far. With 10 calls made, a value of 5 stores 15, and
    // BeginCall marks the device gone once calls_ reaches 16. Zero or a negative value stores 0,
    // which disables the fault.
    faults_.unplug_after_calls = count > 0 ? static_cast<long>(calls_) + count : 0;
  } else if (name == "silent_chip") {
    if (value > kMaxI2cAddress) return false;
    // A negative value empties the list, and any other value appends one truncated address, so
    // duplicates are possible.
    if (value < 0) faults_.silent_chips.clear();
    else faults_.silent_chips.push_back(static_cast<int>(value));
  } else if (name == "probe_absent") {
    faults_.probe_absent = on;
  } else if (name == "key_pressed") {
    faults_.key_pressed = on;
  } else if (name == "headphones") {
    faults_.headphones = on;
  } else if (name == "low_supply") {
    faults_.low_supply = on;
  } else if (name == "over_temperature") {
    faults_.over_temperature = on;
  } else if (name == "eeprom_blank") {
    faults_.eeprom_blank = on;
    // Switching this on blanks the memory at once; switching it off does not restore the old
    // contents.
    if (on) eeprom_.Blank();
  } else if (name == "detuned_filter") {
    // Values outside 1 to 4 store 0, which turns the fault off.
    faults_.detuned_filter = value >= 1 && value <= 4 ? static_cast<int>(value) : 0;
  } else if (name == "low_current") {
    faults_.low_current = value >= 0 && value <= 63 ? static_cast<int>(value) : -1;
  } else if (name == "mute_channel") {
    faults_.mute_channel = value >= 0 && value <= 6 ? static_cast<int>(value) : -1;
  } else if (name == "parin_timeout") {
    faults_.parin_timeout = on;
  } else if (name == "stall_timeouts") {
    faults_.stall_timeouts = on;
  } else if (name == "refused_command") {
    if (value < 0 || value > 255) return false;
    faults_.refused_command = static_cast<int>(value);
  } else if (name == "unreadable_slot") {
    if (value > kFilterSlots - 1) return false;
    // Any negative value becomes -1, and slots above 15 are refused.
    faults_.unreadable_slot = value < 0 ? -1 : static_cast<int>(value);
  } else if (name == "usb_error") {
    if (value < 0 || value > 255) return false;
    faults_.usb_error = static_cast<int>(value);
  } else {
    return false;
  }
  ApplyConditions();
  return true;
}

bool Instrument::BeginCall() {
  ++calls_;
  // A stored count of 0 disables this check. Once set, gone_ stays latched until "unplugged" is
  // set to 0 or SetScene runs.
  if (faults_.unplug_after_calls > 0 && calls_ > static_cast<uint64_t>(faults_.unplug_after_calls))
    gone_ = true;
  // A negative time disables the time-based unplug.
  if (faults_.unplug_at_time >= 0 && clock_.Now() >= faults_.unplug_at_time) gone_ = true;
  return Present();
}

bool Instrument::Present() const { return !gone_ && !faults_.unplugged; }

double Instrument::TakeWait() {
  double w = wait_;
  wait_ = 0;
  return w;
}

bool Instrument::TakeTimedOut() {
  const bool t = timed_out_;
  timed_out_ = false;
  return t;
}

bool Instrument::I2cWrite(uint8_t address, const uint8_t* data, size_t count) {
  wait_ += clock_.Spend(kI2cSeconds * static_cast<double>(count + 1));
  return i2c_.Write(address, data, count);
}

bool Instrument::I2cRead(uint8_t address, uint8_t* value) {
  wait_ += clock_.Spend(kI2cSeconds * 2);
  return i2c_.Read(address, value);
}

bool Instrument::ParOut(const uint8_t* data, uint32_t count) {
  std::vector<PicPacket> packets;
  parser_.Feed(data, count, &packets);
  for (const PicPacket& p : packets) {
    // A refused packet fails its transfer and is not carried out.
    if (faults_.refused_command != 0 && p.Command() == faults_.refused_command) return false;
    Execute(p);
  }
  return true;
}

bool Instrument::ParIn(uint8_t* data, uint32_t count) {
  // A read discards any half-received packet.
  parser_.DropPartial();
  size_t queued = replies_.size() - reply_read_;
  // A read fails if it asks for zero bytes or more than are queued. With 3 bytes queued, asking
  // for 4 fails and loses all 3, unless parin_timeout keeps the queue.
  if (faults_.parin_timeout || queued < count || count == 0) {
    if (!faults_.parin_timeout) {  // what came is lost with the failed read
      replies_.clear();
      reply_read_ = 0;
    }
    timed_out_ = true;
    // A 1000 ms timeout spends 1 s, while 65535 ms is capped at 5 s.
    wait_ += clock_.Spend(std::min(kMaxTimeoutSeconds, timeout_ms_ / 1000.0));
    return false;
  }
  std::memcpy(data, replies_.data() + reply_read_, count);
  reply_read_ += count;
  // Once every byte has been read, the buffer is emptied so it does not grow across replies.
  if (reply_read_ == replies_.size()) {
    replies_.clear();
    reply_read_ = 0;
  }
  return true;
}

void Instrument::Reply(const uint8_t* data, size_t count) {
  replies_.insert(replies_.end(), data, data + count);
}

void Instrument::FillState(SimState* s) const {
  // The struct is zeroed first, so any field not filled below reads as 0.
  std::memset(s, 0, sizeof(*s));
  ReceiverState rx = Receiver(osc_);
  s->receive_frequency = ReceiveFrequency(rx.path[0]);
  s->demod_frequency = ReceiveFrequency(rx.path[1]);
  for (int i = 0; i < kDdsCount; ++i) s->dds_frequency[i] = osc_.DdsFrequency(i);
  s->pll_frequency = osc_.PllFrequency();
  s->pll_word = osc_.PllWord();
  s->high_band = i2c_.HighBand();
  // Input() counts from 0, and the state reports inputs 1 to 3.
  s->input = static_cast<uint8_t>(i2c_.Input() + 1);
  s->attenuator_step = static_cast<uint8_t>(i2c_.AttenuatorStep());
  s->filter_code[0] = static_cast<uint8_t>(rx.filter[0]);
  s->filter_code[1] = static_cast<uint8_t>(rx.filter[1]);
  s->vlf_on = i2c_.VlfOn();
  s->volume = i2c_.Volume();
  s->front_end_outputs = i2c_.FrontEndOutputs();
  s->mux_code = i2c_.MuxCode();
  s->mux_flags = i2c_.MuxFlags();
  s->control_word = i2c_.ControlWord();
  s->analog_channel = analog_channel_;
  s->led_count = static_cast<uint8_t>(i2c_.LitLeds());
  std::memcpy(s->display_text, i2c_.DisplayText().data(), 4);
  // Terminates the four display characters as a C string.
  s->display_text[4] = 0;
  for (int i = 0; i < 2; ++i) {
    s->probe_pot[i] = i2c_.ProbePot(i);
    s->demod_pot[i] = i2c_.DemodPot(i);
  }
  for (int chip = 0; chip < 6; ++chip)
    for (int ch = 0; ch < 4; ++ch) s->serial_pot[chip][ch] = port_.Pot(chip, ch);
  s->serial_line = port_.SerialLine();
  s->plays = plays_;
  // The call count is cut to 32 bits here.
  s->calls = static_cast<uint32_t>(calls_);
  s->sweep_points = static_cast<uint32_t>(sweep_points_);
  s->eeprom_writes = eeprom_writes_;
  s->slot_writes = slot_writes_;
}

}  // namespace sim
