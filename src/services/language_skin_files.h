#pragma once

#include <array>
#include <string>

// The kinds of skin picture in the folder "Elements" below the program folder.
enum class SkinPicture {
  MainButtonNormal,  // main button k = 1 to 9
  MainButtonActive,  // main button k = 1 to 9
  Panel,             // panel k = 1 to 7
  Symbol,            // symbol k = 0 to 12, the same for every skin
  FrameButton,       // one per skin; the index is not used
};

// The picture's name below the program folder without extension, for
// example "Elements/MainButNormal103102" for skin 3, normal main button 2.
std::string SkinPictureBaseName(SkinPicture kind, int skin, int index);

// The four candidate files, in the order ".bmp", ".jpg", ".tif", ".tga".
// `programFolder` ends with "/".
std::array<std::string, 4> SkinPictureCandidates(const std::string& programFolder, SkinPicture kind,
                                                 int skin, int index);

// The file to open: the last candidate that exists, so a ".tga" picture wins
// over ".tif", ".jpg" and ".bmp"; the empty name when none exists.
std::string FindSkinPicture(const std::string& programFolder, SkinPicture kind, int skin, int index);
