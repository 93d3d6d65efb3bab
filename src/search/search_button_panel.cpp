/*
 * Sets up the search screens' bold panel button; a mouse release calls only OnMouseUp, so the base
 * class's release handling is skipped.
 */
#include "src/search/search_button_panel.h"

#include "platform/ui/form_fonts.h"

SearchButtonPanel::SearchButtonPanel(QWidget* parent, const QString& caption, int fontCellHeight, int textColor)
    : platform::PanelButton(parent, caption, textColor) {
  QFont font = platform::FormFont(QStringLiteral("MS Sans Serif"), fontCellHeight);
  font.setBold(true);
  setFont(font);
}

void SearchButtonPanel::mouseReleaseEvent(QMouseEvent*) {
  if (OnMouseUp) OnMouseUp();
}
