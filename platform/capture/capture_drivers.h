#pragma once

#include <QSize>
#include <memory>
#include <string>

class QWidget;

namespace platform::capture {

// One connected camera: its frame size, and a live picture shown in a
// widget while the preview runs.
class CaptureDevice {
 public:
  virtual ~CaptureDevice() = default;
  virtual QSize FrameSize() const = 0;
  // Shows the live picture filling `view` (a child is made inside it).
  virtual void StartPreview(QWidget* view) = 0;
  virtual void StopPreview() = 0;
};

// The installed cameras, in a fixed order.
class CaptureDriverList {
 public:
  virtual ~CaptureDriverList() = default;
  virtual int Count() = 0;
  // The camera's name and version text; false past the last camera.
  virtual bool Describe(int index, std::string& name, std::string& version) = 0;
  // Null when the camera cannot be opened.
  virtual std::unique_ptr<CaptureDevice> Open(int index) = 0;
};

// The cameras of this machine (Qt Multimedia), or the list set for tests.
CaptureDriverList& Drivers();
// Replaces the machine's cameras (null restores them). Main thread.
void SetDrivers(CaptureDriverList* drivers);

// Name and version of camera `index`; false when there is none.
bool GetDriverDescription(int index, std::string& name, std::string& version);

}  // namespace platform::capture
