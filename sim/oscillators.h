#pragma once
// The instrument's oscillators as they answer the words the program sends:
// six DDS on an 80 MHz clock (28-bit words loaded as two 14-bit halves after
// the control word 0x2000; 0x00C0 puts a DDS to sleep) and the 32-bit PLL
// word over the 400 MHz reference. The true clock and reference carry the
// scene's errors, so a word lands exactly only when the program applied the
// matching correction.

#include <array>
#include <cstdint>

namespace sim {

constexpr int kDdsCount = 6;
constexpr double kDdsNominalClock = 80e6;
constexpr double kReferenceNominal = 400e6;

class Oscillators {
 public:
  // DDS clock and reference errors; the second oscillator (DDS 1 x 250)
  // carries an extra clock error of its own for its low (below 20 MHz) and
  // high settings.
  void SetErrors(double clock_error, double reference_error, double low_oscillator_error,
                 double high_oscillator_error);
  void Reset();

  // One 16-bit word of command 11 for DDS dds (0..5); false for a bad index.
  bool WriteDdsWord(int dds, uint16_t word);
  void SetPllWord(uint32_t word) { pll_word_ = word; }
  // A sweep step: the DDS runs at the given 28-bit word.
  void SetDdsWord(int dds, uint32_t word) {
    dds_[dds].word = word & 0x0FFFFFFF;
    dds_[dds].running = true;
  }

  uint32_t PllWord() const { return pll_word_; }
  double PllFrequency() const { return PllForWord(pll_word_); }
  double PllForWord(double word) const;

  bool DdsRunning(int dds) const { return dds_[dds].running; }
  uint32_t DdsWord(int dds) const { return dds_[dds].word; }
  double DdsFrequency(int dds) const;
  double DdsForWord(double word) const;

  // Second local oscillator: DDS 1 multiplied up by 250.
  double SecondLo() const;

 private:
  struct Dds {
    uint32_t word = 0;
    bool running = false;
    bool b28 = false;        // next frequency writes come as low, then high half
    bool expect_high = false;
    uint32_t pending_low = 0;
  };
  std::array<Dds, kDdsCount> dds_{};
  uint32_t pll_word_ = 0;
  double clock_ = kDdsNominalClock;
  double reference_ = kReferenceNominal;
  double low_oscillator_error_ = 0;
  double high_oscillator_error_ = 0;
};

}  // namespace sim
