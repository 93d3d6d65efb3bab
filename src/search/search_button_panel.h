#pragma once

#include <QLabel>

#include <functional>

// A button made of a panel, as the search screens have them: the normal
// colour, the pressed colour while the mouse is down on it, a bold
// centred caption. Which mouse button was used is not examined.
class SearchButtonPanel : public QLabel {
 public:
  static constexpr int kColor = 0x573523;
  static constexpr int kPressedColor = 0x24160E;

  SearchButtonPanel(QWidget* parent, const QString& caption, int fontCellHeight, int textColor);

  void SetColor(int bgr);
  // The caption's colour, as a switch that is on blinks it.
  void SetTextColor(int bgr);

  std::function<void()> OnMouseDown;
  std::function<void()> OnMouseUp;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int textColor_;
};
