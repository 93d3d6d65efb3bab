#pragma once

#include <QImage>

#include <string>

// What the small control frames take from the skin and text object `Lang`:
// its texts by number and the pictures of the up/down buttons. The frames
// ask CurrentControlFrameSkin() every time; while it gives null (`Lang` not
// made yet or already freed) they leave their texts and pictures as they
// are.
class ControlFrameSkin {
 public:
  virtual ~ControlFrameSkin() = default;

  // False while the object behind it does not exist.
  virtual bool Exists() const { return true; }
  // Frequency-control text 1 to 10.
  virtual std::string GetFreqControlText(int item) const = 0;
  // Control-frame text 1 to 11.
  virtual std::string GetControlFrameText(int item) const = 0;
  // Button 1 (down) or 2 (up), normal or pressed; null when there is none.
  virtual const QImage* GetUpDownImage(int button, bool pressed) const = 0;
};

// The frames' view of a skin tool held in a global pointer that is null
// until the tool is made and again after it is freed.
template <class SkinTool>
class GlobalSkinToolFrameSkin : public ControlFrameSkin {
 public:
  explicit GlobalSkinToolFrameSkin(SkinTool* const& tool) : tool_(tool) {}

  bool Exists() const override { return tool_ != nullptr; }
  std::string GetFreqControlText(int item) const override { return tool_->GetFreqControlText(item); }
  std::string GetControlFrameText(int item) const override { return tool_->GetControlFrameText(item); }
  const QImage* GetUpDownImage(int button, bool pressed) const override {
    return tool_->GetUpDownImage(button, pressed);
  }

 private:
  SkinTool* const& tool_;
};

// The skin object the frames read (`Lang` unless replaced), or null while
// it does not exist.
const ControlFrameSkin* CurrentControlFrameSkin();

// Replaces the skin object the frames read (null: none) and gives back the
// one it replaces; tests put a skin of their own in place of `Lang`.
const ControlFrameSkin* SetControlFrameSkin(const ControlFrameSkin* skin);
