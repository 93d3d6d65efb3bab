/*
 * Holds at most one open camera for a child window and passes preview requests to it. Every
 * request answers false while no camera is connected. DriverConnect opens the new camera before
 * dropping the old one, so a failed open keeps the current connection. The preview rate and scale
 * are only stored. The window also computes menu bar and caption heights from the application's
 * style.
 */
#include "platform/capture/capture_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

#include "platform/capture/capture_drivers.h"

namespace platform::capture {

CaptureWindow::CaptureWindow(const std::string& title, int x, int y, int width, int height, QWidget* parent)
    : QWidget(parent) {
  setWindowTitle(QString::fromStdString(title));
  setGeometry(x, y, width, height);
  // Shown right away only when it has a parent.
  if (parent) show();
}

CaptureWindow::~CaptureWindow() { DriverDisconnect(); }

bool CaptureWindow::DriverConnect(int index) {
  std::unique_ptr<CaptureDevice> device = Drivers().Open(index);
  if (!device) return false;
  DriverDisconnect();
  device_ = std::move(device);
  driver_ = index;
  return true;
}

bool CaptureWindow::DriverDisconnect() {
  if (!device_) return false;
  device_->StopPreview();
  device_.reset();
  driver_ = -1;
  previewing_ = false;
  return true;
}

bool CaptureWindow::GetStatus(CaptureStatus& status) const {
  if (!device_) return false;
  const QSize size = device_->FrameSize();
  status.imageWidth = size.width();
  status.imageHeight = size.height();
  status.previewing = previewing_;
  return true;
}

bool CaptureWindow::SetPreview(bool on) {
  if (!device_) return false;
  if (on)
    device_->StartPreview(this);
  else
    device_->StopPreview();
  // previewing_ records the request; GetStatus reports it later.
  previewing_ = on;
  return true;
}

bool CaptureWindow::SetPreviewRate(int milliseconds) {
  // Zero or negative rates are refused and the stored rate is kept.
  if (!device_ || milliseconds <= 0) return false;
  previewRate_ = milliseconds;
  return true;
}

bool CaptureWindow::SetScale(bool on) {
  if (!device_) return false;
  scale_ = on;
  return true;
}

bool CaptureWindow::ShowVideoSourceDialog() { return device_ != nullptr; }

int MenuBarHeight() {
  const QStyle* style = QApplication::style();
  // Font line height plus twice the vertical margin and twice the panel width, plus 4 pixels.
  return QFontMetrics(QApplication::font()).height() + 2 * style->pixelMetric(QStyle::PM_MenuBarVMargin) +
         2 * style->pixelMetric(QStyle::PM_MenuBarPanelWidth) + 4;
}

int CaptionHeight() { return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight); }

}  // namespace platform::capture
