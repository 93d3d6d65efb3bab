#include "src/spectrum/uanalyzerframeunit.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>

#include "platform/core/event.h"
#include "src/display/c_cap.h"
#include "src/display/directxbase.h"
#include "src/display/display_ini_settings.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/display_text.h"
#include "src/display/renderobjects_markers.h"
#include "src/display/renderobjects_symbols.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads.h"
#include "src/skin/language_skin_tool.h"
#include "src/services/log.h"
#include "src/services/settings_rangedefs.h"

namespace {
constexpr int kDisplayX = 20, kDisplayY = 60, kDisplayWidth = 984, kDisplayHeight = 700;
constexpr int kSymbolX = 50, kSymbolY = 200;
constexpr int kVirtualWidth = 1024, kVirtualHeight = 768;
constexpr int kBandBarHeight = 30;
constexpr float kLevelTop = 255.0f;
}  // namespace

TUAnalyzerFrame::TUAnalyzerFrame(QWidget* owner, const AnalyzerHost& host) : QFrame(owner), host_(host) {
  setObjectName("UAnalyzerFrame");
  setEnabled(false);
  Image = new QLabel(this);
  Image->setGeometry(12, 8, 1221, 100);
  Image->setScaledContents(true);
  CreateBuffers();
  CreateDisplays();
  NarrowDone = std::make_shared<platform::Event>(platform::Event::Reset::Auto);
  WideDone = std::make_shared<platform::Event>(platform::Event::Reset::Auto);
  CreateVideoObjects();
  hide();
}

TUAnalyzerFrame::~TUAnalyzerFrame() {
  // A view that goes while entered stops its workers first: they write
  // into its buffers.
  OnAThreadTerminate(nullptr);
  OnWThreadTerminate(nullptr);
  // The shared frames are only lent: they must not go with the view.
  if (IsEntered()) host_.Controls->GiveBack();
  KillVideoObjects();
  NarrowDone.reset();
  WideDone.reset();
  KillDisplays();
  KillBuffers();
}

void TUAnalyzerFrame::CreateBuffers() {
  NarrowBuffer = std::make_shared<NormalBuffer>(kNarrowPoints);
  NarrowBuffer->SetRange(0.0f, 1e7f, 0.0f, kLevelTop);
  DragBuffer = std::make_unique<NormalBuffer>(kDragPoints);
  DragBuffer->SetRange(-1e7f, 2e7f, 0.0f, kLevelTop);
  OverviewBuffer = std::make_shared<NormalBuffer>(kOverviewBins);
  OverviewBuffer->SetRange(0.0f, 1.5e10f, 0.0f, kLevelTop);
}

void TUAnalyzerFrame::KillBuffers() {
  NarrowBuffer.reset();
  DragBuffer.reset();
  OverviewBuffer.reset();
}

void TUAnalyzerFrame::CreateDisplays() {
  const auto make = [](const char* title, NormalBuffer* buffer) {
    auto display = std::make_unique<StdDisplay>(XBase, kVirtualWidth, kVirtualHeight);
    display->SetDisplayRect(kDisplayX, kDisplayY, kDisplayWidth, kDisplayHeight);
    display->GridCountX = 10;
    display->GridCountY = 8;
    display->ShowCenterMarker = true;
    display->CenterMarker->Visible = true;
    display->MoveSymbols(kSymbolX, kSymbolY);
    display->Buffer = buffer;
    display->SetTitle(title);
    return display;
  };
  OverviewDisplay = make("Overview", OverviewBuffer.get());
  SpectrumDisplay = make("Spectrum", NarrowBuffer.get());
}

void TUAnalyzerFrame::KillDisplays() {
  SpectrumDisplay.reset();
  OverviewDisplay.reset();
}

// --- life cycle --------------------------------------------------------------

void TUAnalyzerFrame::Enter() {
  if (IsEntered()) return;
  const unsigned session = session_;
  show();
  setEnabled(true);
  AnalyzerControls& controls = *host_.Controls;
  controls.Borrow(this, {[this] { UpdateFreqSpan(); }, [this](int up) { SearchUpDown(up); },
                         [this](std::uint8_t volume) { UpdateVolume(volume); }});
  OverviewDisplay->ShowTexts();
  SpectrumDisplay->ShowTexts();
  if (host_.StartResizeTimer) host_.StartResizeTimer();
  ShowBandOverlay();
  if (Displays) {
    Displays->Add(OverviewDisplay.get());
    Displays->Add(SpectrumDisplay.get());
  }
  SpectrumDisplay->Visible = false;
  // The frame keeps its window inside the range, so the centre is set
  // between two spans: it is then taken whatever span the frame held, and
  // the frame ends showing the span.
  const double tuningSpan = Tuning->Span * 1e-6;
  controls.SetSpan(tuningSpan);
  controls.SetCenter(Tuning->CenterFrequency * 1e-6);
  controls.SetSpan(tuningSpan);
  // The frame lets messages run: a view left meanwhile starts nothing.
  if (!SameSession(session)) return;
  LastSpan = controls.Span();
  const bool narrow = LastSpan <= kModeSwitchSpanMHz;
  if (narrow ? !StartAThread() : !StartWThread()) return;
  if (!SameSession(session)) return;
  if (narrow)
    UpdateNarrowSweep();
  else
    UpdateWideSweep();
  ShowMode(narrow);
  UpdateFreqSpan();
}

void TUAnalyzerFrame::Leave() {
  if (!IsEntered()) return;
  ++session_;
  EndNarrowDrag(false);
  OnAThreadTerminate(nullptr);
  OnWThreadTerminate(nullptr);
  setEnabled(false);
  if (VideoPanel) VideoPanel->hide();
  host_.Controls->GiveBack();
  HideBandOverlay();
  OverviewDisplay->HideTexts();
  SpectrumDisplay->HideTexts();
  if (Displays) Displays->Clear();
  hide();
  if (Tuning) {
    Tuning->CenterFrequency = host_.Controls->Center() * 1e6;
    Tuning->Span = host_.Controls->Span() * 1e6;
  }
}

void TUAnalyzerFrame::UpdateSkin() {
  GuardFatal("TUAnalyzerFrame::UpdateSkin", [&] {
    if (!Lang) return;
    if (const QImage* picture = Lang->GetPanelBitmap(3)) Image->setPixmap(QPixmap::fromImage(*picture));
  });
}

void TUAnalyzerFrame::UpdateFromIni() {
  for (StdDisplay* display : {OverviewDisplay.get(), SpectrumDisplay.get()}) CopyIniDisplaySettings(*display);
}

void TUAnalyzerFrame::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  OnResize();
}

void TUAnalyzerFrame::OnResize() {
  Image->setGeometry(rect());
  UpdateSkin();
  OverviewDisplay->PlaceTexts();
  SpectrumDisplay->PlaceTexts();
  if (StdDisplay* display = RunningDisplay()) {
    PlaceBandOverlay(display);
    RedrawBandBar();
  }
  if (VideoPanel && host_.MainWindow) {
    VideoPanel->move(host_.MainWindow->width() - 400, 6);
    VideoPanel->raise();
  }
}

// --- displays and symbols ----------------------------------------------------

StdDisplay* TUAnalyzerFrame::RunningDisplay() const {
  if (NarrowThread) return SpectrumDisplay.get();
  if (WideThread) return OverviewDisplay.get();
  return nullptr;
}

void TUAnalyzerFrame::ShowSymbol(StdDisplay* display, Symbol symbol) {
  if (display) display->Symbols->ShowSymbol(symbol, kSymbolSeconds);
}

void TUAnalyzerFrame::ShowMode(bool narrow) {
  SpectrumDisplay->Visible = narrow;
  OverviewDisplay->Visible = !narrow;
}

TUAnalyzerFrame::Window TUAnalyzerFrame::NarrowWindow() const {
  const int n = static_cast<int>(host_.Controls->Span() * 0.1 * 1000);
  Window window;
  window.first = kNarrowPoints / 2 - n / 2;
  window.last = window.first + n;
  return window;
}

double TUAnalyzerFrame::ClampMHz(double mhz) const {
  if (!(mhz > 0)) return 0;
  return std::min(mhz, host_.Controls->MaxFrequency());
}

// --- band overlay ------------------------------------------------------------

void TUAnalyzerFrame::ShowBandOverlay() {
  if (!host_.BandPanel || !host_.BandImage) return;
  host_.BandPanel->setParent(DisplayForm);
  host_.BandPanel->show();
  host_.BandImage->setParent(host_.BandPanel);
  host_.BandImage->show();
}

void TUAnalyzerFrame::HideBandOverlay() {
  if (!host_.BandPanel || !host_.BandImage) return;
  host_.BandImage->setParent(nullptr);
  host_.BandImage->hide();
  host_.BandPanel->setParent(nullptr);
  host_.BandPanel->hide();
}

void TUAnalyzerFrame::PlaceBandOverlay(StdDisplay* display) {
  if (!display || !host_.BandPanel || host_.BandPanel->isHidden() || !DisplayForm) return;
  const double sx = DisplayForm->width() / static_cast<double>(kVirtualWidth);
  const double sy = DisplayForm->height() / static_cast<double>(kVirtualHeight);
  const DisplayRectangle& r = display->DisplayRect;
  host_.BandPanel->setGeometry(static_cast<int>(r.left * sx), static_cast<int>((r.top + kBandBarHeight) * sy),
                               static_cast<int>((r.right - r.left) * sx), static_cast<int>(kBandBarHeight * sy));
  if (host_.BandImage) host_.BandImage->setGeometry(host_.BandPanel->rect());
}

void TUAnalyzerFrame::RedrawBandBar() {
  StdDisplay* display = RunningDisplay();
  if (!display || !host_.BandImage) return;
  display->CreateRangeBar(RangeDefs, host_.BandImage, host_.Controls->Start(), host_.Controls->Stop());
}
