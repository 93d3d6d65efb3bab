/*
 * Builds the fast-detect screen on a panel, with a host widget as display form, and drives it with
 * synthetic clicks. StartResizeTimer is replaced by a counter, so tests can check resize requests
 * without a timer. Dismantle leaves the frame before it is freed and the globals afterwards.
 */
#include "harness/fast_detect/fast_detect_world.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTreeWidget>

#include "src/search/search_button_panel.h"

namespace fastdetectworld {

bool FastDetectWorld::Build(std::string& error, platform::gfx::View* screen) {
  if (!globals_.Make(error, host_, screen)) return false;
  scrollBox_ = new QScrollArea(&host_);
  scrollBox_->hide();
  listView_ = new QTreeWidget(&host_);
  listView_->hide();
  panel_.resize(789, 207);
  frame_ = std::make_unique<TFastDetectFrame>(&panel_);
  frame_->StartResizeTimer = [this] { ++resizeRequests_; };
  host_.show();
  panel_.show();
  return true;
}

void FastDetectWorld::EnterScreen() {
  frame_->Enter();
  // The scroll box and list view are handed over only after Enter.
  frame_->ListView = listView_;
  frame_->ScrollBox = scrollBox_;
}

void FastDetectWorld::PressStartStop() {
  QWidget& button = *frame_->Panel1;
  // The click lands at (10, 10) in the button's own coordinates; the press and the release are
  // each delivered synchronously.
  const QPointF at(10, 10);
  QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&button, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&button, &release);
}

bool FastDetectWorld::Dismantle(int timeoutMs) {
  if (frame_) frame_->Leave();
  frame_.reset();
  // The active flag is cleared, so a later build starts with it at zero.
  FastDetectActive = 0;
  return globals_.Free(timeoutMs);
}

}  // namespace fastdetectworld
