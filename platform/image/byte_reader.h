#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::image {

// Bounds-checked reads from a file in memory, little-endian unless the name
// says big-endian (Be). A read past the end yields 0 and marks the reader
// failed; decoders test Ok() before trusting what they read.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes, size_t offset = 0)
      : bytes_(bytes), pos_(offset) {}

  bool Ok() const { return ok_; }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return pos_ <= bytes_.size() ? bytes_.size() - pos_ : 0; }
  void Seek(size_t offset) {
    pos_ = offset;
    if (offset > bytes_.size()) ok_ = false;
  }
  void Skip(size_t count) { Seek(pos_ + count); }

  uint8_t U8() {
    if (pos_ >= bytes_.size()) {
      ok_ = false;
      return 0;
    }
    return bytes_[pos_++];
  }
  uint16_t U16() {
    const uint16_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
  }
  uint32_t U32() {
    const uint32_t low = U16();
    return low | (static_cast<uint32_t>(U16()) << 16);
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  uint16_t U16Be() {
    const uint16_t high = U8();
    return static_cast<uint16_t>((high << 8) | U8());
  }
  uint32_t U32Be() {
    const uint32_t high = U16Be();
    return (high << 16) | U16Be();
  }

  // The next `count` bytes, or an empty span (and failed) when they are
  // not all there.
  std::span<const uint8_t> Take(size_t count) {
    if (count > Remaining()) {
      ok_ = false;
      pos_ = bytes_.size();
      return {};
    }
    auto part = bytes_.subspan(pos_, count);
    pos_ += count;
    return part;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_;
  bool ok_ = true;
};

// Largest picture the decoders accept: keeps a forged header from asking
// for an absurd block (64 megapixels covers every picture the program uses).
// The fuzz build takes 4 megapixels, so that no input spends seconds
// filling a picture as large as a header may claim.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr int64_t kMaxPixels = int64_t{1} << 22;
#else
inline constexpr int64_t kMaxPixels = int64_t{1} << 26;
#endif

// Each side is bounded first, so that sides of up to 32 bits (as some
// headers hold them) cannot overflow the product.
inline bool PlausibleSize(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPixels && height <= kMaxPixels && width * height <= kMaxPixels;
}

}  // namespace platform::image
