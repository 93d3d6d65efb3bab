#pragma once

#include <QFrame>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

// The service test screen's sound module panel: speaker outputs, volume,
// low-pass, high-pass and mute, each sent at once. Used while no worker of
// the screen runs; every call's error number shows in the info label and a
// failing call is reported in a message box.
class TAudioTestFrame : public QFrame {
 public:
  explicit TAudioTestFrame(QWidget* owner);

  // Shows the panel and initialises the front end and the sound processor.
  void ShowFrame();
  void HideFrame() { hide(); }

  void OnTestButClick();
  void OnSpeakerSelectClick();
  void OnTB1Change();
  void OnTB2Change();
  void OnTB3Change();
  void OnCBMuteClick();

  QLabel* InfoLabel = nullptr;
  QPushButton* Button1 = nullptr;
  QFrame* Panel1 = nullptr;
  std::array<QCheckBox*, 7> CB{};  // CB1 to CB7
  QFrame* Panel2 = nullptr;
  QSlider* TB1 = nullptr;
  QSlider* TB2 = nullptr;
  QSlider* TB3 = nullptr;
  QCheckBox* CBMute = nullptr;

 private:
  // Runs one call; its error number into the info label, a failure into a
  // message box named `name`. Nothing without a link.
  void Call(const char* name, const std::function<bool()>& call);
};
