#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/systemmath_tones.h"
#include "src/instrument/threads_base.h"
#include "src/instrument/threads_sound_spectrum.h"

// The VLF spectrum's worker. The VLF section converts 0 to 5 MHz up by
// 25.3 MHz: each measuring pass sweeps DDS 4 from 25.3 MHz in 500 steps of
// 10 kHz into row 0 of Buffer, relative to the previous sweep's mean, then
// records the demodulated sound and writes its spectrum (and a waterfall
// row). On a search request it looks for peaks in the sweep (rows 1 to 4,
// threads_vlf_peaks.h) and listens on each: the instrument plays the search
// tones while the demodulator (DDS 5) is tuned to the peak, and a peak that
// carries the tones back is marked in row 5. Row 6 shows the peak under
// test.
//
// The constructor runs in the screen's thread: it stores the search tones
// in sound bank 0 (a failed store marks the thread failed, and it ends at
// once). Each pass serves one request, in the order volume, retune, span,
// or else measures. Volume is handed over while the screen holds the thread
// suspended; Center, NewSpan and the search are written while it runs
// (values first, then the flag). A request that the instrument refuses
// ends the thread as failed, as every failed step does.
class SweepVlfThread : public IOThreadBase {
 public:
  static constexpr int kPoints = 500;
  static constexpr double kVlfOffsetHz = 25.3e6;
  static constexpr double kStepHz = 1e4;
  static constexpr int kSoundViewPoints = 3072;
  static constexpr int kSpectrumBins = SoundSpectrumRecorder::kBins;
  static constexpr std::uint8_t kSearchVolume = 180;

  SweepVlfThread();
  ~SweepVlfThread() override;

  // Requests.
  std::atomic<bool> VolumeRequest{false};
  std::atomic<bool> RetuneRequest{false};
  std::atomic<bool> SpanRequest{false};
  std::atomic<bool> SearchRequest{false};
  std::atomic<std::uint8_t> Volume{0};
  std::atomic<double> Center{27.8e6};  // demodulator frequency: VLF frequency + 25.3 MHz
  std::atomic<double> NewSpan{0};

  // Set before Resume.
  std::shared_ptr<DigitalBuffer> Buffer;           // kPoints points; rows 0 to 6
  std::shared_ptr<NormalBuffer> Spectrum;          // kSpectrumBins bins; may be null
  std::shared_ptr<WaterfallBuffer> SpectrumWater;  // may be null
  std::shared_ptr<DigitalBuffer> SoundView;        // kSoundViewPoints points; may be null
  std::uint8_t SoundBank = 0;
  double ToneThreshold = 70.0;

  // Written by the worker.
  std::atomic<double> Span{5e6};  // the last span handed over; the sweep does not depend on it
  std::atomic<bool> FrontEndInput{false};
  std::atomic<int> SweepCount{0};   // measuring passes so far
  std::atomic<int> SearchCount{0};  // searches finished so far
  // The worker's own: integer mean of the previous sweep and the points
  // the last search tested. Read them only after the thread has ended.
  int MeanLevel = 0;
  std::vector<int> PeakList;

 protected:
  void Body() override;

 private:
  enum class Request { kNone, kVolume, kRetune, kSpan };

  // One pass; false when the thread ends (failed).
  bool RunPass();
  Request TakeNextRequest(std::uint8_t& volume, double& value);
  bool Measure();
  void WriteSweep();
  bool Autodetect();
  bool TestPeak(int point);
  // The first tone alone, then the whole sequence: whether it came back.
  bool Vorton(bool& heard);
  bool CheckSearchTones(bool& confirmed);
  // Plays `blocks` blocks of the tone sequence and records them into `sound`.
  bool PlayAndRecord(SoundBufferBase& sound, std::uint8_t blocks);
  // The tone peak of one segment, shown in SoundView.
  int TonePeak(const std::uint16_t* segment);
  bool ProcessSoundFFT();
  bool CheckFrontEnd();

  std::array<std::uint8_t, kPoints> bytes_{};
  SoundSpectrumRecorder recorder_;
  TonePeakFinder finder_;
};
