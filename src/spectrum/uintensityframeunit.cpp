#include "src/spectrum/uintensityframeunit.h"

#include <QLabel>


#include "src/display/display_std.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/threads.h"
#include "src/spectrum/intensitysettingsframeunit.h"

namespace {
constexpr int kSettingsX = 880, kSettingsY = 8;
// The narrow start's IF filter after filter 3, for a wide and a narrow Filter.
constexpr std::uint8_t kWideIfFilter = 1;
constexpr std::uint8_t kNarrowIfFilter = 4;
// The wide worker's filter request: one code wider, one code narrower.
constexpr std::uint8_t kWiderRequest = 1;
constexpr std::uint8_t kNarrowerRequest = 2;
}  // namespace

const AnalyzerViewLook TUIntensityFrame::kLook{.Name = "TUIntensityFrame"};

TUIntensityFrame::TUIntensityFrame(QWidget* owner, const AnalyzerHost& host) : LevelsView(owner, host, kLook) {
  setObjectName("UIntensityFrame");
  Guarded("CreateBuffers",
          [&] { Waterfall = std::make_shared<WaterfallBuffer>(kWaterfallColumns, kFirstWaterfallRows); });
  Guarded("CreateDisplays", [&] {
    CreateModeDisplays({20, 410, 984, 760}, 80, 530);
    OverviewDisplay->Style = 1;
    IntensityDisplay = AddDisplay("Intensity", {20, 60, 984, 430}, true);
    IntensityDisplay->GridCountX = 1;
    IntensityDisplay->GridCountY = 1;
    IntensityDisplay->Style = 4;
    IntensityDisplay->WaterBuffer = Waterfall.get();
  });
}

// The settings frame stays in the view after Leave; it is only lent.
TUIntensityFrame::~TUIntensityFrame() { ReturnLentFrame(Host().IntensitySettings); }

int TUIntensityFrame::WaterfallRows(std::uint8_t speed) {
  switch (speed) {
    case TIntensitySettingsFrame::kFast: return 50;
    case TIntensitySettingsFrame::kSlow: return 200;
    default: return 100;
  }
}

std::uint8_t TUIntensityFrame::Filter() const {
  const TIntensitySettingsFrame* settings = Host().IntensitySettings;
  return settings ? settings->Filter : static_cast<std::uint8_t>(TIntensitySettingsFrame::kNormalFilter);
}

std::shared_ptr<Sweep10MhzThread> TUIntensityFrame::MakeNarrowWorker() {
  auto thread = std::make_shared<SweepIntensityThread>();
  thread->Levels = NarrowBuffer;
  thread->Waterfall = Waterfall;
  return thread;
}

std::shared_ptr<SweepWideThread> TUIntensityFrame::MakeWideWorker() {
  auto thread = std::make_shared<SweepWideIntensityThread>();
  thread->Levels = OverviewBuffer;
  thread->Waterfall = Waterfall;
  switch (Filter()) {
    case TIntensitySettingsFrame::kWide: thread->FilterMode.store(kWiderRequest); break;
    case TIntensitySettingsFrame::kNarrow: thread->FilterMode.store(kNarrowerRequest); break;
    default: break;
  }
  return thread;
}

bool TUIntensityFrame::SelectNarrowFilter() {
  switch (Filter()) {
    case TIntensitySettingsFrame::kWide: return Hardware->SelectIfFilter(kWideIfFilter);
    case TIntensitySettingsFrame::kNarrow: return Hardware->SelectIfFilter(kNarrowIfFilter);
    default: return true;
  }
}

void TUIntensityFrame::FitWaterfallColumns() {
  if (NarrowThread)
    IntensityDisplay->InitWater(SpectrumDisplay->FirstIndex, SpectrumDisplay->LastIndex);
  else
    IntensityDisplay->InitWater(0, 0);
}

void TUIntensityFrame::NarrowStarting() {
  IntensityDisplay->InitWater(SpectrumDisplay->FirstIndex, SpectrumDisplay->LastIndex);
}

void TUIntensityFrame::WideStarting() { IntensityDisplay->InitWater(0, 0); }

void TUIntensityFrame::FramesBorrowed() {
  if (TIntensitySettingsFrame* settings = Host().IntensitySettings) {
    LendFrame(*settings, this, kSettingsX, kSettingsY);
    settings->SetDefaults();
    settings->Update();
    settings->OnChange = [this] { UpdateIntensity(); };
  }
  MinMaxSetting.store(kMinMaxSetting);
}

void TUIntensityFrame::WindowChanged() {
  FitWaterfallColumns();
  // A running worker writes the waterfall: it empties it before its next
  // row instead, so the window changes at once.
  if (NarrowThread || WideThread)
    Waterfall->RequestClear();
  else
    Waterfall->Clear();
}

void TUIntensityFrame::UpdateIntensity() {
  Guarded("UpdateIntensity", [&] {
    const TIntensitySettingsFrame* settings = Host().IntensitySettings;
    if (!settings) return;
    const int rows = WaterfallRows(settings->Speed);
    RestartRunningWorker([&] {
      // The stopped worker (or one that did not stop in time) keeps the old
      // waterfall alive for as long as it writes into it.
      Waterfall = std::make_shared<WaterfallBuffer>(kWaterfallColumns, rows);
      IntensityDisplay->WaterBuffer = Waterfall.get();
    });
  });
}
