// Photoshop document: the merged picture stored after the layers, of a grey
// or RGB document, 8 or 16 bits a sample, raw or RLE (PackBits rows behind
// a table of their lengths). The file keeps the picture plane by plane;
// channels beyond the colour ones (alpha, masks, spot colours) are left out.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"

namespace platform::image {
namespace {

constexpr uint32_t kSignature = 0x38425053;      // "8BPS"
constexpr uint32_t kResourceSignature = 0x3842494D;  // "8BIM"
constexpr uint16_t kResolutionInfo = 0x03ED;
constexpr int kGreyMode = 1, kRgbMode = 3;
constexpr int kMaxChannels = 56;

// Pixels per inch from the resolution resource (16.16 fixed point; unit 2
// means pixels per centimetre); left at 0 when the file has none.
void ReadResolution(FileView resources, Raster& out) {
  ByteReader in(resources);
  while (in.Remaining() >= 12 && in.U32Be() == kResourceSignature) {
    const uint16_t id = in.U16Be();
    const uint8_t nameLength = in.U8();
    in.Skip(nameLength + (nameLength % 2 == 0 ? 1 : 0));  // name and length byte padded to even
    const uint32_t size = in.U32Be();
    ByteReader data(in.Take(size));
    in.Skip(size % 2);
    if (!in.Ok()) return;
    if (id != kResolutionInfo) continue;
    auto perInch = [&data] {
      const double value = data.U32Be() / 65536.0;
      const uint16_t unit = data.U16Be();
      data.U16Be();  // unit of the width shown, not of the resolution
      return unit == 2 ? value * 2.54 : value;
    };
    const double x = perInch(), y = perInch();
    if (data.Ok()) out.dpiX = x, out.dpiY = y;
    return;
  }
}

// One PackBits row into `row`; false unless it fills the row exactly.
bool UnpackRow(FileView packed, std::span<uint8_t> row) {
  size_t pos = 0, done = 0;
  while (done < row.size() && pos < packed.size()) {
    const int header = static_cast<int8_t>(packed[pos++]);
    if (header >= 0) {
      const size_t count = static_cast<size_t>(header) + 1;
      if (count > packed.size() - pos || count > row.size() - done) return false;
      std::copy_n(packed.begin() + pos, count, row.begin() + done);
      pos += count;
      done += count;
    } else if (header != -128) {
      const size_t count = static_cast<size_t>(1 - header);
      if (pos >= packed.size() || count > row.size() - done) return false;
      std::fill_n(row.begin() + done, count, packed[pos++]);
      done += count;
    }
  }
  return done == row.size();
}

// The fewest packed bytes a row of `rowBytes` can take (two for every run
// of 128).
size_t ShortestPackedRow(size_t rowBytes) { return 2 * ((rowBytes + 127) / 128); }

// One row of one plane (big-endian samples) into its channel of `out`.
void PutPlaneRow(FileView samples, int channel, int y, Raster& out) {
  uint8_t* target = out.pixels.data() + out.Stride() * y;
  const int channels = out.channels;
  if (out.bitsPerSample == 8) {
    for (int x = 0; x < out.width; ++x) target[static_cast<size_t>(x) * channels + channel] = samples[x];
    return;
  }
  for (int x = 0; x < out.width; ++x) {
    const auto value = static_cast<uint16_t>((samples[2 * x] << 8) | samples[2 * x + 1]);
    std::memcpy(target + (static_cast<size_t>(x) * channels + channel) * 2, &value, 2);
  }
}

}  // namespace

std::optional<Raster> DecodePsd(FileView file, std::string& error) {
  auto fail = [&error](std::string reason) {
    error = "PSD: " + std::move(reason);
    return std::nullopt;
  };
  ByteReader in(file);
  const uint32_t signature = in.U32Be();
  const uint16_t version = in.U16Be();
  in.Skip(6);
  const int fileChannels = in.U16Be();
  const int64_t height = in.U32Be();
  const int64_t width = in.U32Be();
  const int bits = in.U16Be();
  const int mode = in.U16Be();
  if (!in.Ok()) return fail("header truncated");
  if (signature != kSignature) return fail("no 8BPS signature");
  if (version != 1) return fail("unsupported version " + std::to_string(version));
  if (mode != kGreyMode && mode != kRgbMode) return fail("unsupported colour mode " + std::to_string(mode));
  if (bits != 8 && bits != 16) return fail("unsupported depth " + std::to_string(bits));
  const int channels = mode == kGreyMode ? 1 : 3;
  if (fileChannels < channels || fileChannels > kMaxChannels)
    return fail("unsupported channel count " + std::to_string(fileChannels));
  if (!PlausibleSize(width, height)) return fail("implausible size");

  // Colour mode data, image resources, layers and masks: each a length and
  // its bytes.
  FileView sections[3];
  for (FileView& section : sections) section = in.Take(in.U32Be());
  const uint16_t compression = in.U16Be();
  if (!in.Ok()) return fail("sections truncated");
  if (compression > 1) return fail("unsupported compression " + std::to_string(compression));

  const size_t rowBytes = static_cast<size_t>(width) * (bits / 8);
  const auto rows = static_cast<size_t>(height);
  std::vector<uint32_t> packedRows;  // lengths of the colour planes' rows
  if (compression == 0) {
    if (in.Remaining() / rowBytes / rows < static_cast<size_t>(channels)) return fail("pixel data truncated");
  } else {
    ByteReader lengths(in.Take(static_cast<size_t>(fileChannels) * rows * 2));
    if (!in.Ok()) return fail("RLE data truncated");
    uint64_t packedBytes = 0;
    for (size_t i = 0; i < rows * channels; ++i) {
      packedRows.push_back(lengths.U16Be());
      if (packedRows.back() < ShortestPackedRow(rowBytes)) return fail("RLE row too short");
      packedBytes += packedRows.back();
    }
    if (in.Remaining() < packedBytes) return fail("RLE data truncated");
  }

  Raster out;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.channels = channels;
  out.bitsPerSample = bits;
  out.pixels.resize(out.Stride() * rows);
  ReadResolution(sections[1], out);
  std::vector<uint8_t> unpacked(compression == 0 ? 0 : rowBytes);
  for (int channel = 0; channel < channels; ++channel) {
    for (int y = 0; y < out.height; ++y) {
      if (compression == 0) {
        PutPlaneRow(in.Take(rowBytes), channel, y, out);
        continue;
      }
      if (!UnpackRow(in.Take(packedRows[channel * rows + y]), unpacked)) return fail("RLE data corrupt");
      PutPlaneRow(unpacked, channel, y, out);
    }
  }
  return out;
}

}  // namespace platform::image
