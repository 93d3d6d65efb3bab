/*
 * Axis labels on the display form. Each DisplayText is a hidden, background-filled QLabel whose
 * colours are set through its palette. Its font and place are worked out from X, Y and FontSize
 * against the form's size again on each new caption. ToQColor converts the program's colours to Qt
 * ones.
 */
#include "src/display/display_text.h"

#include <QPalette>

#include "platform/ui/bgr_color.h"

QWidget* DisplayForm = nullptr;

QColor ToQColor(TColor color) { return platform::QColorFromBgr(ColorToRGB(color)); }

DisplayText::DisplayText(QWidget* parent) : QLabel(parent) {
  hide();
  setAutoFillBackground(true);
}

DisplayText::DisplayText(QWidget* parent, int alignment, double fontSize, TColor background, TColor fontColor)
    : DisplayText(parent) {
  Alignment = alignment;
  FontSize = fontSize;
  SetBackground(background);
  SetFontColor(fontColor);
}

void DisplayText::SetBackground(TColor color) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ToQColor(color));
  setPalette(colours);
}

void DisplayText::SetFontColor(TColor color) {
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, ToQColor(color));
  setPalette(colours);
}

void DisplayText::UpdatePosition() {
  const QWidget* form = parentWidget();
  if (!form) return;
  // Positions are given for 1024 x 768, so on a 2048-wide form X = 100 lands at 200. Font points
  // scale with height only and never drop below 1.
  const double sx = form->width() / 1024.0, sy = form->height() / 768.0;
  QFont labelFont("Verdana");
  labelFont.setPointSize(std::max(1, static_cast<int>(FontSize * sy)));
  setFont(labelFont);
  adjustSize();
  int left = static_cast<int>(X * sx);
  if (Alignment == 1) left = static_cast<int>(X * sx - width());
  if (Alignment == 2) left = static_cast<int>(X * sx - width() / 2);
  move(left, static_cast<int>(Y * sy));
}

void DisplayText::SetCaption(const QString& text) {
  // An unchanged text skips the resize and move.
  if (text == this->text()) return;
  setText(text);
  UpdatePosition();
}
