#pragma once

#include <QPointer>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/display/display_base.h"
#include "src/display/display_curve_painter.h"
#include "src/display/display_text.h"

class BufferHeader;
class DigitalBuffer;
class DigitalWaterBuffer;
class DisplaySymbolList;
class GraphCommandList;
class MarkerBase;
class MarkerListBase;
class NormalBuffer;
class QImage;
class QLabel;
class RangeDefList;
class WaterfallBuffer;
struct ZSprite;

// The waterfall picture: one pixel per buffer point, one line per row.
struct WaterPicture {
  int Width = 0;
  int Height = 0;
  std::vector<platform::gfx::Argb> Pixels;  // top line first
  // The generation of the rows the pixels were painted from (0: none).
  std::uint64_t PaintedGeneration = 0;
};

// The four label texts of a display, read and written as a whole.
struct AxisTexts {
  std::string Start, Center, Stop, Title;
};

// The measurement display: draws one buffer (a NormalBuffer, or a row or
// curve commands of a DigitalBuffer) in one of the curve styles, with
// grid, axis labels, band bar, markers, centre cursor and fading symbols.
//
// Main thread, except for what a worker may hand over while the display is
// drawn: the visible index range (atomics), the axis texts and the title
// (CustomText, SetTitle; swapped whole under a small lock).
class StdDisplay : public DisplayBase {
 public:
  static constexpr int kExtraBuffers = 10;

  StdDisplay(ZXBase* device, int width, int height);
  ~StdDisplay() override;

  bool Render() override;
  // Start, centre and stop of Buffer in MHz ("0.000", with the unit when
  // ShowUnit); nothing after CustomText.
  void GenerateText();
  void CustomText(const std::string& start, const std::string& center, const std::string& stop);
  void SetUnit(const std::string& text);
  void SetTitle(const std::string& text);
  AxisTexts Texts() const;

  void CreateTexts();
  void PlaceTexts();
  void ShowTexts();
  void HideTexts();
  void MoveSymbols(int x, int y);
  // A visible marker under point `index` of DigBuffer; -1 without points.
  int AddMarker(unsigned index);
  void RenderCenterMarker(double y);
  bool RenderExtraBuffer(unsigned i);
  // The bands between startMHz and stopMHz as a sprite over the plot (the
  // picture also into `out` when given).
  void CreateRangeBar(const RangeDefList* bands, QImage* out, double startMHz, double stopMHz);
  // The same bands painted into a screen's picture label.
  void CreateRangeBar(const RangeDefList* bands, QLabel* image, double startMHz, double stopMHz);
  bool RenderRangeBar();
  void InitMinMax();

  // Digital buffer and waterfalls.
  bool RenderDigBuffer();
  void RenderDigBufBmLine(int row, int width, int& centreRow);
  void RenderDigBufBmBar(int row, int width, int& centreRow);
  void RenderDigBufBmLineExt(int row, int width, int& centreRow);
  void RenderDigBufBmBarExt(int row, int width, int& centreRow);
  void RenderDigBufBmMinMax(int row, int width, int& centreRow);
  void RenderDigBufBmFinger(int rowA, int rowB, int& centreRow, int width);
  void RenderDigBufBmMobil(int row, int width, int& centreRow);
  void RenderDigBufBmDiff(int row, int width, int& centreRow);
  void RenderDigBufBmMaxHold(int row, int width, int& centreRow);
  void InitWater(int first, int last);     // over WaterBuffer
  void InitDigWater(int first, int last);  // over DigWaterBuffer
  bool RenderWater();     // style 4
  bool RenderDigWater();  // style 5

  // Pixel offset of a point index in the visible range (style 6 counts
  // pairs); 0 for an empty range.
  double IndexToX(int index) const;

  // Owned; children of the display form (null once the form has gone).
  QPointer<DisplayText> StartLabel;
  QPointer<DisplayText> CenterLabel;
  QPointer<DisplayText> StopLabel;
  QPointer<DisplayText> TitleLabel;
  NormalBuffer* Buffer = nullptr;
  std::array<NormalBuffer*, kExtraBuffers> ExtraBuffers{};
  WaterfallBuffer* WaterBuffer = nullptr;
  std::unique_ptr<WaterPicture> WaterBitmap;
  Palette WaterPalette{};   // Argb, opaque
  Palette MinMaxPalette{};  // Argb, opaque
  int WaterFirst = 0;
  int WaterLast = 0;
  DigitalBuffer* DigBuffer = nullptr;
  unsigned Row = 0;
  int FingerRowA = 0;
  int FingerRowB = 1;
  DigitalWaterBuffer* DigWaterBuffer = nullptr;
  std::string Unit;
  bool ShowUnit = false;
  std::atomic<bool> CustomTexts{false};  // set for good by CustomText
  std::atomic<int> FirstIndex{0};
  std::atomic<int> LastIndex{0};
  double ZoomCenter = 0;
  std::unique_ptr<MarkerBase> CenterMarker;
  bool ShowCenterMarker = false;
  std::unique_ptr<DisplaySymbolList> Symbols;
  std::unique_ptr<ZSprite> RangeBarSprite;
  float DiffOffset = 0;
  std::unique_ptr<MarkerListBase> Markers;
  std::unique_ptr<GraphCommandList> Commands;
  bool ClampCurves = false;
  bool BarAlphaOn = false;
  float BarAlpha = 127.0f;

 private:
  PlotGeometry Plot() const;
  CurvePainter Painter() { return CurvePainter(*Line, Points[0], Plot()); }
  // The steps both Render and RenderDigBuffer begin with: frame, band bar,
  // font, labels, extra buffers and waterfalls.
  void RenderCommon(int fontHeight, int fontWidth, int fontWeight);
  // Markers, centre cursor, symbols and the mark bar of `header`.
  void RenderOverlays(int centreY, const BufferHeader& header, float markStart, float markStop, bool showMark,
                      bool indexWay);
  void RenderMarkBar(const BufferHeader& header, float markStart, float markStop, bool indexWay);
  // A NormalBuffer in the display's style; with `extra`, styles 0 to 3
  // only, at the width in force and without bar alpha. Notes the centre row.
  void RenderNormal(const NormalBuffer& buffer, platform::gfx::Argb color, bool extra, int& centreY);
  // One digital style on a row with a width.
  void RenderDigStyle(std::uint8_t style, int row, int rowB, int width, int& centreRow);
  LevelRow DigRow(int row) const;
  template <typename Draw>
  void DigStyle(const char* where, int& centreRow, Draw draw);
  void CopyTextsToLabels();
  template <typename Change>
  void UpdateTexts(Change change);
  template <typename Rows>
  void InitWaterFor(const Rows* buffer, int first, int last);
  // Paints the rows of `buffer` into the picture unless it shows them at
  // `generation` already, and draws it.
  template <typename Rows, typename RowAt>
  bool PaintWater(const Rows& buffer, std::uint64_t generation, RowAt rowAt);

  mutable std::mutex textsMutex_;
  AxisTexts texts_;
  std::atomic<unsigned> textsVersion_{1};
  unsigned shownTextsVersion_ = 0;
};
