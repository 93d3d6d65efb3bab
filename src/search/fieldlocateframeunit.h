#pragma once

#include <memory>

#include "src/search/field_screen.h"

class FieldLocateThread;
class QCheckBox;
class QPushButton;
class QSlider;
class SearchButtonPanel;
class StdDisplayLink;
namespace platform {
class Timer;
}

// "Field Locate", the Locate menu's second screen: the received level in a
// 4 MHz window at the analyzer's centre frequency, the probe's clock
// following it; with auto tracking (its caption blinks while on) the window
// follows the nearest transmitter.
class TFieldLocateFrame : public TFieldScreen {
 public:
  static constexpr int kPoints = 400;
  static constexpr unsigned kBlinkMs = 300;

  explicit TFieldLocateFrame(QWidget* owner);
  ~TFieldLocateFrame() override;

  void Enter();
  void Leave();
  void UpdateFromIni();
  void StartFieldThread(double centre);
  void OnTrackingPanelMouseDown();
  void OnTrackingPanelMouseUp();
  void OnTimer1();
  // The hidden service controls: the probe's sensitivity (channel 0 of its
  // pot, the worker stopped first), tracking as a check box, and the
  // listening set-up at the centre frequency.
  void OnTrackBar1Change();
  void OnCB1Click();
  void OnClickButClick();
  FieldLocateThread* Field() const;

  SearchButtonPanel* Panel1 = nullptr;
  std::unique_ptr<platform::Timer> Timer1;
  QSlider* TrackBar1 = nullptr;    // hidden
  QCheckBox* CB1 = nullptr;        // hidden
  QPushButton* Button1 = nullptr;  // hidden
  std::shared_ptr<DigitalBuffer> Buffer;
  std::unique_ptr<StdDisplay> Display;

 private:
  // The worker's tracking and the display's curves.
  void SetMarkers(bool on);

  std::shared_ptr<StdDisplayLink> displayLink_;
};
