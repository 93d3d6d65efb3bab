#pragma once

#include <memory>

#include "src/spectrum/analyzer_view.h"

class DigitalBuffer;
class DigitalWaterBuffer;
struct MinMaxOutputs;

// The digital view: for every point the two level bytes (minimum and
// maximum) of the instrument's two-byte sweep, so that points whose two
// readings differ, and differ from sweep to sweep, stand out. On top the
// "Digital" activity display (activity marks, the mean as a red second
// curve), below it the "Intensity" waterfall of the level spread, at the
// bottom the overview or the narrow spectrum drawn as min/max pairs.
// A left press in wide mode pauses the wide worker until the release.
class TUDigitalFrame : public LevelsView<DigitalBuffer> {
 public:
  static const AnalyzerViewLook kLook;
  static constexpr int kHistoryRows = 32;

  TUDigitalFrame(QWidget* owner, const AnalyzerHost& host);
  ~TUDigitalFrame() override;

  // The level buffers' rows as the workers write them: 0 the mean of a
  // point's two bytes, 1 the first, 2 the second, 3 their spread.
  std::shared_ptr<NormalBuffer> ActivityBuffer;
  std::shared_ptr<NormalBuffer> MeanBuffer;
  std::shared_ptr<DigitalWaterBuffer> History;
  StdDisplay* IntensityDisplay = nullptr;
  StdDisplay* DigitalDisplay = nullptr;

 protected:
  std::shared_ptr<Sweep10MhzThread> MakeNarrowWorker() override;
  std::shared_ptr<SweepWideThread> MakeWideWorker() override;
  void NarrowStarting() override;
  void WideStarting() override;
  void WindowChanged() override;

 private:
  // The activity display shows the activity marks in `style`.
  void ShowActivity(std::uint8_t style);
  // Hands a worker the activity and mean lines, the history and `rows`.
  void HandOutputs(MinMaxOutputs& outputs, const std::shared_ptr<DigitalBuffer>& rows) const;
};
