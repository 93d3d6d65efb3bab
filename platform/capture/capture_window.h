#pragma once

#include <QWidget>
#include <memory>
#include <string>

namespace platform::capture {

class CaptureDevice;

// What the capture window reports of its connected camera.
struct CaptureStatus {
  int imageWidth = 0;
  int imageHeight = 0;
  bool previewing = false;
};

// A child window that connects to one camera and shows its live picture.
// Each request answers whether the window carried it out.
class CaptureWindow : public QWidget {
 public:
  CaptureWindow(const std::string& title, int x, int y, int width, int height, QWidget* parent);
  ~CaptureWindow() override;

  bool DriverConnect(int index);
  bool DriverDisconnect();
  bool GetStatus(CaptureStatus& status) const;
  bool SetPreview(bool on);
  // Milliseconds per preview frame; the camera's own pace shows through.
  bool SetPreviewRate(int milliseconds);
  bool SetScale(bool on);
  // The camera has no settings dialog here: true while one is connected.
  bool ShowVideoSourceDialog();

  int ConnectedDriver() const { return driver_; }
  int PreviewRate() const { return previewRate_; }
  bool Scaled() const { return scale_; }

 private:
  std::unique_ptr<CaptureDevice> device_;
  int driver_ = -1;
  bool previewing_ = false;
  bool scale_ = false;
  int previewRate_ = 0;
};

// Heights of a menu bar and a window caption in this style, in pixels.
int MenuBarHeight();
int CaptionHeight();

}  // namespace platform::capture
