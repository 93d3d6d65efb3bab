// The VLF spectrum's window: the centre dragged on the spectrum, the span
// stepped by the wheel, and the shown points and texts that follow them.
#include <algorithm>
#include <array>

#include "platform/core/locale_format.h"
#include "src/display/display_std.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads_base.h"
#include "src/instrument/threads_vlf.h"
#include "src/search/uvlfspectframeunit.h"

namespace {
// This bit in the shift state marks the left button as held. Moves and presses without it are
// ignored, so a drag needs the button down.
constexpr int kLeftButtonBit = 8;
// One point covers 10 kHz: 5 MHz times 0.0001 gives the 500 points, and kMHzPerPoint turns a point
// back into MHz.
constexpr double kPointsPerHz = 0.0001;
constexpr double kMHzPerPoint = 0.01;
constexpr std::array<double, 4> kSpans{500000, 1000000, 2000000, 5000000};

std::string MHzText(double mhz) { return platform::FixedToText(mhz, 2) + " MHz"; }
}  // namespace

std::string TUVLFSpectFrame::SpanTitle(double spanHz) {
  return "VLF     Span: " + platform::FixedToText(spanHz * 0.000001, 1) + " MHz";
}

bool TUVLFSpectFrame::InDisplay(int x, int y) const {
  const DisplayRectangle& r = SpectrumDisplay->DisplayRect;
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

void TUVLFSpectFrame::UpdateRange() {
  // For example, a centre of 2.5 MHz with a 1 MHz span gives points 200 to 300 and the texts 2.00,
  // 2.50 and 3.00 MHz.
  const double start = (VlfCenter - VlfSpan * 0.5) * kPointsPerHz;
  const double stop = start + VlfSpan * kPointsPerHz;
  SpectrumDisplay->FirstIndex = static_cast<int>(start);
  SpectrumDisplay->LastIndex = static_cast<int>(stop);
  SpectrumDisplay->CustomText(MHzText(start * kMHzPerPoint), MHzText(VlfCenter * 0.000001),
                              MHzText(stop * kMHzPerPoint));
}

void TUVLFSpectFrame::ApplySpan() {
  if (!SweepThread) return;
  SweepThread->NewSpan.store(VlfSpan);
  RaiseRequest(SweepThread->SpanRequest);
  UpdateRange();
  SpectrumDisplay->SetTitle(SpanTitle(VlfSpan));
  if (Tuning) Tuning->VlfSpan = VlfSpan;
}

void TUVLFSpectFrame::OnWheel(int delta) {
  if (!isEnabled()) return;
  const auto at = std::find(kSpans.begin(), kSpans.end(), VlfSpan);
  if (at == kSpans.end()) return;
  // A negative delta selects the next narrower span and a positive one the next wider; at either
  // end of the list the wheel does nothing.
  if (delta < 0) {
    if (at == kSpans.begin()) return;
    VlfSpan = *(at - 1);
  } else {
    if (at + 1 == kSpans.end()) return;
    VlfSpan = *(at + 1);
  }
  ApplySpan();
}

void TUVLFSpectFrame::OnRenderWinMouseDown(int /*button*/, int shift, int x, int y) {
  if (!isEnabled() || (shift & kLeftButtonBit) == 0 || !InDisplay(x, y)) return;
  DragStartX = x;
  DragStartCenter = VlfCenter;
}

void TUVLFSpectFrame::OnRenderWinMouseMove(int shift, int x, int y) {
  if (!isEnabled() || (shift & kLeftButtonBit) == 0 || !InDisplay(x, y)) return;
  // Moving left makes the distance positive and raises the centre by the dragged fraction of the
  // display width times the span. For example, 58 pixels on a 580-pixel display at a 1 MHz span
  // move the centre by 0.1 MHz.
  DragDistance = DragStartX - x;
  const DisplayRectangle& r = SpectrumDisplay->DisplayRect;
  // Within the VLF band, so that the demodulator's DDS stays in its range.
  VlfCenter = std::clamp(DragStartCenter + DragDistance * VlfSpan / (r.right - r.left), 0.0, kTopHz);
  UpdateRange();
  // Without a worker the window still moves, but neither the retune nor Tuning is updated.
  if (!SweepThread) return;
  RequestRetune();
  if (Tuning) Tuning->VlfCenterFrequency = VlfCenter;
}

void TUVLFSpectFrame::OnRenderWinMouseUp(int, int, int, int) {}
