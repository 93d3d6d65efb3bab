#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/sprite_patches.h"
#include "platform/gfx/types.h"
#include "platform/ui/system_colors.h"
#include "src/search/fastdetect_radar_frames.h"

class PngFilesWriter;
class ZXBase;
struct ZSprite;
namespace platform::gfx {
class Device;
}

// The radar picture's motion, one for the whole program: the beam turns
// by pi / beamSteps per drawn frame; when it passes the blip's bearing
// the blip starts small and opaque, then grows and fades every frame.
struct RadarMotion {
  double BeamAngle = 0.0;  // radians
  bool BlipActive = false;
  double BlipScale = 0.3;
  double BlipAlpha = 255.0;

  // Starts the blip when the beam stands within one step past `bearing`.
  void Trigger(double bearing, double beamSteps);
  // The frame's motion, shown or not.
  void Advance(double beamSteps);
};

// Never reset: after a cycle the beam goes on from where it stopped.
extern RadarMotion RadarState;

// The radar of the fast-detect screen: grid, turning beam, a blip with
// growing rings at bearing 0 while an alarm stands, and a mask around the
// circle. Its pictures are drawn once, by the constructor (the screen makes
// its radar with itself, at program start, in the display background colour
// of then), straight into the pixels their textures are made of; four of
// them are written to the program folder's "meshes" folder in the
// background, where it can be. A frame is drawn with the mask and the
// blip's rings cut into patches (platform::gfx::SpritePatches): the same
// picture as their whole textures, with far fewer pixels sampled and
// blended. The motion comes round to the same states turn after turn, so
// each frame drawn is kept (RadarFrames) and the next time its motion
// comes round it is copied: one opaque copy of the circle instead of four
// large pictures sampled and blended. Main thread only.
class FastDetectRadar {
 public:
  static constexpr double kCentreX = 800.0;
  static constexpr double kCentreY = 550.0;
  static constexpr double kScale = 0.35;
  static constexpr double kBlipRadius = 180.0;  // texture pixels

  // Without a drawing device the radar has no sprites and draws nothing.
  FastDetectRadar(ZXBase* base, TColor background, const std::string& meshFolder);
  ~FastDetectRadar();
  FastDetectRadar(const FastDetectRadar&) = delete;
  FastDetectRadar& operator=(const FastDetectRadar&) = delete;

  // One frame; the blip only while `alarm` stands. Drawn first in its
  // frame, over the clear colour: a frame whose motion was drawn before
  // (on a target of the same size, cleared in the same colour) is its
  // kept copy.
  void Render(bool alarm);
  // Lets the kept frames go (the radar is not drawn for a while).
  void ForgetFrames();
  // How many frames are kept (for tests).
  std::size_t KeptFrames() const { return frames_.Count(); }
  // False when the textures could not be made: nothing is drawn.
  bool HasGrid() const { return Grid != nullptr; }
  // Returns once the picture files are written (the destructor waits too).
  void WaitForFiles();

  std::unique_ptr<ZSprite> Grid, Beam, SignalRing, Mask, Point;
  double BlipBearing = 0.0;
  double BeamSteps = 50.0;

 private:
  using Patches = std::unique_ptr<platform::gfx::SpritePatches>;

  // The frame as its sprites give it.
  void DrawWhole(const RadarMotion& motion, bool blip);
  // Where the blip's point (scale 1) and rings (the blip's scale) lie.
  platform::gfx::Matrix BlipPlace(double scale) const;
  // The part of the target that a kept frame holds: the mask's clear disc
  // and as far around it as the texture filter blends its edge, with a
  // margin. Beyond it, the mask's rectangle is its plain colour.
  platform::gfx::TargetRect KeptRect(platform::gfx::Device& device) const;
  // The mask's rectangle around `kept` in its plain colour.
  void DrawMaskAround(platform::gfx::Device& device, const platform::gfx::TargetRect& kept);
  // One sprite through its patches, placed by `transform`.
  static void DrawPatched(ZSprite& sprite, const platform::gfx::SpritePatches& patches,
                          const platform::gfx::Matrix& transform,
                          const std::vector<platform::gfx::Box>& covered = {});

  ZXBase* base_;
  std::unique_ptr<PngFilesWriter> files_;
  RadarFrames frames_;
  platform::gfx::Argb maskColor_ = 0;
  platform::gfx::Box maskRect_;  // back-buffer pixels
  std::vector<platform::gfx::Vertex2D> maskAround_;
  Patches ringPatches_, maskPatches_;
  std::vector<platform::gfx::Box> maskSolid_;  // what the mask covers with opaque colour
};
