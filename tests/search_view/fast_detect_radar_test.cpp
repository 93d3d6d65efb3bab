// The radar of the fast-detect screen: its textures, written to the mesh
// folder and loaded back (or loaded from memory where the folder cannot be
// written), and the blip that flashes once per turn while an alarm stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "src/display/directxbase.h"
#include "src/search/fastdetect_radar.h"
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

TEST_F(RadarTest, TexturesAreWrittenToTheMeshFolderAndLoadedBack) {
  FastDetectRadar radar(&base, 0, folder.Path());
  ASSERT_TRUE(radar.HasGrid());
  for (const char* name : {"radartmp.png", "signaltmp.png", "masktmp.png", "pointtmp.png"})
    EXPECT_TRUE(std::filesystem::exists(folder.File(name))) << name;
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

TEST_F(RadarTest, AFolderThatCannotBeWrittenHasTheTexturesLoadedFromMemory) {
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

}  // namespace
