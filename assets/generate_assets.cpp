// Draws every picture the program ships into a program folder: the skin
// pictures in "Elements" and the splash, display-symbol and cursor pictures
// in "Images". Run by the build; the one argument is the program folder.
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <string>

#include "assets/display_pictures.h"
#include "assets/skin_palette.h"
#include "assets/skin_pictures.h"
#include "assets/skin_symbols.h"
#include "assets/splash_pictures.h"
#include "assets/tga_writer.h"
#include "src/services/language_skin_files.h"

namespace {

// Quality passed to QImage::save, on its 0 to 100 scale.
constexpr int kJpegQuality = 92;
constexpr int kMainButtons = 9;

// Goes on after a failed write so that every failure is printed. Ok() stays false once any write
// has failed, and main turns that into exit code 1. Names are relative to the program folder and
// carry their subfolder.
class PictureWriter {
 public:
  explicit PictureWriter(const QString& folder) : folder_(folder) {}

  void Jpeg(const QImage& image, const std::string& name) {
    Check(image.save(Path(name + ".jpg"), "JPG", kJpegQuality), name + ".jpg");
  }
  void Tga(const QImage& image, const std::string& name) { Check(WriteTga(image, Path(name + ".tga")), name + ".tga"); }
  bool Ok() const { return ok_; }

 private:
  QString Path(const std::string& name) const { return folder_ + "/" + QString::fromStdString(name); }
  void Check(bool written, const std::string& name) {
    if (written) return;
    std::fprintf(stderr, "generate_assets: cannot write %s\n", name.c_str());
    ok_ = false;
  }

  QString folder_;
  bool ok_ = true;
};

// Each face is drawn once and saved under nine numbered names, one per main button. Panels are
// numbered 1 to kPanelCount.
void WriteSkin(PictureWriter& out, int skin) {
  const SkinPalette palette = PaletteOfSkin(skin);
  const QImage normal = MakeMainButton(palette, false);
  const QImage active = MakeMainButton(palette, true);
  for (int k = 1; k <= kMainButtons; ++k) {
    out.Jpeg(normal, SkinPictureBaseName(SkinPicture::MainButtonNormal, skin, k));
    out.Jpeg(active, SkinPictureBaseName(SkinPicture::MainButtonActive, skin, k));
  }
  for (int k = 1; k <= kPanelCount; ++k) out.Jpeg(MakePanel(palette, k), SkinPictureBaseName(SkinPicture::Panel, skin, k));
  out.Jpeg(MakeFrameButton(palette), SkinPictureBaseName(SkinPicture::FrameButton, skin, 1));
}

// Zero-pads the number to three digits: ("Images/DisplaySymbol", 4) gives
// "Images/DisplaySymbol004". snprintf cuts longer names at 63 characters.
std::string Numbered(const char* prefix, int number) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%03d", prefix, number);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 marks a wrong command line; 1 marks a folder or picture that could not be written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate_assets PROGRAM_FOLDER\n");
    return 2;
  }
  // Set before QGuiApplication is built so the tool runs without a display. The application object
  // is needed for the fonts that the text paths use.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);

  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder + "/Elements") || !QDir().mkpath(folder + "/Images")) {
    std::fprintf(stderr, "generate_assets: cannot create the folders in %s\n", argv[1]);
    return 1;
  }

  PictureWriter out(folder);
  for (int skin : kShippedSkins) WriteSkin(out, skin);
  // The symbols are the same for every skin, so they are written once under skin 1's names,
  // numbered from 0.
  for (int k = 0; k < kSkinSymbolCount; ++k) out.Tga(MakeSkinSymbol(k), SkinPictureBaseName(SkinPicture::Symbol, 1, k));

  out.Jpeg(MakeSplashIn(), "Images/Splash_3");
  out.Jpeg(MakeSplashOut(), "Images/SplashOut_2");
  for (int k = 1; k <= kDisplaySymbolCount; ++k) out.Tga(MakeDisplaySymbol(k), Numbered("Images/DisplaySymbol", k));
  out.Tga(MakeCursor(), "Images/Cursor002");
  return out.Ok() ? 0 : 1;
}
