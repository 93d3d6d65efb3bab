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
  AnalyzerHost host;
  host.MainWindow = &host_;
  host.BandPanel = bandPanel_;
  host.BandImage = bandImage_;
  host.StartResizeTimer = [this] { ++resizeRequests_; };
  host.Controls = &controls_;
  view_ = std::make_unique<TUAnalyzerFrame>(&host_, host);
  host_.show();
  return true;
}

bool AnalyzerWorld::Dismantle(int timeoutMs) {
  if (view_) view_->Leave();
  view_.reset();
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
