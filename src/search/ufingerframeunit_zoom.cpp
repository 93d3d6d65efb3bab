// The fingerprint screen's live zoom: a click on a peak, the zoom worker,
// dragging, right-click centring and the volume.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/timer.h"
#include "src/display/display_std.h"
#include "src/display/display_worker_link.h"
#include "src/display/renderobjects_commands.h"
#include "src/display/renderobjects_markers.h"
#include "src/display/renderobjects_symbols.h"
#include "src/instrument/buffers_finger.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads.h"
#include "src/instrument/threads_screen_end.h"
#include "src/search/finger_comparison.h"
#include "src/search/finger_peak_list.h"
#include "src/search/finger_screen_parts.h"
#include "src/search/ufingerframeunit.h"
#include "src/services/log.h"

namespace {

// Button codes of the display form's mouse events; kLeftHeld is the shift bit that marks a move
// with the left button down.
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr int kLeftHeld = 8;
// Span given to Tuning when a peak is clicked.
constexpr double kZoomSpanHz = 1e7;
// Hz moved by dragging across the whole display width: with width 1000, a 100-pixel drag moves an
// analog zoom 1 MHz and a digital one 5 MHz.
constexpr double kAnalogDragSpanHz = 1e7;
constexpr double kDigitalDragSpanHz = 5e7;
constexpr int kReferenceBinsBefore = 50;
constexpr double kPointsPerBin = 10.0;
// Where the zoom's peak is sought: the points, the middle and the width of
// a point.
struct ZoomGeometry {
  int points;
  int middle;
  double hzPerPoint;
};
// Analog: 1000 points of 10 kHz searched from point 499; digital: 200 points of 250 kHz from point
// 100. An offset of 3 points is 30 kHz analog and 750 kHz digital.
constexpr ZoomGeometry kAnalogZoomPoints{1000, 499, 10000.0};
constexpr ZoomGeometry kDigitalZoomPoints{200, 100, 250000.0};

}  // namespace

// Marks the clicked bin, tunes to its frequency with kZoomSpanHz and ends the running zoom before
// preparing the new one. An analog peak first gets both fingerprints as reference in the zoom
// buffer; for a digital one the analog display is given the range 0 to kDigitalPoints.
void TUFingerFrame::OnPeakListClick() {
  if (!PeakList || PeakList->selectedItems().isEmpty()) return;
  const QListWidgetItem& item = *PeakList->selectedItems().front();
  const int bin = FingerPeakList::Bin(item);
  const bool analog = FingerPeakList::IsAnalog(item);
  const double centre = bin * (analog ? FingerPeakList::kAnalogBinHz : FingerPeakList::kDigitalBinHz);
  AnalogDisplay->Markers->ClearAll();
  DigitalDisplay->Markers->ClearAll();
  (analog ? AnalogDisplay : DigitalDisplay)->AddMarker(static_cast<unsigned>(bin));
  if (Tuning) {
    Tuning->CenterFrequency = centre;
    Tuning->Span = kZoomSpanHz;
  }
  // The zoom running so far ends before its buffer is filled anew.
  OnRealtimeThreadTerminate(nullptr);
  const unsigned session = session_;
  ZoomCenterHz = centre;
  if (analog) {
    AnalogDisplay->Commands->ClearAll();
    LoadZoomReference(centre);
    SetDisplayMode(kAnalogZoom);
  } else {
    SetDisplayMode(kDigitalZoom);
  }
  // A recording started meanwhile keeps the instrument.
  if (!SameSession(session) || ScanThread) return;
  UsbTimer->SetEnabled(false);
  if (!analog) {
    AnalogDisplay->FirstIndex = 0;
    AnalogDisplay->LastIndex = FingerRealtimeThread::kDigitalPoints;
  }
  StartZoom(!analog);
}

// The worker shares ZoomBuffer, the loaded Reference and analogLink_; a digital zoom also fills
// ZoomWaterfall, an analog one AudioFftBuffer. RealtimeThread is set before Resume, so a second
// start is refused.
void TUFingerFrame::StartZoom(bool digital) {
  // One worker at a time: never beside a running zoom or recording.
  if (!DeviceOk || RealtimeThread || ScanThread) return;
  auto zoom = std::make_shared<FingerRealtimeThread>(ZoomCenterHz);
  HandOverEnd(*zoom, ZoomDone, alive_, [this](platform::Thread& sender) { OnRealtimeThreadTerminate(&sender); });
  zoom->Buffer = ZoomBuffer;
  zoom->Fingerprint = Reference;
  zoom->Display = analogLink_;
  if (digital)
    zoom->Waterfall = ZoomWaterfall;
  else
    zoom->Spectrum = AudioFftBuffer;
  RealtimeThread = zoom;
  zoom->Resume();
}

// Runs as the zoom's end handler with the worker that ended, and is called without a sender
// wherever a zoom has to end.
void TUFingerFrame::OnRealtimeThreadTerminate(platform::Thread* sender) {
  GuardFatal("TUFingerFrame::OnRealtimeThreadTerminate", [&] { EndOrStopWorker(RealtimeThread, sender); });
}

// Example: centre 12,345,678 Hz gives bin 123 and first bin 73; point 505 maps to 73 + 50.5,
// truncated to bin 123. Row 0 holds the recording, row 1 the reference.
void TUFingerFrame::LoadZoomReference(double centreHz) {
  // Both fingerprints around the centre, each bin ten points wide, until the
  // worker's first sweep.
  const int first = static_cast<int>(std::trunc(centreHz * 1e-5)) - kReferenceBinsBefore;
  for (int j = 0; j < static_cast<int>(ZoomBuffer->Count); ++j) {
    const int bin = static_cast<int>(std::trunc(first + j / kPointsPerBin));
    ZoomBuffer->Rows[0][j] = Recording->GetAnalog(bin);
    ZoomBuffer->Rows[1][j] = Reference->GetAnalog(bin);
  }
}

// Copies the first points of row 0, then NearestZoomPeak searches from the middle point; the
// offset in points times the point width is the shift in Hz, or nothing when no peak is found.
std::optional<double> TUFingerFrame::FindRealtimePeak() {
  const ZoomGeometry geometry = DisplayMode == kDigitalZoom ? kDigitalZoomPoints : kAnalogZoomPoints;
  std::vector<float> levels(geometry.points);
  {
    // The worker writes the row under LevelsLock as well: no wait for its sweep.
    std::lock_guard lock(LevelsLock);
    std::copy_n(ZoomBuffer->Rows[0], geometry.points, levels.begin());
  }
  const std::optional<int> offset = NearestZoomPeak(levels.data(), geometry.points, geometry.middle);
  if (!offset) return std::nullopt;
  return *offset * geometry.hzPerPoint;
}

// The symbol appears even when no peak is found and the centre stays.
void TUFingerFrame::AutoCenter() {
  if (!RealtimeThread) return;
  if (const std::optional<double> offset = FindRealtimePeak()) {
    RequestZoomCentre(RealtimeThread->CurrentCenter() + *offset);
  }
  AnalogDisplay->Symbols->ShowSymbol(kCentredSymbol, kSymbolSeconds);
}

// The worker is suspended while the volume is stored and its request raised, and resumed
// afterwards; without a zoom nothing happens.
void TUFingerFrame::UpdateVolume(std::uint8_t volume) {
  GuardFatal("TUFingerFrame::UpdateVolume", [&] {
    if (!RealtimeThread) return;
    FingerRealtimeThread& zoom = *RealtimeThread;
    zoom.Suspend();
    zoom.Volume.store(volume);
    RaiseRequest(zoom.VolumeRequest);
    zoom.Resume();
  });
}

// --- the display form's mouse ---------------------------------------------------

void TUFingerFrame::OnRenderWinMouseDown(int button, int /*shift*/, int x, int /*y*/) {
  // A right press centres on the nearest peak; a left press remembers the x and the centre a drag
  // starts from.
  if (!RealtimeThread) return;
  if (button == kRightButton) {
    AutoCenter();
  } else if (button == kLeftButton) {
    DragStartX = x;
    DragStartCenterHz = RealtimeThread->CurrentCenter();
  }
}

void TUFingerFrame::OnRenderWinMouseUp(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {}

void TUFingerFrame::OnRenderWinMouseMove(int shift, int x, int /*y*/) {
  // Example: started at x 600 and now at 500 on a 1000-wide analog display, the centre moves up by
  // 1 MHz; the result stays within 0 to finger::kRangeHz, and a zero width returns early.
  if (!RealtimeThread || !(shift & kLeftHeld)) return;
  const int width = AnalogDisplay->DisplayRect.right - AnalogDisplay->DisplayRect.left;
  if (width <= 0) return;
  const double span = DisplayMode == kDigitalZoom ? kDigitalDragSpanHz : kAnalogDragSpanHz;
  RequestZoomCentre(std::clamp(DragStartCenterHz + (DragStartX - x) * span / width, 0.0, finger::kRangeHz));
}

// The new centre is stored before the request is raised; ZoomCenterHz keeps it for the next
// StartZoom.
void TUFingerFrame::RequestZoomCentre(double centreHz) {
  RealtimeThread->NewCenter.store(centreHz);
  RaiseRequest(RealtimeThread->RetuneRequest);
  ZoomCenterHz = centreHz;
}
