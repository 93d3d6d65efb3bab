// The fingerprint screen's display modes: the recording overview, the
// comparison result and the analog and digital zoom.
#include <array>
#include <vector>

#include "platform/core/timer.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_normal.h"
#include "src/search/finger_peak_list.h"
#include "src/search/finger_screen_parts.h"
#include "src/search/lent_volume_control.h"
#include "src/search/ufingerframeunit.h"
#include "src/services/log.h"

namespace {

// Colours are in blue-green-red byte order, with red in the low byte.
constexpr TColor kYellow = 0x00FFFF, kCyan = 0xFFFF00, kGreen = 0x008000, kRed = 0x0000FF;
// The position where the lent volume control is placed during the analog zoom.
constexpr int kVolumeX = 700, kVolumeY = 8;

// An extra curve drawn from one row of the display's buffer, with its own style, colour and line
// width.
struct Curve {
  int row;
  std::uint8_t style;
  TColor colour;
  int width;
};

// What a display shows in a mode: its rectangle (left, top, right, bottom),
// grid, title, rows, points, style, colour, axis texts and curves.
struct DisplayLayout {
  std::array<int, 4> rect;
  int gridX, gridY;
  const char* title;
  DigitalBuffer* rows;
  int lastPoint;
  std::uint8_t style;
  TColor colour;
  std::array<const char*, 3> texts;
  std::vector<Curve> curves;
};

constexpr std::array<const char*, 3> kMHzTexts{"0 MHz", "7500 MHz", "15000 MHz"};
constexpr std::array<const char*, 3> kZoomTexts{"Start", "Center", "Stop"};
using finger::kAnalogBins;
using finger::kDigitalBins;
constexpr int kZoomPoints = 1000;
// Display style numbers; kWaterfall matches the 4 given to the intensity display when it is built.
enum Style : std::uint8_t { kLineExt = 2, kBarExt = 3, kWaterfall = 4, kFinger = 7 };
// The overviews of the zoom modes: the smoothed recording, the smoothed
// reference and the comparison's marks.
const std::vector<Curve> kComparedCurves{{5, kLineExt, kCyan, 1}, {6, kLineExt, kGreen, 1}, {4, kLineExt, kRed, 1}};
// The zoom: the live levels over the smoothed reference.
const std::vector<Curve> kZoomCurves{{0, kBarExt, kRed, 1}, {1, kBarExt, kGreen, 1}};

// Row and FirstIndex go back to 0 and the curve commands are cleared, so nothing from the previous
// mode is left on the display.
void Apply(StdDisplay& display, const DisplayLayout& layout) {
  const auto [left, top, right, bottom] = layout.rect;
  finger::SetRect(display, left, top, right, bottom);
  display.GridCountX = layout.gridX;
  display.GridCountY = layout.gridY;
  display.SetTitle(layout.title);
  display.DigBuffer = layout.rows;
  display.Row = 0;
  display.FirstIndex = 0;
  display.LastIndex = layout.lastPoint;
  display.Style = layout.style;
  display.CurveColor = layout.colour;
  display.CustomText(layout.texts[0], layout.texts[1], layout.texts[2]);
  display.Commands->ClearAll();
  for (const Curve& curve : layout.curves) display.Commands->AddCommand(curve.row, curve.style, curve.colour, curve.width);
}

}  // namespace

void TUFingerFrame::SetDisplayMode(int mode) {
  DisplayMode = mode;
  // The volume control is always given back and is borrowed again only when the new mode is the
  // analog zoom.
  if (VolumeControl) VolumeControl->GiveBack();
  IntensityDisplay->Visible = false;
  const bool zoom = mode == kAnalogZoom || mode == kDigitalZoom;
  AudioFftDisplay->Visible = mode == kAnalogZoom;
  if (mode == kAnalogZoom)
    AudioFftDisplay->ShowTexts();
  else
    AudioFftDisplay->HideTexts();
  // The peak list is shown in the compared and both zoom modes.
  if (PeakList) PeakList->setVisible(mode != kRecording);

  // Recording and comparison share the same two full-width overviews.
  if (!zoom) {
    Apply(*AnalogDisplay, {{20, 20, 980, 300}, 15, 8, "Analog", AnalogScan.get(), kAnalogBins, kBarExt, kYellow,
                           kMHzTexts, {}});
    Apply(*DigitalDisplay, {{20, 360, 980, 660}, 15, 8, "Digital", DigitalScan.get(), kDigitalBins, kBarExt, kCyan,
                            kMHzTexts, {}});
  } else if (mode == kAnalogZoom) {
    Apply(*AnalogDisplay, {{20, 20, 980, 300}, 10, 8, "Analog Realtime", ZoomBuffer.get(), kZoomPoints, kFinger,
                           kYellow, kZoomTexts, kZoomCurves});
    Apply(*DigitalDisplay, {{20, 360, 580, 660}, 15, 8, "Analog Overview", AnalogScan.get(), kAnalogBins, kBarExt,
                            kCyan, kMHzTexts, kComparedCurves});
    AudioFftBuffer->SetRange(0.0f, 255.0f, 0.0f, 255.0f);
    // The spectrum keeps its own grid counts and curve colour; only its place, title and range
    // change.
    Apply(*AudioFftDisplay, {{600, 360, 850, 660}, AudioFftDisplay->GridCountX, AudioFftDisplay->GridCountY, "AudioFFT", AudioFftBuffer.get(), 255, kBarExt,
                             AudioFftDisplay->CurveColor, {"0", "2.5", "5"}, {{0, kBarExt, kYellow, 3}}});
    if (VolumeControl) VolumeControl->Borrow(this, kVolumeX, kVolumeY, [this](std::uint8_t v) { UpdateVolume(v); });
  } else {
    // Cleared so that levels from a previous zoom are not shown in the digital view.
    ZoomBuffer->Clear();
    Apply(*AnalogDisplay, {{20, 20, 980, 200}, 10, 8, "Digital Realtime", ZoomBuffer.get(), kZoomPoints, kFinger,
                           kYellow, kZoomTexts, kZoomCurves});
    Apply(*DigitalDisplay, {{20, 460, 980, 660}, 15, 8, "Digital Overview", DigitalScan.get(), kDigitalBins, kBarExt,
                            kCyan, kMHzTexts, kComparedCurves});
    // The intensity display is set by hand rather than through Apply, because Apply would replace
    // its missing row buffer and its curve commands.
    finger::SetRect(*IntensityDisplay, 20, 260, 980, 460);
    IntensityDisplay->GridCountX = 1;
    IntensityDisplay->GridCountY = 1;
    IntensityDisplay->SetTitle("Intensity");
    IntensityDisplay->Style = kWaterfall;
    IntensityDisplay->Visible = true;
  }
  // OnResize replaces these rectangles whenever the peak list is visible.
  OnResize();
  // If the screen was left while messages ran, it no longer asks for the resize.
  if (!LetMessagesRun()) return;
  if (StartResizeTimer) StartResizeTimer();
}
