// The drawing device on a real OpenGL 3.3 core context, checked by reading
// the back buffer (and the view's picture) back.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QLabel>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/batch_2d.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl_context.h"
#include "platform/gfx/line.h"
#include "platform/gfx/rectangle_picture.h"
#include "platform/gfx/sprite.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/view.h"
#include "tests/platform/image/image_fixtures.h"
#include "tests/support/pump_until.h"

namespace platform::gfx {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr Argb kBlue = 0xFF0000FFu;
constexpr Argb kBlack = 0xFF000000u;

class DeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    device = Device::Create(nullptr, kWidth, kHeight, error);
    ASSERT_TRUE(device) << error;
    ASSERT_TRUE(device->BeginScene());
  }

  Argb PixelAt(int x, int y) {
    if (frame.empty()) frame = device->ReadBackBuffer();
    return frame[static_cast<size_t>(y) * kWidth + x] | 0xFF000000u;
  }
  static int Red(Argb c) { return (c >> 16) & 0xFF; }
  static int Green(Argb c) { return (c >> 8) & 0xFF; }
  static int Blue(Argb c) { return c & 0xFF; }

  std::unique_ptr<Device> device;
  std::vector<Argb> frame;
};

TEST_F(DeviceTest, ClearFillsTheWholeBackBuffer) {
  ASSERT_TRUE(device->Clear(0xFF336699u));
  EXPECT_EQ(PixelAt(0, 0), 0xFF336699u);
  EXPECT_EQ(PixelAt(1023, 767), 0xFF336699u);
  EXPECT_EQ(PixelAt(512, 384), 0xFF336699u);
}

TEST_F(DeviceTest, UnpairedBeginIsToleratedButEndNeedsAScene) {
  EXPECT_TRUE(device->BeginScene());
  EXPECT_TRUE(device->EndScene());
  EXPECT_FALSE(device->EndScene());
}

TEST_F(DeviceTest, ThreePixelLineCoversThreeRowsAroundItsCentre) {
  device->Clear(kBlack);
  Line line(*device);
  line.SetWidth(3.0f);
  const Vec2 points[] = {{100, 200}, {300, 200}};
  line.Begin();
  line.Draw(points, 2, 0xFFFF0000u);
  line.End();
  EXPECT_EQ(PixelAt(150, 198), kBlack);
  EXPECT_EQ(PixelAt(150, 199), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(150, 200), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(150, 201), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(150, 202), kBlack);
  EXPECT_EQ(PixelAt(99, 200), kBlack);
  EXPECT_EQ(PixelAt(301, 200), kBlack);
}

TEST_F(DeviceTest, WideClosedPolylinesHaveFilledCorners) {
  device->Clear(kBlack);
  Line line(*device);
  line.SetWidth(3.0f);
  // A display frame: five points, the last back on the first.
  const Vec2 frame[] = {{100, 100}, {200, 100}, {200, 150}, {100, 150}, {100, 100}};
  line.Draw(frame, 5, 0xFFFFFFFFu);
  for (const auto& [x, y] : {std::pair{99, 99}, {201, 99}, {201, 151}, {99, 151}, {101, 101}})
    EXPECT_EQ(PixelAt(x, y), 0xFFFFFFFFu) << x << "," << y;
  EXPECT_EQ(PixelAt(98, 98), kBlack);
  EXPECT_EQ(PixelAt(150, 125), kBlack);
}

// Points along a straight stretch draw as though they were not there (a
// flat trace is one quad, and a wide one shows no seams at its points); a
// line that turns back on itself keeps its turn.
TEST_F(DeviceTest, PointsAlongAStraightStretchChangeNothing) {
  struct Case {
    const char* name;
    std::vector<Vec2> given, plain;
  };
  const Case cases[] = {
      {"flat", {{100, 300}, {101, 300}, {102, 300}, {180, 300}, {181, 301}, {240, 301}},
       {{100, 300}, {180, 300}, {181, 301}, {240, 301}}},
      {"sloped", {{100, 300}, {110, 310}, {120, 320}, {130, 300}}, {{100, 300}, {120, 320}, {130, 300}}},
      {"closed", {{100, 100}, {150, 100}, {200, 100}, {200, 150}, {100, 150}, {100, 100}},
       {{100, 100}, {200, 100}, {200, 150}, {100, 150}, {100, 100}}},
      {"turning back", {{100, 300}, {200, 300}, {150, 300}, {150, 350}},
       {{100, 300}, {200, 300}, {150, 300}, {150, 350}}},
  };
  for (const float width : {1.0f, 3.0f})
    for (const Case& c : cases) {
      const auto picture = [&](const std::vector<Vec2>& points) {
        device->Clear(kBlack);
        Line line(*device);
        line.SetWidth(width);
        line.SetAntialias(true);
        line.Draw(points.data(), static_cast<int>(points.size()), 0xC0FFFFFFu);
        return device->ReadBackBuffer();
      };
      EXPECT_EQ(picture(c.given), picture(c.plain)) << c.name << ", width " << width;
    }
  device->Clear(kBlack);
  Line line(*device);
  const Vec2 back[] = {{100, 300}, {200, 300}, {150, 300}};
  line.Draw(back, 3, 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(190, 300), 0xFFFFFFFFu);  // the far end of the turn
}

TEST_F(DeviceTest, ColumnSegmentsOfOnePixelLandOnTheirColumn) {
  device->Clear(kBlack);
  Line line(*device);
  // As the bar styles draw: one segment per column, thousands per frame.
  for (int x = 10; x < 1000; ++x) {
    const Vec2 bar[] = {{static_cast<float>(x), 700}, {static_cast<float>(x), 600.0f - (x % 50)}};
    line.Draw(bar, 2, 0xFF00FF00u);
  }
  EXPECT_EQ(PixelAt(9, 650), kBlack);
  EXPECT_EQ(PixelAt(10, 650), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(999, 650), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(1000, 650), kBlack);
  EXPECT_EQ(PixelAt(60, 560), kBlack);        // above the bar of column 60 (600 - 10)
  EXPECT_EQ(PixelAt(60, 595), 0xFF00FF00u);
}

TEST_F(DeviceTest, LineAlphaAndFractionalWidthBlendWithTheBackground) {
  device->Clear(kBlack);
  Line line(*device);
  line.SetWidth(3.0f);
  const Vec2 half[] = {{100, 100}, {300, 100}};
  line.Draw(half, 2, 0x80FFFFFFu);  // alpha 128
  line.SetWidth(0.3f);
  line.SetAntialias(true);
  const Vec2 thin[] = {{100, 300}, {300, 300}};
  line.Draw(thin, 2, 0xFFFFFFFFu);
  EXPECT_NEAR(Red(PixelAt(200, 100)), 128, 2);
  const int faint = Red(PixelAt(200, 300));
  EXPECT_GT(faint, 20);   // a grid line of Size 3 stays visible
  EXPECT_LT(faint, 160);  // but fainter than a full pixel
  EXPECT_EQ(PixelAt(200, 303), kBlack);
}

TEST_F(DeviceTest, OpaqueAndTranslucentDrawsMixInTheOrderAsked) {
  device->Clear(kBlack);
  Line line(*device);
  line.SetWidth(3.0f);
  const Vec2 row[] = {{100, 100}, {300, 100}};
  line.Draw(row, 2, 0xFFFF0000u);  // opaque red, rows 99 to 101
  line.Draw(row, 2, 0x800000FFu);  // half blue over it
  line.SetWidth(1.0f);
  line.Draw(row, 2, 0xFF00FF00u);  // opaque green over both, row 100
  line.SetWidth(3.0f);
  const Vec2 below[] = {{100, 110}, {300, 110}};
  line.Draw(below, 2, 0x800000FFu);  // half blue on the background
  EXPECT_EQ(PixelAt(200, 100), 0xFF00FF00u);
  EXPECT_NEAR(Red(PixelAt(200, 99)), 127, 2);
  EXPECT_NEAR(Blue(PixelAt(200, 99)), 128, 2);
  EXPECT_EQ(Green(PixelAt(200, 99)), 0);
  EXPECT_EQ(Red(PixelAt(200, 110)), 0);
  EXPECT_NEAR(Blue(PixelAt(200, 110)), 128, 2);
}

TEST_F(DeviceTest, ColourKeyMakesOpaqueBlackTransparent) {
  device->Clear(kBlue);
  // A 32-bit bitmap in memory (its fourth byte 0 as a bitmap writes it):
  // opaque as a texture, so only the key makes its black vanish.
  testfixtures::Picture picture{2, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  const auto bmp = testfixtures::MakeBmp(picture, 32);
  TextureOptions options;
  options.useColorKey = true;
  options.colorKey = 0xFF000000u;
  options.mipmaps = false;
  std::string error;
  auto texture = device->Textures().FromMemory(bmp, options, error);
  ASSERT_TRUE(texture) << error;
  device->SetLinearFiltering(false);
  Sprite sprite(*device);
  sprite.SetTransform(Scaling(20, 20, 1));  // 2 x 1 texels -> 40 x 20 pixels
  sprite.Draw(texture.get(), {}, {0, 0, 0}, 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(5, 5), kBlue);          // the black texel is gone
  EXPECT_EQ(PixelAt(30, 5), 0xFFFFFFFFu);   // the white one is there
}

TEST_F(DeviceTest, SpriteTintAndAlphaModulateTheTexture) {
  device->Clear(kBlack);
  const std::vector<Argb> white(16 * 16, 0xFFFFFFFFu);
  auto texture = device->Textures().FromPixels(white.data(), 16, 16, {});
  ASSERT_TRUE(texture);
  Sprite sprite(*device);
  // Centre (8, 8) placed at (100, 100): covers 92..107.
  sprite.Draw(texture.get(), {8, 8, 0}, {100, 100, 0}, MakeArgb(160, 0xFF, 0x80, 0x00));
  const Argb inside = PixelAt(100, 100);
  EXPECT_NEAR(Red(inside), 160, 2);
  EXPECT_NEAR(Green(inside), 80, 2);
  EXPECT_EQ(Blue(inside), 0);
  EXPECT_EQ(PixelAt(91, 100), kBlack);
  EXPECT_NE(PixelAt(92, 100), kBlack);
  EXPECT_EQ(PixelAt(108, 100), kBlack);
  sprite.Draw(nullptr, {}, {0, 0, 0}, 0xFFFFFFFFu);  // draws nothing, no crash
}

TEST_F(DeviceTest, TransformedSpriteIsScaledAboutItsCentreAndMoved) {
  device->Clear(kBlack);
  const std::vector<Argb> red(10 * 10, 0xFFFF0000u);
  auto texture = device->Textures().FromPixels(red.data(), 10, 10, {});
  Sprite sprite(*device);
  sprite.SetTransform(Scaling(3, 2, 1) * Translation(500, 400, 0));
  sprite.Draw(texture.get(), {5, 5, 0}, {0, 0, 0}, 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(486, 400), 0xFFFF0000u);  // x from 485 to 515
  EXPECT_EQ(PixelAt(513, 400), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(517, 400), kBlack);
  EXPECT_EQ(PixelAt(500, 391), 0xFFFF0000u);  // y from 390 to 410
  EXPECT_EQ(PixelAt(500, 412), kBlack);
}

TEST_F(DeviceTest, StretchIsNearestAndKeepsDrawOrder) {
  device->Clear(kBlack);
  auto texture = device->Textures().Blank(2, 1);
  const Argb pixels[2] = {0xFFFF0000u, 0xFF00FF00u};
  texture->Upload(pixels, 2);
  Line line(*device);
  const Vec2 under[] = {{0, 5}, {200, 5}};
  line.Draw(under, 2, 0xFFFFFFFFu);              // hidden by the picture
  device->StretchTexture(*texture, 0, 0, 100, 10);
  const Vec2 over[] = {{0, 8}, {200, 8}};
  line.Draw(over, 2, 0xFF0000FFu);               // on top of it
  EXPECT_EQ(PixelAt(49, 2), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(50, 2), 0xFF00FF00u);
  EXPECT_EQ(PixelAt(20, 5), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(150, 5), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(20, 8), 0xFF0000FFu);

  // A second upload in the same frame does not change what was queued.
  frame.clear();
  const Argb next[2] = {0xFF0000FFu, 0xFF0000FFu};
  texture->Upload(next, 2);
  EXPECT_EQ(PixelAt(49, 2), 0xFFFF0000u);
}

TEST_F(DeviceTest, ATextureKnowsWhetherEveryTexelIsOpaque) {
  auto texture = device->Textures().Blank(2, 2);
  EXPECT_FALSE(texture->Opaque());  // no content yet
  Argb pixels[4] = {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u};
  texture->Upload(pixels, 2);
  EXPECT_TRUE(texture->Opaque());
  pixels[3] = 0xFEA0B0C0u;
  texture->Upload(pixels, 2);
  EXPECT_FALSE(texture->Opaque());
  EXPECT_TRUE(device->Textures().FromPixels(pixels, 2, 1, {})->Opaque());  // the first row only
}

// A device on the view that has presented a frame with a white block
// around (800, 600).
std::unique_ptr<Device> PresentBlock(View& view) {
  std::string error;
  auto device = Device::Create(&view, kWidth, kHeight, error);
  EXPECT_TRUE(device) << error;
  if (!device) return nullptr;
  device->BeginScene();
  device->Clear(kBlack);
  auto texture = device->Textures().Blank(1, 1);
  const Argb white = 0xFFFFFFFFu;
  texture->Upload(&white, 1);
  device->StretchTexture(*texture, 768, 576, 832, 624);
  EXPECT_TRUE(device->EndScene());
  EXPECT_TRUE(device->Present());
  return device;
}

// Starts the device's next frame with a black clear; whether it is drawn
// straight onto the view's window.
bool FrameGoesOnTheWindow(Device& device, const View& view) {
  device.BeginScene();
  device.Clear(kBlack);
  return view.TakesFramesDirectly(device.Context());
}

// Presents empty frames until one is drawn straight onto the window; that
// frame is left open to draw in.
bool StartAFrameOnTheWindow(Device& device, const View& view) {
  return testsupport::PumpUntil([&] {
    if (FrameGoesOnTheWindow(device, view)) return true;
    device.EndScene();
    device.Present();
    return false;
  });
}

TEST(DeviceStart, ADeviceDrawsInTheContextItsProbeMade) {
  std::string error;
  std::shared_ptr<GlContext> probed = Device::Probe(error);
  ASSERT_TRUE(probed) << error;
  // Another context is current by the time the device is made.
  const std::shared_ptr<GlContext> other = GlContext::Create(error);
  ASSERT_TRUE(other) << error;
  auto device = Device::Create(nullptr, 64, 32, error, probed);
  ASSERT_TRUE(device) << error;
  EXPECT_EQ(&device->Context(), probed.get());
  ASSERT_TRUE(device->BeginScene());
  ASSERT_TRUE(device->Clear(kBlue));
  EXPECT_EQ(device->ReadBackBuffer()[10 * 64 + 10] | 0xFF000000u, kBlue);
}

TEST(DeviceView, PresentStretchesTheBackBufferOverTheView) {
  View view;
  view.resize(512, 384);
  view.show();
  auto device = PresentBlock(view);
  ASSERT_TRUE(device);
  ASSERT_TRUE(testsupport::PumpUntil([&] { return view.FramesShown() > 0; }));

  const QImage picture = view.GrabFrame();
  ASSERT_EQ(picture.width(), 512);
  EXPECT_EQ(picture.pixelColor(400, 300), QColor(Qt::white));
  EXPECT_EQ(picture.pixelColor(100, 100), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(375, 300), QColor(Qt::black));
  // The mouse on the view maps to the same back-buffer pixel.
  EXPECT_EQ(view.ToBackBuffer(QPointF(400, 300)), QPointF(800, 600));
}

// A shown view of a size that keeps its frames, and a device presenting
// to it; by default half the back buffer's size.
struct ViewOnScreen {
  explicit ViewOnScreen(QSize size = {kWidth / 2, kHeight / 2}) {
    view.resize(size);
    view.KeepFrames(true);
    view.show();
    std::string error;
    device = Device::Create(&view, kWidth, kHeight, error);
    EXPECT_TRUE(device) << error;
  }
  View view;
  std::unique_ptr<Device> device;  // goes before the view
};

// Frames after the first one go straight onto the window once it is on
// screen, scaled to its size; the mouse still maps to the back buffer.
TEST(DeviceView, FramesAreDrawnStraightOntoTheWindowOnceItIsOnScreen) {
  ViewOnScreen half;
  ASSERT_TRUE(half.device);
  View& view = half.view;
  Device* device = half.device.get();
  EXPECT_FALSE(FrameGoesOnTheWindow(*device, view));  // nothing on screen yet: the back buffer
  device->EndScene();
  device->Present();
  ASSERT_TRUE(StartAFrameOnTheWindow(*device, view));
  EXPECT_FLOAT_EQ(device->TargetScale().x, 0.5f);
  EXPECT_FLOAT_EQ(device->TargetScale().y, 0.5f);
  auto texture = device->Textures().Blank(1, 1);
  const Argb white = 0xFFFFFFFFu;
  texture->Upload(&white, 1);
  device->StretchTexture(*texture, 768, 576, 832, 624);
  // Read back mid-frame: the frame so far at the back buffer's size.
  const std::vector<Argb> backBuffer = device->ReadBackBuffer();
  EXPECT_EQ(backBuffer[600 * kWidth + 800] | 0xFF000000u, white);
  EXPECT_EQ(backBuffer[100 * kWidth + 100] | 0xFF000000u, kBlack);
  const uint64_t shown = view.FramesShown();
  ASSERT_TRUE(device->EndScene());
  ASSERT_TRUE(device->Present());
  EXPECT_EQ(view.FramesShown(), shown + 1);

  const QImage picture = view.GrabFrame();
  ASSERT_EQ(picture.size(), QSize(512, 384));
  EXPECT_EQ(picture.pixelColor(400, 300), QColor(Qt::white));
  EXPECT_EQ(picture.pixelColor(100, 100), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(375, 300), QColor(Qt::black));
  EXPECT_EQ(view.ToBackBuffer(QPointF(400, 300)), QPointF(800, 600));
}

// What is one back-buffer pixel thick, drawn at each of four phases on a
// window of half the back buffer's size.
enum class ThinShape { RowLine, ColumnLine, Column, PictureRow };

struct ThinCase {
  ThinShape shape;
  const char* name;
};

void PrintTo(const ThinCase& thin, std::ostream* out) { *out << thin.name; }

class ThinOnAHalfSizeWindow : public testing::TestWithParam<ThinCase> {};

// Nothing one pixel thick is lost on a smaller window: each line, bar
// column and picture row keeps at least one window pixel, as the stretched
// back buffer kept it (faintly) before.
TEST_P(ThinOnAHalfSizeWindow, KeepsAPixelAtEveryPhase) {
  ViewOnScreen half;
  ASSERT_TRUE(half.device);
  View& view = half.view;
  Device* device = half.device.get();
  auto picture = device->Textures().Blank(1, 8);
  for (int phase = 0; phase < 4; ++phase) {
    ASSERT_TRUE(StartAFrameOnTheWindow(*device, view));
    const auto at = static_cast<float>(300 + phase);
    Line line(*device);
    const Vec2 row[] = {{100, at}, {400, at}};
    const Vec2 column[] = {{at, 100}, {at, 400}};
    const ColumnSpan columnSpan{at, 100, 400, 0xFFFFFFFFu};
    std::vector<Argb> texels(8, kBlack);
    switch (GetParam().shape) {
      case ThinShape::RowLine:
        line.Draw(row, 2, 0xFFFFFFFFu);
        break;
      case ThinShape::ColumnLine:
        line.Draw(column, 2, 0xFFFFFFFFu);
        break;
      case ThinShape::Column:
        ASSERT_TRUE(line.DrawColumnSpans(&columnSpan, 1));
        break;
      case ThinShape::PictureRow:
        // A picture of eight rows, one white, one back-buffer pixel each.
        texels[static_cast<size_t>(phase) + 2] = 0xFFFFFFFFu;
        picture->Upload(texels.data(), 1);
        device->StretchTexture(*picture, 100, 298, 400, 306);
        break;
    }
    ASSERT_TRUE(device->EndScene());
    ASSERT_TRUE(device->Present());
    const QImage shown = view.GrabFrame();
    ASSERT_FALSE(shown.isNull());
    const bool alongRows = GetParam().shape != ThinShape::ColumnLine && GetParam().shape != ThinShape::Column;
    int brightest = 0;
    for (int across = 145; across <= 156; ++across)
      brightest = std::max(brightest, alongRows ? shown.pixelColor(100, across).red()
                                                : shown.pixelColor(across, 100).red());
    EXPECT_GT(brightest, 100) << GetParam().name << " at phase " << phase;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ThinOnAHalfSizeWindow,
                         testing::Values(ThinCase{ThinShape::RowLine, "RowLine"},
                                         ThinCase{ThinShape::ColumnLine, "ColumnLine"},
                                         ThinCase{ThinShape::Column, "Column"},
                                         ThinCase{ThinShape::PictureRow, "PictureRow"}),
                         [](const testing::TestParamInfo<ThinCase>& info) { return std::string(info.param.name); });

// Window sizes: the back buffer's, where rectangle edges lie on pixel
// centres; half of it, where two back-buffer columns meet in each window
// column; and a display's odd scale, where some edges land within the
// rasteriser's precision of a pixel centre.
const auto kWindowSizes = testing::Values(QSize(kWidth, kHeight), QSize(kWidth / 2, kHeight / 2), QSize(610, 295));

std::string SizeName(const testing::TestParamInfo<QSize>& info) {
  return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

// A view of each window size and a device presenting to it, with frames
// drawn straight onto the window and taken back from it.
class OnAWindowOfEachSize : public testing::TestWithParam<QSize> {
 protected:
  void SetUp() override {
    shown = std::make_unique<ViewOnScreen>(GetParam());
    ASSERT_TRUE(shown->device);
    device = shown->device.get();
  }

  template <typename Draw>
  QImage Frame(Draw draw) {
    EXPECT_TRUE(StartAFrameOnTheWindow(*device, shown->view));
    draw();
    EXPECT_TRUE(device->EndScene());
    EXPECT_TRUE(device->Present());
    return shown->view.GrabFrame();
  }

  static int Differing(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    int differing = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
      for (int x = 0; x < std::min(a.width(), b.width()); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
  }

  std::unique_ptr<ViewOnScreen> shown;
  Device* device = nullptr;
};

class ColumnSpansOnAWindow : public OnAWindowOfEachSize {};

// Bars drawn in one call give the window the picture of the same bars
// drawn one by one; where two back-buffer columns meet in one window
// column, the later one shows where it paints.
TEST_P(ColumnSpansOnAWindow, ShowWhatTheyShowOneByOne) {
  constexpr Argb kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
  // Neighbouring columns differ; every run is at least three rows tall, as
  // no window here needs a run grown then.
  std::vector<ColumnSpan> spans = {{300, 100, 200, kRed}, {301, 100, 200, kGreen}, {302, 100, 200, kBlue}};
  for (int i = 0; i < 200; ++i) {
    const auto x = static_cast<float>(400 + i);
    const auto top = static_cast<float>(500 - (i * 37) % 90 - (i % 2) * 3);
    const auto middle = static_cast<float>(560 - (i * 11) % 40);
    spans.push_back({x, 600, middle, i % 3 == 0 ? kRed : kGreen});
    spans.push_back({x, middle, top, i % 5 == 0 ? kBlue : 0xFFFFFFFFu});
  }
  const QImage together = Frame([&] {
    Line line(*device);
    EXPECT_TRUE(line.DrawColumnSpans(spans.data(), static_cast<int>(spans.size())));
  });
  const QImage oneByOne = Frame([&] {
    Line line(*device);
    for (const ColumnSpan& span : spans) EXPECT_TRUE(line.DrawColumnSpans(&span, 1));
  });
  ASSERT_EQ(together.size(), GetParam());
  if (GetParam() == QSize(kWidth / 2, kHeight / 2)) {
    EXPECT_EQ(together.pixelColor(150, 75), QColor(Qt::green));  // columns 300 and 301
    EXPECT_EQ(together.pixelColor(151, 75), QColor(Qt::blue));   // column 302
    EXPECT_EQ(together.pixelColor(149, 75), QColor(Qt::black));
    EXPECT_EQ(together.pixelColor(152, 75), QColor(Qt::black));
  }
  EXPECT_EQ(Differing(together, oneByOne), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ColumnSpansOnAWindow, kWindowSizes, SizeName);

class PictureOfRectangles : public OnAWindowOfEachSize {};

// Rectangles side by side, painted into a picture of the window's pixels
// and drawn on it one to one, show what they show drawn as they are: each
// pixel on a shared edge goes to the same one of the two, a see-through
// one blends alike, and so do edges close to a pixel centre.
TEST_P(PictureOfRectangles, ShowsOnAWindowWhatTheRectanglesShow) {
  const QSize size = GetParam();
  // Rows whose edges land closest to window row centres, and some others.
  std::vector<int> rows;
  for (int row = 0; row < kHeight; ++row) {
    const double at = (row + 0.5) * size.height() / kHeight;
    if (std::abs(at - std::floor(at) - 0.5) < 1.0 / 256 || row % 37 == 0) rows.push_back(row);
  }
  const Argb colours[] = {0xFFFF0000u, 0xFF00FF00u, 0x80FFFFFFu, 0xFF216FEFu};
  std::vector<Vertex2D> quads;
  float left = 0;
  for (size_t i = 0; i + 1 < rows.size() && i < 150; ++i) {
    const float right = left + 1.0f + static_cast<float>(i % 4);
    const float top = static_cast<float>(rows[i]) + kPixelCentre, bottom = static_cast<float>(rows[i + 1]) + kPixelCentre;
    AddRectangle(quads, left, top, right, bottom, colours[i % 4]);
    left = right;
  }
  const QImage drawn = Frame([&] {
    device->Clear(0xFF203040u);
    device->Queue2D(nullptr, Sampling::TextureFilter, quads.data(), quads.size());
  });
  std::unique_ptr<Texture> texture;
  const QImage pictured = Frame([&] {
    device->Clear(0xFF203040u);
    const Vec2 scale = device->TargetScale();
    RectanglePicture picture;
    ASSERT_TRUE(PaintRectangles(quads, scale, picture));
    texture = device->Textures().Blank(picture.width, picture.height);
    ASSERT_TRUE(texture);
    texture->Upload(picture.pixels.data(), picture.width);
    const auto quad = OneToOneQuad(picture, scale);
    device->Queue2D(texture.get(), Sampling::Nearest, quad.data(), quad.size());
  });
  ASSERT_EQ(pictured.size(), size);
  EXPECT_EQ(Differing(drawn, pictured), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureOfRectangles, kWindowSizes, SizeName);

// The native windows directly inside the widget's own, bottom of the stack
// first, as the display server has them.
std::vector<xcb_window_t> StackInside(QWidget& widget) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return {};
  xcb_connection_t* connection = x11->connection();
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, static_cast<xcb_window_t>(widget.winId())), nullptr);
  if (tree == nullptr) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree);
  std::vector<xcb_window_t> stack(children, children + xcb_query_tree_children_length(tree));
  std::free(tree);
  return stack;
}

// A shown top-level window with a view laid in it.
struct ViewInWindow {
  ViewInWindow(QSize windowSize, QRect viewGeometry) {
    window.resize(windowSize);
    view = new View(&window);
    view->setGeometry(viewGeometry);
    window.show();
  }
  QWidget window;
  View* view = nullptr;  // owned by the window
};

// The frame goes to a window of its own inside the view, and a child widget
// added to the view afterwards is a native window stacked above it.
TEST(DeviceView, TheFrameWindowLiesUnderTheViewsChildren) {
  ViewInWindow shown(QSize(600, 450), QRect(40, 30, 512, 384));
  View* view = shown.view;
  auto device = PresentBlock(*view);
  ASSERT_TRUE(device);
  auto* label = new QLabel("label", view);
  label->setGeometry(10, 10, 60, 40);
  label->show();
  ASSERT_TRUE(testsupport::PumpUntil([&] { return view->OnScreen() && view->FramesShown() > 0; }));
  ASSERT_NE(label->internalWinId(), 0u);

  const std::vector<xcb_window_t> stack = StackInside(*view);
  ASSERT_EQ(stack.size(), 2u);  // the frame window's container and the label
  EXPECT_EQ(stack.back(), static_cast<xcb_window_t>(label->internalWinId()));
}

TEST(DeviceView, TheFrameWindowIsOnScreenOnlyWhileADeviceShowsFrames) {
  ViewInWindow shown(QSize(300, 200), QRect(0, 0, 300, 200));
  View* view = shown.view;
  ASSERT_TRUE(testsupport::PumpUntil([&] { return shown.window.windowHandle()->isExposed(); }));
  EXPECT_FALSE(view->OnScreen());  // the view's own background shows
  {
    auto device = PresentBlock(*view);
    ASSERT_TRUE(device);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return view->OnScreen() && view->FramesShown() > 0; }));
    EXPECT_FALSE(view->GrabFrame().isNull());
  }
  EXPECT_TRUE(view->GrabFrame().isNull());
  EXPECT_TRUE(testsupport::PumpUntil([&] { return !view->OnScreen(); }));
}

}  // namespace
}  // namespace platform::gfx

namespace platform::gfx {
namespace {

TEST(DeviceView, AViewClosedBeforeTheDeviceIsLetGo) {
  auto view = std::make_unique<View>();
  std::string error;
  auto device = Device::Create(view.get(), 64, 48, error);
  ASSERT_TRUE(device) << error;
  view.reset();
  device->BeginScene();
  device->Clear(0xFF00FF00u);
  EXPECT_TRUE(device->EndScene());
  EXPECT_TRUE(device->Present());  // nothing left to show it on; no harm done
}

}  // namespace
}  // namespace platform::gfx
