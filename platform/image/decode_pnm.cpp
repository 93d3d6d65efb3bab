// Netpbm: P1 to P6, ASCII and binary, maxima up to 65535.
#include <cctype>

#include <algorithm>

#include "platform/image/byte_reader.h"
#include "platform/image/decoders.h"

namespace platform::image {
namespace {

// Reads the header and the ASCII pixel data of a Netpbm file as tokens. The cursor is public so
// that the binary path can go on from where the header numbers end.
class PnmTokens {
 public:
  explicit PnmTokens(FileView file) : file_(file) {}
  // Starts after the two-byte signature. After Number() it rests on the byte just past the last
  // digit, not past any blank that follows.
  size_t pos = 2;

  // The next decimal number, skipping blanks and comments; -1 when none.
  long Number() {
    // A comment is skipped up to its newline but leaves pos on it, so the next pass consumes the
    // newline as a blank.
    while (pos < file_.size()) {
      const char c = static_cast<char>(file_[pos]);
      if (c == '#') {
        while (pos < file_.size() && file_[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++pos;
      } else {
        break;
      }
    }
    // A sign, letter or end of data gives -1, and DecodePnm's range checks then refuse the header.
    if (pos >= file_.size() || !std::isdigit(file_[pos])) return -1;
    long value = 0;
    while (pos < file_.size() && std::isdigit(file_[pos])) {
      value = value * 10 + (file_[pos++] - '0');
      // A number above one billion counts as missing, so an absurd header value fails rather than
      // growing further.
      if (value > 1'000'000'000) return -1;
    }
    return value;
  }
  // One ASCII bit of P1 (digits may touch each other).
  int Bit() {
    // P1 bits need no separator, so "0110" yields four bits in turn; any character that is not a
    // blank, a comment or a bit ends with -1.
    while (pos < file_.size() && file_[pos] != '0' && file_[pos] != '1') {
      if (file_[pos] == '#')
        while (pos < file_.size() && file_[pos] != '\n') ++pos;
      else if (!std::isspace(file_[pos]))
        return -1;
      else
        ++pos;
    }
    return pos < file_.size() ? file_[pos++] - '0' : -1;
  }

 private:
  FileView file_;
};

}  // namespace

std::optional<Raster> DecodePnm(FileView file, std::string& error) {
  if (file.size() < 3 || file[0] != 'P' || file[1] < '1' || file[1] > '6') {
    error = "PNM: no P1 to P6 signature";
    return std::nullopt;
  }
  const int kind = file[1] - '0';
  const bool bilevel = kind == 1 || kind == 4;
  // P3 and P6 carry RGB; P1, P2, P4 and P5 carry one channel.
  const int channels = (kind == 3 || kind == 6) ? 3 : 1;
  PnmTokens tokens(file);
  const long width = tokens.Number(), height = tokens.Number();
  // Bitmaps carry no maximum, so 1 is taken and no third number is read.
  const long maxValue = bilevel ? 1 : tokens.Number();
  if (width <= 0 || height <= 0 || !PlausibleSize(width, height) || maxValue < 1 || maxValue > 65535) {
    error = "PNM: bad header";
    return std::nullopt;
  }
  Raster out;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.channels = channels;
  out.bitsPerSample = bilevel ? 1 : 8;
  const size_t stride = out.Stride();
  out.pixels.assign(stride * out.height, 0);
  // Maps 0..maxValue onto 0..255 and clamps larger values; e.g. with maxValue 1023, a sample of
  // 512 gives 512*255/1023 = 127.
  auto scale = [&](long v) { return static_cast<uint8_t>(std::min(v, maxValue) * 255 / maxValue); };

  const bool binary = kind >= 4;
  if (binary) {
    // The format allows exactly one blank after the last header number, so the data starts one
    // byte past pos.
    ByteReader in(file, tokens.pos + 1);  // one blank after the header
    if (bilevel) {
      // The packed bits are copied byte for byte, as many bytes as the raster holds.
      auto data = in.Take(out.pixels.size());
      if (!in.Ok()) {
        error = "PNM: pixel data truncated";
        return std::nullopt;
      }
      std::copy(data.begin(), data.end(), out.pixels.begin());
      return out;
    }
    const size_t samples = static_cast<size_t>(width) * height * channels;
    // A maximum above 255 means two bytes a sample, high byte first; e.g. 0x80 0x00 with maxValue
    // 65535 is 32768, which scales to 127.
    const int sampleBytes = maxValue > 255 ? 2 : 1;
    auto data = in.Take(samples * sampleBytes);
    if (!in.Ok()) {
      error = "PNM: pixel data truncated";
      return std::nullopt;
    }
    for (size_t i = 0; i < samples; ++i)
      out.pixels[i] = scale(sampleBytes == 2 ? (data[2 * i] << 8 | data[2 * i + 1]) : data[i]);
    return out;
  }
  for (long y = 0; y < height; ++y) {
    for (long x = 0; x < width; ++x) {
      if (bilevel) {
        const int bit = tokens.Bit();
        if (bit < 0) {
          error = "PNM: pixel data truncated";
          return std::nullopt;
        }
        // Pixel x sets bit 7-(x%8) of byte x/8; a 1 in P1 is black, and it is kept as a set bit.
        if (bit) out.pixels[stride * y + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        continue;
      }
      for (int c = 0; c < channels; ++c) {
        const long v = tokens.Number();
        if (v < 0) {
          error = "PNM: pixel data truncated";
          return std::nullopt;
        }
        out.pixels[(stride * y) + x * channels + c] = scale(v);
      }
    }
  }
  return out;
}

}  // namespace platform::image
