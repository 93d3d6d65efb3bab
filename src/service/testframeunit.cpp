// The service test screen's form, its buttons, the stop of every test and
// what the screen shares with all of them: displays, hand-over of the
// workers and the log list.
#include "src/service/testframeunit.h"

#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>

#include <mutex>

#include "platform/core/event.h"
#include "src/display/c_cap.h"
#include "src/display/directxbase.h"
#include "src/display/display_ini_settings.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads.h"
#include "src/instrument/threads_screen_end.h"
#include "src/services/log.h"
#include "src/service/audiotestframeunit.h"
#include "src/service/ddsuserframeunit.h"
#include "src/service/filteruserframeunit.h"
#include "src/service/sweepaframeunit.h"
#include "src/skin/language_skin_tool.h"

namespace {

// The skin's panel bitmap shown behind the buttons.
constexpr int kSkinPanel = 7;
// The virtual screen size given to every test display.
constexpr int kVirtualWidth = 1024, kVirtualHeight = 768;

// One button's top edge, caption and handler.
struct ButtonLook {
  int top;
  const char* caption;
  void (TTestFrame::*handler)();
};
// The table order gives the object names Button1 to Button10; the log list button sits at y 592,
// below the image, which ends at y 549.
const ButtonLook kButtons[10] = {
    {40, "AD  Displays", &TTestFrame::OnADDisplaysButClick},
    {64, "DDS Tests", &TTestFrame::OnDDSTestButClick},
    {88, "ZF - Filter", &TTestFrame::OnZFFilterButClick},
    {592, "Show / Hide LogList", &TTestFrame::OnShowHideLogListButClick},
    {112, "Auto Adjust Filter", &TTestFrame::OnAutoAdjustFilterButClick},
    {136, "Sweep A-Mode", &TTestFrame::OnSweepAModeButClick},
    {160, "Sweep All", &TTestFrame::OnSweepAllButClick},
    {184, "Audio Test", &TTestFrame::OnAudioTestButClick},
    {208, "Video Test", &TTestFrame::OnVideoTestButClick},
    {232, "Audio FFT Test", &TTestFrame::OnFFTTestButClick},
};

}  // namespace

TTestFrame::TTestFrame(QWidget* owner) : QFrame(owner) {
  setObjectName("TestFrame");
  resize(165, 737);
  TestFrameImage = new QLabel(this);
  TestFrameImage->setObjectName("TestFrameImage");
  TestFrameImage->setGeometry(16, 272, 137, 277);
  TestFrameImage->setScaledContents(true);
  for (int k = 0; k < 10; ++k) {
    const ButtonLook& look = kButtons[k];
    auto* button = new QPushButton(look.caption, this);
    button->setObjectName(QString("Button%1").arg(k + 1));
    button->setGeometry(12, look.top, 137, 25);
    // Every click goes through Press, so the busy check covers all ten buttons.
    connect(button, &QPushButton::clicked, this, [this, handler = look.handler] { Press(handler); });
    Buttons[static_cast<std::size_t>(k)] = button;
  }
  // DoneEvent is shared with each hand-over through HandOverEnd.
  DoneEvent = std::make_shared<platform::Event>(platform::Event::Reset::Auto);
}

// The tests are stopped before the event their hand-overs use is dropped.
TTestFrame::~TTestFrame() {
  StopAll();
  DoneEvent.reset();
}

void TTestFrame::Press(void (TTestFrame::*handler)()) {
  // While a test runs on the main thread every other button would stop it
  // under its feet or start one beside it; only the log list may be shown
  // or hidden meanwhile.
  if (busy_ && handler != &TTestFrame::OnShowHideLogListButClick) return;
  (this->*handler)();
}

// --- the buttons ---------------------------------------------------------------

void TTestFrame::OnADDisplaysButClick() {
  // Only the AD displays and the IF filter check refuse to start when the device is not OK.
  if (!DeviceOk) return;
  StopAll();
  // Each button sets its own MeasureState from 1 to 9; OnWheel acts only in state 5, and the video
  // button ignores a second press in state 8.
  MeasureState = 1;
  StartADDisplays();
}

void TTestFrame::OnDDSTestButClick() {
  StopAll();
  MeasureState = 2;
  if (DDSPanel != nullptr) DDSPanel->ShowFrame();
}

void TTestFrame::OnZFFilterButClick() {
  if (!DeviceOk) return;
  StopAll();
  MeasureState = 3;
  // Without a filter panel the check starts with a sweep width of 0.
  if (FilterPanel == nullptr) return StartFilterCheck(0, 0);
  FilterPanel->show();
  FilterPanel->OnChange = [this] { OnFilterPanelChange(); };
  StartFilterCheck(FilterPanel->SweepWidth(), 0);
}

void TTestFrame::OnAutoAdjustFilterButClick() {
  StopAll();
  MeasureState = 4;
  RunAutoAdjustFilter();
}

void TTestFrame::OnSweepAModeButClick() {
  StopAll();
  MeasureState = 5;
  StartSweepA();
}

void TTestFrame::OnSweepAllButClick() {
  StopAll();
  MeasureState = 6;
  RunSweepAll();
}

void TTestFrame::OnAudioTestButClick() {
  StopAll();
  MeasureState = 7;
  if (AudioPanel != nullptr) AudioPanel->ShowFrame();
}

void TTestFrame::OnVideoTestButClick() {
  // A second press while the video test runs does not restart it.
  if (MeasureState == 8) return;
  StopAll();
  MeasureState = 8;
  StartVideoTest();
}

void TTestFrame::OnFFTTestButClick() {
  StopAll();
  MeasureState = 9;
  StartFFTTest();
}

void TTestFrame::OnShowHideLogListButClick() {
  if (LogListBox == nullptr) return;
  if (!LogListBox->isHidden()) {
    LogListBox->hide();
    return;
  }
  // The list is rebuilt from LogList each time it is shown, so it holds the lines as they are at
  // that moment.
  LogListBox->clear();
  if (LogList != nullptr) {
    for (const std::string& line : LogList->Lines()) LogListBox->addItem(QString::fromStdString(line));
  }
  // The whole panel it lives in, with the latest lines in view.
  if (QWidget* panel = LogListBox->parentWidget()) LogListBox->setGeometry(panel->rect());
  LogListBox->show();
  LogListBox->raise();
  LogListBox->scrollToBottom();
}

// Sweep All stops first, then each worker's end handler is called with a null sender, then the
// panels are hidden and the video test stopped.
void TTestFrame::StopAll() {
  StopSweepAll();
  OnADThreadTerminate(nullptr);
  OnFilterThreadTerminate(nullptr);
  OnSweepAThreadTerminate(nullptr);
  OnFFTThreadTerminate(nullptr);
  if (DDSPanel != nullptr) DDSPanel->HideFrame();
  if (FilterPanel != nullptr) FilterPanel->hide();
  if (AudioPanel != nullptr) AudioPanel->HideFrame();
  StopVideoTest();
}

void TTestFrame::OnWheel(int delta) {
  // Example: a wheel turn with a negative delta zooms in, but only while the A-mode sweep is the
  // current test.
  if (MeasureState != 5 || SweepAPanel == nullptr) return;
  SweepAPanel->OnZoomButClick(delta < 0);
}

// --- look ----------------------------------------------------------------------

void TTestFrame::UpdateFromIni() {
  // Also reaches the test displays once ShowDisplays has added them to Displays.
  if (Displays == nullptr) return;
  for (int i = 0; i < Displays->Count(); ++i) {
    if (StdDisplay* display = Displays->GetStdDisplay(i)) CopyIniDisplaySettings(*display);
  }
}

void TTestFrame::UpdateSkin() {
  GuardFatal("TTestFrame::UpdateSkin", [&] {
    if (Lang == nullptr) return;
    if (const QImage* picture = Lang->GetPanelBitmap(kSkinPanel))
      TestFrameImage->setPixmap(QPixmap::fromImage(*picture));
  });
}

void TTestFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  OnResize();
}

void TTestFrame::OnResize() {
  // The image is stretched over the whole frame and lowered so the buttons stay above it.
  TestFrameImage->setGeometry(rect());
  TestFrameImage->lower();
  UpdateSkin();
}

// --- shared by the tests -------------------------------------------------------

StdDisplay& TTestFrame::MakeDisplay(int slot, const char* title, int left, int top, int width, int height,
                                    int points, float start, float stop, float maxLevel, bool grid) {
  // The display keeps only a raw pointer to the buffer, so both live in the same slot.
  // FreeDisplays resets the displays before the buffers, so no display outlives its buffer.
  auto buffer = std::make_shared<NormalBuffer>(points);
  buffer->SetRange(start, stop, 0.0f, maxLevel);
  auto display = std::make_unique<StdDisplay>(XBase, kVirtualWidth, kVirtualHeight);
  display->SetDisplayRect(left, top, width, height);
  // A 10 by 8 grid is set only on request.
  if (grid) {
    display->GridCountX = 10;
    display->GridCountY = 8;
  }
  display->Buffer = buffer.get();
  display->SetTitle(title);
  display->GenerateText();
  display->PlaceTexts();
  Buffers[static_cast<std::size_t>(slot)] = std::move(buffer);
  TestDisplays[static_cast<std::size_t>(slot)] = std::move(display);
  return *TestDisplays[static_cast<std::size_t>(slot)];
}

void TTestFrame::ShowDisplays() {
  // Empty slots are skipped; the INI settings are applied after all displays were added.
  for (const auto& display : TestDisplays) {
    if (!display) continue;
    display->ShowTexts();
    if (Displays != nullptr) Displays->Add(display.get());
  }
  UpdateFromIni();
}

// Takes every slot's display out of Displays before FreeDisplays destroys them.
void TTestFrame::HideDisplays() {
  for (const auto& display : TestDisplays) RemoveFromDisplays({display.get()});
}

void TTestFrame::FreeDisplays() {
  HideDisplays();
  for (auto& display : TestDisplays) display.reset();
  for (auto& buffer : Buffers) buffer.reset();
}

void TTestFrame::HandOver(IOThreadBase& thread, void (TTestFrame::*handler)(platform::Thread*)) {
  // The end handler is set up before Resume, so it is in place before the thread is resumed.
  HandOverEnd(thread, DoneEvent, alive_, [this, handler](platform::Thread& sender) { (this->*handler)(&sender); });
  thread.Resume();
}
