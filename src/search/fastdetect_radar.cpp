/*
 * Draws the fast-detect radar. The constructor builds five sprites from generated pictures, cuts
 * the ring and mask pictures into patches, and hands the pictures whose textures loaded to a
 * background file writer. Each Render call steps the one global RadarMotion. It starts the blip
 * when the beam reaches its bearing and looks for a frame kept under the same motion and setting.
 * A kept frame is copied with the mask's plain colour around it; otherwise grid, beam, point,
 * rings and mask are drawn in full and a copy is kept while the byte budget allows.
 */
#include "src/search/fastdetect_radar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gfx/batch_2d.h"
#include "platform/gfx/device.h"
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
// The pivot, in texels, given to the grid, beam, ring and mask sprites and used for the mask's
// corners.
constexpr double kCentre = 511.0;
constexpr std::uint8_t kGridAlpha = 160;
constexpr double kBlipStartScale = 0.2;
constexpr double kBlipGrowth = 1.04;
constexpr double kBlipLargestScale = 1.5;
constexpr double kBlipFade = 5.0;
constexpr TColor kNearBlack = 0x010101;
constexpr double kMaskDiscRadius = 511.0;  // texels
// Kept frames: a turn's at a window of about 1200 x 900 and the blip's
// when an alarm begins.
constexpr std::size_t kKeptFrameBytes = 40u << 20;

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
  // Worked example at 50 steps: one step is pi / 50, about 0.063 rad, so a blip at bearing 0
  // starts only in the frame whose angle lies in [0, 0.063), the first of each turn.
  if (bearing <= BeamAngle && BeamAngle < bearing + kPi / beamSteps) {
    BlipActive = true;
    BlipScale = kBlipStartScale;
    BlipAlpha = 255.0;
  }
}

void RadarMotion::Advance(double beamSteps) {
  BeamAngle += kPi / beamSteps;
  // The angle restarts at exactly 0 instead of wrapping, so each turn repeats the same sequence of
  // angles; kept frames are found under these exact values, and Render begins a new turn at 0.
  if (BeamAngle > 2 * kPi) BeamAngle = 0.0;
  BlipScale *= kBlipGrowth;
  // From 0.2 growing 4% a frame, the scale passes 1.5 after 52 frames (0.2 x 1.04^52 is about
  // 1.54), while the alpha, losing 5 a frame, reaches 0 after 51.
  if (BlipScale > kBlipLargestScale) {
    BlipScale = kBlipStartScale;
    BlipActive = false;
  }
  BlipAlpha = std::max(BlipAlpha - kBlipFade, 0.0);
}

FastDetectRadar::FastDetectRadar(ZXBase* base, TColor background, const std::string& meshFolder)
    : base_(base), frames_(kKeptFrameBytes) {
  // Grid stays null here, which Render and HasGrid take as nothing to draw.
  if (base == nullptr || !base->Device) return;
  // Textures load with opaque black as their transparent colour; the mask
  // must stay opaque on a black background too, so it is a hair lighter.
  const TColor cover = background == 0 ? kNearBlack : background;
  std::vector<PngFilesWriter::File> files;
  // Returns a null sprite when the texture cannot be made, so that picture gets neither patches
  // nor a file.
  const auto make = [&](radarpictures::Picture picture, std::uint8_t alpha, Patches* patches, const char* fileName) {
    auto sprite = std::make_unique<ZSprite>(base->Device.get());
    if (!sprite->LoadTextureFromPixels(picture.pixels, picture.size, picture.size, false)) return decltype(sprite){};
    sprite->SetColor(0xFFFFFF, alpha);
    if (patches != nullptr)
      *patches = std::make_unique<platform::gfx::SpritePatches>(picture.pixels.data(), picture.size, picture.size);
    // The patches are built from the pixels before they are moved into the file list; in the other
    // order they would read moved-from pixels.
    if (fileName != nullptr)
      files.push_back({meshFolder + fileName, picture.size, picture.size, std::move(picture.pixels)});
    return sprite;
  };
  Grid = make(radarpictures::Grid(background), kGridAlpha, nullptr, nullptr);
  Beam = make(radarpictures::Beam(background), 255, nullptr, "radartmp.png");
  SignalRing = make(radarpictures::SignalRing(background), 255, &ringPatches_, "signaltmp.png");
  radarpictures::Picture mask = radarpictures::Mask(cover);
  // The mask's first pixel is read before the picture is moved into make; it is the plain colour
  // drawn around kept frames.
  maskColor_ = mask.pixels.front();
  Mask = make(std::move(mask), 255, &maskPatches_, "masktmp.png");
  Point = make(radarpictures::Point(), 255, nullptr, "pointtmp.png");
  // The writer is made even when a sprite failed, so the pictures that did load are still written.
  files_ = std::make_unique<PngFilesWriter>(std::move(files));
  // Only Grid is released on failure, since Grid alone decides whether anything is drawn.
  if (!Grid || !Beam || !SignalRing || !Mask || !Point) {
    Grid.reset();
    return;
  }
  const platform::gfx::Vec3 centre{static_cast<float>(kCentre), static_cast<float>(kCentre), 0};
  // The boxes where the placed mask is opaque; the rings drawn in full skip them.
  maskSolid_ = maskPatches_->SolidBoxes(MaskPlace(), centre, {0, 0, 0});
  // The mask's rectangle, its corners placed as its draw places them.
  const auto corner = [&](float texels) {
    return platform::gfx::TransformCoord({texels - centre.x, texels - centre.y, 0}, MaskPlace());
  };
  // Texel corners 0 and kMaskPicture, moved by the pivot and placed as the mask's draw places
  // them, give its rectangle in back-buffer pixels.
  const platform::gfx::Vec3 topLeft = corner(0), bottomRight = corner(radarpictures::kMaskPicture);
  maskRect_ = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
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
  motion.Trigger(BlipBearing, BeamSteps);
  // The motion and its blip run on without an alarm; only the showing of the blip depends on it.
  const bool blip = motion.BlipActive && alarm;
  // With no blip shown both blip fields are 0, so every frame without a blip is keyed by the beam
  // angle alone.
  const RadarFrames::Motion shown{motion.BeamAngle, blip ? motion.BlipScale : 0.0, blip ? motion.BlipAlpha : 0.0};
  platform::gfx::Device& device = *Grid->Device;
  // A change of target size, clear colour, filtering, blending or blip bearing drops all kept
  // frames, as their pixels no longer match.
  frames_.Use(
      {device.TargetSize(), base_->ClearColor, device.LinearFiltering(), device.AlphaBlending(), BlipBearing});
  if (motion.BeamAngle == 0.0) frames_.NewTurn();
  const platform::gfx::TargetRect kept = KeptRect(device);
  if (const platform::gfx::Texture* frame = frames_.Find(shown)) {
    // The rings beyond the mask's rectangle, then the frame as it was kept
    // and the mask's plain colour around it, which replace all else.
    if (blip) DrawPatched(*SignalRing, *ringPatches_, BlipPlace(motion.BlipScale), {maskRect_});
    DrawMaskAround(device, kept);
    device.DrawFrameCopy(*frame, kept);
  } else {
    DrawWhole(motion, blip);
    // Past the budget no copy is kept, so this motion is drawn in full again next time.
    if (frames_.Fits(kept.width, kept.height)) frames_.Keep(shown, device.CopyOfFrame(kept));
  }
  // The motion steps after the frame, so the blip started by Trigger shows in this frame at its
  // start scale.
  motion.Advance(BeamSteps);
}

void FastDetectRadar::ForgetFrames() { frames_.Forget(); }

platform::gfx::Matrix FastDetectRadar::BlipPlace(double scale) const {
  // The horizontal offset carries Placed's 0.75, so the blip sits kBlipRadius texels out on the
  // squashed circle; at bearing 0 it lands at (847.25, 550).
  const double dx = std::cos(BlipBearing) * kBlipRadius * kScale * 0.75;
  const double dy = std::sin(BlipBearing) * kBlipRadius * kScale;
  return Placed(kScale * scale, kCentreX + dx, kCentreY + dy);
}

void FastDetectRadar::DrawWhole(const RadarMotion& motion, bool blip) {
  const double s = kScale;
  // The pivots are set on every whole draw, as each sprite is placed by its transform about them.
  for (ZSprite* sprite : {Grid.get(), Beam.get(), SignalRing.get(), Mask.get()}) {
    sprite->Center = {static_cast<float>(kCentre), static_cast<float>(kCentre), 0};
    sprite->Position = {0, 0, 0};
  }
  Point->Center = {63, 63, 0};
  Point->Position = {0, 0, 0};
  // The order grid, beam, point, rings, mask leaves the mask over everything else.
  Grid->DrawTransformed(Placed(s, kCentreX, kCentreY));
  // The beam is turned about its pivot by the angle plus pi, then placed like the grid.
  Beam->DrawTransformed(platform::gfx::RotationZ(static_cast<float>(motion.BeamAngle + kPi)) *
                        Placed(s, kCentreX, kCentreY));
  if (blip) {
    Point->SetColor(0xFFFFFF, static_cast<std::uint8_t>(motion.BlipAlpha));
    Point->DrawTransformed(BlipPlace(1.0));
    // What the mask covers with its opaque colour need not be drawn.
    DrawPatched(*SignalRing, *ringPatches_, BlipPlace(motion.BlipScale), maskSolid_);
  }
  DrawPatched(*Mask, *maskPatches_, MaskPlace());
}

platform::gfx::TargetRect FastDetectRadar::KeptRect(platform::gfx::Device& device) const {
  const platform::gfx::Vec2 scale = device.TargetScale();
  const platform::gfx::TargetPixels target = device.TargetSize();
  // Beyond the mask's clear disc its texels are its plain colour as far as
  // the texture filter of the level drawn reaches, and a margin of twice
  // that has nothing but that colour.
  const double texelsPerPixel = std::max(1.0 / (kScale * 0.75 * scale.x), 1.0 / (kScale * scale.y));
  const double level = std::ceil(std::log2(std::max(texelsPerPixel, 1.0)));
  const double radius = kMaskDiscRadius + std::exp2(level + 2);
  const double halfWidth = radius * kScale * 0.75 * scale.x, halfHeight = radius * kScale * scale.y;
  const double x = kCentreX * scale.x, y = kCentreY * scale.y;
  const int left = std::max(0, static_cast<int>(std::floor(x - halfWidth)) - 1);
  const int top = std::max(0, static_cast<int>(std::floor(y - halfHeight)) - 1);
  const int right = std::min(target.width, static_cast<int>(std::ceil(x + halfWidth)) + 1);
  const int bottom = std::min(target.height, static_cast<int>(std::ceil(y + halfHeight)) + 1);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void FastDetectRadar::DrawMaskAround(platform::gfx::Device& device, const platform::gfx::TargetRect& kept) {
  const platform::gfx::Vec2 scale = device.TargetScale();
  const platform::gfx::Box& mask = maskRect_;
  // The kept rectangle in back-buffer pixels, inside the mask's.
  const float left = std::clamp(kept.left / scale.x, mask.left, mask.right);
  const float right = std::clamp((kept.left + kept.width) / scale.x, left, mask.right);
  const float top = std::clamp(kept.top / scale.y, mask.top, mask.bottom);
  const float bottom = std::clamp((kept.top + kept.height) / scale.y, top, mask.bottom);
  std::vector<platform::gfx::Vertex2D>& quads = maskAround_;
  quads.clear();
  // Strips above, below, left and right of the kept rectangle; a strip is empty where the kept
  // rectangle reaches the mask's edge.
  platform::gfx::AddRectangle(quads, mask.left, mask.top, mask.right, top, maskColor_);
  platform::gfx::AddRectangle(quads, mask.left, bottom, mask.right, mask.bottom, maskColor_);
  platform::gfx::AddRectangle(quads, mask.left, top, left, bottom, maskColor_);
  platform::gfx::AddRectangle(quads, right, top, mask.right, bottom, maskColor_);
  device.Queue2D(nullptr, platform::gfx::Sampling::TextureFilter, quads.data(), quads.size());
}
