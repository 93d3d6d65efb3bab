/*
 * Tests how Windows library names map to shared-object files and how libraries load from the
 * program folder. A .dll suffix of either case becomes .so and "lib" is put in front, keeping the
 * case of the rest. A name without a suffix also gets .so. A failed Load returns null with an
 * error text, and an unknown entry point gives null.
 */
#include "platform/core/dynamic_library.h"

#include <gtest/gtest.h>

#include "platform/core/app_folder.h"

namespace {

TEST(SharedObjectName, MapsWindowsNamesToLibraryFiles) {
  EXPECT_EQ(platform::SharedObjectName("usb2.dll"), "libusb2.so");
  EXPECT_EQ(platform::SharedObjectName("USB2.DLL"), "libUSB2.so");
  EXPECT_EQ(platform::SharedObjectName("probe"), "libprobe.so");
}

TEST(DynamicLibrary, FindsTheLibraryInTheProgramFolderFirst) {
  std::string error;
  auto library = platform::DynamicLibrary::Load("probe.dll", &error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_EQ(library->Path(), platform::ProgramFolder() + "libprobe.so");

  using Answer = int(int);
  // Entry returns the symbol already cast to the given function type, so it can be called
  // directly.
  Answer* answer = library->Entry<Answer>("ProbeAnswer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(20), 41);
}

TEST(DynamicLibrary, MissingEntryPointIsNull) {
  auto library = platform::DynamicLibrary::Load("probe.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->Symbol("UsbNoSuchCall"), nullptr);
}

TEST(DynamicLibrary, MissingLibraryFailsWithAReason) {
  std::string error;
  EXPECT_EQ(platform::DynamicLibrary::Load("no_such_library.dll", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
