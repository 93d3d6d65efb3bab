#pragma once

#include "src/shell/page_menu_frame.h"

// The Video menu: a page without functions of its own.
class TVideoFrame : public TPageMenuFrame {
 public:
  explicit TVideoFrame(QWidget* owner) : TPageMenuFrame(owner, "VideoFrame", 5, 2) {}
};
