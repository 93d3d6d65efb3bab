#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;

namespace spectrum {
class FrameButtonPanel;
class FramePicture;
}  // namespace spectrum

// The shared intensity settings (229 x 101): two buttons that step "Speed"
// (how many rows the intensity waterfall keeps) and "Filter" (which IF
// filter the sweep uses) through three values each. Made once by the main
// window without a parent and lent to the intensity view. Main thread only.
class TIntensitySettingsFrame : public QWidget {
 public:
  static constexpr int kWidth = 229;
  static constexpr int kHeight = 101;
  enum Speed : std::uint8_t { kFast, kNormalSpeed, kSlow };
  enum Filter : std::uint8_t { kWide, kNormalFilter, kNarrow };

  TIntensitySettingsFrame();
  ~TIntensitySettingsFrame() override;
  TIntensitySettingsFrame(const TIntensitySettingsFrame&) = delete;
  TIntensitySettingsFrame& operator=(const TIntensitySettingsFrame&) = delete;

  // The buttons' captions from the skin object (kept while there is none).
  void Update();
  // The background with its grey ring.
  void DrawLayout();
  // Speed and Filter normal.
  void SetDefaults();
  // The view calls it when it takes the frame.
  void Enable() {}

  // Panel 1 steps Speed, panel 2 Filter (0, 1, 2, 0, ...); then Update and
  // OnChange.
  void OnPanelMouseDown(int panel);
  void OnPanelMouseUp(int panel);

  std::uint8_t Speed = kNormalSpeed;
  std::uint8_t Filter = kNormalFilter;
  std::function<void()> OnChange;

  spectrum::FramePicture* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  spectrum::FrameButtonPanel* Panel1 = nullptr;
  spectrum::FrameButtonPanel* Panel2 = nullptr;

 private:
  spectrum::FrameButtonPanel* CreatePanel(const char* name, const QRect& place, int panel);
};

// The one intensity settings control, made and freed by the main window.
extern TIntensitySettingsFrame* IntensitySettingsFrame;
