/*
 * Encodes a QImage as an uncompressed 32-bit TGA: after a size check it converts to ARGB32, fills
 * the 18-byte header, packs the rows bottom up as B, G, R, A bytes in memory, then writes header
 * and body to the file.
 */
#include "assets/tga_writer.h"

#include <QFile>
#include <QImage>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint8_t kTrueColour = 2;
constexpr std::uint8_t kBitsPerPixel = 32;
// The low four bits name 8 alpha bits; bits 4 and 5 stay zero, which puts the origin at the bottom
// left.
constexpr std::uint8_t kEightAlphaBitsBottomLeft = 0x08;

// Low byte first: 700 (0x2BC) becomes 0xBC, 0x02.
void PutLittle16(std::uint8_t* at, int value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

bool WriteTga(const QImage& image, const QString& path) {
  // Width and height go into 16-bit header fields, so larger images are refused.
  if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF) return false;
  const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);

  std::array<std::uint8_t, 18> header{};
  header[2] = kTrueColour;
  PutLittle16(&header[12], pixels.width());
  PutLittle16(&header[14], pixels.height());
  header[16] = kBitsPerPixel;
  header[17] = kEightAlphaBitsBottomLeft;

  std::vector<std::uint8_t> body;
  body.reserve(static_cast<std::size_t>(pixels.width()) * pixels.height() * 4);
  for (int y = pixels.height() - 1; y >= 0; --y) {
    const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      body.push_back(static_cast<std::uint8_t>(qBlue(row[x])));
      body.push_back(static_cast<std::uint8_t>(qGreen(row[x])));
      body.push_back(static_cast<std::uint8_t>(qRed(row[x])));
      body.push_back(static_cast<std::uint8_t>(qAlpha(row[x])));
    }
  }

  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const auto headerSize = static_cast<qint64>(header.size());
  const auto bodySize = static_cast<qint64>(body.size());
  // A short write of either part returns false, and the already truncated file may be left partly
  // written.
  return file.write(reinterpret_cast<const char*>(header.data()), headerSize) == headerSize &&
         file.write(reinterpret_cast<const char*>(body.data()), bodySize) == bodySize;
}
