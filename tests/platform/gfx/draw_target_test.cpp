// Column segments drawn in one call give the picture of the same segments
// drawn one by one, on the device's back buffer.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/draw_target.h"
#include "platform/gfx/line.h"

namespace platform::gfx {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kLower = 200;

// How the segments of a column are laid: one bar; a bar in two colours
// stacked (as a difference display draws); two bars from the lower edge
// over one another (as a fingerprint display draws).
enum class Layout { Single, Stacked, Overlapping };

struct BarsCase {
  const char* name;
  float width;
  bool antialias;
  Argb color;
  bool upwards;      // from the lower edge to the top
  bool belowLower;   // some bars reach down past the lower edge
  bool gappedRows;   // segments that share no row
  Layout layout;
  bool leftwards;    // columns given from right to left
  bool asColumns;    // drawn as the rectangles of the pixels covered
};

void PrintTo(const BarsCase& bars, std::ostream* out) { *out << bars.name; }

// Bars at whole columns from x = 40: tops of a noise floor with peaks,
// flat runs and bars of no length.
std::vector<ColumnSpan> Bars(const BarsCase& c) {
  std::mt19937 random(7);
  std::vector<ColumnSpan> spans;
  for (int i = 0; i < 200; ++i) {
    int top = 150 + static_cast<int>(random() % 20);
    if (i % 37 == 5) top = 20 + static_cast<int>(random() % 40);
    if (i >= 60 && i < 80) top = 120;
    if (i % 50 == 49) top = kLower;
    if (c.belowLower && i % 23 == 3) top = kLower + 15;
    int lower = kLower;
    if (c.gappedRows && i == 100) lower = top = 10;
    const auto x = static_cast<float>(c.leftwards ? 239 - i : 40 + i);
    const auto from = static_cast<float>(c.upwards ? lower : top), to = static_cast<float>(c.upwards ? top : lower);
    const int other = 100 + static_cast<int>(random() % 90);
    switch (c.layout) {
      case Layout::Single:
        spans.push_back({x, from, to, c.color});
        break;
      case Layout::Stacked: {
        const bool above = random() % 2 == 0;
        spans.push_back({x, static_cast<float>(kLower), static_cast<float>(other), above ? 0xFF808080u : c.color});
        spans.push_back({x, static_cast<float>(other), static_cast<float>(top), above ? 0xFF216FEFu : 0xFFFF0000u});
        break;
      }
      case Layout::Overlapping:
        spans.push_back({x, static_cast<float>(kLower), static_cast<float>(top), 0xFFFF0000u});
        spans.push_back({x, static_cast<float>(kLower), static_cast<float>(other), c.color});
        break;
    }
  }
  return spans;
}

class DrawSegmentsTest : public testing::TestWithParam<BarsCase> {
 protected:
  void SetUp() override {
    std::string error;
    device = Device::Create(nullptr, kWidth, kHeight, error);
    ASSERT_TRUE(device) << error;
    target = std::make_unique<DeviceDrawTarget>(*device);
  }

  // The back buffer after drawing on a picture already there.
  template <typename Draw>
  std::vector<Argb> Picture(Draw draw) {
    EXPECT_TRUE(device->BeginScene());
    device->Clear(0xFF203040u);
    const Vec2 across[2] = {{0, 100}, {kWidth - 1, 100}};
    target->SetLineWidth(9.0f);
    target->SetAntialias(true);
    target->DrawLine(across, 2, 0x80FFFF00u);
    target->SetLineWidth(GetParam().width);
    target->SetAntialias(GetParam().antialias);
    draw();
    EXPECT_TRUE(device->EndScene());
    return device->ReadBackBuffer();
  }

  std::unique_ptr<Device> device;
  std::unique_ptr<DeviceDrawTarget> target;
};

TEST_P(DrawSegmentsTest, GivesThePictureOfOneLinePerSegment) {
  const BarsCase& c = GetParam();
  const std::vector<ColumnSpan> spans = Bars(c);
  const int count = static_cast<int>(spans.size());
  const std::vector<Argb> oneByOne =
      Picture([&] { target->DrawTarget2D::DrawColumnSpans(spans.data(), count); });
  const std::vector<Argb> together = Picture([&] { target->DrawColumnSpans(spans.data(), count); });
  ASSERT_EQ(oneByOne.size(), together.size());
  int differing = 0, first = -1;
  for (size_t i = 0; i < oneByOne.size(); ++i)
    if (oneByOne[i] != together[i]) {
      if (first < 0) first = static_cast<int>(i);
      ++differing;
    }
  EXPECT_EQ(differing, 0) << "first at (" << first % kWidth << ", " << first / kWidth << ")";

  Line line(*device);
  line.SetWidth(c.width);
  line.SetAntialias(c.antialias);
  EXPECT_EQ(line.DrawColumnSpans(spans.data(), count), c.asColumns);
}

// A line keeps the rectangles of its last few calls, as displays draw the
// same bars pass after pass; changed bars, another width or a call long
// past are worked out anew.
TEST(ColumnSpansTest, ALineRemembersItsCallsButDrawsChangedSpansAnew) {
  std::string error;
  auto device = Device::Create(nullptr, kWidth, kHeight, error);
  ASSERT_TRUE(device) << error;
  std::vector<ColumnSpan> spans;
  for (int i = 0; i < 100; ++i)
    spans.push_back({static_cast<float>(50 + i), static_cast<float>(kLower), static_cast<float>(120 + i % 30),
                     i % 7 == 0 ? 0xFFFF0000u : 0xFF00FF00u});
  const auto picture = [&](Line& line) {
    EXPECT_TRUE(device->BeginScene());
    device->Clear(0xFF000000u);
    EXPECT_TRUE(line.DrawColumnSpans(spans.data(), static_cast<int>(spans.size())));
    EXPECT_TRUE(device->EndScene());
    return device->ReadBackBuffer();
  };
  const auto fresh = [&](float width) {
    Line line(*device);
    line.SetWidth(width);
    return picture(line);
  };
  Line remembering(*device);
  const std::vector<Argb> before = picture(remembering);
  EXPECT_EQ(picture(remembering), before);
  spans[40].y1 = 20;
  const std::vector<Argb> changed = picture(remembering);
  EXPECT_NE(changed, before);
  EXPECT_EQ(changed, fresh(1.0f));
  remembering.SetWidth(3.0f);
  EXPECT_EQ(picture(remembering), fresh(3.0f));
  // Enough other calls to push the first ones out.
  for (int k = 0; k < 6; ++k) {
    spans[60].y1 = static_cast<float>(30 + k);
    picture(remembering);
  }
  spans[60].y1 = 120 + 60 % 30;
  remembering.SetWidth(1.0f);
  EXPECT_EQ(picture(remembering), changed);
  // A call refused is refused again.
  std::vector<ColumnSpan> seeThrough = {{10, 10, 20, 0x80FFFFFFu}, {11, 10, 20, 0x80FFFFFFu}};
  remembering.SetWidth(3.0f);
  EXPECT_FALSE(remembering.DrawColumnSpans(seeThrough.data(), 2));
  EXPECT_FALSE(remembering.DrawColumnSpans(seeThrough.data(), 2));
}

// A picture marked unchanged is drawn from what the target took the last
// time, unless it is not the one the target holds.
TEST(StretchPixelsTest, AnUnchangedPictureIsNotTakenAgain) {
  std::string error;
  auto device = Device::Create(nullptr, kWidth, kHeight, error);
  ASSERT_TRUE(device) << error;
  auto target = std::make_unique<DeviceDrawTarget>(*device);
  const auto shown = [&](const std::vector<Argb>& pixels, bool unchanged) {
    EXPECT_TRUE(device->BeginScene());
    target->StretchPixels(pixels.data(), 2, 1, 0, 0, 20, 10, unchanged);
    EXPECT_TRUE(device->EndScene());
    return device->ReadBackBuffer()[5 * kWidth + 15] | 0xFF000000u;
  };
  std::vector<Argb> pixels = {0xFFFF0000u, 0xFF00FF00u};
  EXPECT_EQ(shown(pixels, false), 0xFF00FF00u);
  pixels[1] = 0xFF0000FFu;
  EXPECT_EQ(shown(pixels, true), 0xFF00FF00u);  // as taken before
  EXPECT_EQ(shown(pixels, false), 0xFF0000FFu);
  const std::vector<Argb> other = {0xFFFFFFFFu, 0xFFFFFF00u};
  EXPECT_EQ(shown(other, true), 0xFFFFFF00u);  // not the pixels it holds
  target = std::make_unique<DeviceDrawTarget>(*device);
  EXPECT_EQ(shown(pixels, true), 0xFF0000FFu);  // a new target holds none
}

INSTANTIATE_TEST_SUITE_P(
    Bars, DrawSegmentsTest,
    testing::Values(
        BarsCase{"ThreeWideAntialiased", 3.0f, true, 0xFF00FFFFu, false, false, false, Layout::Single, false, true},
        BarsCase{"ThreeWideAntialiasedUpwards", 3.0f, true, 0xFF00FFFFu, true, true, false, Layout::Single, false,
                 true},
        BarsCase{"OneWideAntialiased", 1.0f, true, 0xFFFFFF00u, false, true, false, Layout::Single, false, true},
        BarsCase{"OneWideHard", 1.0f, false, 0xFFFFFF00u, true, false, false, Layout::Single, false, true},
        BarsCase{"FiveWideHard", 5.0f, false, 0xFF00FF00u, false, false, false, Layout::Single, false, true},
        BarsCase{"RowsNotShared", 3.0f, true, 0xFF00FFFFu, false, false, true, Layout::Single, false, true},
        BarsCase{"StackedColours", 3.0f, true, 0xFF008000u, false, true, false, Layout::Stacked, false, true},
        BarsCase{"StackedColoursFiveWide", 5.0f, false, 0xFF008000u, false, false, false, Layout::Stacked, false,
                 true},
        BarsCase{"OverlappingBars", 3.0f, false, 0xFF008000u, false, false, false, Layout::Overlapping, false, true},
        BarsCase{"SeeThrough", 3.0f, true, 0x8000FFFFu, false, false, false, Layout::Single, false, false},
        BarsCase{"SeeThroughOneWide", 1.0f, true, 0x7FFFFF00u, false, true, false, Layout::Single, false, true},
        BarsCase{"SeeThroughOverlapping", 1.0f, false, 0x7FFFFF00u, false, false, false, Layout::Overlapping, false,
                 false},
        BarsCase{"EvenWidth", 2.0f, true, 0xFF00FFFFu, false, false, false, Layout::Single, false, false},
        BarsCase{"Leftwards", 3.0f, true, 0xFF00FFFFu, false, false, false, Layout::Stacked, true, false}),
    [](const testing::TestParamInfo<BarsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::gfx
