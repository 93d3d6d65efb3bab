#pragma once

#include <QImage>

#include <string>

// What the small control frames take from the skin and text object `Lang`:
// its texts by number and the pictures of the up/down buttons. The frames
// ask CurrentControlFrameSkin() every time; while it gives null (no skin
// object yet) they leave their texts and pictures as they are.
class ControlFrameSkin {
 public:
  virtual ~ControlFrameSkin() = default;

  // Frequency-control text 1 to 10.
  virtual std::string GetFreqControlText(int item) const = 0;
  // Control-frame text 1 to 11.
  virtual std::string GetControlFrameText(int item) const = 0;
  // Button 1 (down) or 2 (up), normal or pressed; null when there is none.
  virtual const QImage* GetUpDownImage(int button, bool pressed) const = 0;
};

// The skin object the frames read, or null while none exists.
const ControlFrameSkin* CurrentControlFrameSkin();

// Installed by the owner of the skin object when it is made, cleared
// (null) before it is freed.
void SetControlFrameSkin(const ControlFrameSkin* skin);
