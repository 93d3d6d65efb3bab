// Placing the panels, the display form's size and mouse, the wheel and the
// version panel.
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTreeWidget>

#include <array>
#include <cmath>

#include "platform/core/timer.h"
#include "platform/gfx/view.h"
#include "platform/ui/mouse_state.h"
#include "src/display/directxbase.h"
#include "src/shell/analyzerframeunit.h"
#include "src/shell/autoframeunit.h"
#include "src/shell/fingerunit.h"
#include "src/shell/locateframeunit.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/shell/settingframeunit.h"
#include "src/shell/vlfframeunit.h"
#include "src/service/audiotestframeunit.h"
#include "src/service/ddsuserframeunit.h"
#include "src/service/filteruserframeunit.h"
#include "src/service/sweepaframeunit.h"
#include "src/service/testframeunit.h"

namespace {

// The left column is 30 wide and the right column 160, so the middle panels get w - 190.
constexpr int kLeftWidth = 30;
constexpr int kColumnWidth = 160;
constexpr int kBarHeight = 80;
constexpr int kStatusHeight = 25;
constexpr int kUserHeight = 120;
// The fixed space that mouse positions are scaled to and that the perspective is set for, whatever
// the form's pixel size.
constexpr int kVirtualWidth = 1024;
constexpr int kVirtualHeight = 768;
constexpr int kCentreMargin = 20;

// Keeps the skin picture covering the whole panel after each move or resize.
void Place(const SkinPanel& panel, int left, int top, int width, int height) {
  panel.Panel->setGeometry(left, top, width, height);
  panel.Image->setGeometry(panel.Panel->rect());
}

void FitInto(QWidget* widget, const QWidget& host) {
  if (widget != nullptr) widget->setGeometry(host.rect());
}

}  // namespace

// Example for a 1000 x 700 window: action and title bars run from x 30 to 840 at y 0 and 80, the
// version panel and frame panel from x 840, the display panel from y 160 with height 395 to 555,
// the user panel from 555 to 675, the status line from 675 to 700, and the frame panel has height
// 595, down to the status line.
void TMainWin::LayoutPanels() {
  const int w = width();
  const int h = height();
  Place(LeftPanel, 0, 0, kLeftWidth, h);
  Place(ActionPanel, kLeftWidth, 0, w - 190, kBarHeight);
  Place(VersionPanel, w - kColumnWidth, 0, kColumnWidth, kBarHeight);
  Place(TitlePanel, kLeftWidth, kBarHeight, w - 190, kBarHeight);
  Place(FramePanel, w - kColumnWidth, kBarHeight, kColumnWidth, h - 105);
  Place(StatusPanel, kLeftWidth, h - kStatusHeight, w - kLeftWidth, kStatusHeight);
  Place(UserPanel, kLeftWidth, h - 145, w - 190, kUserHeight);
  DisplayPanel->setGeometry(kLeftWidth, 2 * kBarHeight, w - 190, h - 305);

  if (DisplayForm != nullptr) {
    DisplayForm->setGeometry(DisplayPanel->rect());
    DisplayForm->update();
    // The perspective is reset on every layout because the form's size may have changed.
    if (XBase != nullptr) XBase->SetPerspective(kVirtualWidth, kVirtualHeight, 45, 100, 100000);
  }
  // Keeps the settings window in the main window's bottom-right corner.
  if (SettingsWin != nullptr) SettingsWin->move(w - SettingsWin->width(), h - SettingsWin->height());
  for (TMenuFrame* menu : MenuFrames()) FitInto(menu, *FramePanel.Panel);

  const QWidget& host = *UserPanel.Panel;
  // The max-hold view is left out here; OnDisplayFormResize sizes it.
  if (AnalyzerFrame != nullptr) {
    // Every analyzer view but the max-hold view.
    const std::array<QWidget*, 5> views{AnalyzerFrame->UAnalyzerFrame, AnalyzerFrame->UAudioFrame,
                                        AnalyzerFrame->UIntensityFrame, AnalyzerFrame->UDigitalFrame,
                                        AnalyzerFrame->UDiffFrame};
    for (QWidget* view : views) FitInto(view, host);
  }
  if (AutoFrame != nullptr) FitInto(AutoFrame->FastDetectFrame, host);
  if (VlfFrame != nullptr) FitInto(VlfFrame->UVLFSpectFrame, host);
  if (SettingFrame != nullptr) FitInto(SettingFrame->SelfCheckFrame, host);
  if (TestFrame != nullptr) FitInto(TestFrame, *FramePanel.Panel);
  for (QWidget* panel : std::array<QWidget*, 4>{DDSUserFrame, FilterUserFrame, SweepAFrame, AudioTestFrame})
    FitInto(panel, host);
  // The status list fills the whole display panel.
  StatusView->setGeometry(0, 0, DisplayPanel->width(), DisplayPanel->height());
}

void TMainWin::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutPanels();
}

// Runs on every resize of the display form and from the resize timer. Example: a 600 x 400 form
// puts the scroll box at (0, 200), 200 x 200, its lower-left third. Each view gets the user
// panel's rect and then its own OnResize.
void TMainWin::OnDisplayFormResize() {
  if (DisplayForm == nullptr) return;
  if (AutoFrame != nullptr && AutoFrame->FastDetectFrame->ScrollBox != nullptr) {
    const int boxHeight = DisplayForm->height() / 2;
    ScrollBox->setGeometry(0, DisplayForm->height() - boxHeight, DisplayForm->width() / 3, boxHeight);
  }
  const QWidget& host = *UserPanel.Panel;
  auto resize = [&host](auto* view) {
    if (view == nullptr) return;
    view->setGeometry(host.rect());
    view->OnResize();
  };
  if (FingerFrame != nullptr) {
    resize(FingerFrame->UFingerFrame);
    resize(FingerFrame->UFingerCompareFrame);
  }
  if (AnalyzerFrame != nullptr) {
    resize(AnalyzerFrame->UIntensityFrame);
    resize(AnalyzerFrame->UAudioFrame);
    resize(AnalyzerFrame->UDigitalFrame);
    resize(AnalyzerFrame->UDiffFrame);
    resize(AnalyzerFrame->UMaxHoldFrame);
  }
  if (LocateFrame != nullptr) {
    resize(LocateFrame->FieldLocateFrame);
    resize(LocateFrame->USonarFrame);
    resize(LocateFrame->UDigFieldLocateFrame);
  }
  if (AnalyzerFrame != nullptr) resize(AnalyzerFrame->UAnalyzerFrame);
  if (VlfFrame != nullptr) {
    resize(VlfFrame->UVLFSpectFrame);
    resize(VlfFrame->UVLFSonarFrame);
  }
  if (AutoFrame != nullptr) resize(AutoFrame->FastDetectFrame);
}

// One-shot: the global ResizeTimer must exist and is disabled after each run.
void TMainWin::OnResizeTimer() {
  if (DisplayForm != nullptr) OnDisplayFormResize();
  ResizeTimer->SetEnabled(false);
}

// Scales a display-form position to the 1024 x 768 space and hands it to
// the menus that take the display form's mouse, in the order they get it.
void TMainWin::ForwardMouse(int x, int y, const std::function<void(TMenuFrame&, int, int)>& call) {
  // The zero-size check keeps the scaling below from dividing by zero.
  if (DisplayForm == nullptr || DisplayForm->width() <= 0 || DisplayForm->height() <= 0) return;
  // Example: x 300 on a 600-wide form gives 300/600*1024 = 512; fractions are truncated.
  const int vx = static_cast<int>(std::trunc(static_cast<double>(x) / DisplayForm->width() * kVirtualWidth));
  const int vy = static_cast<int>(std::trunc(static_cast<double>(y) / DisplayForm->height() * kVirtualHeight));
  const std::array<TMenuFrame*, 4> menus{AnalyzerFrame, VlfFrame, FingerFrame, AutoFrame};
  for (TMenuFrame* menu : menus) {
    if (menu != nullptr) call(*menu, vx, vy);
  }
}

void TMainWin::OnDisplayFormMouseDown(int button, int shift, int x, int y) {
  ForwardMouse(x, y, [&](TMenuFrame& menu, int vx, int vy) { menu.OnRenderWinMouseDown(button, shift, vx, vy); });
}

void TMainWin::OnDisplayFormMouseUp(int button, int shift, int x, int y) {
  ForwardMouse(x, y, [&](TMenuFrame& menu, int vx, int vy) { menu.OnRenderWinMouseUp(button, shift, vx, vy); });
}

void TMainWin::OnDisplayFormMouseMove(int shift, int x, int y) {
  ForwardMouse(x, y, [&](TMenuFrame& menu, int vx, int vy) { menu.OnRenderWinMouseMove(shift, vx, vy); });
}

// Every existing frame gets each wheel notch; the frames decide whether to act on it.
void TMainWin::OnAppEventMessage(int wheelDelta) {
  // While the A-mode sweep test runs (state 5) the wheel zooms it.
  if (TestFrame != nullptr) TestFrame->OnWheel(wheelDelta);
  if (AnalyzerFrame != nullptr) AnalyzerFrame->OnWheel(wheelDelta);
  if (VlfFrame != nullptr) VlfFrame->OnWheel(wheelDelta);
}

// Fills the screen with a 20-pixel margin on the left, top and right and 40 pixels at the bottom,
// e.g. 1920 x 1080 gives 1880 x 1020 at (20, 20).
void TMainWin::OnAutoCenterWindowPanelClick() {
  const QRect area = screen()->geometry();
  setGeometry(kCentreMargin, kCentreMargin, area.width() - 2 * kCentreMargin, area.height() - 3 * kCentreMargin);
}

// A right press toggles the settings window; raising it when shown puts it above its sibling
// panels.
void TMainWin::OnVersionPanelImageMouseDown(int button) {
  if (button != platform::kRightButton || SettingsWin == nullptr) return;
  SettingsWin->setVisible(SettingsWin->isHidden());
  if (!SettingsWin->isHidden()) SettingsWin->raise();
}

// Display-form events return false so the form still handles them itself; a double click is passed
// on as a press with the double-click flag set in the shift state.
bool TMainWin::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DisplayForm && DisplayForm != nullptr) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        OnDisplayFormMouseDown(platform::ToMouseButtonCode(mouse->button()),
                               platform::ToShiftState(mouse->modifiers(), mouse->buttons(),
                                                      event->type() == QEvent::MouseButtonDblClick),
                               at.x(), at.y());
        break;
      }
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        OnDisplayFormMouseUp(platform::ToMouseButtonCode(mouse->button()),
                             platform::ToShiftState(mouse->modifiers(), mouse->buttons()), at.x(), at.y());
        break;
      }
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        OnDisplayFormMouseMove(platform::ToShiftState(mouse->modifiers(), mouse->buttons()), at.x(), at.y());
        break;
      }
      case QEvent::Resize: OnDisplayFormResize(); break;
      default: break;
    }
    return false;
  }
  if (watched == VersionPanel.Image || watched == VersionPanel.Panel) {
    // A press on the version panel outside its picture does nothing, while a left release on
    // either the panel or the picture centres the window.
    if (event->type() == QEvent::MouseButtonPress && watched == VersionPanel.Image) {
      OnVersionPanelImageMouseDown(platform::ToMouseButtonCode(static_cast<QMouseEvent*>(event)->button()));
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      OnAutoCenterWindowPanelClick();
    }
  }
  return QWidget::eventFilter(watched, event);
}
