#pragma once

#include <QFrame>

#include <functional>
#include <string>

class QGroupBox;
class QPushButton;
class QRadioButton;

// The service test screen's IF filter panel: sweep width and module of the
// filter check, and the copies of the six PIC filter slots to and from the
// filter files in the program folder.
class TFilterUserFrame : public QFrame {
 public:
  static constexpr int kSlots = 6;

  explicit TFilterUserFrame(QWidget* owner);

  // "Filter_W_0.fil" to "Filter_W_2.fil" (wobble module), "Filter_A_3.fil" to
  // "Filter_A_5.fil" (audio module).
  static std::string FileName(int slot);

  void OnRBSweepClick();
  void OnRBModulClick();
  // "Save Filter from PIC": slot i into its file, i = 0 to 5.
  void OnSaveFilterButClick();
  // "Save Filter to PIC-EEPROM": after asking, every file into its slot; a
  // missing or short file is reported and nothing is written.
  void OnUpdateEEPROMButClick();

  // Width 0 (18 MHz), 1 (4 MHz) or 2 (1 MHz) and module 0 (wobble) or 1
  // (audio) as the buttons show them.
  int SweepWidth() const;
  int Module() const;

  // Called by the sweep and module buttons when set.
  std::function<void()> OnChange;

  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* RB1 = nullptr;
  QRadioButton* RB2 = nullptr;
  QRadioButton* RB3 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QRadioButton* RBModWobbel = nullptr;
  QRadioButton* RBModAudio = nullptr;
};
