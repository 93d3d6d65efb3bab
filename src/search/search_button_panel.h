#pragma once

#include "platform/ui/panel_button.h"

// The search screens' panel button: a bold caption of the given font cell
// height, and it keeps the pressed colour when the mouse is let go, until
// the screen sets the colour that fits its state.
class SearchButtonPanel : public platform::PanelButton {
 public:
  static constexpr int kColor = kNormalColor;

  SearchButtonPanel(QWidget* parent, const QString& caption, int fontCellHeight, int textColor);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};
