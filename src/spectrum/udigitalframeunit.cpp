/*
 * Builds the digital view's displays and hands both min/max workers the same activity line, mean
 * line and history, plus the row buffer of their own mode. Before each start the activity
 * display's style switches between the narrow and wide looks. When the window changes, the
 * history's columns are refitted and the running worker is asked to clear its outputs, rather than
 * the view clearing them under the lock.
 */
#include "src/spectrum/udigitalframeunit.h"

#include <QLabel>

#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/threads.h"

namespace {
// Lines span x from 0 to 1e7 over kNarrowPoints points and levels from 0 to 255.
constexpr float kLevelTop = 255.0f;
constexpr std::uint32_t kMeanCurveColor = 0x0000FF;  // red
constexpr float kActivityAlpha = 127.0f;
constexpr std::uint8_t kNarrowActivityStyle = 3;  // bar, extended
constexpr std::uint8_t kWideActivityStyle = 1;    // bar

std::shared_ptr<NormalBuffer> MakeLine() {
  auto line = std::make_shared<NormalBuffer>(ViewLevels::kNarrowPoints);
  line->SetRange(0.0f, 1e7f, 0.0f, kLevelTop);
  return line;
}
}  // namespace

// The narrow and wide styles are read back below when the mode displays are created.
const AnalyzerViewLook TUDigitalFrame::kLook{.Name = "TUDigitalFrame", .NarrowStyle = 6, .WideStyle = 6, .PausesWideWhilePressed = true};

TUDigitalFrame::TUDigitalFrame(QWidget* owner, const AnalyzerHost& host) : LevelsView(owner, host, kLook) {
  setObjectName("UDigitalFrame");
  Guarded("CreateBuffers", [&] {
    ActivityBuffer = MakeLine();
    MeanBuffer = MakeLine();
    MeanBuffer->Color = kMeanCurveColor;
    History = std::make_shared<DigitalWaterBuffer>(ViewLevels::kNarrowPoints, kHistoryRows);
  });
  Guarded("CreateDisplays", [&] {
    CreateModeDisplays({20, 510, 984, 760}, 80, 630);
    OverviewDisplay->Style = kLook.WideStyle;
    SpectrumDisplay->Style = kLook.NarrowStyle;
    IntensityDisplay = AddDisplay("Intensity", {20, 280, 984, 510}, true);
    IntensityDisplay->GridCountX = 1;
    IntensityDisplay->GridCountY = 1;
    IntensityDisplay->Style = 5;
    IntensityDisplay->DigWaterBuffer = History.get();
    IntensityDisplay->MoveSymbols(80, 400);
    DigitalDisplay = AddDisplay("Digital", {20, 10, 984, 280}, false);
    DigitalDisplay->GridCountX = 1;
    DigitalDisplay->GridCountY = 1;
    // The mean is drawn as a second curve over the activity marks, in kMeanCurveColor.
    DigitalDisplay->ExtraBuffers[0] = MeanBuffer.get();
    DigitalDisplay->ClampCurves = true;
    DigitalDisplay->BarAlphaOn = true;
    DigitalDisplay->BarAlpha = kActivityAlpha;
    // The view starts with the wide look; NarrowStarting and WideStarting switch it before each
    // start.
    ShowActivity(kWideActivityStyle);
  });
  // The activity display's window follows both the narrow and the wide window.
  FollowNarrowWindow(DigitalDisplay);
  FollowWideWindow(DigitalDisplay);
}

TUDigitalFrame::~TUDigitalFrame() = default;

void TUDigitalFrame::ShowActivity(std::uint8_t style) {
  DigitalDisplay->Buffer = ActivityBuffer.get();
  DigitalDisplay->GenerateText();
  DigitalDisplay->Style = style;
}

// Both workers get the same lines and history; only rows differ between narrow and wide.
void TUDigitalFrame::HandOutputs(MinMaxOutputs& outputs, const std::shared_ptr<DigitalBuffer>& rows) const {
  outputs.ActivityLine = ActivityBuffer;
  outputs.MeanLine = MeanBuffer;
  outputs.Channels = rows;
  outputs.Water = History;
}

std::shared_ptr<Sweep10MhzThread> TUDigitalFrame::MakeNarrowWorker() {
  auto thread = std::make_shared<SweepMinMaxThread>();
  HandOutputs(*thread, NarrowBuffer);
  return thread;
}

std::shared_ptr<SweepWideThread> TUDigitalFrame::MakeWideWorker() {
  auto thread = std::make_shared<SweepWideMinMaxThread>();
  HandOutputs(*thread, OverviewBuffer);
  return thread;
}

void TUDigitalFrame::NarrowStarting() {
  ShowActivity(kNarrowActivityStyle);
  // No worker writes the line yet, so it is cleared directly and without LevelsLock.
  ActivityBuffer->Clear();  // no worker runs yet
}

void TUDigitalFrame::WideStarting() { ShowActivity(kWideActivityStyle); }

void TUDigitalFrame::WindowChanged() {
  // The history's columns: the narrow window, or the whole row that the wide
  // worker spreads over the range.
  if (NarrowThread)
    IntensityDisplay->InitDigWater(SpectrumDisplay->FirstIndex, SpectrumDisplay->LastIndex);
  else
    IntensityDisplay->InitDigWater(0, 0);
  // The workers' two-byte sweeps hold DeviceLock for seconds: the running
  // worker empties the history before its next write, and the activity and
  // mean lines it then computes from it, so the window changes at once.
  IOThreadBase* worker = NarrowThread ? static_cast<IOThreadBase*>(NarrowThread.get()) : WideThread.get();
  // The cast yields null when no worker runs or the worker has no MinMaxOutputs, and then nothing
  // is requested.
  if (auto* outputs = dynamic_cast<MinMaxOutputs*>(worker)) RaiseRequest(outputs->ClearRequest);
}
