#pragma once

#include <QListWidget>

#include <functional>

class DigitalBuffer;

// The fingerprint screen's list of the places where a new recording is
// stronger than the loaded one: "Ana   " or "Dig   " and the frequency in
// MHz, each item holding its bin. Owner-drawn in fixed rows of 22 pixels on
// the INI's background and text colours.
class FingerPeakList : public QListWidget {
 public:
  static constexpr int kItemHeight = 22;
  static constexpr double kAnalogBinHz = 1e5;
  static constexpr double kDigitalBinHz = 5e5;

  explicit FingerPeakList(QWidget* parent);

  // Empties the list, then adds an item for every marked bin (row 4 above
  // 0) of the analog profile, then of the digital profile, upwards.
  void Fill(const DigitalBuffer& analog, const DigitalBuffer& digital);
  // The bin of an item, and whether it belongs to the analog profile.
  static int Bin(const QListWidgetItem& item);
  static bool IsAnalog(const QListWidgetItem& item);
  // The list's colours and font from the INI (the list's own font is
  // "Consolas" 12; items are drawn in "Consolas" 14).
  void ApplyIniLook();

  // A click on an item.
  std::function<void()> OnClick;
};
