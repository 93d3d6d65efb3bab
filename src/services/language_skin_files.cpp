/*
 * Builds and finds the file names of skin pictures. SkinPictureBaseName forms the name below the
 * program folder, SkinPictureCandidates adds each of the four extensions to it, and
 * FindSkinPicture checks those candidates on disk and picks one.
 */
#include "src/services/language_skin_files.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr std::array<const char*, 4> kExtensions{".bmp", ".jpg", ".tif", ".tga"};

// Adding 100 keeps the tags at three digits for 0 to 899, so skin 3 and index 2 give "103" and
// "102".
std::string SkinTag(int skin) { return std::to_string(100 + skin); }
std::string IndexTag(int index) { return std::to_string(100 + index); }

bool IsFile(const std::string& path) {
  std::error_code error;
  // The error_code overload does not throw, so a path that cannot be checked counts as absent.
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string SkinPictureBaseName(SkinPicture kind, int skin, int index) {
  const std::string folder = "Elements/";
  switch (kind) {
    case SkinPicture::MainButtonNormal: return folder + "MainButNormal" + SkinTag(skin) + IndexTag(index);
    case SkinPicture::MainButtonActive: return folder + "MainButActive" + SkinTag(skin) + IndexTag(index);
    case SkinPicture::Panel: return folder + "Panel" + SkinTag(skin) + IndexTag(index);
    case SkinPicture::Symbol: return folder + "Symbol_" + std::to_string(index);
    // Each skin has one frame button, so its tag is fixed and `index` is ignored.
    case SkinPicture::FrameButton: return folder + "FrameBut" + SkinTag(skin) + "101";
  }
  return {};
}

std::array<std::string, 4> SkinPictureCandidates(const std::string& programFolder, SkinPicture kind,
                                                 int skin, int index) {
  const std::string base = programFolder + SkinPictureBaseName(kind, skin, index);
  std::array<std::string, 4> candidates;
  for (std::size_t i = 0; i < kExtensions.size(); ++i) candidates[i] = base + kExtensions[i];
  return candidates;
}

std::string FindSkinPicture(const std::string& programFolder, SkinPicture kind, int skin, int index) {
  const auto candidates = SkinPictureCandidates(programFolder, kind, skin, index);
  // Walking backwards makes the last extension in kExtensions the preferred one.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    if (IsFile(*it)) return *it;
  }
  return {};
}
