/*
 * Builds the fingerprint screens' shared display parts: level buffers, bar-style StdDisplays on a
 * 1024 by 768 virtual area, the analog and digital overview pair with placements and axis
 * captions, the two bar lines and the skin background image. MakeDisplay leaves the display's
 * texts hidden, so showing them is left to the caller.
 */
#include "src/search/finger_screen_parts.h"

#include <QLabel>
#include <QPixmap>

#include "src/display/directxbase.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_bargraph.h"
#include "src/instrument/buffers_normal.h"
#include "src/skin/language_skin_tool.h"

namespace finger {
namespace {

constexpr int kVirtualWidth = 1024, kVirtualHeight = 768;
constexpr float kLevelTop = 255.0f;
constexpr int kSymbolX = 80, kSymbolY = 130;
constexpr std::uint8_t kBarExtStyle = 3;
constexpr int kBarX = 20, kAnalogBarY = 290, kDigitalBarY = 650, kBarLength = 960, kBarWidth = 12;
constexpr std::uint32_t kBarMaximum = 15;
constexpr int kOverviewGrid = 15;
constexpr TColor kDigitalColour = 0xFFFF00;
constexpr int kSkinBackgroundPanel = 3;

}  // namespace

std::shared_ptr<DigitalBuffer> MakeScanBuffer(int bins) {
  auto buffer = std::make_shared<DigitalBuffer>(bins);
  // x runs from 0 to kRangeHz and y from 0 to 255, the range of the profile bytes.
  buffer->SetRange(0.0f, static_cast<float>(kRangeHz), 0.0f, kLevelTop);
  return buffer;
}

std::unique_ptr<StdDisplay> MakeDisplay(const char* title, DigitalBuffer* rows, int lastPoint, int gridX) {
  auto display = std::make_unique<StdDisplay>(XBase, kVirtualWidth, kVirtualHeight);
  display->GridCountX = gridX;
  display->GridCountY = 8;
  display->SetTitle(title);
  display->DigBuffer = rows;
  display->Row = 0;
  display->FirstIndex = 0;
  // The display draws Row 0 from point 0 up to lastPoint.
  display->LastIndex = lastPoint;
  display->Style = kBarExtStyle;
  display->MoveSymbols(kSymbolX, kSymbolY);
  display->GenerateText();
  display->HideTexts();
  return display;
}

void SetRect(StdDisplay& display, int left, int top, int right, int bottom) {
  // Converts edges to the width and height SetDisplayRect takes: 20, 20, 980, 300 becomes 960 by
  // 280 at (20, 20).
  display.SetDisplayRect(left, top, right - left, bottom - top);
}

ProfileDisplays MakeProfileDisplays(DigitalBuffer* analog, DigitalBuffer* digital) {
  ProfileDisplays displays{MakeDisplay("Analog", analog, kAnalogBins, kOverviewGrid),
                           MakeDisplay("Digital", digital, kDigitalBins, kOverviewGrid)};
  SetRect(*displays.Analog, 20, 20, 980, 300);
  SetRect(*displays.Digital, 20, 360, 980, 660);
  displays.Digital->CurveColor = kDigitalColour;
  for (StdDisplay* display : {displays.Analog.get(), displays.Digital.get()})
    display->CustomText("0 MHz", "7500 MHz", "15000 MHz");
  return displays;
}

void ShowSkinBackground(QLabel& image) {
  if (!Lang) return;
  // Nothing changes when no language skin is loaded or it has no picture for that panel.
  if (const QImage* picture = Lang->GetPanelBitmap(kSkinBackgroundPanel)) image.setPixmap(QPixmap::fromImage(*picture));
}

ProfileBars::ProfileBars()
    : Analog(std::make_unique<BargarphLine>(XBase, kBarX, kAnalogBarY, kBarLength, kBarWidth)),
      Digital(std::make_unique<BargarphLine>(XBase, kBarX, kDigitalBarY, kBarLength, kBarWidth)) {
  Analog->Antialias = true;
  Digital->Antialias = true;
}

ProfileBars::~ProfileBars() = default;

void ProfileBars::Show(bool shown) {
  for (BargarphLine* bar : {Analog.get(), Digital.get()}) {
    bar->Visible = shown;
    if (!shown) continue;
    // Showing resets each bar to value 0 of maximum 15; hiding only clears Visible and leaves the
    // values.
    bar->Maximum = kBarMaximum;
    bar->Value = 0;
  }
}

void ProfileBars::Render(bool active) {
  // Nothing is drawn for an inactive screen, whatever the bars' Visible flags say.
  if (!active) return;
  Analog->Render();
  Digital->Render();
}

}  // namespace finger
