#include "src/search/search_button_panel.h"

#include <QPalette>

#include "platform/ui/form_fonts.h"
#include "src/display/display_text.h"

SearchButtonPanel::SearchButtonPanel(QWidget* parent, const QString& caption, int fontCellHeight, int textColor)
    : QLabel(caption, parent), textColor_(textColor) {
  setAlignment(Qt::AlignCenter);
  setAutoFillBackground(true);
  QFont font = platform::FormFont(QStringLiteral("MS Sans Serif"), fontCellHeight);
  font.setBold(true);
  setFont(font);
  SetColor(kColor);
}

void SearchButtonPanel::SetColor(int bgr) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ToQColor(bgr));
  colours.setColor(QPalette::WindowText, ToQColor(textColor_));
  setPalette(colours);
}

void SearchButtonPanel::mousePressEvent(QMouseEvent*) {
  SetColor(kPressedColor);
  if (OnMouseDown) OnMouseDown();
}

void SearchButtonPanel::mouseReleaseEvent(QMouseEvent*) {
  if (OnMouseUp) OnMouseUp();
}

void SearchButtonPanel::SetTextColor(int bgr) {
  textColor_ = bgr;
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, ToQColor(textColor_));
  setPalette(colours);
}
