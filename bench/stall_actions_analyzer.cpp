// The analyzer views' mouse and wheel: the wheel across 10 MHz both ways,
// a right click, the up/down steps (in the overview and in the 10 MHz
// mode) and a press and a release in the 10 MHz mode, each on every view.
#include <QPoint>
#include <QWidget>

#include <cmath>
#include <memory>

#include "bench/stall_actions.h"
#include "bench/user_input.h"
#include "src/display/display_text.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/spectrum/analyzer_view.h"
#include "src/spectrum/control_frame_look.h"
#include "src/spectrum/updownframeunit.h"
#include "src/spectrum/volumeframeunit.h"

namespace benchsupport {

namespace {

constexpr int kNotchAway = 120;     // the span grows
constexpr int kNotchTowards = -120;  // the span shrinks
constexpr double kModeSwitchSpanMHz = AnalyzerView::kModeSwitchSpanMHz;
constexpr int kMostNotches = 30;
constexpr int kHoldMs = 200;
const QPoint kKnobGrip(4, 4);
constexpr int kListeningTurn = 100;  // pixels to the right: about the middle of the scale

QPoint DisplayMiddle() { return DisplayForm->rect().center(); }

}  // namespace

void StallActions::MeasureAnalyzerViews() {
  const char* const names[] = {"spectrum view", "intensity view", "digital view",
                               "audio view",    "max-hold view",  "difference view"};
  for (int button = 1; button <= 6; ++button) MeasureAnalyzerView(button, names[button - 1]);
}

void StallActions::MeasureAnalyzerView(int button, const std::string& name) {
  AnalyzerView& view = View(button);
  const auto span = [this] { return window_.LentControlFrames->Span(); };
  // A press measured on its own is let go before the next start.
  auto pressed = std::make_shared<bool>(false);
  const auto letGo = [this, pressed] {
    if (!*pressed) return;
    ReleaseAt(*DisplayForm, Qt::LeftButton, DisplayMiddle());
    *pressed = false;
    session_.Settle();
  };
  // A view enters with the volume parked; the user turns it up to listen.
  const auto reachView = [this, &view, button, letGo] {
    letGo();
    if (!ShowScreen(1, button, [&view] { return view.IsEntered(); })) return false;
    if (VolumeFrame->Volume == 0) {
      QWidget& knob = *VolumeFrame->Image1;
      PressAt(knob, Qt::LeftButton, kKnobGrip);
      MoveHeld(knob, kKnobGrip + QPoint(kListeningTurn, 0));
      ReleaseAt(knob, Qt::LeftButton, kKnobGrip + QPoint(kListeningTurn, 0));
      session_.Settle();
    }
    return true;
  };
  // The overview one notch above 10 MHz, or the 10 MHz mode at 10 MHz,
  // reached by the wheel.
  const auto reachSpan = [this, &view, span, reachView](bool narrow) {
    if (!reachView()) return false;
    for (int notch = 0; notch < kMostNotches; ++notch) {
      if (!view.NarrowRunning() && !view.WideRunning()) return false;
      const bool tenMHz = std::abs(span() - kModeSwitchSpanMHz) < 1e-9;
      if (narrow ? view.NarrowRunning() && tenMHz : view.WideRunning() && span() <= 2 * kModeSwitchSpanMHz)
        return true;
      // In the 10 MHz mode short of the target the span grows, in the overview it shrinks.
      TurnWheel(*DisplayForm, view.NarrowRunning() ? kNotchAway : kNotchTowards);
      session_.Settle();
    }
    return false;
  };
  const auto reachWide = [reachSpan] { return reachSpan(false); };
  const auto reachNarrow = [reachSpan] { return reachSpan(true); };
  const auto startWaits = [this, &view] { return ViewStartWaits(view); };

  session_.Measure(name, {"wheel into 10 MHz", reachWide, [] { TurnWheel(*DisplayForm, kNotchTowards); }, startWaits,
                          [&view] { return view.NarrowRunning(); }});
  session_.Measure(name, {"wheel into the overview", reachNarrow, [] { TurnWheel(*DisplayForm, kNotchAway); },
                          startWaits, [&view] { return view.WideRunning(); }});
  const auto rightClick = [] {
    PressAt(*DisplayForm, Qt::RightButton, DisplayMiddle());
    ReleaseAt(*DisplayForm, Qt::RightButton, DisplayMiddle());
  };
  const auto up = [] { Click(*UpDownFrame->Image3); };
  const auto down = [] { Click(*UpDownFrame->Image2); };
  for (const bool narrow : {false, true}) {
    const std::string mode = narrow ? " (10 MHz)" : " (overview)";
    const std::function<bool()> reach = narrow ? std::function<bool()>(reachNarrow) : reachWide;
    session_.Measure(name, {"right click" + mode, reach, rightClick});
    session_.Measure(name, {"up step" + mode, reach, up});
    session_.Measure(name, {"down step" + mode, reach, down});
  }
  session_.Measure(name, {"press (10 MHz)", reachNarrow, [pressed] {
                            PressAt(*DisplayForm, Qt::LeftButton, DisplayMiddle());
                            *pressed = true;
                          }});
  session_.Measure(name, {"release (10 MHz)",
                          [this, reachNarrow, pressed] {
                            if (!reachNarrow()) return false;
                            PressAt(*DisplayForm, Qt::LeftButton, DisplayMiddle());
                            *pressed = true;
                            session_.RunFor(kHoldMs);
                            return true;
                          },
                          [pressed] {
                            ReleaseAt(*DisplayForm, Qt::LeftButton, DisplayMiddle());
                            *pressed = false;
                          }});
  letGo();
}

}  // namespace benchsupport
