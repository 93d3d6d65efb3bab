/*
 * Turns the words the program sends into DDS and PLL output frequencies. WriteDdsWord keeps each
 * DDS's half-word loading state, while sweeps set words directly. Every frequency getter scales a
 * word by the true clock or reference taken from SetErrors. Reset clears the words and run state
 * but keeps the errors.
 */
#include "oscillators.h"

namespace sim {

namespace {
constexpr double kTwoPow28 = 268435456.0;
constexpr double kTwoPow32 = 4294967296.0;
}  // namespace

void Oscillators::SetErrors(double clock_error, double reference_error, double low_oscillator_error,
                            double high_oscillator_error) {
  clock_ = kDdsNominalClock + clock_error;
  reference_ = kReferenceNominal + reference_error;
  low_oscillator_error_ = low_oscillator_error;
  high_oscillator_error_ = high_oscillator_error;
}

void Oscillators::Reset() {
  dds_ = {};
  pll_word_ = 0;
}

bool Oscillators::WriteDdsWord(int dds, uint16_t word) {
  if (dds < 0 || dds >= kDdsCount) return false;
  Dds& d = dds_[dds];
  // The top two bits select the register: 0 is the control word and 1 is frequency register 0; any
  // other register is accepted and ignored.
  switch (word >> 14) {
    case 0:  // control word
      d.b28 = (word & 0x2000) != 0;
      d.expect_high = false;
      // Sleep bits (0x00C0) or reset (0x0100) stop the output.
      d.running = (word & 0x01C0) == 0;
      break;
    case 1:  // frequency register 0
      if (d.b28 && !d.expect_high) {
        d.pending_low = word & 0x3FFF;
        d.expect_high = true;
      } else if (d.b28) {
        // A low half of 0x4001 followed by a high half of 0x4002 gives (2 << 14) | 1 = 32769.
        d.word = ((static_cast<uint32_t>(word & 0x3FFF)) << 14) | d.pending_low;
        d.expect_high = false;
      } else {
        d.word = (d.word & ~0x3FFFu) | (word & 0x3FFF);
      }
      break;
    default:  // frequency register 1 and phase registers: not used
      break;
  }
  return true;
}

double Oscillators::DdsForWord(double word) const { return word * clock_ / kTwoPow28; }

double Oscillators::DdsFrequency(int dds) const {
  const Dds& d = dds_[dds];
  return d.running ? DdsForWord(d.word) : 0.0;
}

double Oscillators::SecondLo() const {
  const Dds& d = dds_[1];
  if (!d.running) return 0.0;
  // The low or high error is chosen from the nominal clock, so clock errors never move a word
  // across the 20 MHz boundary.
  const double nominal = d.word * kDdsNominalClock / kTwoPow28;
  const double extra = nominal < 20e6 ? low_oscillator_error_ : high_oscillator_error_;
  return d.word * (clock_ + extra) / kTwoPow28 * 250.0;
}

double Oscillators::PllForWord(double word) const { return word * reference_ / kTwoPow32; }

}  // namespace sim
