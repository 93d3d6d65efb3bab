// One picture reader (ORVEX_FUZZ_DECODER, set by the build) on any file: it
// fails with a reason or gives a whole picture, which then converts to
// 8-bit RGBA as the image buffers take it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/image/decoders.h"
#include "platform/image/pixel_ops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto raster = platform::image::ORVEX_FUZZ_DECODER({data, size}, error);
  if (!raster) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!raster->Valid()) std::abort();
  const platform::image::Raster rgba = platform::image::ConvertTo8Bit(*raster, 4);
  if (!rgba.Valid() || rgba.width != raster->width || rgba.height != raster->height) std::abort();
  return 0;
}
