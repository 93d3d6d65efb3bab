#pragma once

#include <QFrame>
#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IOControl;
class QCheckBox;
class QLabel;
class QLineEdit;

// The hidden test input panel of the diagnostic modes: a centre frequency
// in MHz with buttons that step it, a calibration of the reference, and
// "2.VCO Low". Shown by mode 12.
class TestInputFreqPanel : public QFrame {
 public:
  explicit TestInputFreqPanel(QWidget* parent);

  double CentreMHz() const { return centre_; }
  bool LowOscillator() const;

  QLineEdit* CentreEdit = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  // Runs the reference calibration (set by the owner).
  std::function<void()> OnCalibrate;

 private:
  void Step(double mhz);
  double centre_ = 100.0;
};

// What the diagnostic modes use of the main window.
struct DiagnosticHost {
  QWidget* DisplayPanel = nullptr;  // holds the pictures and the input panel
  QWidget* StatusView = nullptr;    // hidden by the picture modes
  std::function<void(const std::string&)> SetCaption;
};

// One fixed bench state or a raw picture of the IF chain, chosen at build
// time (modes 1 to 17). The main window's idle pass runs it; the one-shot
// modes act once, the others on every pass. Instrument results are not
// evaluated. Main thread, no worker running.
class DiagnosticModes {
 public:
  DiagnosticModes(int mode, const DiagnosticHost& host);
  ~DiagnosticModes();

  // One pass of the mode (nothing once a one-shot mode has acted).
  void Run(IOControl& hardware);
  // Frees the mode's pictures.
  void FreeImages();

  int Mode() const { return mode_; }
  bool Done() const { return done_; }
  int ImageCount() const { return static_cast<int>(images_.size()); }
  const QImage& Picture(int k) const { return pictures_[static_cast<std::size_t>(k)]; }
  double RunningPllFrequency() const { return pll_; }
  TestInputFreqPanel* InputPanel() const { return input_; }

 private:
  void SweepPll(IOControl& hardware, double step, bool setControlBits);
  void FilterCurves(IOControl& hardware);
  void TunedCurves(IOControl& hardware);
  void SmoothedCurve(IOControl& hardware);
  void PllBars(IOControl& hardware);
  void SoundReadBack(IOControl& hardware);
  // Makes the mode's pictures unless they are there: `count` of 500 x 256
  // side by side, or one of 1000 x 256.
  void EnsureImages(int count, int width);
  void Clear(int k);
  void DrawCurve(int k, const std::vector<std::uint8_t>& levels, std::uint32_t bgr);
  void DrawCentreLine(int k);
  void Show(int k);

  int mode_;
  DiagnosticHost host_;
  bool done_ = false;
  bool prepared_ = false;
  double pll_ = 19000000.0;
  std::vector<QLabel*> images_;
  std::vector<QImage> pictures_;
  TestInputFreqPanel* input_ = nullptr;
};
