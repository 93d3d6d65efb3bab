#pragma once

#include "src/shell/menu_frame.h"

// A menu whose page has no functions of its own yet: its buttons are
// hidden, and showing or hiding it only shows or hides the side bar.
class TPageMenuFrame : public TMenuFrame {
 public:
  TPageMenuFrame(QWidget* owner, const char* name, int skinGroup, int buttonCount);
};
