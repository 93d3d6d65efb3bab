// The Photoshop document the reader tests write: header, sections and the
// merged picture plane by plane.
#include <algorithm>

#include "tests/platform/image/image_fixtures.h"

namespace testfixtures {
namespace {

// Writes the high byte first, the byte order the document uses throughout.
void PutBe16(Bytes& out, unsigned v) { out.insert(out.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}); }
void PutBe32(Bytes& out, uint32_t v) {
  // The high half goes first, so a 32-bit value is big-endian as well.
  PutBe16(out, v >> 16);
  PutBe16(out, v & 0xFFFF);
}

// Runs of two or more equal bytes as repeats, the rest as literals.
Bytes PackBits(const Bytes& row) {
  Bytes out;
  size_t i = 0;
  while (i < row.size()) {
    size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      // The header of a repeat is 257 - run: a run of 2 gives 255 (-1 as a signed byte) and a run
      // of 128 gives 129 (-127). Example: {5, 5, 5, 7} gives 254, 5 for the repeat, then 0, 7 for
      // the literal.
      out.insert(out.end(), {static_cast<uint8_t>(257 - run), row[i]});
      i += run;
      continue;
    }
    const size_t start = i;
    while (i < row.size() && i - start < 128 && !(i + 1 < row.size() && row[i + 1] == row[i])) ++i;
    // The header of a literal is its length minus one, so a single byte gets 0.
    out.push_back(static_cast<uint8_t>(i - start - 1));
    out.insert(out.end(), row.begin() + start, row.begin() + i);
  }
  return out;
}

Bytes ResourceSection() {
  Bytes resources = {'8', 'B', 'I', 'M'};
  PutBe16(resources, 0x0404);  // another kind, named "ab", of three bytes
  // The name is a length byte then "ab", padded to an even size of 4. The 3 data bytes are padded
  // to 4 in the same way.
  resources.insert(resources.end(), {2, 'a', 'b', 0});
  PutBe32(resources, 3);
  resources.insert(resources.end(), {1, 2, 3, 0});
  resources.insert(resources.end(), {'8', 'B', 'I', 'M'});
  PutBe16(resources, 0x03ED);  // resolution, no name
  // An empty name still takes 2 bytes: the length byte and one pad byte.
  resources.insert(resources.end(), {0, 0});
  PutBe32(resources, 16);
  for (uint32_t perInch : {150u, 300u}) {
    // Each resolution is 16.16 fixed point, so 150 is stored as 150 << 16, followed by two 16-bit
    // fields of 1.
    PutBe32(resources, perInch << 16);
    PutBe16(resources, 1);
    PutBe16(resources, 1);
  }
  return resources;
}

}  // namespace

Bytes MakePsd(const Picture& picture, const PsdKind& kind) {
  const int colourPlanes = kind.grey ? 1 : 3;
  const int planes = colourPlanes + (kind.alphaPlane ? 1 : 0);
  Bytes out = {'8', 'B', 'P', 'S'};
  PutBe16(out, 1);
  // Six reserved bytes, all zero.
  out.insert(out.end(), 6, 0);
  PutBe16(out, planes);
  PutBe32(out, picture.height);
  PutBe32(out, picture.width);
  PutBe16(out, kind.bits);
  // Colour mode 1 is written for grey and 3 for RGB.
  PutBe16(out, kind.grey ? 1 : 3);
  PutBe32(out, 0);  // no colour mode data
  const Bytes resources = ResourceSection();
  PutBe32(out, static_cast<uint32_t>(resources.size()));
  out.insert(out.end(), resources.begin(), resources.end());
  PutBe32(out, 6);  // layers: none the reader needs
  // Six bytes of layer data that the reader has to skip by the length just written.
  out.insert(out.end(), {0, 0, 0, 2, 0, 0});
  // Compression 1 means PackBits and 0 means raw planes.
  PutBe16(out, kind.rle ? 1 : 0);

  std::vector<Bytes> rows;
  for (int plane = 0; plane < planes; ++plane)
    for (int y = 0; y < picture.height; ++y) {
      Bytes row;
      for (int x = 0; x < picture.width; ++x) {
        const Pixel p = picture.At(x, y);
        // The plane after the colour planes is alpha. In a grey picture plane 0 takes red.
        const uint8_t value = plane == colourPlanes ? p.a : plane == 0 ? p.r : plane == 1 ? p.g : p.b;
        if (kind.bits == 16)
          PutBe16(row, value * 257u);
        else
          row.push_back(value);
      }
      rows.push_back(kind.rle ? PackBits(row) : row);
    }
  if (kind.rle)
    for (const Bytes& row : rows) PutBe16(out, static_cast<unsigned>(row.size()));
  for (const Bytes& row : rows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

}  // namespace testfixtures
