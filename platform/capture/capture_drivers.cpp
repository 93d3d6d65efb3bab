/*
 * Backs the capture interfaces with Qt Multimedia. SystemCameras lists the video inputs Qt reports
 * and opens one as a CameraDevice. A CameraDevice joins a QCamera to a capture session and, on its
 * first preview, fills the given view with a video widget. Drivers returns the list installed by
 * SetDrivers when there is one, and otherwise a single SystemCameras made on first use.
 */
#include "platform/capture/capture_drivers.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <QWidget>

namespace platform::capture {

namespace {

constexpr QSize kUnknownFrameSize(320, 240);

class CameraDevice final : public CaptureDevice {
 public:
  explicit CameraDevice(const QCameraDevice& device) : camera_(device) { session_.setCamera(&camera_); }
  // Stops the camera before the session and camera members are destroyed.
  ~CameraDevice() override { StopPreview(); }

  QSize FrameSize() const override {
    const QSize size = camera_.cameraFormat().resolution();
    // A format without a valid, non-empty resolution is reported as 320×240.
    return size.isValid() && !size.isEmpty() ? size : kUnknownFrameSize;
  }

  void StartPreview(QWidget* view) override {
    if (!view) return;
    // The video widget and its layout are made only on the first start; later starts reuse them
    // and only show the widget again.
    if (!video_) {
      video_ = new QVideoWidget(view);
      auto* layout = new QVBoxLayout(view);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(video_);
      session_.setVideoOutput(video_);
    }
    video_->show();
    camera_.start();
  }

  void StopPreview() override { camera_.stop(); }

 private:
  QCamera camera_;
  QMediaCaptureSession session_;
  QVideoWidget* video_ = nullptr;  // owned by the view
};

class SystemCameras final : public CaptureDriverList {
 public:
  int Count() override { return static_cast<int>(QMediaDevices::videoInputs().size()); }

  bool Describe(int index, std::string& name, std::string& version) override {
    // The device list is queried afresh on each call, so an index refers to the list as it is at
    // that moment.
    const auto devices = QMediaDevices::videoInputs();
    if (index < 0 || index >= devices.size()) return false;
    name = devices[index].description().toStdString();
    // The device id serves as the version text.
    version = devices[index].id().toStdString();
    return true;
  }

  std::unique_ptr<CaptureDevice> Open(int index) override {
    const auto devices = QMediaDevices::videoInputs();
    if (index < 0 || index >= devices.size()) return nullptr;
    return std::make_unique<CameraDevice>(devices[index]);
  }
};

CaptureDriverList* testDrivers = nullptr;

}  // namespace

CaptureDriverList& Drivers() {
  if (testDrivers) return *testDrivers;
  static SystemCameras cameras;
  return cameras;
}

void SetDrivers(CaptureDriverList* drivers) { testDrivers = drivers; }

bool GetDriverDescription(int index, std::string& name, std::string& version) {
  return Drivers().Describe(index, name, version);
}

}  // namespace platform::capture
