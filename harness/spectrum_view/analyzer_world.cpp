/*
 * Builds and tears down the analyzer test world in a fixed order. Build makes the process-wide
 * objects, switches the instrument to spectrum mode, makes the range list and the lent widgets,
 * and only then the spectrum view. Dismantle reverses this after every view has left. Host hands
 * out pointers to the world's own members, so they stay valid only while the world lives.
 */
#include "harness/spectrum_view/analyzer_world.h"

#include "src/instrument/inout.h"
#include "src/services/settings_rangedefs.h"

namespace spectrumworld {

bool AnalyzerWorld::Build(std::string& error, platform::gfx::View* screen) {
  if (!globals_.Make(error, host_, screen)) return false;
  if (!Hardware->InitSpectrumMode()) {
    error = "the instrument refuses the spectrum mode";
    return false;
  }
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
  // The globals are freed only after every view has left and been destroyed; the widgets and the
  // range list are deleted whatever Free returns.
  const bool ended = globals_.Free(timeoutMs);
  delete bandImage_;
  bandImage_ = nullptr;
  delete bandPanel_;
  bandPanel_ = nullptr;
  delete RangeDefs;
  RangeDefs = nullptr;
  return ended;
}

}  // namespace spectrumworld
