#pragma once
// The analyzer views in-process: their own host widget as display form and
// main window, the instrument bound to whatever libusb2.so the binding
// finds, the lent frames and the process-wide objects the main window
// would make. The spectrum view is always there; further views are added.

#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "harness/common/program_globals.h"
#include "src/spectrum/freqcontrolframeunit.h"
#include "src/spectrum/intensitysettingsframeunit.h"
#include "src/spectrum/testsoundframeunit.h"
#include "src/spectrum/uanalyzerframeunit.h"
#include "src/spectrum/updownframeunit.h"
#include "src/spectrum/volumeframeunit.h"

namespace platform::gfx {
class View;
}

namespace spectrumworld {

class AnalyzerWorld {
 public:
  // Makes the globals and the view and shows the host; false with the step
  // that failed in `error`. With a `screen` the displays draw onto it as the
  // main window's do; without, they have no device and draw nothing.
  bool Build(std::string& error, platform::gfx::View* screen = nullptr);
  // Leaves and frees the views and the globals; false when a worker was
  // still alive after `timeoutMs`.
  bool Dismantle(int timeoutMs = 60000);
  // What the main window hands every view.
  AnalyzerHost Host();
  // A further view on the host, freed by Dismantle.
  template <class View>
  View& AddView() {
    auto view = std::make_unique<View>(&host_, Host());
    View& added = *view;
    views_.push_back(std::move(view));
    return added;
  }

  QWidget host_;
  QFrame* bandPanel_ = nullptr;
  QLabel* bandImage_ = nullptr;
  TFreqControlFrame frequency_;
  TUpDownFrame upDown_;
  TVolumeFrame volume_;
  TTestSoundFrame testSound_;
  TIntensitySettingsFrame intensitySettings_;
  SharedControlFrames controls_{&frequency_, &upDown_, &volume_};
  std::unique_ptr<TUAnalyzerFrame> view_;
  std::vector<std::unique_ptr<AnalyzerView>> views_;
  int resizeRequests_ = 0;
  harness::ProgramGlobals globals_;
};

}  // namespace spectrumworld
