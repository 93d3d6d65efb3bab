#include "platform/image/tiff_straight_alpha.h"

#include <cstdint>

namespace platform::image {
namespace {

// The library's pixel layout: R in the low byte, then G, B and A.
uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// 16-bit samples to 8 as the library narrows them elsewhere.
uint32_t Narrow(uint16_t sample) { return (sample + 128u) / 257u; }

// Both routine kinds copy w x h pixels into `out`, then skip `toSkew`
// pixels of the target and `fromSkew` of the source after each row.
template <typename Sample>
void PutPacked(TIFFRGBAImage* image, uint32_t* out, uint32_t, uint32_t, uint32_t w, uint32_t h, int32_t fromSkew,
               int32_t toSkew, unsigned char* source) {
  const int samples = image->samplesperpixel;
  const auto* p = reinterpret_cast<const Sample*>(source);
  for (; h > 0; --h) {
    for (uint32_t x = 0; x < w; ++x, p += samples) {
      if constexpr (sizeof(Sample) == 1)
        *out++ = Pack(p[0], p[1], p[2], p[3]);
      else
        *out++ = Pack(Narrow(p[0]), Narrow(p[1]), Narrow(p[2]), Narrow(p[3]));
    }
    out += toSkew;
    p += static_cast<ptrdiff_t>(fromSkew) * samples;
  }
}

template <typename Sample>
void PutPlanar(TIFFRGBAImage*, uint32_t* out, uint32_t, uint32_t, uint32_t w, uint32_t h, int32_t fromSkew,
               int32_t toSkew, unsigned char* red, unsigned char* green, unsigned char* blue, unsigned char* alpha) {
  const auto* r = reinterpret_cast<const Sample*>(red);
  const auto* g = reinterpret_cast<const Sample*>(green);
  const auto* b = reinterpret_cast<const Sample*>(blue);
  const auto* a = reinterpret_cast<const Sample*>(alpha);
  for (; h > 0; --h) {
    for (uint32_t x = 0; x < w; ++x) {
      if constexpr (sizeof(Sample) == 1)
        *out++ = Pack(*r++, *g++, *b++, *a++);
      else
        *out++ = Pack(Narrow(*r++), Narrow(*g++), Narrow(*b++), Narrow(*a++));
    }
    r += fromSkew, g += fromSkew, b += fromSkew, a += fromSkew;
    out += toSkew;
  }
}

}  // namespace

void KeepStraightAlpha(TIFFRGBAImage& image) {
  // The cases in which the library premultiplies: RGB of 8 or 16 bits with
  // an alpha sample marked unassociated.
  if (image.alpha != EXTRASAMPLE_UNASSALPHA || image.photometric != PHOTOMETRIC_RGB || image.samplesperpixel < 4)
    return;
  if (image.bitspersample == 8) {
    if (image.isContig)
      image.put.contig = PutPacked<uint8_t>;
    else
      image.put.separate = PutPlanar<uint8_t>;
  } else if (image.bitspersample == 16) {
    if (image.isContig)
      image.put.contig = PutPacked<uint16_t>;
    else
      image.put.separate = PutPlanar<uint16_t>;
  }
}

}  // namespace platform::image
