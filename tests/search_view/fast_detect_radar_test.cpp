// The radar of the fast-detect screen: its textures, made when it is made
// and written to the mesh folder (where it can be written), the blip that
// flashes once per turn while an alarm stands, and its frame drawn in
// patches or copied from the frame kept when its motion was last drawn,
// the same as its whole sprites drawn one over the other.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>

#include "harness/fast_detect/fast_detect_world.h"
#include "platform/gfx/matrix.h"
#include "platform/gfx/view.h"
#include "src/display/directxbase.h"
#include "src/display/directxbase_textures.h"
#include "src/display/imagebase.h"
#include "src/search/fastdetect_radar.h"
#include "tests/sim/sim_library.h"
#include "tests/support/pixel_difference.h"
#include "tests/support/pump_until.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kFramesPerTurn = 100;

// Frames as the radar's motion runs them; counts the blips started.
int BlipsIn(int frames, RadarMotion& motion) {
  int started = 0;
  for (int i = 0; i < frames; ++i) {
    const bool before = motion.BlipActive && motion.BlipScale > 0.2;
    motion.Trigger(0.0, 50.0);
    if (motion.BlipActive && motion.BlipScale == 0.2 && !before) ++started;
    motion.Advance(50.0);
  }
  return started;
}

TEST(RadarMotionTest, TheBlipStartsOncePerTurnJustAfterTheBeamPassesItsBearing) {
  RadarMotion motion;
  EXPECT_EQ(BlipsIn(3 * kFramesPerTurn, motion), 3);
}

TEST(RadarMotionTest, TheBlipGrowsAndFadesAndEndsWithin52Frames) {
  RadarMotion motion;
  motion.Trigger(0.0, 50.0);
  ASSERT_TRUE(motion.BlipActive);
  int frames = 0;
  while (motion.BlipActive) {
    motion.Advance(50.0);
    ++frames;
  }
  EXPECT_EQ(frames, 52);  // 0.2 x 1.04^52 > 1.5
  EXPECT_EQ(motion.BlipAlpha, 0.0);
  EXPECT_DOUBLE_EQ(motion.BlipScale, 0.2);
}

class RadarTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(base.InitDevice(nullptr, 1024, 768)) << base.LastError;
    base.EnableAlphaBlending();
  }
  // One frame of the radar alone; the pixel of the blip's centre.
  platform::gfx::Argb BlipPixel(FastDetectRadar& radar, bool alarm) {
    base.BeginScene();
    radar.Render(alarm);
    const std::vector<platform::gfx::Argb> pixels = base.Device->ReadBackBuffer();
    base.EndScene();
    const int x = static_cast<int>(FastDetectRadar::kCentreX + 180 * 0.35 * 0.75);
    const int y = static_cast<int>(FastDetectRadar::kCentreY);
    return pixels[static_cast<size_t>(y) * 1024 + x];
  }
  static int Green(platform::gfx::Argb pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }

  ZXBase base;
  testsupport::TempFolder folder;
};

TEST_F(RadarTest, TexturesAreMadeWithTheRadarAndWrittenToTheMeshFolder) {
  FastDetectRadar radar(&base, 0, folder.Path());
  ASSERT_TRUE(radar.HasGrid());
  radar.WaitForFiles();
  for (const char* name : {"radartmp.png", "signaltmp.png", "masktmp.png", "pointtmp.png"})
    EXPECT_TRUE(std::filesystem::exists(folder.File(name))) << name;
  // The point's file: a green disc, opaque, on green that is clear.
  ZImage point;
  ASSERT_TRUE(point.Open(folder.File("pointtmp.png"), true));
  ASSERT_EQ(point.width, 128);
  ASSERT_EQ(point.depth, 4);
  const auto rgba = [&](int x, int y) {
    const std::uint8_t* p = point.data + static_cast<size_t>(point.stride) * y + static_cast<size_t>(x) * 4;
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(rgba(63, 63), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(rgba(0, 0), (std::array<int, 4>{0, 255, 0, 0}));
  EXPECT_EQ(radar.Mask->Texture->Width(), 2048);
  EXPECT_EQ(radar.Point->Texture->Width(), 128);
  EXPECT_EQ(radar.Grid->Texture->Width(), 1024);

  // The blip, a green point right of the centre, only while the alarm
  // stands; without, grid and beam are what lies there.
  const auto pureGreen = [](platform::gfx::Argb pixel) {
    return ((pixel >> 16) & 0xFF) < 0x40 && Green(pixel) > 0xC0 && (pixel & 0xFF) < 0x40;
  };
  RadarState = RadarMotion{};  // the beam at bearing 0
  const platform::gfx::Argb alarm = BlipPixel(radar, true);
  EXPECT_TRUE(pureGreen(alarm)) << std::hex << alarm;
  RadarState = RadarMotion{};
  const platform::gfx::Argb quiet = BlipPixel(radar, false);
  EXPECT_FALSE(pureGreen(quiet)) << std::hex << quiet;
}

// On the default black background too, where opaque black is the texture
// loader's transparent colour.
TEST_F(RadarTest, TheMaskHidesTheGrownRingsOutsideTheRadarCircle) {
  FastDetectRadar radar(&base, 0, folder.Path());
  ASSERT_TRUE(radar.HasGrid());
  // The blip's rings near their largest, the beam elsewhere.
  constexpr double kRingScale = 1.4;
  RadarState = RadarMotion{};
  RadarState.BlipActive = true;
  RadarState.BlipScale = kRingScale;
  RadarState.BeamAngle = 3.0;
  base.BeginScene();
  radar.Render(true);
  const std::vector<platform::gfx::Argb> pixels = base.Device->ReadBackBuffer();
  base.EndScene();
  const auto redNear = [&](double x, double y) {
    for (int d = -4; d <= 4; ++d) {
      const platform::gfx::Argb pixel = pixels[static_cast<size_t>(y + d) * 1024 + static_cast<size_t>(x + d)];
      if (((pixel >> 16) & 0xFF) > 0x80 && Green(pixel) < 0x40) return true;
    }
    return false;
  };
  // The outer ring (radius 460 of its picture) about the blip: on the
  // blip's row it lies inside the radar circle and shows; its top lies
  // above the circle (whose top is 511 x 0.35 above the centre) and is covered.
  const double blipX = FastDetectRadar::kCentreX + 180 * 0.35 * 0.75;
  EXPECT_TRUE(redNear(blipX - 460 * 0.35 * 0.75 * kRingScale, FastDetectRadar::kCentreY));
  EXPECT_FALSE(redNear(blipX, FastDetectRadar::kCentreY - 460 * 0.35 * kRingScale));
}

TEST_F(RadarTest, AFolderThatCannotBeWrittenStillHasTheTexturesMade) {
  FastDetectRadar radar(&base, 0, folder.File("missing") + "/");
  EXPECT_TRUE(radar.HasGrid());
  EXPECT_TRUE(radar.Beam && radar.SignalRing && radar.Mask && radar.Point);
  EXPECT_FALSE(std::filesystem::exists(folder.File("missing")));
}

TEST_F(RadarTest, WithoutADeviceThereIsNothingToDraw) {
  ZXBase noDevice;
  FastDetectRadar radar(&noDevice, 0, folder.Path());
  EXPECT_FALSE(radar.HasGrid());
  radar.Render(true);  // does nothing
  EXPECT_FALSE(std::filesystem::exists(folder.File("radartmp.png")));
}

// The screen makes its radar when it is made (at program start), not when
// it is first entered.
TEST(FastDetectScreenRadarTest, IsMadeWithTheScreenBeforeItIsFirstEntered) {
  simtest::Library().Reset();
  simtest::Library().SetInstant(1);
  platform::gfx::View screen;
  screen.resize(1024, 768);
  fastdetectworld::FastDetectWorld world;
  std::string error;
  ASSERT_TRUE(world.Build(error, &screen)) << error;
  EXPECT_FALSE(world.frame_->isVisible());
  ASSERT_TRUE(world.frame_->Radar);
  EXPECT_TRUE(world.frame_->Radar->HasGrid());
  EXPECT_TRUE(world.Dismantle());
}

// The radar's frame as its whole sprites give it, drawn one over the other
// in the order and places of a frame: what drawing in patches must match.
void RenderWholeSprites(FastDetectRadar& radar, RadarMotion motion, bool alarm) {
  using platform::gfx::Matrix;
  const double s = FastDetectRadar::kScale, x = FastDetectRadar::kCentreX, y = FastDetectRadar::kCentreY;
  const auto placed = [&](double scale, double px, double py) {
    const auto f = static_cast<float>(scale);
    return platform::gfx::Scaling(f * 0.75f, f, 1.0f) *
           platform::gfx::Translation(static_cast<float>(px), static_cast<float>(py), 0.0f);
  };
  for (ZSprite* sprite : {radar.Grid.get(), radar.Beam.get(), radar.SignalRing.get(), radar.Mask.get()})
    sprite->Center = {511, 511, 0};
  radar.Point->Center = {63, 63, 0};
  radar.Grid->DrawTransformed(placed(s, x, y));
  radar.Beam->DrawTransformed(platform::gfx::RotationZ(static_cast<float>(motion.BeamAngle + std::numbers::pi)) *
                              placed(s, x, y));
  motion.Trigger(0.0, 50.0);
  if (motion.BlipActive && alarm) {
    const double dx = 180 * s * 0.75;
    radar.Point->SetColor(0xFFFFFF, static_cast<std::uint8_t>(motion.BlipAlpha));
    radar.Point->DrawTransformed(placed(s, x + dx, y));
    radar.SignalRing->DrawTransformed(placed(s * motion.BlipScale, x + dx, y));
  }
  radar.Mask->DrawTransformed(placed(s, x - s * 512 * 0.75, y - s * 512));
}

struct RadarFrame {
  const char* what;
  RadarMotion motion;
  bool alarm;
};

RadarMotion Motion(double beam, bool blip, double scale, double alpha) {
  RadarMotion motion;
  motion.BeamAngle = beam;
  motion.BlipActive = blip;
  motion.BlipScale = scale;
  motion.BlipAlpha = alpha;
  return motion;
}

const RadarFrame kFrames[] = {
    {"scanning, beam at 1.0", Motion(1.0, false, 0.3, 255), false},
    {"alarm, the blip just started", Motion(0.0, false, 0.3, 255), true},
    {"alarm, rings at 0.6", Motion(2.0, true, 0.6, 150), true},
    {"alarm, rings at their largest", Motion(4.5, true, 1.49, 5), true},
};

// The cells' own triangles meet the textures' sharp edges at a few pixel
// centres a rounding step apart from where the whole quads' do: one pixel
// in 50000 may take the texel beside.
int FewPixels(size_t frame) { return static_cast<int>(frame / 50000); }

class RadarPictureTest : public RadarTest, public testing::WithParamInterface<TColor> {};

// Each frame drawn once (in patches, then kept) and once more (its kept
// copy): both the whole sprites' frame.
TEST_P(RadarPictureTest, DrawnInPatchesAndKeptTheFrameIsTheWholeSpritesFrame) {
  FastDetectRadar radar(&base, GetParam(), folder.Path());
  ASSERT_TRUE(radar.HasGrid());
  const auto drawn = [&](const std::function<void()>& draw) {
    base.BeginScene();
    draw();
    std::vector<platform::gfx::Argb> pixels = base.Device->ReadBackBuffer();
    base.EndScene();
    return pixels;
  };
  for (const RadarFrame& frame : kFrames) {
    const auto radarFrame = [&] {
      RadarState = frame.motion;
      radar.Render(frame.alarm);
    };
    const std::vector<platform::gfx::Argb> patched = drawn(radarFrame);
    const std::vector<platform::gfx::Argb> kept = drawn(radarFrame);
    const std::vector<platform::gfx::Argb> whole = drawn([&] { RenderWholeSprites(radar, frame.motion, frame.alarm); });
    EXPECT_LE(testsupport::PixelsApart(patched, whole, 1), FewPixels(whole.size())) << frame.what;
    EXPECT_LE(testsupport::PixelsApart(kept, whole, 1), FewPixels(whole.size())) << frame.what;
    EXPECT_EQ(testsupport::PixelsApart(kept, patched, 0), 0) << frame.what;
  }
  EXPECT_EQ(radar.KeptFrames(), std::size(kFrames));
  radar.ForgetFrames();
  EXPECT_EQ(radar.KeptFrames(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, RadarPictureTest, testing::Values(TColor{0}, TColor{0x503010}));

// On a window larger than the back buffer, where each texel covers fewer
// pixels, the same.
TEST(RadarOnAWindowTest, DrawnInPatchesAndKeptTheFrameIsTheWholeSpritesFrame) {
  platform::gfx::View view;
  view.resize(1200, 900);
  view.KeepFrames(true);
  view.show();
  ZXBase base;
  ASSERT_TRUE(base.InitDevice(&view, 1024, 768)) << base.LastError;
  base.EnableAlphaBlending();
  // Frames go onto the window once it is on screen.
  ASSERT_TRUE(testsupport::PumpUntil([&] {
    base.BeginScene();
    const bool onWindow = base.Device->TargetScale().x != 1.0f;
    base.EndScene();
    return onWindow;
  }));
  testsupport::TempFolder folder;
  FastDetectRadar radar(&base, 0, folder.Path());
  ASSERT_TRUE(radar.HasGrid());
  const auto shown = [&](const std::function<void()>& draw) {
    const uint64_t frames = view.FramesShown();
    base.BeginScene();
    draw();
    base.EndScene();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return view.FramesShown() > frames; }));
    return view.GrabFrame().convertToFormat(QImage::Format_RGB32);
  };
  const auto pixels = [](const QImage& image) {
    const auto* bits = reinterpret_cast<const platform::gfx::Argb*>(image.constBits());
    return std::vector<platform::gfx::Argb>(bits, bits + static_cast<size_t>(image.width()) * image.height());
  };
  for (const RadarFrame& frame : kFrames) {
    const auto radarFrame = [&] {
      RadarState = frame.motion;
      radar.Render(frame.alarm);
    };
    const QImage patched = shown(radarFrame);
    const QImage kept = shown(radarFrame);
    const QImage whole = shown([&] { RenderWholeSprites(radar, frame.motion, frame.alarm); });
    ASSERT_EQ(patched.size(), QSize(1200, 900)) << frame.what;
    ASSERT_EQ(whole.size(), patched.size()) << frame.what;
    ASSERT_EQ(kept.size(), patched.size()) << frame.what;
    EXPECT_LE(testsupport::PixelsApart(pixels(patched), pixels(whole), 1), FewPixels(pixels(whole).size()))
        << frame.what;
    EXPECT_LE(testsupport::PixelsApart(pixels(kept), pixels(whole), 1), FewPixels(pixels(whole).size()))
        << frame.what;
    EXPECT_EQ(testsupport::PixelsApart(pixels(kept), pixels(patched), 0), 0) << frame.what;
  }
  EXPECT_EQ(radar.KeptFrames(), std::size(kFrames));
}

// A kept frame goes once a whole turn of the beam has not shown it: the
// blip's frames after an alarm, for one.
TEST_F(RadarTest, AFrameNotShownForAWholeTurnGoes) {
  FastDetectRadar radar(&base, 0, folder.Path());
  ASSERT_TRUE(radar.HasGrid());
  const auto frame = [&](const RadarMotion& motion, bool alarm) {
    base.BeginScene();
    RadarState = motion;
    radar.Render(alarm);
    base.EndScene();
  };
  const RadarMotion turnStart = Motion(0.0, false, 0.3, 255);
  frame(Motion(1.0, true, 0.6, 150), true);  // the blip's frame
  frame(Motion(1.0, true, 0.6, 150), false);  // the same beam without the blip
  EXPECT_EQ(radar.KeptFrames(), 2u);
  frame(turnStart, false);
  frame(Motion(1.0, true, 0.6, 150), false);
  EXPECT_EQ(radar.KeptFrames(), 3u);
  frame(turnStart, false);  // a turn without the blip's frame
  frame(Motion(1.0, true, 0.6, 150), false);
  EXPECT_EQ(radar.KeptFrames(), 3u);
  frame(turnStart, false);  // and the next begins
  EXPECT_EQ(radar.KeptFrames(), 2u);
}

// A kept frame holds the clear colour it was drawn on: another clear
// colour draws the frame anew.
TEST_F(RadarTest, AnotherClearColourDrawsTheFrameAnew) {
  FastDetectRadar radar(&base, 0, folder.Path());
  ASSERT_TRUE(radar.HasGrid());
  const RadarFrame& frame = kFrames[2];
  for (const TColor clear : {TColor{0}, TColor{0x00FF00}, TColor{0x00FF00}}) {
    base.SetClearColor(clear);
    base.BeginScene();
    RadarState = frame.motion;
    radar.Render(frame.alarm);
    const std::vector<platform::gfx::Argb> drawn = base.Device->ReadBackBuffer();
    base.EndScene();
    base.BeginScene();
    RenderWholeSprites(radar, frame.motion, frame.alarm);
    const std::vector<platform::gfx::Argb> whole = base.Device->ReadBackBuffer();
    base.EndScene();
    EXPECT_LE(testsupport::PixelsApart(drawn, whole, 1), FewPixels(whole.size())) << std::hex << clear;
  }
  EXPECT_EQ(radar.KeptFrames(), 1u);
}

}  // namespace
