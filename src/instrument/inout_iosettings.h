#pragma once

// The tuning record that the spectrum views share, in Hz.
class IOSettings {
 public:
  // All four fields 0.
  IOSettings() = default;
  // Spectrum 500 MHz +- 500 MHz, VLF 2.5 MHz +- 2.5 MHz.
  void SetDefaults();

  double CenterFrequency = 0;
  double Span = 0;
  double VlfCenterFrequency = 0;
  double VlfSpan = 0;
};

// The one tuning record, created and freed by the main window.
extern IOSettings* Tuning;
