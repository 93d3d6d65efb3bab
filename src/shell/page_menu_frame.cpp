/*
 * Builds a menu frame whose buttons, numbered from 1, are all hidden once the base frame exists.
 */
#include "src/shell/page_menu_frame.h"

#include "platform/ui/image_button.h"

TPageMenuFrame::TPageMenuFrame(QWidget* owner, const char* name, int skinGroup, int buttonCount)
    : TMenuFrame(owner, name, skinGroup, buttonCount) {
  for (int k = 1; k <= ButtonCount(); ++k) Button(k)->hide();
}
