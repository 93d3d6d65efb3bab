#include "harness/fast_detect/fast_detect_world.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTreeWidget>

#include <chrono>
#include <thread>

#include "platform/core/critical_section.h"
#include "platform/core/thread.h"
#include "platform/gfx/view.h"
#include "src/display/directxbase.h"
#include "src/display/display_list.h"
#include "src/display/display_text.h"
#include "src/instrument/device_state.h"
#include "src/instrument/inout.h"
#include "src/search/search_button_panel.h"

namespace fastdetectworld {

bool FastDetectWorld::Build(std::string& error, platform::gfx::View* screen) {
  DeviceLock = new platform::CriticalSection;
  Hardware = new IOControl(0);
  if (!Hardware->Init()) {
    error = "the instrument does not start";
    return false;
  }
  DeviceOk.store(true);
  Tuning = new IOSettings;
  Tuning->SetDefaults();
  XBase = new ZXBase;
  if (screen && !XBase->InitDevice(screen, screen->width(), screen->height())) {
    error = "no drawing device: " + XBase->LastError;
    return false;
  }
  if (screen) XBase->EnableAlphaBlending();
  host_.resize(1024, 768);
  DisplayForm = &host_;
  Displays = new DisplayList;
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
  frame_->ListView = listView_;
  frame_->ScrollBox = scrollBox_;
}

void FastDetectWorld::PressStartStop() {
  QWidget& button = *frame_->Panel1;
  const QPointF at(10, 10);
  QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&button, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&button, &release);
}

void FastDetectWorld::RenderFrame() {
  if (!XBase || !XBase->Device) return;
  XBase->BeginScene();
  if (FastDetectActive != 0) frame_->RenderRadar();
  if (Displays) Displays->RenderAll();
  frame_->RenderBarGraphs();
  XBase->EndScene();
}

bool FastDetectWorld::Dismantle(int timeoutMs) {
  if (frame_) frame_->Leave();
  frame_.reset();
  // Every worker must have ended before the instrument object goes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool ended = true;
  while (platform::Thread::LiveCount() != 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ended = false;
      break;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  FastDetectActive = 0;
  delete Displays;
  Displays = nullptr;
  DisplayForm = nullptr;
  delete XBase;
  XBase = nullptr;
  delete Tuning;
  Tuning = nullptr;
  delete Hardware;
  Hardware = nullptr;
  delete DeviceLock;
  DeviceLock = nullptr;
  return ended;
}

}  // namespace fastdetectworld
