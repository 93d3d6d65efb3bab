// Writes the seed corpus of every fuzz target: small valid inputs of each
// kind the target reads, made here rather than kept as files.
//   make_fuzz_seeds <folder>   -> <folder>/<target>/<seed>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/image/png_writer.h"
#include "sim/default_scene.h"
#include "tests/platform/gfx/xfile_fixtures.h"
#include "tests/platform/image/encoders.h"
#include "tests/platform/image/image_fixtures.h"

namespace {

using testfixtures::Bytes;
using testfixtures::Picture;
using testfixtures::Pixel;
namespace fs = std::filesystem;

// Set once by main from its only argument; every Write places its file under root/<target>, so
// each target name here is a folder name.
fs::path root;

// Creates the target folder on demand and truncates any seed of the same name, so rerunning over
// one folder replaces seeds instead of appending. The stream is checked only after writing, which
// catches a failed open as well as a failed write; the exception ends the run through main with
// status 1.
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path folder = root / target;
  fs::create_directories(folder);
  std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + (folder / name).string());
}

// Copies the characters as bytes with no terminating zero, so line endings such as "\r\n" in the
// literals reach the file exactly as written.
void Write(const std::string& target, const std::string& name, const std::string& text) {
  Write(target, name, Bytes(text.begin(), text.end()));
}

// Reads a whole file in binary; the PNG and TIFF writers take a path rather than returning bytes,
// so their output is written to scratch and read back through this.
Bytes ReadBack(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The two non-empty files differ in line endings, number spellings (plain, "$" and "0x" hex,
// exponent), quoting, a comment line, an indented key and spaces around "=", and the empty file
// gives the reader nothing to find.
void ProfileSeeds() {
  Write("ini_file", "settings.ini",
        "[Display]\r\nGrid=1\r\nColour=$00FF8040\r\n\r\n[Tuning]\r\nCenter=500000000\r\nSpan=0x3B9ACA00\r\n"
        "Reference=-1.25E-3\r\nName=\"quoted value\"\r\n; a comment\r\n");
  Write("ini_file", "unix.ini", "[a]\nkey = 12\n[b]\n  key2='x'\nflag=0\n");
  Write("ini_file", "empty.ini", "");
}

void RecordSeeds() {
  // 180000 bytes is the size the .fng target's comment names as loadable, filled with a cycle of 0
  // to 250; short.fng, at 100 bytes, takes the refusal path.
  Bytes finger(180000);
  for (size_t i = 0; i < finger.size(); ++i) finger[i] = static_cast<uint8_t>(i % 251);
  Write("fng_file", "pattern.fng", finger);
  Write("fng_file", "short.fng", Bytes(100, 7));
  // Likewise 40 bytes for the filter record, filled with 0, 3, 6 up to 117, and 41 bytes, one past
  // it, for the refusal path.
  Bytes record(40);
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i * 3);
  Write("filter_record", "record.fil", record);
  Write("filter_record", "long.fil", Bytes(41, 1));
}

// PNG of every depth and colour type the reader tells apart.
void PngSeeds(const fs::path& scratch) {
  using platform::image::PngColorType;
  // One entry per PNG kind: channels per pixel, bits per sample and the colour type written into
  // the header.
  const struct {
    const char* name;
    int channels;
    int bits;
    PngColorType type;
  } kinds[] = {{"palette1", 1, 1, PngColorType::Palette}, {"grey8", 1, 8, PngColorType::Grey},
               {"rgb8", 3, 8, PngColorType::Rgb},         {"rgba8", 4, 8, PngColorType::RgbAlpha},
               {"grey16", 1, 16, PngColorType::Grey},     {"rgba16", 4, 16, PngColorType::RgbAlpha}};
  // Only entries 0 and 1 are set, matching paletteEntries of 2 below; the same palette is handed
  // to every kind, not just palette1.
  std::array<platform::image::Rgba, 256> palette{};
  palette[0] = {0x6C, 0x68, 0x5D, 255};
  palette[1] = {0xCC, 0x40, 0x3C, 255};
  for (const auto& kind : kinds) {
    const int width = 11, height = 5;
    // Bits per row rounded up to whole bytes: palette1 is 11·1·1 = 11 bits, so 2 bytes; grey8 is
    // 11 bytes; rgba16 is 11·4·16 = 704 bits, so 88 bytes.
    const size_t stride = (static_cast<size_t>(width) * kind.channels * kind.bits + 7) / 8;
    Bytes pixels(stride * height);
    // The uint8_t cast wraps i*37+11 into a varied byte fill; in the 1-bit kind each bit is a
    // palette index of 0 or 1, both set above.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + 11);
    platform::image::PngPicture picture;
    // The last value is bytes per pixel, 0 for the 1-bit kind where a pixel is smaller than a
    // byte; rgba16 gives 4·16/8 = 8.
    picture.pixels = {pixels.data(), width, height, stride, kind.bits == 1 ? 0 : kind.channels * kind.bits / 8};
    picture.bitDepth = kind.bits;
    picture.colorType = kind.type;
    picture.palette = &palette;
    picture.paletteEntries = 2;
    picture.dpiX = picture.dpiY = 96;
    std::string error;
    // Every kind reuses this one scratch path; each write overwrites it before ReadBack copies it
    // into the corpus under the kind's name.
    const fs::path path = scratch / "seed.png";
    if (!platform::image::WritePng(path.string(), picture, error)) throw std::runtime_error(error);
    Write("png", std::string(kind.name) + ".png", ReadBack(path));
  }
}

// TIFF as the library writes it: bilevel, 16-bit grey, RGB, RGB with
// straight alpha, uncompressed and LZW.
void TiffSeeds(const fs::path& scratch, const Picture& colour, const Picture& alpha) {
  const struct {
    const char* name;
    int kind;
    bool lzw;
    // Held by reference; colour and alpha are locals of PictureSeeds that outlive this loop.
    const Picture& picture;
  } kinds[] = {{"bilevel", testfixtures::kTiffBilevel, false, colour},
               {"bilevel_lzw", testfixtures::kTiffBilevel, true, colour},
               {"grey16", testfixtures::kTiffGrey16, false, colour},
               {"rgb", testfixtures::kTiffRgb, false, colour},
               {"rgb_lzw", testfixtures::kTiffRgb, true, colour},
               {"straight_alpha", testfixtures::kTiffRgbStraightAlpha, false, alpha}};
  for (const auto& kind : kinds) {
    const fs::path path = scratch / "seed.tif";
    // The fixture writes the file itself, so TIFF output also goes through the scratch path and
    // ReadBack.
    testfixtures::WriteTiff(path.string(), kind.picture, kind.kind, kind.lzw);
    Write("tiff", std::string(kind.name) + ".tif", ReadBack(path));
  }
}

// Each Write covers one layout of its format; the BMP set runs from 1 to 32 bits per pixel plus
// RLE8 and 16-bit, and the bilevel BMP takes the first two of SixColours as its two-entry palette.
void PictureSeeds() {
  const Picture colour = testfixtures::Pattern(7, 5);
  const Picture alpha = testfixtures::Pattern(6, 4, true);
  const Picture indexed = testfixtures::PaletteStripes(9, 4, 6);
  const Picture twoColours = testfixtures::PaletteStripes(13, 3, 2);

  Write("bmp", "rgb24.bmp", testfixtures::MakeBmp(colour, 24));
  Write("bmp", "top_down.bmp", testfixtures::MakeBmp(colour, 24, {}, true));
  Write("bmp", "rgba32.bmp", testfixtures::MakeBmp(alpha, 32));
  Write("bmp", "indexed8.bmp", testfixtures::MakeBmp(indexed, 8, testfixtures::SixColours()));
  Write("bmp", "indexed4.bmp", testfixtures::MakeBmp(indexed, 4, testfixtures::SixColours()));
  Write("bmp", "bilevel.bmp", testfixtures::MakeBmp(twoColours, 1, {testfixtures::SixColours()[0], testfixtures::SixColours()[1]}));
  Write("bmp", "rle8.bmp", testfixtures::MakeBmpRle8(testfixtures::PaletteStripes(11, 4, 3), testfixtures::SixColours()));
  Write("bmp", "rgb16.bmp", testfixtures::MakeBmp16(colour));

  Write("gif", "plain.gif", testfixtures::MakeGif(indexed, testfixtures::SixColours()));
  Write("gif", "transparent.gif", testfixtures::MakeGif(indexed, testfixtures::SixColours(), 2));

  // Four variants, with and without RLE and with and without _top, at 32 and 24 bits: eight files
  // such as raw32.tga and rle_top24.tga.
  for (bool rle : {false, true})
    for (bool top : {false, true}) {
      const std::string name = std::string(rle ? "rle" : "raw") + (top ? "_top" : "");
      Write("tga", name + "32.tga", testfixtures::MakeTga(alpha, 32, rle, top));
      Write("tga", name + "24.tga", testfixtures::MakeTga(colour, 24, rle, top));
    }

  Write("pcx", "rgb.pcx", testfixtures::MakePcx(colour, false));
  Write("pcx", "grey.pcx", testfixtures::MakePcx(colour, true));

  // P3, P5 and P6 come from the fixture; P1, P2 and P4 below are written by hand.
  for (char kind : {'3', '5', '6'}) Write("pnm", std::string("p") + kind + ".pnm", testfixtures::MakePnm(colour, kind));
  // P1 carries a comment line, and its second row is written as packed digits without spaces.
  Write("pnm", "p1.pnm", "P1\n# bits\n5 2\n1 0 1 0 1\n01010\n");
  // A maximum value of 65535 makes the P2 samples 16-bit.
  Write("pnm", "p2.pnm", "P2\n3 2\n65535\n0 1000 65535\n7 8 9\n");
  // P4 packs one bit per pixel: a 9-pixel row needs 2 bytes (9 bits rounded up), so two rows take
  // the 4 bytes after the header.
  Write("pnm", "p4.pnm", Bytes{'P', '4', '\n', '9', ' ', '2', '\n', 0xA5, 0x80, 0x5A, 0x00});

  // 2 × 2 × 2 = 8 files named like rgb_raw8.psd and grey_rle16.psd; the option list's fourth value
  // repeats rle, which is what the trailing comment refers to.
  for (bool grey : {false, true})
    for (bool rle : {false, true})
      for (int bits : {8, 16}) {
        const std::string name = std::string(grey ? "grey" : "rgb") + (rle ? "_rle" : "_raw") + std::to_string(bits);
        Write("psd", name + ".psd", testfixtures::MakePsd(alpha, {grey, rle, bits, rle}));  // packed ones with alpha
      }

  Write("wbmp", "narrow.wbmp", testfixtures::MakeWbmp(colour));
  Write("wbmp", "wide.wbmp", testfixtures::MakeWbmp(testfixtures::Pattern(131, 3)));

  Write("jpeg", "colour.jpg", testfixtures::MakeJpeg(colour, false));
  Write("jpeg", "grey.jpg", testfixtures::MakeJpeg(colour, true));
  Write("jpeg", "cmyk.jpg", testfixtures::MakeCmykJpeg(alpha));

  // The PNG and TIFF writers need a real path; this folder exists under root only while they run
  // and is removed afterwards, leaving only seed files.
  const fs::path scratch = root / ".scratch";
  fs::create_directories(scratch);
  PngSeeds(scratch);
  TiffSeeds(scratch, colour, alpha);
  fs::remove_all(scratch);
}

// A mesh with frames, normals, texture coordinates and a material, and a
// plain one.
void MeshSeeds() {
  Write("xfile", "frames.x", testfixtures::kFramedSquareMesh);
  // A text-format header followed by numbers in several spellings such as -1.5 and +2E1.
  Write("xfile", "plain.x",
        "xof 0302txt 0064\nMesh { 3; -1.5;0;+2E1;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 0; 1; 0;; } }\n");
}

// Operation streams as the simulator's protocol target reads them: 0 a
// piece of the byte stream, 1 a read, 2 an I2C write, 3 time passing, 4 a
// fault switched (by its number in the target's list).
class Operations {
 public:
  // Bytes to UsbParOut, in pieces of at most 255.
  Operations& Send(const Bytes& stream) {
    // Each piece is opcode 0, a one-byte length and up to 255 payload bytes, since the length must
    // fit one byte: 300 bytes become a 255-byte piece, then a 45-byte one.
    for (size_t pos = 0; pos < stream.size(); pos += 255) {
      const size_t n = std::min<size_t>(255, stream.size() - pos);
      bytes_.insert(bytes_.end(), {0, static_cast<uint8_t>(n)});
      bytes_.insert(bytes_.end(), stream.begin() + pos, stream.begin() + pos + n);
    }
    return *this;
  }
  // Opcode 1 and a count that fits one byte, so a read of more than 255 takes several calls.
  Operations& Read(uint8_t count) {
    bytes_.insert(bytes_.end(), {1, count});
    return *this;
  }
  // Opcode 2, the address, a one-byte length, then the data bytes.
  Operations& I2c(uint8_t address, const Bytes& data) {
    bytes_.insert(bytes_.end(), {2, address, static_cast<uint8_t>(data.size())});
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
  }
  // Opcode 3 followed by the seconds as a raw double.
  Operations& Wait(double seconds) {
    bytes_.push_back(3);
    return Double(seconds);
  }
  // Opcode 4, the fault's index in the target's list, then its value as a raw double.
  Operations& Fault(uint8_t index, double value) {
    bytes_.insert(bytes_.end(), {4, index});
    return Double(value);
  }
  const Bytes& Stream() const { return bytes_; }

 private:
  // Appends the double's in-memory bytes, sizeof(double) of them in host byte order, so the seeds
  // carry the layout of the machine that made them.
  Operations& Double(double value) {
    uint8_t bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    bytes_.insert(bytes_.end(), bytes, bytes + sizeof value);
    return *this;
  }

  // Every call appends here and returns *this, so one chained expression builds a whole stream.
  Bytes bytes_;
};

// The byte values inside these streams pass through unchanged; Operations adds only the opcodes,
// lengths and raw doubles around them.
void SimulatorSeeds() {
  Write("sim_protocol", "firmware.bin",
        Operations().Send({5}).Read(2).Send({128, 130}).Read(2).Send({128}).Send({138}).Read(2).Stream());
  Write("sim_protocol", "sweeps.bin",
        Operations()
            .Send({2, 0})
            .Send({20, 0, 64, 0, 0, 0, 0, 16, 0, 32, 40, 4})  // 32 one-byte DDS points
            .Read(32)
            .Wait(0.5)
            .Send({24, 0x13, 0x88, 0, 0, 29, 0x13, 0x88, 0, 0, 0, 0, 0x10, 0, 0, 8, 20})  // 8 two-byte PLL points
            .Read(16)
            .Send({12, 0, 64, 0, 0, 0, 0, 16, 8, 0, 5})
            .Read(8)
            .Stream());
  // Five leading bytes plus 256 fill bytes make 261, so Send splits the block into a 255-byte
  // piece and a 6-byte piece; Read(255).Read(1) below asks for 256 bytes in two steps because a
  // count over 255 does not fit one Read.
  Bytes block = {128, 131, 0, 1, 0};
  for (int i = 0; i < 256; ++i) block.push_back(static_cast<uint8_t>(i * 7));
  Write("sim_protocol", "sound_memory.bin",
        Operations()
            .Send(block)
            .Send({128, 132, 0, 1, 0})
            .Read(255)
            .Read(1)
            .I2c(0x74, {6, 0, 0})
            .I2c(0x74, {2, 3, 0})
            .I2c(0x40, {0, 40})
            .Send({128, 143, 0, 1, 0, 0})
            .Read(1)
            .Send({128, 142, 0, 1, 0})
            .Read(1)
            .Send({128, 136, 0, 1, 0})
            .Read(200)
            .Stream());
  // Mixes I2C writes, a wait and three fault switches with byte-stream pieces in a single stream.
  Write("sim_protocol", "modules.bin",
        Operations()
            .I2c(0x20, {5})
            .I2c(0x21, {0x61})
            .I2c(0x2C, {0x00, 127})
            .Send({2, 4, 1})
            .Read(1)
            .Wait(12.5)
            .Send({1})
            .Read(1)
            .Fault(1, 100)  // unplug_at_time
            .Fault(3, 0x26)  // silent_chip
            .I2c(0x26, {127})
            .Fault(11, 7)  // usb_error
            .Send({2, 2, 4, 8})
            .Read(8)
            .Send({33, 17, 69, 32, 17})
            .Read(1)
            .Send({13, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 14, 3})
            .Read(18)
            .Stream());
  // The simulator's default scene text is copied as is; faults.ini is a hand-written scene whose
  // values carry units (dB, Hz, GHz, ms, s), hex numbers and lists.
  Write("sim_scene", "default.ini", std::string(sim::kDefaultSceneText));
  Write("sim_scene", "faults.ini",
        "[scene]\ntiming = instant\nseed = 7\nfloor_noise = 1.5 dB\nclock_error = 12.5 Hz\n"
        "[faults]\nsilent_chips = 0x26, 34\nlow_supply = yes\nusb_error = 3\nunplug_at_time = 100 s\n"
        "[transmitter a]\nfrequency = 2.4 GHz\nkind = digital\nburst_period = 10 ms\nduty = 0.5\n"
        "repeat = 30 s\nstart = 1 s\nstop = 9 s\n[probe]\nsource = a\nperiod = 4 s\nfar = -20 dB\n");
}

}  // namespace

// Takes exactly one argument, the output folder; exits with 2 for wrong usage, 1 when any seed
// step throws, and 0 otherwise. The seed functions write separate target folders, so their order
// does not matter.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
    return 2;
  }
  // Must be set before any seed function runs, since every Write builds its path from root.
  root = argv[1];
  try {
    ProfileSeeds();
    RecordSeeds();
    PictureSeeds();
    MeshSeeds();
    SimulatorSeeds();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "make_fuzz_seeds: %s\n", failure.what());
    return 1;
  }
  return 0;
}
