// Checks the pictures that the build draws into the staged program folder:
// every file the program opens is there, in the size it is used at, and the
// TGA pictures carry a real alpha channel.
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The macro is a string literal, so it joins with "/" at compile time and each picture name below
// is appended straight after it.
const std::string kProgramFolder = ORVEX_TEST_APP_DIR "/";

std::string Decimal(int n) { return std::to_string(n); }

// A default-constructed QSize is invalid and counts as empty, so an entry written with {} is only
// checked for a positive size.
struct ExpectedPicture {
  std::string name;  // below the program folder
  QSize size;        // empty: any size
};

// For skin 1 the tag is "101", so k = 1 gives "Elements/MainButNormal101101.jpg". Each skin adds 9
// + 9 + 7 + 1 = 26 names, which makes 52 for both skins plus the two splash pictures.
std::vector<ExpectedPicture> JpegPictures() {
  std::vector<ExpectedPicture> pictures;
  for (int skin : {1, 2}) {
    const std::string tag = Decimal(100 + skin);
    for (int k = 1; k <= 9; ++k) {
      pictures.push_back({"Elements/MainButNormal" + tag + Decimal(100 + k) + ".jpg", {80, 80}});
      pictures.push_back({"Elements/MainButActive" + tag + Decimal(100 + k) + ".jpg", {80, 80}});
    }
    for (int k = 1; k <= 7; ++k) pictures.push_back({"Elements/Panel" + tag + Decimal(100 + k) + ".jpg", {}});
    pictures.push_back({"Elements/FrameBut" + tag + "101.jpg", {140, 40}});
  }
  pictures.push_back({"Images/Splash_3.jpg", {700, 401}});
  pictures.push_back({"Images/SplashOut_2.jpg", {700, 494}});
  return pictures;
}

// Builds 13 symbols, 7 display symbols and 1 cursor, 21 pictures in all. Each one has an exact
// size, which the TGA test compares against the header.
std::vector<ExpectedPicture> TgaPictures() {
  std::vector<ExpectedPicture> pictures;
  // Main-button symbols fit between (16, 8) and the caption.
  for (int k = 0; k <= 12; ++k) pictures.push_back({"Elements/Symbol_" + Decimal(k) + ".tga", {48, 48}});
  for (const char* n : {"001", "002", "003", "004", "005", "006", "007"}) {
    pictures.push_back({std::string("Images/DisplaySymbol") + n + ".tga", {100, 128}});
  }
  pictures.push_back({"Images/Cursor002.tga", {32, 32}});
  return pictures;
}

// A file that cannot be opened gives an empty vector, and the 18-byte minimum in the TGA test then
// stops that picture.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ShippedPicturesTest, EveryJpegPictureIsThereInItsSize) {
  for (const auto& picture : JpegPictures()) {
    SCOPED_TRACE(picture.name);
    QImageReader reader(QString::fromStdString(kProgramFolder + picture.name));
    // ASSERT inside the loop ends the whole test at the first unreadable picture, so the pictures
    // after it are not checked.
    ASSERT_TRUE(reader.canRead());
    EXPECT_EQ(reader.format(), "jpeg");
    const QSize size = reader.size();
    EXPECT_GT(size.width(), 0);
    EXPECT_GT(size.height(), 0);
    // Only the Panel entries have no size, so they need nothing beyond a positive width and
    // height.
    if (!picture.size.isEmpty()) {
      EXPECT_EQ(size, picture.size);
    }
  }
}

TEST(ShippedPicturesTest, EveryTgaPictureIs32BitWithTransparentGroundAndOpaqueShapes) {
  for (const auto& picture : TgaPictures()) {
    SCOPED_TRACE(picture.name);
    const auto bytes = ReadBytes(kProgramFolder + picture.name);
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(bytes[2], 2) << "uncompressed true colour";
    const int width = bytes[12] | bytes[13] << 8;
    const int height = bytes[14] | bytes[15] << 8;
    EXPECT_EQ(QSize(width, height), picture.size);
    EXPECT_EQ(bytes[16], 32);
    EXPECT_EQ(bytes[17] & 0x0F, 8) << "eight alpha bits";
    // The exact length leaves room for only the header and 4 bytes per pixel. A 48x48 symbol must
    // be 18 + 9216 = 9234 bytes.
    ASSERT_EQ(bytes.size(), 18u + 4u * width * height);

    int transparent = 0;
    int opaque = 0;
    // Starts at the fourth byte of the first pixel and steps one pixel at a time, so only alpha
    // bytes are counted. Alpha values between 0 and 255 count toward neither total.
    for (std::size_t i = 18 + 3; i < bytes.size(); i += 4) {
      transparent += bytes[i] == 0;
      opaque += bytes[i] == 255;
    }
    // For 48x48 (2304 pixels) this needs more than 576 fully transparent pixels and more than 46
    // fully opaque ones.
    EXPECT_GT(transparent, width * height / 4);
    EXPECT_GT(opaque, width * height / 50);
  }
}

// Smooth scaling down to one pixel blends the whole picture, which gives roughly its average
// colour.
QRgb MeanColour(const std::string& name) {
  const QImage image = QImage(QString::fromStdString(kProgramFolder + name)).scaled(1, 1, Qt::IgnoreAspectRatio,
                                                                                   Qt::SmoothTransformation);
  return image.pixel(0, 0);
}

TEST(ShippedPicturesTest, TheTwoSkinsLookDifferent) {
  for (const char* picture : {"MainButActive", "Panel"}) {
    const QRgb first = MeanColour(std::string("Elements/") + picture + "101101.jpg");
    const QRgb second = MeanColour(std::string("Elements/") + picture + "102101.jpg");
    // Sums the per-channel distances, which can reach 765. The skins must differ by more than 12
    // in that sum.
    const int difference = std::abs(qRed(first) - qRed(second)) + std::abs(qGreen(first) - qGreen(second)) +
                           std::abs(qBlue(first) - qBlue(second));
    EXPECT_GT(difference, 12) << picture;
  }
}

}  // namespace
