#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "src/instrument/inout_filterrecord.h"
#include "src/instrument/inout_usb2base.h"

// Data EEPROM of the instrument: the sonar probe's two potentiometer values
// and the calibration block (four little-endian floats).
inline constexpr std::uint8_t EEPROM_SONAR_POT0 = 17;
inline constexpr std::uint8_t EEPROM_SONAR_POT1 = 18;
inline constexpr std::uint8_t EEPROM_CALIBRATION = 30;

// A sound buffer as the block transfers see it: `Count` 16-bit samples in
// `Samples` (SoundBufferBase).
template <typename T>
concept SoundSamples = requires(T buffer) {
  { buffer.Count } -> std::convertible_to<std::uint32_t>;
  { buffer.Samples[0] } -> std::convertible_to<std::uint16_t>;
};

// The first sample of a sample array held as a pointer, a vector or a
// unique_ptr.
template <typename Samples>
auto* FirstSample(Samples& samples) {
  if constexpr (std::is_pointer_v<Samples>) {
    return samples;
  } else if constexpr (requires { samples.data(); }) {
    return samples.data();
  } else {
    return samples.get();
  }
}

// The byte-command protocol with the instrument's microcontroller, spoken
// over the library's parallel transfers. Every command is one packet out;
// every reply one transfer in. Multi-byte numbers travel big-endian.
// Operations return false at the first failed transfer; refused arguments
// fail without any transfer.
class PicBase : public USB2Base {
 public:
  explicit PicBase(std::uint8_t deviceIndex);

  // Command 1: one byte from the selected analog channel.
  bool ReadByte(std::uint8_t* out);
  // Command 2. Channels above 6 are refused; the channel is remembered in
  // AnalogChannel before sending.
  bool SelectChannel(std::uint8_t channel);
  // Command 4: n bytes. n = 0 or no buffer refused.
  bool ReadBytes(std::uint8_t n, std::uint8_t* out);
  // Command 5: a big-endian word.
  bool ReadWord(std::uint16_t* out);
  // Command 11: one 16-bit control or frequency word for DDS 0 to 5.
  bool WriteDdsWord(std::uint8_t high, std::uint8_t low, std::uint8_t dds);
  // Commands 13 and 14: bytes 0 to 17 of a filter record to or from a PIC
  // filter slot; reading leaves the other bytes as they were.
  bool StoreFilterSlot(std::uint8_t slot, const FilterRecord& record);
  bool ReadFilterSlot(std::uint8_t slot, FilterRecord& record);
  bool SendCommand17(std::uint8_t first, std::uint8_t second, std::uint8_t third, std::uint8_t fourth);
  bool SendCommand18(std::uint8_t first, std::uint8_t second, std::uint8_t third, std::uint8_t fourth,
                     std::uint8_t fifth);
  bool Command19();
  // Command 32 and 33: one byte of the data EEPROM.
  bool ReadEepromByte(std::uint8_t address, std::uint8_t* out);
  bool WriteEepromByte(std::uint8_t address, std::uint8_t value);

  // Sweeps over the 28-bit DDS (commands 12, 20, 30): start and step become
  // words of (clock + DdsClockCorrection) / 2^28 Hz, truncated; `end` gets
  // the frequency one step past the last point. Replies count bytes (two per
  // point for SweepWide16, whose first setting byte must be at least 4).
  //
  // `firstPoint` sweeps the count points from point firstPoint of the sweep
  // from `start` on: its start word is the start word + firstPoint x the step
  // word, so a sweep taken in parts meets the very words of one sweep.
  bool Sweep(std::uint8_t count, std::uint8_t firstSetting, double start, double step, double clock,
             std::uint8_t secondSetting, double& end, std::uint8_t* reply);
  bool SweepWide(std::uint16_t count, std::uint8_t firstSetting, double start, double step, double clock,
                 std::uint8_t secondSetting, double& end, std::uint8_t* reply);
  bool SweepWide16(std::uint16_t count, std::uint8_t firstSetting, double start, double step, double clock,
                   std::uint8_t secondSetting, double& end, std::uint8_t* reply, std::uint32_t firstPoint = 0);
  // Sweeps of the local oscillator with 32-bit words over the corrected
  // 400 MHz reference (commands 23, 29); SweepPll16 replies two bytes per
  // point and needs a setting byte of at least 4. `firstPoint` as above.
  bool SweepPll(std::uint16_t count, std::uint8_t setting, double start, double step, std::uint8_t* reply,
                std::uint32_t firstPoint = 0);
  bool SweepPll16(std::uint16_t count, std::uint8_t setting, double start, double step, std::uint8_t* reply,
                  std::uint32_t firstPoint = 0);

  // Tuning words. Negative frequencies and words that do not fit are
  // refused without a transfer.
  bool SetDdsFrequency(std::uint8_t dds, double clock, double frequency);
  bool ResetDds(std::uint8_t dds);
  bool ResetAllDds();
  // Command 18 with sub-code 4 and the word over 400 MHz + ReferenceCorrection.
  bool SetPllFrequency(double frequency);
  bool SetPllFrequencyRef(double frequency, double reference);
  // Command 24 with the same word as SetPllFrequency.
  bool SetFrequency32(double frequency);
  // Commands 19 and 17 (1, 0, 4, 0).
  bool Initialize();

  // Commands 128 + 130 to 143.
  bool ReadVersion(std::uint16_t* out);
  bool StoreBlocks(const std::uint8_t* data, std::uint8_t first, std::uint8_t blocks, std::uint8_t bank);
  bool ReadBlocks(std::uint8_t* data, std::uint8_t first, std::uint8_t blocks, std::uint8_t bank);
  bool ReadAD0Blocks(std::uint8_t* data, std::uint8_t first, std::uint8_t blocks, std::uint8_t last);
  bool ReadAD1Blocks(std::uint8_t* data, std::uint8_t first, std::uint8_t blocks, std::uint8_t last);
  bool ReadWord138(std::uint16_t* out);
  bool WriteAD0Blocks(const std::uint8_t* data, std::uint8_t first, std::uint8_t blocks, std::uint8_t last);
  bool WriteAD1Blocks(const std::uint8_t* data, std::uint8_t first, std::uint8_t blocks, std::uint8_t last);
  bool SetValue142(std::uint8_t first, std::uint8_t second, std::uint8_t third);
  bool SetValue143(std::uint8_t first, std::uint8_t second, std::uint8_t third, std::uint8_t fourth);

  // Block transfers of a whole sound buffer (Count / 128 blocks of its
  // samples in memory order). Without a buffer they succeed without any
  // transfer; buffers of more than 255 blocks are refused.
  template <SoundSamples Buffer>
  bool StoreSound(const Buffer* buffer, std::uint8_t first, std::uint8_t bank) {
    return buffer == nullptr || StoreSoundSamples(FirstSample(buffer->Samples), buffer->Count, first, bank);
  }
  template <SoundSamples Buffer>
  bool ReadSoundAD0(Buffer* buffer, std::uint8_t first, std::uint8_t last) {
    return buffer == nullptr || ReadSoundSamples(0, FirstSample(buffer->Samples), buffer->Count, first, last);
  }
  template <SoundSamples Buffer>
  bool ReadSoundAD1(Buffer* buffer, std::uint8_t first, std::uint8_t last) {
    return buffer == nullptr || ReadSoundSamples(1, FirstSample(buffer->Samples), buffer->Count, first, last);
  }

  // The calibration block in EEPROM bytes 30 to 45. A read that fails, or
  // that yields a value that is not finite or beyond 1 MHz (a blank or
  // damaged EEPROM), leaves the corrections as they were and fails.
  bool ReadCalibration();
  bool WriteCalibration();

  // Writes 128 blocks of random bytes and reads them back (mode 0: sound
  // memory, 1: AD0, 2: AD1); errors = bytes that differ. Other modes succeed
  // without a transfer.
  bool MemoryTest(std::uint8_t last, std::uint8_t mode, std::uint32_t& errors);

  // The stopwatch that the worker threads share for their supply checks.
  void StartTimer();
  double ElapsedSeconds();

  const std::int64_t CounterFrequency;
  std::atomic<std::int64_t> StartCount{0};
  std::atomic<std::int64_t> StopCount{0};
  // The calibration block: Hz added to the nominal clocks.
  double DdsClockCorrection = 0;
  double ReferenceCorrection = 0;
  double LowOscillatorCorrection = 0;
  double HighOscillatorCorrection = 0;
  // The analog channel selected last (0 to 6).
  std::uint8_t AnalogChannel = 0;

 private:
  // One packet of the given bytes in one transfer.
  template <typename... Bytes>
  bool Send(Bytes... bytes) {
    const std::uint8_t packet[] = {static_cast<std::uint8_t>(bytes)...};
    return ParOut(packet, sizeof...(bytes));
  }
  // Commands 130 to 143 go after a one-byte transfer holding 128.
  template <typename... Bytes>
  bool SendExtended(Bytes... bytes) {
    return Send(128) && Send(bytes...);
  }
  bool BlocksOut(std::uint8_t command, const std::uint8_t* data, std::uint8_t first, std::uint8_t blocks,
                 std::uint8_t last);
  bool BlocksIn(std::uint8_t command, std::uint8_t* data, std::uint8_t first, std::uint8_t blocks,
                std::uint8_t last);
  bool StoreSoundSamples(const std::uint16_t* samples, std::uint32_t count, std::uint8_t first, std::uint8_t bank);
  bool ReadSoundSamples(int input, std::uint16_t* samples, std::uint32_t count, std::uint8_t first,
                        std::uint8_t last);
  bool DdsSweep(std::uint8_t command, std::uint16_t count, std::uint8_t firstSetting, double start, double step,
                double clock, std::uint8_t secondSetting, double& end, std::uint8_t* reply, std::uint32_t replySize,
                std::uint32_t firstPoint = 0);
  bool PllSweep(std::uint8_t command, std::uint16_t count, std::uint8_t setting, double start, double step,
                std::uint8_t* reply, std::uint32_t replySize, std::uint32_t firstPoint = 0);
};
