// Compile-time check that the library's entry points keep exactly the
// signatures with which the program calls them (src/instrument/usb2_api.h),
// so that the two declarations can never drift apart. Compiled with every
// build of the library but not linked into it: the library itself uses none
// of the program's code.

#include <type_traits>

#include "src/instrument/usb2_api.h"
#include "usb2.h"

#define USB2_SAME_SIGNATURE(name)                                  \
  static_assert(std::is_same_v<decltype(name), name##Entry>, #name \
                " in sim/usb2.h differs from the program's declaration")

USB2_SAME_SIGNATURE(UsbInit);
USB2_SAME_SIGNATURE(UsbDevicePresent);
USB2_SAME_SIGNATURE(UsbGetError);
USB2_SAME_SIGNATURE(UsbI2CWriteByte);
USB2_SAME_SIGNATURE(UsbI2CReadByte);
USB2_SAME_SIGNATURE(UsbI2CWriteBytes);
USB2_SAME_SIGNATURE(UsbParInit);
USB2_SAME_SIGNATURE(UsbParOut);
USB2_SAME_SIGNATURE(UsbParIn);
USB2_SAME_SIGNATURE(UsbParSetTimeout);
USB2_SAME_SIGNATURE(UsbSetIODir);
USB2_SAME_SIGNATURE(UsbSetIOState);
USB2_SAME_SIGNATURE(UsbSetPortDir);
