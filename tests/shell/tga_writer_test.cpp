/*
 * Checks WriteTga against hand-built images. A 3 by 2 ARGB picture must come out as an 18-byte
 * header followed by bottom-up rows of 4-byte pixels. An empty image, or a path in a folder that
 * does not exist, must make it return false.
 */
#include "assets/tga_writer.h"

#include <QImage>
#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace {

TEST(TgaWriterTest, WritesBgraRowsFromTheBottomUp) {
  QImage image(3, 2, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(10, 20, 30, 40));  // top left
  image.setPixel(2, 0, qRgba(1, 2, 3, 4));      // top right
  image.setPixel(0, 1, qRgba(50, 60, 70, 255)); // bottom left
  image.setPixel(1, 1, qRgba(0, 0, 0, 0));
  testsupport::TempFolder folder;
  ASSERT_TRUE(WriteTga(image, QString::fromStdString(folder.File("x.tga"))));

  const std::string bytes = folder.ReadFile("x.tga");
  // 18 header bytes plus 6 pixels of 4 bytes each gives 42.
  ASSERT_EQ(bytes.size(), 18u + 3 * 2 * 4);
  const std::string header = bytes.substr(0, 18);
  EXPECT_EQ(header, std::string("\0\0\2\0\0\0\0\0\0\0\0\0\3\0\2\0\x20\x08", 18));
  const auto pixel = [&](int index) { return bytes.substr(18 + 4 * index, 4); };
  // Bottom-left qRgba(50, 60, 70, 255) is stored blue first: 0x46 = 70, 0x3C = 60, 0x32 = 50, then
  // alpha 0xFF.
  EXPECT_EQ(pixel(0), std::string("\x46\x3C\x32\xFF", 4));  // bottom row first
  EXPECT_EQ(pixel(1), std::string("\0\0\0\0", 4));
  EXPECT_EQ(pixel(3), std::string("\x1E\x14\x0A\x28", 4));  // then the top row
  EXPECT_EQ(pixel(5), std::string("\x03\x02\x01\x04", 4));
}

TEST(TgaWriterTest, RefusesAnEmptyImageAndAnUnwritablePath) {
  testsupport::TempFolder folder;
  EXPECT_FALSE(WriteTga(QImage(), QString::fromStdString(folder.File("empty.tga"))));
  EXPECT_FALSE(WriteTga(QImage(2, 2, QImage::Format_ARGB32), QString::fromStdString(folder.File("no/such/x.tga"))));
}

}  // namespace
