#pragma once

#include "src/shell/page_menu_frame.h"

// The Project menu: a page without functions of its own.
class TProjectFrame : public TPageMenuFrame {
 public:
  explicit TProjectFrame(QWidget* owner) : TPageMenuFrame(owner, "ProjectFrame", 7, 5) {}
};
