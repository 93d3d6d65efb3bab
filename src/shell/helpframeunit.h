#pragma once

#include "src/shell/page_menu_frame.h"

// The Help menu: a page without functions of its own.
class THelpFrame : public TPageMenuFrame {
 public:
  explicit THelpFrame(QWidget* owner) : TPageMenuFrame(owner, "HelpFrame", 9, 5) {}
};
