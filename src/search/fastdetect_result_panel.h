#pragma once

#include <QFrame>

#include <functional>
#include <string>

class QLabel;
class QProgressBar;

// One line of the fast-detect results: a red panel with the sender's
// number, what the signal is to it ("Komponente", "Grundwelle",
// "Oberwelle"), the filter, the frequency and a bar of its level. A click
// anywhere on it (the labels included) is one click of the panel.
class ResultPanel : public QFrame {
 public:
  static constexpr int kLeft = 10;
  static constexpr int kWidth = 350;
  static constexpr int kHeight = 60;
  static constexpr int kColor = 0x0000FF;
  static constexpr int kSelectedColor = 0x0698F9;

  ResultPanel(QWidget* owner, const std::string& sender, const std::string& kind, const std::string& filter,
              double frequencyMHz, double level);
  ~ResultPanel() override;

  void SetColor(int bgr);

  double Frequency;  // MHz
  double Level;      // 0 to 255
  std::function<void(ResultPanel& sender)> OnClick;

  QLabel* SenderLabel;
  QLabel* KindLabel;
  QLabel* FilterLabel;
  QLabel* FrequencyLabel;
  QProgressBar* LevelBar;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};
