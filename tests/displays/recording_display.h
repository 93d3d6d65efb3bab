#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/recording_backend.h"
#include "src/display/directxbase.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_markers.h"
#include "src/display/renderobjects_symbols.h"

namespace displaytest {

using platform::gfx::Argb;
using platform::gfx::RecordingBackend;

// A StdDisplay on a drawing base without a device, whose line object records
// what it draws. Placed like the screens place theirs: x 20, y 10, 984 x 280
// (plot rows 40 to 260, 220 high).
struct RecordingDisplay {
  RecordingDisplay() : display(&base, 1024, 768) {
    auto backend = std::make_unique<RecordingBackend>();
    recorder = backend.get();
    display.Line = std::move(backend);
    display.SetDisplayRect(20, 10, 984, 280);
  }
  // Only the curve: no grid lines.
  void NoGrid() {
    display.GridCountX = 0;
    display.GridCountY = 0;
  }
  std::vector<RecordingBackend::LineDraw>& Lines() { return recorder->lines; }

  ZXBase base;
  StdDisplay display;
  RecordingBackend* recorder = nullptr;
};

inline Argb Opaque(uint32_t bgr) { return DisplayBase::D_RGBA(static_cast<TColor>(bgr), 255); }

// Row of level v in the display's 220-row plot scaled 0..255.
inline float Row255(float v) { return 40.0f + static_cast<int>(220.0 - 220.0 / 255.0 * v); }

}  // namespace displaytest
