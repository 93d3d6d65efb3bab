#include "src/search/fastdetect_radar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/matrix.h"
#include "src/display/directxbase.h"
#include "src/display/directxbase_textures.h"
#include "src/display/png_files_writer.h"
#include "src/search/fastdetect_radar_pictures.h"

RadarMotion RadarState;

namespace {

using platform::gfx::Matrix;
using platform::gfx::Scaling;
using platform::gfx::Translation;

constexpr double kPi = std::numbers::pi;
constexpr double kCentre = 511.0;
constexpr std::uint8_t kGridAlpha = 160;
constexpr double kBlipStartScale = 0.2;
constexpr double kBlipGrowth = 1.04;
constexpr double kBlipLargestScale = 1.5;
constexpr double kBlipFade = 5.0;
constexpr TColor kNearBlack = 0x010101;

// Scaling (s x 0.75, s) about the origin, then a move to (x, y).
Matrix Placed(double scale, double x, double y) {
  const auto s = static_cast<float>(scale);
  return Scaling(s * 0.75f, s, 1.0f) * Translation(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

// Where the mask lies: its transparent disc exactly over the radar circle.
Matrix MaskPlace() {
  const double s = FastDetectRadar::kScale;
  return Placed(s, FastDetectRadar::kCentreX - s * 512 * 0.75, FastDetectRadar::kCentreY - s * 512);
}

}  // namespace

void RadarMotion::Trigger(double bearing, double beamSteps) {
  if (bearing <= BeamAngle && BeamAngle < bearing + kPi / beamSteps) {
    BlipActive = true;
    BlipScale = kBlipStartScale;
    BlipAlpha = 255.0;
  }
}

void RadarMotion::Advance(double beamSteps) {
  BeamAngle += kPi / beamSteps;
  if (BeamAngle > 2 * kPi) BeamAngle = 0.0;
  BlipScale *= kBlipGrowth;
  if (BlipScale > kBlipLargestScale) {
    BlipScale = kBlipStartScale;
    BlipActive = false;
  }
  BlipAlpha = std::max(BlipAlpha - kBlipFade, 0.0);
}

FastDetectRadar::FastDetectRadar(ZXBase* base, TColor background, const std::string& meshFolder) {
  if (base == nullptr || !base->Device) return;
  // Textures load with opaque black as their transparent colour; the mask
  // must stay opaque on a black background too, so it is a hair lighter.
  const TColor cover = background == 0 ? kNearBlack : background;
  std::vector<PngFilesWriter::File> files;
  const auto make = [&](radarpictures::Picture picture, std::uint8_t alpha, Patches* patches, const char* fileName) {
    auto sprite = std::make_unique<ZSprite>(base->Device.get());
    if (!sprite->LoadTextureFromPixels(picture.pixels, picture.size, picture.size, false)) return decltype(sprite){};
    sprite->SetColor(0xFFFFFF, alpha);
    if (patches != nullptr)
      *patches = std::make_unique<platform::gfx::SpritePatches>(picture.pixels.data(), picture.size, picture.size);
    if (fileName != nullptr)
      files.push_back({meshFolder + fileName, picture.size, picture.size, std::move(picture.pixels)});
    return sprite;
  };
  Grid = make(radarpictures::Grid(background), kGridAlpha, nullptr, nullptr);
  Beam = make(radarpictures::Beam(background), 255, nullptr, "radartmp.png");
  SignalRing = make(radarpictures::SignalRing(background), 255, &ringPatches_, "signaltmp.png");
  Mask = make(radarpictures::Mask(cover), 255, &maskPatches_, "masktmp.png");
  Point = make(radarpictures::Point(), 255, nullptr, "pointtmp.png");
  files_ = std::make_unique<PngFilesWriter>(std::move(files));
  if (!Grid || !Beam || !SignalRing || !Mask || !Point) {
    Grid.reset();
    return;
  }
  const platform::gfx::Vec3 centre{static_cast<float>(kCentre), static_cast<float>(kCentre), 0};
  maskSolid_ = maskPatches_->SolidBoxes(MaskPlace(), centre, {0, 0, 0});
}

FastDetectRadar::~FastDetectRadar() = default;

void FastDetectRadar::WaitForFiles() {
  if (files_) files_->Wait();
}

void FastDetectRadar::DrawPatched(ZSprite& sprite, const platform::gfx::SpritePatches& patches,
                                  const platform::gfx::Matrix& transform, const std::vector<platform::gfx::Box>& covered) {
  sprite.Transform = transform;
  patches.Draw(*sprite.Device, *sprite.Texture, transform, sprite.Center, sprite.Position, sprite.Color, covered);
}

void FastDetectRadar::Render(bool alarm) {
  if (!Grid) return;
  RadarMotion& motion = RadarState;
  const double s = kScale;
  for (ZSprite* sprite : {Grid.get(), Beam.get(), SignalRing.get(), Mask.get()}) {
    sprite->Center = {static_cast<float>(kCentre), static_cast<float>(kCentre), 0};
    sprite->Position = {0, 0, 0};
  }
  Point->Center = {63, 63, 0};
  Point->Position = {0, 0, 0};

  Grid->DrawTransformed(Placed(s, kCentreX, kCentreY));
  Beam->DrawTransformed(platform::gfx::RotationZ(static_cast<float>(motion.BeamAngle + kPi)) *
                        Placed(s, kCentreX, kCentreY));
  motion.Trigger(BlipBearing, BeamSteps);
  if (motion.BlipActive && alarm) {
    const double dx = std::cos(BlipBearing) * kBlipRadius * s * 0.75;
    const double dy = std::sin(BlipBearing) * kBlipRadius * s;
    Point->SetColor(0xFFFFFF, static_cast<std::uint8_t>(motion.BlipAlpha));
    Point->DrawTransformed(Placed(s, kCentreX + dx, kCentreY + dy));
    // What the mask covers with its opaque colour need not be drawn.
    DrawPatched(*SignalRing, *ringPatches_, Placed(s * motion.BlipScale, kCentreX + dx, kCentreY + dy), maskSolid_);
  }
  motion.Advance(BeamSteps);
  DrawPatched(*Mask, *maskPatches_, MaskPlace());
}
