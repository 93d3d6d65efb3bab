#pragma once

#include <memory>

#include "src/search/search_button_panel.h"
#include "src/search/sonar_screen.h"

class QFrame;
class QLineEdit;
class QPushButton;
class QSlider;
class SonarThread;

// A panel button that also reports the mouse moving over it.
class TrackingPanel : public SearchButtonPanel {
 public:
  TrackingPanel(QWidget* parent, const QString& caption, int fontCellHeight, int textColor);
  std::function<void()> OnMouseMove;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};

// "Sonar Locate", the Locate menu's first screen: the sonar probe at the
// analyzer's centre frequency, with auto tracking (its caption blinks while
// it is on) and the probe set-up panel, sensitivity and clock, kept in the
// instrument's EEPROM (bytes 17 and 18). The self-check page opens the
// set-up with ShowSetup.
class TUSonarFrame : public TSonarScreen {
 public:
  static constexpr int kPoints = 400;
  static constexpr unsigned kBlinkMs = 300;

  explicit TUSonarFrame(QWidget* owner);
  ~TUSonarFrame() override;

  void ShowSetup();
  void OnTrackBar1Change(QSlider* sender);
  void OnTrackingPanelMouseDown();
  void OnTrackingPanelMouseUp();
  void OnTimer2();
  // The service test behind the hidden "Test" button: the probe display
  // shows "3.72", the probe's reading is polled every 200 ms (Timer1), its
  // running mean shown in Edit1 and on the LED bar.
  void OnTestButClick();
  void OnTimer1();
  SonarThread* Sonar() const;

  TrackingPanel* Panel1 = nullptr;
  QFrame* SetupPanel = nullptr;
  QSlider* TrackBar1 = nullptr;  // "Empfindl." 0..255
  QSlider* TrackBar2 = nullptr;  // "Takt" 150..190
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  std::unique_ptr<platform::Timer> Timer2;
  QPushButton* Button1 = nullptr;  // hidden
  QLineEdit* Edit1 = nullptr;      // hidden
  std::unique_ptr<platform::Timer> Timer1;

 protected:
  double CentreFrequency() const override;
  std::shared_ptr<ProbeThread> MakeWorker(double centre) override;
  void WorkerStarting() override;
  void WorkerEnded() override;
  void LeaveStarting() override;

 private:
  bool loadingSetup_ = false;
};
