#pragma once

#include <memory>

#include "src/spectrum/analyzer_view.h"

class WaterfallBuffer;

// The intensity view: the spectrum of the spectrum view below, and above it
// a waterfall in which every sweep becomes one row, so that signals that
// come and go show as a history. The lent intensity settings choose how many
// rows the waterfall keeps (Speed) and the IF filter (Filter).
class TUIntensityFrame : public LevelsView<NormalBuffer> {
 public:
  static const AnalyzerViewLook kLook;
  static constexpr int kWaterfallColumns = 1000;
  static constexpr int kFirstWaterfallRows = 100;
  // The min/max sweeps' per-point setting once this view has been entered.
  static constexpr std::uint8_t kMinMaxSetting = 20;

  TUIntensityFrame(QWidget* owner, const AnalyzerHost& host);
  ~TUIntensityFrame() override;

  // The settings frame's change: the running worker starts again on a new,
  // empty waterfall of the chosen speed and with the chosen filter.
  void UpdateIntensity();
  // Rows of the waterfall for a Speed setting: 50, 100 or 200.
  static int WaterfallRows(std::uint8_t speed);

  // Shared with the worker that fills it: replaced only after that worker
  // was stopped, and kept alive by a worker that did not stop in time.
  std::shared_ptr<WaterfallBuffer> Waterfall;
  StdDisplay* IntensityDisplay = nullptr;

 protected:
  std::shared_ptr<Sweep10MhzThread> MakeNarrowWorker() override;
  std::shared_ptr<SweepWideThread> MakeWideWorker() override;
  bool SelectNarrowFilter() override;
  void NarrowStarting() override;
  void WideStarting() override;
  void FramesBorrowed() override;
  void WindowChanged() override;

 private:
  // The waterfall's columns: the narrow window, or all in wide mode.
  void FitWaterfallColumns();
  std::uint8_t Filter() const;
};
