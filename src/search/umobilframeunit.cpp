/*
 * Runs the mobile-band screen: one buffer and display per band, laid out from kBands, and one
 * label and track bar for each of the three alarm bands. Enter shows the frame, adds the displays
 * to the shared list, clears the alarm bytes, starts a MobilThread that shares the buffers and
 * alarms, and moves the bars to the INI levels; bar changes reach the worker as sensitivities.
 * While entered, the timer turns each alarm byte into its display's red frame. Leave stops the
 * timer and the worker, removes the displays, clears the alarms and writes the bar positions back
 * to the INI file.
 */
#include "src/search/umobilframeunit.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QSlider>

#include "platform/core/event.h"
#include "platform/core/timer.h"
#include "platform/ui/form_fonts.h"
#include "platform/ui/system_colors.h"
#include "src/display/directxbase.h"
#include "src/display/display_ini_settings.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/display_text.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/device_state.h"
#include "src/instrument/threads_mobil.h"
#include "src/instrument/threads_screen_end.h"
#include "src/services/iniservice.h"
#include "src/services/log.h"
#include "src/skin/language_skin_tool.h"

namespace {
constexpr int kVirtualWidth = 1024, kVirtualHeight = 768;
// Starting position of every track bar and the values handed to GetGsmLevels on Enter.
constexpr int kDefaultLevel = 70;
constexpr int kLabelFontHeight = 16;
constexpr TColor kScrollBarColor = static_cast<TColor>(0x80000000);  // the system's scroll-bar colour
constexpr TColor kThresholdColor = 0xFFFF00;

// Look of one band: points is the buffer length and start to stop its x range, e.g. GSM 900 has
// 175 points over 35 MHz, 200 kHz each; lastPoint is the last index shown.
struct BandLook {
  const char* title;
  int points;
  float start, stop;        // Hz
  int left, top, right, bottom;  // plot rectangle
  int lastPoint;            // of the visible range
  TColor color;             // of the level bars
};
// Indexed by Band, so the order must match kGsm900 to kDect.
constexpr BandLook kBands[TMobilFrame::kBandCount] = {
    {"GSM 900", 175, 880000000.0f, 915000000.0f, 20, 10, 375, 350, 175, 0xC99058},
    {"GSM 1800", 375, 1710000000.0f, 1785000000.0f, 390, 10, 765, 350, 375, 0xC958A5},
    {"UMTS", 120, 1920000000.0f, 1980000000.0f, 20, 390, 375, 740, 119, 0x58C9A0},
    {"DECT", 10, 1880000000.0f, 1897280000.0f, 390, 390, 765, 740, 10, 0x58ADC9},
};
constexpr const char* kLabelTexts[TMobilFrame::kAlarmBands] = {"GSM 900", "GSM 1800", "UMTS"};
}  // namespace

// Builds one label and track bar per alarm band in rows 32 pixels apart (labels at y 20, 52, 84),
// then the buffers before the displays, which take the buffer pointers. The frame starts hidden
// and disabled, so IsEntered is false until Enter.
TMobilFrame::TMobilFrame(QWidget* owner) : QFrame(owner) {
  GuardFatal("TMobilFrame::TMobilFrame", [&] {
    setObjectName("MobilFrame");
    resize(530, 148);
    Image = new QLabel(this);
    Image->setGeometry(4, 4, 493, 137);
    Image->setScaledContents(true);
    QFont font = platform::FormFont(QStringLiteral("MS Sans Serif"), kLabelFontHeight);
    font.setBold(true);
    QPalette text;
    text.setColor(QPalette::WindowText, ToQColor(ColorToRGB(kScrollBarColor)));
    for (int k = 0; k < kAlarmBands; ++k) {
      QLabel* label = Labels[k] = new QLabel(kLabelTexts[k], this);
      label->setFont(font);
      label->setPalette(text);
      label->move(60, 20 + 32 * k);
      label->adjustSize();
      QSlider* bar = TrackBars[k] = new QSlider(Qt::Horizontal, this);
      bar->setObjectName(QString("TrackBar%1").arg(k + 1));
      bar->setRange(kLowestLevel, kHighestLevel);
      bar->setValue(kDefaultLevel);
      bar->setSingleStep(1);
      bar->setTickPosition(k == 0 ? QSlider::NoTicks : QSlider::TicksBelow);
      bar->setGeometry(152, 16 + 32 * k, 165, 29);
      QObject::connect(bar, &QSlider::valueChanged, this, [this] { OnTBSensitivityChange(); });
    }
    Timer = std::make_unique<platform::Timer>(kTimerMs, false, [this] { OnTimer(); });
    CreateBuffers();
    CreateDisplays();
    UpdateFromIni();
    // Auto-reset event handed to HandOverEnd with each worker.
    DoneEvent = std::make_shared<platform::Event>(platform::Event::Reset::Auto);
    // Allocated once and shared with every worker, so OnTimer reads the same bytes across
    // restarts.
    for (auto& alarm : Alarms) alarm = std::make_shared<std::atomic<std::uint8_t>>(0);
    setEnabled(false);
    hide();
  });
}

// Leave saves the bar positions and stops the worker; the displays are removed from the list
// before the buffers they point to are freed.
TMobilFrame::~TMobilFrame() {
  GuardFatal("TMobilFrame::~TMobilFrame", [&] {
    Leave();
    OnMobilThreadTerminate(nullptr);
    Timer.reset();
    DoneEvent.reset();
    KillDisplays();
    KillBuffers();
  });
}

// Each band buffer has its band's point count, x from start to stop Hz and y from 0 to 255.
void TMobilFrame::CreateBuffers() {
  GuardFatal("TMobilFrame::CreateBuffers", [&] {
    for (int band = 0; band < kBandCount; ++band) {
      const BandLook& look = kBands[band];
      Buffers[band] = std::make_shared<DigitalBuffer>(look.points);
      Buffers[band]->SetRange(look.start, look.stop, 0.0f, 255.0f);
    }
  });
}

void TMobilFrame::KillBuffers() {
  GuardFatal("TMobilFrame::KillBuffers", [&] {
    for (int band = kBandCount - 1; band >= 0; --band) Buffers[band].reset();
  });
}

// DECT only sets its curve colour; the three alarm bands get two commands, the level row in the
// band colour and the threshold row in kThresholdColor. GSM 900 starts framed red until a timer
// tick sets the frame from its alarm.
void TMobilFrame::CreateDisplays() {
  GuardFatal("TMobilFrame::CreateDisplays", [&] {
    for (int band = 0; band < kBandCount; ++band) {
      const BandLook& look = kBands[band];
      auto display = std::make_unique<StdDisplay>(XBase, kVirtualWidth, kVirtualHeight);
      display->SetDisplayRect(look.left, look.top, look.right - look.left, look.bottom - look.top);
      display->GridCountX = 10;
      display->GridCountY = 8;
      display->DigBuffer = Buffers[band].get();
      display->Row = MobilThread::kLevelRow;
      display->GenerateText();
      display->Style = 3;
      display->MoveSymbols(80, 130);
      display->SetTitle(look.title);
      display->FirstIndex = 0;
      display->LastIndex = look.lastPoint;
      if (band == kDect) {
        display->CurveColor = look.color;
      } else {
        display->Commands->AddCommand(MobilThread::kLevelRow, 3, look.color, 1);
        display->Commands->AddCommand(MobilThread::kThresholdRow, 2, kThresholdColor, 3);
      }
      BandDisplays[band] = std::move(display);
    }
    BandDisplays[kGsm900]->ShowRedFrame = true;
  });
}

void TMobilFrame::KillDisplays() {
  GuardFatal("TMobilFrame::KillDisplays", [&] {
    // Each display leaves the shared display list before it is freed, so the list keeps no pointer
    // to it.
    for (auto& display : BandDisplays) RemoveFromDisplays({display.get()});
    for (int band = kBandCount - 1; band >= 0; --band) BandDisplays[band].reset();
  });
}

// --- life cycle --------------------------------------------------------------

void TMobilFrame::Enter() {
  // A second Enter does nothing. The worker starts before the INI levels are set on the bars, so a
  // changed position reaches it through OnTBSensitivityChange.
  GuardFatal("TMobilFrame::Enter", [&] {
    if (IsEntered()) return;
    show();
    setEnabled(true);
    for (auto& display : BandDisplays) {
      display->ShowTexts();
      if (Displays) Displays->Add(display.get());
    }
    ClearAlarms();
    StartMobilThread();
    if (Ini) {
      int levels[kAlarmBands] = {kDefaultLevel, kDefaultLevel, kDefaultLevel};
      Ini->GetGsmLevels(levels[0], levels[1], levels[2]);
      // The bars keep their range; a changed position reaches the worker.
      for (int k = 0; k < kAlarmBands; ++k) TrackBars[k]->setValue(levels[k]);
    }
    Timer->SetEnabled(true);
  });
}

// The timer stops first, then the worker; the bar positions go back to the INI last, in GSM 900,
// GSM 1800, UMTS order.
void TMobilFrame::Leave() {
  GuardFatal("TMobilFrame::Leave", [&] {
    if (!IsEntered()) return;
    Timer->SetEnabled(false);
    OnMobilThreadTerminate(nullptr);
    for (auto& display : BandDisplays) {
      display->HideTexts();
      RemoveFromDisplays({display.get()});
    }
    ClearAlarms();
    setEnabled(false);
    hide();
    if (Ini) Ini->SetGsmLevels(TrackBars[0]->value(), TrackBars[1]->value(), TrackBars[2]->value());
  });
}

// The frames change only at the next timer tick.
void TMobilFrame::ClearAlarms() {
  for (auto& alarm : Alarms) alarm->store(0);
}

// Panel bitmap 3 becomes the frame's background and the track bars' window brush; without Lang or
// that bitmap nothing changes.
void TMobilFrame::UpdateSkin() {
  GuardFatal("TMobilFrame::UpdateSkin", [&] {
    if (!Lang) return;
    const QImage* picture = Lang->GetPanelBitmap(3);
    if (!picture) return;
    const QPixmap pixmap = QPixmap::fromImage(*picture);
    Image->setPixmap(pixmap);
    for (QSlider* bar : TrackBars) {
      QPalette colours = bar->palette();
      colours.setBrush(QPalette::Window, QBrush(pixmap));
      bar->setPalette(colours);
      bar->update();
    }
  });
}

void TMobilFrame::UpdateFromIni() {
  GuardFatal("TMobilFrame::UpdateFromIni", [&] {
    for (auto& display : BandDisplays) CopyIniDisplaySettings(*display);
  });
}

void TMobilFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  OnResize();
}

void TMobilFrame::OnResize() {
  GuardFatal("TMobilFrame::OnResize", [&] {
    Image->setGeometry(rect());
    Image->lower();
    UpdateSkin();
    for (auto& display : BandDisplays)
      if (display) display->PlaceTexts();
  });
}

// --- the worker --------------------------------------------------------------

void TMobilFrame::StartMobilThread() {
  // A stop that failed may have left the old worker inside an instrument call.
  if (!DeviceOk) return;
  // The UMTS buffer and alarm go to the worker's GSM2100 members; DECT gets a buffer but no alarm.
  auto worker = std::make_shared<MobilThread>();
  HandOverEnd(*worker, DoneEvent, alive_, [this](platform::Thread& sender) { OnMobilThreadTerminate(&sender); });
  worker->BufferGSM900 = Buffers[kGsm900];
  worker->BufferGSM1800 = Buffers[kGsm1800];
  worker->BufferGSM2100 = Buffers[kUmts];
  worker->BufferDect = Buffers[kDect];
  worker->AlarmGSM900 = Alarms[kGsm900];
  worker->AlarmGSM1800 = Alarms[kGsm1800];
  worker->AlarmGSM2100 = Alarms[kUmts];
  // Handed over before Resume, so the worker has the positions before it runs.
  HandOverSensitivities(*worker);
  Worker = worker;
  worker->Resume();
}

// All three positions are stored before a single request is raised.
void TMobilFrame::HandOverSensitivities(MobilThread& worker) {
  worker.SensitivityGSM900.store(TrackBars[0]->value());
  worker.SensitivityGSM1800.store(TrackBars[1]->value());
  worker.SensitivityGSM2100.store(TrackBars[2]->value());
  RaiseRequest(worker.SensitivityChanged);
}

void TMobilFrame::OnMobilThreadTerminate(platform::Thread* sender) {
  GuardFatal("TMobilFrame::OnMobilThreadTerminate", [&] { EndOrStopWorker(Worker, sender); });
}

void TMobilFrame::OnTBSensitivityChange() {
  if (Worker) HandOverSensitivities(*Worker);
}

void TMobilFrame::OnTimer() {
  // Only the three alarm bands: a nonzero byte frames the band red, zero removes the frame; DECT
  // is left alone.
  for (int band = 0; band < kAlarmBands; ++band) BandDisplays[band]->ShowRedFrame = Alarms[band]->load() != 0;
}

bool TMobilFrame::OnRenderWinMouseDown(int /*button*/, int /*shift*/, int x, int y) {
  const DisplayRectangle& r = BandDisplays[kGsm900]->DisplayRect;
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}
