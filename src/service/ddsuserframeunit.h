#pragma once

#include <QFrame>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The service test screen's DDS panel: the six DDS channels and the main
// VCO set by hand, kept in the INI file's [TEST] section.
class TDDSUserFrame : public QFrame {
 public:
  static constexpr int kChannels = 6;

  explicit TDDSUserFrame(QWidget* owner);

  void ShowFrame() { show(); }
  void HideFrame() { hide(); }
  void LoadFromIni();
  void SaveToIni();
  // Sends every channel (its frequency or a reset), stores the values and
  // retunes the VCO; nothing while the panel loads its values.
  void OnDDSUpdate();

  QLabel* Label1 = nullptr;
  std::array<QCheckBox*, kChannels> CheckBoxes{};  // CheckBox1 to CheckBox6
  std::array<QLineEdit*, kChannels> Edits{};       // Edit1 to Edit6, MHz
  QLineEdit* Edit7 = nullptr;                      // VCO-1, MHz
  QPushButton* Button1 = nullptr;

 private:
  void SetDds(int channel, double hz);
  void ResetDdsChannel(int channel);

  bool loading_ = false;
};
