/*
 * Sets up and tears down the measurement display and handles its axis texts, symbols, markers and
 * plot geometry. Texts live in texts_ under textsMutex_ and change only through UpdateTexts, which
 * bumps textsVersion_ after writing them. CopyTextsToLabels compares that counter with
 * shownTextsVersion_ and updates the labels only when it has moved. Plot hands the current rect,
 * visible index range and ClampCurves to each CurvePainter.
 */
#include "src/display/display_std.h"

#include <cmath>
#include <cstdio>

#include "platform/core/locale_format.h"
#include "platform/core/main_thread.h"
#include "platform/image/drawing.h"
#include "src/display/directxbase.h"
#include "src/display/display_text.h"
#include "src/display/renderobjects_commands.h"
#include "src/display/renderobjects_markers.h"
#include "src/display/renderobjects_symbols.h"
#include "src/instrument/buffers_normal.h"
#include "src/services/log.h"

namespace {

constexpr int kSymbolCount = 7;

// "0.000" with the locale's decimal separator.
std::string FormatMHz(double hz) {
  char text[64];
  // Hertz to megahertz with three decimals, e.g. 433920000 Hz gives 433.920.
  std::snprintf(text, sizeof text, "%.3f", hz * 1e-6);
  std::string result = text;
  for (char& c : result)
    if (c == '.') c = platform::LocaleDecimalSeparator();
  return result;
}

platform::gfx::Argb HsvArgb(double hue, double saturation, double value) {
  const auto rgb = platform::image::HsvToRgb(hue, saturation, value);
  return platform::gfx::MakeArgb(255, rgb[0], rgb[1], rgb[2]);
}

}  // namespace

StdDisplay::StdDisplay(ZXBase* device, int width, int height) : DisplayBase(device, width, height) {
  GuardFatal("StdDisplay::StdDisplay", [&] {
    MarginTop = 30;
    MarginBottom = 30;
    Markers = std::make_unique<MarkerListBase>();
    CenterMarker = std::make_unique<MarkerBase>(device);
    Symbols = std::make_unique<DisplaySymbolList>(device);
    for (int i = 1; i <= kSymbolCount; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "DisplaySymbol%03d.tga", i);
      Symbols->CreateSymbol(name, 0xFFFFFF, 255, 100, 128);
    }
    InitMinMax();
    platform::ProcessMessages();
    Commands = std::make_unique<GraphCommandList>();
    ClampCurves = false;
    CreateTexts();
  });
}

StdDisplay::~StdDisplay() {
  GuardFatal("StdDisplay::~StdDisplay", [&] {
    // A QPointer is null once the form has destroyed its label, and deleting null does nothing;
    // resetting it leaves no dangling pointer.
    for (QPointer<DisplayText>* label : {&StartLabel, &CenterLabel, &StopLabel, &TitleLabel}) {
      delete label->data();
      *label = nullptr;
    }
    Commands.reset();
    WaterBitmap.reset();
    RangeBarSprite.reset();
    Symbols.reset();
    CenterMarker.reset();
    Markers.reset();
    Buffer = nullptr;
    WaterBuffer = nullptr;
  });
}

// --- texts ------------------------------------------------------------------

AxisTexts StdDisplay::Texts() const {
  std::lock_guard lock(textsMutex_);
  return texts_;
}

template <typename Change>
void StdDisplay::UpdateTexts(Change change) {
  {
    std::lock_guard lock(textsMutex_);
    change(texts_);
  }
  // The version moves only after the texts are written; the release store pairs with the acquire
  // load in CopyTextsToLabels.
  textsVersion_.fetch_add(1, std::memory_order_release);
}

void StdDisplay::GenerateText() {
  GuardFatal("StdDisplay::GenerateText", [&] {
    // Generated texts would overwrite custom ones, so nothing changes after CustomText.
    if (CustomTexts) return;
    std::string start, center, stop;
    // Without a Buffer the three texts become empty strings.
    if (Buffer) {
      const std::string unit = ShowUnit ? " " + Unit : "";
      const double startX = Buffer->StartX, stopX = Buffer->StopX;
      start = FormatMHz(startX) + unit;
      stop = FormatMHz(stopX) + unit;
      // The midpoint, e.g. start 100 MHz and stop 200 MHz give 150.000.
      center = FormatMHz(startX + (stopX - startX) * 0.5) + unit;
    }
    UpdateTexts([&](AxisTexts& texts) {
      texts.Start = std::move(start);
      texts.Center = std::move(center);
      texts.Stop = std::move(stop);
    });
  });
}

void StdDisplay::CustomText(const std::string& start, const std::string& center, const std::string& stop) {
  GuardFatal("StdDisplay::CustomText", [&] {
    // Set before the texts change, so a later GenerateText leaves them alone.
    CustomTexts = true;
    UpdateTexts([&](AxisTexts& texts) {
      texts.Start = start;
      texts.Center = center;
      texts.Stop = stop;
    });
  });
}

void StdDisplay::SetUnit(const std::string& text) {
  Unit = text;
  GenerateText();
}

void StdDisplay::SetTitle(const std::string& text) {
  UpdateTexts([&](AxisTexts& texts) { texts.Title = text; });
}

void StdDisplay::CreateTexts() {
  if (!DisplayForm) return;
  // A copy taken under the lock; the label table points into this copy.
  const AxisTexts texts = Texts();
  const struct {
    QPointer<DisplayText>* label;
    int alignment;
    const std::string* text;
  } labels[] = {{&StartLabel, 0, &texts.Start},
                {&StopLabel, 1, &texts.Stop},
                {&CenterLabel, 2, &texts.Center},
                {&TitleLabel, 0, &texts.Title}};
  for (const auto& entry : labels) {
    // Existing labels are kept, so repeated calls only create the missing ones.
    if (*entry.label) continue;
    *entry.label = new DisplayText(DisplayForm, entry.alignment, 16.0, BackgroundColor, TextColor);
    (*entry.label)->setText(QString::fromStdString(*entry.text));
  }
}

void StdDisplay::PlaceTexts() {
  const auto& r = DisplayRect;
  // Bottom labels sit 4 pixels below the lower margin line; the title sits 2 pixels above the
  // rect's top.
  const int b = r.bottom - MarginBottom + 4;
  const struct {
    DisplayText* label;
    int x, y;
  } places[] = {{StartLabel, r.left, b},
                {StopLabel, r.right, b},
                {CenterLabel, r.left + (r.right - r.left) / 2, b},
                {TitleLabel, r.left, r.top - 2}};
  for (const auto& place : places) {
    if (!place.label) continue;
    place.label->X = place.x;
    place.label->Y = place.y;
    place.label->UpdatePosition();
    place.label->SetBackground(BackgroundColor);
  }
}

void StdDisplay::ShowTexts() {
  for (DisplayText* label : {StartLabel, CenterLabel, StopLabel, TitleLabel})
    if (label) label->show();
}

void StdDisplay::HideTexts() {
  for (DisplayText* label : {StartLabel, CenterLabel, StopLabel, TitleLabel})
    if (label) label->hide();
}

void StdDisplay::CopyTextsToLabels() {
  const unsigned version = textsVersion_.load(std::memory_order_acquire);
  // An unchanged version skips the copy and every label update.
  if (version == shownTextsVersion_) return;
  shownTextsVersion_ = version;
  const AxisTexts texts = Texts();
  const std::pair<DisplayText*, const std::string*> labels[] = {
      {StartLabel, &texts.Start}, {StopLabel, &texts.Stop}, {CenterLabel, &texts.Center}, {TitleLabel, &texts.Title}};
  for (const auto& [label, text] : labels)
    if (label) label->SetCaption(QString::fromStdString(*text));
}

// --- symbols, markers -------------------------------------------------------

void StdDisplay::MoveSymbols(int x, int y) {
  GuardFatal("StdDisplay::MoveSymbols", [&] {
    for (int i = 0; i < Symbols->Count(); ++i)
      if (DisplaySymbolBase* symbol = Symbols->GetSymbol(i)) symbol->SetPosition(x, y);
  });
}

int StdDisplay::AddMarker(unsigned index) {
  if (!DigBuffer || DigBuffer->Count == 0) return -1;
  const auto& r = DisplayRect;
  // Spreads Count points over the rect's width, e.g. width 500, Count 1000, index 250 gives left +
  // 125.
  const double x = r.left + static_cast<double>(r.right - r.left) / DigBuffer->Count * index;
  const int added = Markers->AddMarker(Device, static_cast<int>(x), PlotTop() + 30);
  Markers->GetMarker(added)->Visible = true;
  return added;
}

void StdDisplay::RenderCenterMarker(double y) {
  GuardFatal("StdDisplay::RenderCenterMarker", [&] {
    if (!ShowCenterMarker || !Line) return;
    const int cx = DisplayRect.left + (DisplayRect.right - DisplayRect.left) / 2;
    CenterMarker->SetColor(0x0000FF, 255);
    CenterMarker->SetPosition(cx, static_cast<int>(y));
    CenterMarker->Render();
    DrawSegment(static_cast<float>(cx), static_cast<float>(y), static_cast<float>(cx),
                static_cast<float>(PlotTop()), D_RGBA(0x0000FF, 255));
  });
}

void StdDisplay::InitMinMax() {
  GuardFatal("StdDisplay::InitMinMax", [&] {
    for (int i = 0; i < 256; ++i) {
      // x grows by 120/127 per entry, e.g. i = 127 gives x = 120 and hue 0.
      const double x = std::min(i * 120.0 / 127.0, 255.0);
      MinMaxPalette[i] = HsvArgb(120.0 - x, 1.0, 255.0);
    }
  });
}

double StdDisplay::IndexToX(int index) const {
  // Style 6 rows hold min/max pairs, so two indices share one position.
  const int i = Style == 6 ? index / 2 : index;
  const int first = FirstIndex.load(std::memory_order_relaxed);
  const int last = LastIndex.load(std::memory_order_relaxed);
  // An empty range gives 0 instead of dividing by zero.
  if (last == first) return 0.0;
  // E.g. first 0, last 1000, width 600, index 250 gives 150.
  return static_cast<double>(i - first) / (last - first) * (DisplayRect.right - DisplayRect.left);
}

PlotGeometry StdDisplay::Plot() const {
  // A snapshot of the rect, range and clamp flag; each painter keeps its own copy.
  PlotGeometry plot;
  plot.left = DisplayRect.left;
  plot.top = PlotTop();
  plot.width = PlotWidth();
  plot.height = PlotHeight();
  plot.firstIndex = FirstIndex.load(std::memory_order_relaxed);
  plot.lastIndex = LastIndex.load(std::memory_order_relaxed);
  plot.clamp = ClampCurves;
  return plot;
}
