// The waterfall styles: rows of a ring buffer painted into a picture of one
// pixel per point and one line per row, stretched onto the plot in one draw.
#include <algorithm>

#include "platform/image/drawing.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_waterfall.h"
#include "src/services/log.h"

namespace {

int RowLength(const WaterfallBuffer& buffer) { return static_cast<int>(buffer.ColCount); }
int RowLength(const DigitalWaterBuffer& buffer) { return static_cast<int>(buffer.PointsPerRow); }
int RowCount(const WaterfallBuffer& buffer) { return static_cast<int>(buffer.RowCount); }
int RowCount(const DigitalWaterBuffer& buffer) { return static_cast<int>(buffer.RowCount); }

// Palette entry of a level: 255 x level cut to 0..255 (no number: 0).
inline int WaterIndex(float level) { return PaletteIndex(255.0f * level); }

}  // namespace

template <typename Rows>
void StdDisplay::InitWaterFor(const Rows* buffer, int first, int last) {
  GuardFatal("StdDisplay::InitWater", [&] {
    if (!buffer) return;
    WaterBitmap.reset();
    WaterFirst = first;
    WaterLast = last;
    const int width = first == 0 && last == 0 ? RowLength(*buffer) : last - first;
    const int height = RowCount(*buffer);
    if (width > 0 && height > 0) {
      WaterBitmap = std::make_unique<WaterPicture>();
      WaterBitmap->Width = width;
      WaterBitmap->Height = height;
      WaterBitmap->Pixels.assign(static_cast<size_t>(width) * height, D_RGBA(BackgroundColor, 255));
    }
    for (int i = 0; i < 256; ++i) {
      const auto rgb = platform::image::HsvToRgb(180.0 - i * 120.0 / 255.0, i / 256.0, i);
      WaterPalette[i] = platform::gfx::MakeArgb(255, rgb[0], rgb[1], rgb[2]);
    }
  });
}

void StdDisplay::InitWater(int first, int last) { InitWaterFor(WaterBuffer, first, last); }

void StdDisplay::InitDigWater(int first, int last) { InitWaterFor(DigWaterBuffer, first, last); }

template <typename Rows, typename RowAt>
bool StdDisplay::PaintWater(const Rows& buffer, std::uint64_t generation, RowAt rowAt) {
  if (!WaterBitmap || !Line) return true;
  WaterPicture& picture = *WaterBitmap;
  // Rows come in a few times a second and the picture is drawn on every
  // pass: it is painted again only when the rows it shows have changed.
  const bool unchanged = picture.PaintedGeneration == generation;
  if (!unchanged) {
    // The newest row is not drawn: its line keeps what it had.
    const int lines = std::min(RowCount(buffer) - 1, picture.Height);
    // Columns of the picture that lie inside the rows; the rest show level 0.
    const int from = std::clamp(-WaterFirst, 0, picture.Width);
    const int to = std::clamp(RowLength(buffer) - WaterFirst, from, picture.Width);
    for (int i = 0; i < lines; ++i) {
      const float* row = rowAt(i);
      platform::gfx::Argb* pixels = picture.Pixels.data() + static_cast<size_t>(i) * picture.Width;
      if (!row) continue;
      std::fill(pixels, pixels + from, WaterPalette[0]);
      for (int j = from; j < to; ++j) pixels[j] = WaterPalette[WaterIndex(row[WaterFirst + j])];
      std::fill(pixels + to, pixels + picture.Width, WaterPalette[0]);
    }
    picture.PaintedGeneration = generation;
  }
  Line->StretchPixels(picture.Pixels.data(), picture.Width, picture.Height, static_cast<float>(DisplayRect.left),
                      static_cast<float>(PlotTop()), static_cast<float>(DisplayRect.right),
                      static_cast<float>(PlotBottom()), unchanged);
  return true;
}

bool StdDisplay::RenderWater() {
  return GuardFatal("StdDisplay::RenderWater", [&] {
    if (!WaterBuffer) return true;
    if (!WaterBitmap) InitWater(0, 0);
    const WaterfallBuffer& buffer = *WaterBuffer;
    const std::uint64_t generation = buffer.Generation.load(std::memory_order_acquire);
    return PaintWater(buffer, generation, [&](int i) { return buffer.GetBufferForDisplay(i); });
  });
}

bool StdDisplay::RenderDigWater() {
  return GuardFatal("StdDisplay::RenderWater", [&] {
    if (!DigWaterBuffer) return true;
    if (!WaterBitmap) InitDigWater(0, 0);
    const DigitalWaterBuffer& buffer = *DigWaterBuffer;
    const std::uint64_t generation = buffer.Generation.load(std::memory_order_acquire);
    return PaintWater(buffer, generation, [&](int i) { return buffer.GetBufferForDisplay(i, 0); });
  });
}
