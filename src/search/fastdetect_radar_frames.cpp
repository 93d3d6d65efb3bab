#include "src/search/fastdetect_radar_frames.h"

void RadarFrames::Use(const Setting& setting) {
  if (setting == setting_) return;
  Forget();
  setting_ = setting;
}

const platform::gfx::Texture* RadarFrames::Find(const Motion& motion) const {
  const auto kept = frames_.find(motion);
  return kept != frames_.end() ? kept->second.get() : nullptr;
}

bool RadarFrames::Fits(int width, int height) const { return bytes_ + Bytes(width, height) <= byteBudget_; }

void RadarFrames::Keep(const Motion& motion, std::unique_ptr<platform::gfx::Texture> frame) {
  if (!frame) return;
  const std::size_t bytes = Bytes(frame->Width(), frame->Height());
  auto& slot = frames_[motion];
  if (slot) bytes_ -= Bytes(slot->Width(), slot->Height());
  slot = std::move(frame);
  bytes_ += bytes;
}

void RadarFrames::Forget() {
  frames_.clear();
  bytes_ = 0;
}
