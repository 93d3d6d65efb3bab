#pragma once

#include <memory>
#include <vector>

// The transmitter list with which the fast-detect search groups what it
// confirmed: each transmitter is a list of signals, signal 0 its own
// frequency and the others its harmonics. Frequencies in MHz.

// One frequency with a tolerance either side.
struct ZSignal {
  double Frequency = 0;
  double Tolerance = 0;

  // Frequency - Tolerance < x < Frequency + Tolerance (both bounds open).
  bool Contains(double x) const { return Frequency - Tolerance < x && x < Frequency + Tolerance; }
};

// A transmitter: its signals in the order they were added; owns them.
class ZTransmitter {
 public:
  ZTransmitter() = default;
  ~ZTransmitter();
  ZTransmitter(const ZTransmitter&) = delete;
  ZTransmitter& operator=(const ZTransmitter&) = delete;

  void AddSignal(double frequency, double tolerance);
  // Null when the index is not below the count.
  ZSignal* GetSignal(int index) const;
  void Clear();
  int Count() const { return static_cast<int>(signals_.size()); }

 private:
  std::vector<std::unique_ptr<ZSignal>> signals_;
};

// The transmitters; owns them.
class ZTransmitterList {
 public:
  ZTransmitterList() = default;
  ~ZTransmitterList();
  ZTransmitterList(const ZTransmitterList&) = delete;
  ZTransmitterList& operator=(const ZTransmitterList&) = delete;

  // A new transmitter holding one signal.
  void Add(double frequency, double tolerance);
  // Null when the index is not below the count.
  ZTransmitter* GetTransmitter(int index) const;
  // Frees and removes one (ignored out of range).
  void RemoveAt(int index);
  void Clear();
  // Removes the first transmitter whose signal 0 has exactly the frequency
  // x; false when there is none.
  bool RemoveFrequency(double x);
  // Ascending by the frequency of signal 0 (neighbours exchanged until a
  // pass exchanges nothing, so equal frequencies keep their order).
  void SortByFrequency();
  int Count() const { return static_cast<int>(transmitters_.size()); }
  // The frequency of signal 0 of transmitter i (0 without one).
  double BaseFrequency(int index) const;

 private:
  std::vector<std::unique_ptr<ZTransmitter>> transmitters_;
};
