#pragma once

#include <QFrame>

#include <array>
#include <memory>

class DigitalBuffer;
class QLabel;
class QListWidget;
class QPushButton;
class StdDisplay;

// The sound-sample screen, a test of the instrument's sound module: each
// press of "Test" records 8192 samples from each of the two sound inputs
// (the demodulator, "Demod", and the microphone, "ECM"), shows both as
// curves and their spectra in blocks of 512 samples, and lists the largest
// bin of every block. Everything runs in the main thread; no worker.
class TUSilentFrame : public QFrame {
 public:
  enum Curve { kDemodSamples, kEcmSamples, kDemodSpectrum, kEcmSpectrum, kCurveCount };
  static constexpr int kSamples = 8192;
  static constexpr int kBlock = 512;

  explicit TUSilentFrame(QWidget* owner);
  ~TUSilentFrame() override;

  void Enter();
  void Leave();
  void UpdateSkin();
  void UpdateFromIni();
  void OnResize();
  void OnTestButClick();

  bool IsEntered() const { return !isHidden(); }

  QLabel* Image = nullptr;
  QPushButton* Button1 = nullptr;
  QListWidget* lb = nullptr;
  std::array<std::unique_ptr<DigitalBuffer>, kCurveCount> Buffers;
  std::array<std::unique_ptr<StdDisplay>, kCurveCount> CurveDisplays;
  // 0 until the first test after Enter has prepared the instrument.
  int FirstPress = 0;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateBuffers();
  void KillBuffers();
  void CreateDisplays();
  void KillDisplays();
};
