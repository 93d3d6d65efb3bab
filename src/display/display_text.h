#pragma once

#include <QLabel>

#include "platform/ui/system_colors.h"

// The form the displays' labels lie on, over the drawn picture; set by the
// main window. Without it the displays make no labels.
extern QWidget* DisplayForm;

// An axis label: a text on the display form, placed in the 1024 x 768
// space and scaled with the form. Alignment 0 puts its left edge at X,
// 1 its right edge, 2 its centre.
class DisplayText : public QLabel {
 public:
  explicit DisplayText(QWidget* parent);
  DisplayText(QWidget* parent, int alignment, double fontSize, TColor background, TColor fontColor);

  // Position and font size from X, Y and FontSize at the form's scale.
  void UpdatePosition();
  // A new text; the label keeps its alignment point.
  void SetCaption(const QString& text);
  void SetBackground(TColor color);

  int X = 0;
  int Y = 0;
  double FontSize = 14.0;
  int Alignment = 0;

 private:
  void SetFontColor(TColor color);
};

// A Qt colour from a 0x00BBGGRR one.
QColor ToQColor(TColor color);
