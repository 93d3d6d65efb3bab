#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "platform/capture/capture_window.h"

class QWidget;

// A camera preview inside a window: a capture window as its child, the
// list of installed capture drivers, and the driver that is connected.
// Main thread only.
class TCap {
 public:
  struct DriverEntry {
    std::string Text;  // "name, version"
    int Index = 0;
  };

  explicit TCap(QWidget* parent);
  TCap(QWidget* parent, int width, int height);
  ~TCap();
  TCap(const TCap&) = delete;
  TCap& operator=(const TCap&) = delete;

  // Fills Drivers with every installed driver; their number.
  int ListDrivers();
  // Connects driver `index`, sizes the windows to its picture and starts
  // the preview; a driver that does not connect leaves the old index.
  void ConnectDriver(int index);

  // Whether the capture window is still there to take requests.
  bool IsWindow() const { return !CaptureWindow.isNull(); }

  QWidget* Parent = nullptr;
  QPointer<platform::capture::CaptureWindow> CaptureWindow;
  int Driver = -1;
  std::vector<DriverEntry> Drivers;
};
