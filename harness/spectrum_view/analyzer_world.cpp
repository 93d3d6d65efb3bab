#include "harness/spectrum_view/analyzer_world.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

#include "platform/core/critical_section.h"
#include "platform/core/thread.h"
#include "platform/gfx/view.h"
#include "src/display/directxbase.h"
#include "src/display/display_list.h"
#include "src/display/display_text.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout.h"
#include "src/services/settings_rangedefs.h"

namespace spectrumworld {

bool AnalyzerWorld::Build(std::string& error, platform::gfx::View* screen) {
  DeviceLock = new platform::CriticalSection;
  Hardware = new IOControl(0);
  if (!Hardware->Init()) {
    error = "the instrument does not start";
    return false;
  }
  if (!Hardware->InitSpectrumMode()) {
    error = "the instrument refuses the spectrum mode";
    return false;
  }
  DeviceOk.store(true);
  Tuning = new IOSettings;
  Tuning->SetDefaults();
  XBase = new ZXBase;
  if (screen && !XBase->InitDevice(screen, screen->width(), screen->height())) {
    error = "no drawing device: " + XBase->LastError;
    return false;
  }
  if (screen) {
    XBase->SetCamera(-1000);
    XBase->SetPerspective(static_cast<float>(screen->width()), static_cast<float>(screen->height()), 45, 100, 100000);
    XBase->EnableAlphaBlending();
  }
  host_.resize(1024, 768);
  DisplayForm = &host_;
  Displays = new DisplayList;
  RangeDefs = new RangeDefList;
  RangeDefs->CreateDefaultList();
  RangeDefs->SortList();
  bandPanel_ = new QFrame;
  bandImage_ = new QLabel;
  view_ = std::make_unique<TUAnalyzerFrame>(&host_, Host());
  host_.show();
  return true;
}

AnalyzerHost AnalyzerWorld::Host() {
  AnalyzerHost host;
  host.MainWindow = &host_;
  host.BandPanel = bandPanel_;
  host.BandImage = bandImage_;
  host.StartResizeTimer = [this] { ++resizeRequests_; };
  host.Controls = &controls_;
  host.TestSound = &testSound_;
  host.IntensitySettings = &intensitySettings_;
  return host;
}

bool AnalyzerWorld::Dismantle(int timeoutMs) {
  if (view_) view_->Leave();
  for (auto& view : views_) view->Leave();
  view_.reset();
  views_.clear();
  // Every worker must have ended before the instrument object goes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool ended = true;
  while (platform::Thread::LiveCount() != 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ended = false;
      break;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  delete bandImage_;
  bandImage_ = nullptr;
  delete bandPanel_;
  bandPanel_ = nullptr;
  delete RangeDefs;
  RangeDefs = nullptr;
  delete Displays;
  Displays = nullptr;
  DisplayForm = nullptr;
  delete XBase;
  XBase = nullptr;
  delete Tuning;
  Tuning = nullptr;
  delete Hardware;
  Hardware = nullptr;
  delete DeviceLock;
  DeviceLock = nullptr;
  return ended;
}

}  // namespace spectrumworld
