/*
 * Keeps radar frames in a map keyed by exact Motion values, with a byte tally held against the
 * budget and a turn counter for ageing; NewTurn drops frames last shown two or more turns back.
 */
#include "src/search/fastdetect_radar_frames.h"

#include <iterator>

void RadarFrames::Use(const Setting& setting) {
  if (setting == setting_) return;
  Forget();
  setting_ = setting;
}

const platform::gfx::Texture* RadarFrames::Find(const Motion& motion) {
  const auto kept = frames_.find(motion);
  if (kept == frames_.end()) return nullptr;
  kept->second.turn = turn_;
  return kept->second.frame.get();
}

bool RadarFrames::Fits(int width, int height) const { return bytes_ + Bytes(width, height) <= byteBudget_; }

void RadarFrames::Keep(const Motion& motion, std::unique_ptr<platform::gfx::Texture> frame) {
  if (!frame) return;
  Kept& slot = frames_[motion];
  // Replacing a frame kept under the same motion first takes its bytes off the tally.
  if (slot.frame) bytes_ -= Bytes(*slot.frame);
  bytes_ += Bytes(*frame);
  slot = {std::move(frame), turn_};
}

void RadarFrames::NewTurn() {
  for (auto kept = frames_.begin(); kept != frames_.end();) {
    if (kept->second.turn < turn_ - 1) {
      bytes_ -= Bytes(*kept->second.frame);
      kept = frames_.erase(kept);
    } else {
      kept = std::next(kept);
    }
  }
  ++turn_;
}

void RadarFrames::Forget() {
  frames_.clear();
  bytes_ = 0;
}
