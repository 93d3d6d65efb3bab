/*
 * Implements the helpers shared by the control-frame tests. It provides a fake skin tool with
 * solid-colour up/down pictures, and a scope that installs that tool as the frames' skin and
 * restores the previous skin on exit. It also provides a shown host window that frames are
 * re-parented into, plus functions that send synthetic mouse events and read colours back as BGR
 * integers.
 */
#include "tests/spectrum/control_frame_fixture.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "platform/ui/bgr_color.h"

namespace spectrumtest {

FakeSkinTool::FakeSkinTool(int language) : texts_(language) {
  for (std::size_t i = 0; i < upDown_.size(); ++i) {
    upDown_[i] = QImage(40, 20, QImage::Format_RGB32);
    // Each picture is a single solid colour, so one pixel is enough to tell which state is shown.
    upDown_[i].fill(platform::QColorFromBgr(kUpDownColors[i]));
  }
}

QImage* FakeSkinTool::GetUpDownImage(int button, bool pressed) {
  if (button < 1 || button > 2) return nullptr;
  // The index is 2*(button-1)+pressed. Button 1 maps to 0 or 1 and button 2 to 2 or 3, matching
  // the down-normal, down-pressed, up-normal, up-pressed order. Any other button number gives
  // nullptr.
  return &upDown_[static_cast<std::size_t>(2 * (button - 1) + (pressed ? 1 : 0))];
}

// Members initialise in declaration order (tool_, current_, adapter_, previous_), so adapter_
// already exists when its address is installed. The skin it replaces is kept for the destructor.
ScopedFrameSkin::ScopedFrameSkin(int language) : tool_(language), previous_(SetControlFrameSkin(&adapter_)) {}

// Putting back the saved skin lets nested scopes, such as a second language inside a fixture,
// unwind in reverse order.
ScopedFrameSkin::~ScopedFrameSkin() { SetControlFrameSkin(previous_); }

HostView::HostView() {
  widget_.resize(1000, 140);
  widget_.show();
}

void HostView::Borrow(QWidget& frame, QPoint place) {
  frame.move(place);
  frame.setParent(&widget_);
  // In Qt, changing a widget's parent hides it, so show() must come after setParent.
  frame.show();
}

void HostView::GiveBack(QWidget& frame) {
  frame.setParent(nullptr);
  frame.hide();
}

namespace {

void SendMouse(QWidget& target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
  const QPointF local(at);
  // The global position is derived from the target's own mapping, so local and global positions
  // agree.
  QMouseEvent event(type, local, target.mapToGlobal(local), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &event);
}

}  // namespace

void MousePress(QWidget& target, Qt::MouseButton button, QPoint at) {
  // On a press the pressed button counts as held. On a release, below, nothing is held any more.
  SendMouse(target, QEvent::MouseButtonPress, button, button, at);
}

void MouseRelease(QWidget& target, Qt::MouseButton button, QPoint at) {
  SendMouse(target, QEvent::MouseButtonRelease, button, Qt::NoButton, at);
}

void MouseMove(QWidget& target, Qt::MouseButtons held, QPoint at) {
  // A move has no triggering button, only the buttons held during it.
  SendMouse(target, QEvent::MouseMove, Qt::NoButton, held, at);
}

void Click(QWidget& target, Qt::MouseButton button) {
  MousePress(target, button);
  MouseRelease(target, button);
}

std::int32_t BackgroundColor(const QWidget& widget) {
  // This reads the palette colour for the widget's background role, not rendered pixels.
  return platform::BgrFromQColor(widget.palette().color(widget.backgroundRole()));
}

std::int32_t PixelColor(const QImage& image, int x, int y) { return platform::BgrFromQColor(image.pixelColor(x, y)); }

}  // namespace spectrumtest
