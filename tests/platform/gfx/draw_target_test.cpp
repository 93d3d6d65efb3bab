// Segments drawn in one call give the picture of the same segments drawn
// one by one, on the device's back buffer.
#include <gtest/gtest.h>

#include <memory>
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

struct BarsCase {
  const char* name;
  float width;
  bool antialias;
  Argb color;
  bool upwards;      // from the lower edge to the top
  bool belowLower;   // some bars reach down past the lower edge
  bool gappedRows;   // segments that share no row
  bool asColumns;    // drawn as the rectangles of the pixels covered
};

// Bars at whole columns from x = 40: tops of a noise floor with peaks,
// flat runs and bars of no length.
std::vector<Vec2> Bars(const BarsCase& c) {
  std::mt19937 random(7);
  std::vector<Vec2> ends;
  for (int i = 0; i < 200; ++i) {
    int top = 150 + static_cast<int>(random() % 20);
    if (i % 37 == 5) top = 20 + static_cast<int>(random() % 40);
    if (i >= 60 && i < 80) top = 120;
    if (i % 50 == 49) top = kLower;
    if (c.belowLower && i % 23 == 3) top = kLower + 15;
    int lower = kLower;
    if (c.gappedRows && i == 100) lower = top = 10;
    const auto x = static_cast<float>(40 + i);
    const Vec2 a{x, static_cast<float>(lower)}, b{x, static_cast<float>(top)};
    ends.push_back(c.upwards ? a : b);
    ends.push_back(c.upwards ? b : a);
  }
  return ends;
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
  const std::vector<Vec2> ends = Bars(c);
  const int count = static_cast<int>(ends.size() / 2);
  const std::vector<Argb> oneByOne =
      Picture([&] { target->DrawTarget2D::DrawSegments(ends.data(), count, c.color); });
  const std::vector<Argb> together = Picture([&] { target->DrawSegments(ends.data(), count, c.color); });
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
  EXPECT_EQ(line.DrawColumns(ends.data(), count, c.color), c.asColumns);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, DrawSegmentsTest,
    testing::Values(BarsCase{"ThreeWideAntialiased", 3.0f, true, 0xFF00FFFFu, false, false, false, true},
                    BarsCase{"ThreeWideAntialiasedUpwards", 3.0f, true, 0xFF00FFFFu, true, true, false, true},
                    BarsCase{"OneWideAntialiased", 1.0f, true, 0xFFFFFF00u, false, true, false, true},
                    BarsCase{"OneWideHard", 1.0f, false, 0xFFFFFF00u, true, false, false, true},
                    BarsCase{"FiveWideHard", 5.0f, false, 0xFF00FF00u, false, false, false, true},
                    BarsCase{"SeeThrough", 3.0f, true, 0x8000FFFFu, false, false, false, false},
                    BarsCase{"EvenWidth", 2.0f, true, 0xFF00FFFFu, false, false, false, false},
                    BarsCase{"RowsNotShared", 3.0f, true, 0xFF00FFFFu, false, false, true, false}),
    [](const testing::TestParamInfo<BarsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::gfx
