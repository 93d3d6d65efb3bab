#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace spectrum {
class FrameButtonPanel;
class FramePicture;
}  // namespace spectrum

// The shared test-sound control (192 x 101), "Sound Sequence" with its
// "Run" button: asks the audio view to play the instrument's test sounds.
// Made once by the main window without a parent and lent to the audio view.
// Main thread only.
class TTestSoundFrame : public QWidget {
 public:
  static constexpr int kWidth = 192;
  static constexpr int kHeight = 101;

  TTestSoundFrame();
  ~TTestSoundFrame() override;
  TTestSoundFrame(const TTestSoundFrame&) = delete;
  TTestSoundFrame& operator=(const TTestSoundFrame&) = delete;

  // Texts from the skin object (kept while there is none).
  void Update();
  // The background with its grey ring.
  void DrawLayout();
  // The view calls these when it takes and gives back the frame.
  void Enable() {}
  void Disable() {}

  void OnPanel1MouseDown();
  void OnPanel1MouseUp();

  std::function<void()> OnStart;

  spectrum::FramePicture* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  spectrum::FrameButtonPanel* Panel1 = nullptr;
};

// The one test-sound control, made and freed by the main window.
extern TTestSoundFrame* TestSoundFrame;
