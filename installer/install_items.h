#pragma once

#include <array>
#include <string_view>

namespace quillo {

// The folders created in the installation folder, in this order.
inline constexpr std::array<std::string_view, 8> kInstallSubfolders = {
    "Elements", "Finger", "Images", "Logilink Treiber", "meshes", "Sounds", "USB Driver", "Docs",
};

// One entry of the copy run. Source and destination carry the same name,
// below the setup folder and below the installation folder.
struct CopyItem {
  enum class Kind {
    FolderContents,  // everything the folder holds, into the folder of that name
    File,            // the file, into the installation folder itself
  };
  Kind kind;
  std::string_view name;
  std::string_view failure;     // the log line when the copy fails
  bool onlyWhenAbsent = false;  // left alone when the installation holds it already
};

// The copy run, in order. The program reads its meshes from "meshes", so
// they are copied into that folder on this case-sensitive file system.
inline constexpr std::array<CopyItem, 9> kCopyItems = {{
    {CopyItem::Kind::FolderContents, "Elements", "Fehler Copy Elements..."},
    {CopyItem::Kind::FolderContents, "Images", "Fehler Copy Images..."},
    {CopyItem::Kind::FolderContents, "meshes", "Fehler Copy Meshes..."},
    {CopyItem::Kind::FolderContents, "Sounds", "Fehler Copy Sounds..."},
    {CopyItem::Kind::FolderContents, "USB Driver", "Fehler Copy USB Driver..."},
    {CopyItem::Kind::FolderContents, "Logilink Treiber", "Fehler Copy Logilink Treiber..."},
    {CopyItem::Kind::File, "ORVEX_IV", "Fehler Copy ORVEX_IV..."},
    {CopyItem::Kind::File, "libusb2.so", "Fehler Copy libusb2.so..."},
    {CopyItem::Kind::File, "ORVEXIV.INI", "Fehler Copy ORVEXIV.INI...", true},
}};

}  // namespace quillo
