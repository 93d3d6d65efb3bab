#pragma once

#include <cstdint>
#include <memory>

#include "src/spectrum/analyzer_view.h"

class WaterfallBuffer;

// The audio view, for listening: in narrow mode the receiver is tuned as in
// the spectrum view and, besides the 10 MHz spectrum, the spectrum of the
// demodulated sound ("FFT Spectrum") and its history ("FFT Waterfall") are
// shown; the lent test-sound frame asks the worker to play the instrument's
// test sounds. Wide mode shows the overview, the sound displays standing
// still.
class TUAudioFrame : public LevelsView<NormalBuffer> {
 public:
  static const AnalyzerViewLook kLook;
  static constexpr int kFftBins = 256;
  static constexpr int kFftWaterfallRows = 50;

  TUAudioFrame(QWidget* owner, const AnalyzerHost& host);
  ~TUAudioFrame() override;

  // The test-sound frame's Start: only in narrow mode, the worker plays the
  // test sounds and returns to the volume of the volume frame.
  void StartTestSound();

  std::shared_ptr<NormalBuffer> FftBuffer;
  std::shared_ptr<WaterfallBuffer> FftWaterfall;
  StdDisplay* FftSpectrumDisplay = nullptr;
  StdDisplay* FftWaterfallDisplay = nullptr;

 protected:
  std::shared_ptr<Sweep10MhzThread> MakeNarrowWorker() override;
  std::shared_ptr<SweepWideThread> MakeWideWorker() override;
  void FramesBorrowed() override;
  void GivingBackFrames() override;
  void WindowChanged() override;
};
