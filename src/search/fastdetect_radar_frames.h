#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <tuple>

#include "platform/gfx/texture.h"
#include "platform/gfx/types.h"

// Frames of the radar kept as they were drawn, each a copy of the part of
// the target where the radar's frame is not the mask's plain colour, under
// the motion that drew it. The radar's motion runs through the same few
// hundred states turn after turn, so after its first turns each frame is
// one opaque copy. Frames are kept only for the drawing setting they were
// drawn in and only up to a byte budget; past it frames are drawn in full.
// A frame not shown for a whole turn goes (the blip's frames once the
// alarm is over). Main thread only.
class RadarFrames {
 public:
  // What a frame shows: the beam's angle and the blip's size and opacity
  // (both 0 while no blip is shown).
  struct Motion {
    double beamAngle = 0.0;
    double blipScale = 0.0;
    double blipAlpha = 0.0;
    bool operator<(const Motion& other) const {
      return std::tie(beamAngle, blipScale, blipAlpha) < std::tie(other.beamAngle, other.blipScale, other.blipAlpha);
    }
  };
  // What else goes into a frame's pixels.
  struct Setting {
    platform::gfx::TargetPixels target;
    platform::gfx::Argb clearColor = 0;
    bool linearFiltering = false;
    bool alphaBlending = false;
    double blipBearing = 0.0;  // radians
    bool operator==(const Setting&) const = default;
  };

  explicit RadarFrames(std::size_t byteBudget) : byteBudget_(byteBudget) {}

  // Forgets every frame when `setting` differs from the kept frames' one.
  void Use(const Setting& setting);
  // The frame kept for `motion`, or null.
  const platform::gfx::Texture* Find(const Motion& motion);
  // Whether a frame of `width` x `height` pixels still fits the budget.
  bool Fits(int width, int height) const;
  // Keeps `frame` (null is ignored).
  void Keep(const Motion& motion, std::unique_ptr<platform::gfx::Texture> frame);
  // A new turn of the beam begins: the frames shown in neither the turn
  // that ends nor the one before go.
  void NewTurn();
  void Forget();
  std::size_t Count() const { return frames_.size(); }

 private:
  static std::size_t Bytes(int width, int height) { return static_cast<std::size_t>(width) * height * 4; }
  static std::size_t Bytes(const platform::gfx::Texture& frame) { return Bytes(frame.Width(), frame.Height()); }

  std::size_t byteBudget_;
  std::size_t bytes_ = 0;
  Setting setting_;
  struct Kept {
    std::unique_ptr<platform::gfx::Texture> frame;
    long turn = 0;  // the last turn that showed it
  };
  long turn_ = 0;
  std::map<Motion, Kept> frames_;
};
