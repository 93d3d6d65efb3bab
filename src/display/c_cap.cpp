/*
 * Puts a platform capture window inside a Qt widget, running each method body inside GuardFatal
 * under its method's name. ListDrivers rebuilds Drivers by asking for descriptions at indexes 0,
 * 1, … until one fails. ConnectDriver first disconnects any driver recorded in Driver, then
 * connects the new one. It then sizes the capture window, and the parent if there is one, to the
 * driver's image and starts the preview. Driver is -1 until a connection succeeds.
 */
#include "src/display/c_cap.h"

#include "platform/capture/capture_drivers.h"
#include "src/services/log.h"

TCap::TCap(QWidget* parent) : TCap(parent, 320, 200) {}

TCap::TCap(QWidget* parent, int width, int height) : Parent(parent) {
  GuardFatal("TCap::TCap", [&] {
    CaptureWindow = new platform::capture::CaptureWindow("My Capture Window", 0, 0, width, height, parent);
    Driver = -1;
  });
}

TCap::~TCap() {
  GuardFatal("TCap::~TCap", [&] {
    // Preview is stopped and the driver disconnected only while IsWindow holds; the window is
    // deleted after that.
    Drivers.clear();
    if (IsWindow()) CaptureWindow->SetPreview(false);
    if (IsWindow()) CaptureWindow->DriverDisconnect();
    delete CaptureWindow.data();
    CaptureWindow = nullptr;
  });
}

int TCap::ListDrivers() {
  return GuardFatal("TCap::ListDrivers", [&] {
    Drivers.clear();
    std::string name, version;
    // Each entry is "name, version" with the index it was found at.
    for (int index = 0; platform::capture::GetDriverDescription(index, name, version); ++index)
      Drivers.push_back({name + ", " + version, index});
    return static_cast<int>(Drivers.size());
  });
}

void TCap::ConnectDriver(int index) {
  GuardFatal("TCap::ConnectDriver", [&] {
    if (Driver != -1 && IsWindow()) {
      CaptureWindow->SetPreview(false);
      CaptureWindow->DriverDisconnect();
    }
    // If connecting or reading the status fails, Driver keeps its previous value.
    if (!IsWindow() || !CaptureWindow->DriverConnect(index)) return;
    platform::capture::CaptureStatus status;
    if (!CaptureWindow->GetStatus(status)) return;
    CaptureWindow->resize(status.imageWidth, status.imageHeight);
    // The parent gets the image height plus the platform's menu bar and caption heights.
    if (Parent)
      Parent->resize(status.imageWidth,
                     status.imageHeight + platform::capture::MenuBarHeight() + platform::capture::CaptionHeight());
    CaptureWindow->SetPreviewRate(33);
    CaptureWindow->SetPreview(true);
    Driver = index;
  });
}
