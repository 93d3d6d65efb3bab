// The analyzer views' life cycle: construction, Enter and Leave, skin, INI
// settings, layout and the band overlay.
#include "src/spectrum/analyzer_view.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

#include <algorithm>

#include "platform/core/event.h"
#include "src/display/directxbase.h"
#include "src/display/display_ini_settings.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/display/display_text.h"
#include "src/display/renderobjects_markers.h"
#include "src/display/renderobjects_symbols.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads.h"
#include "src/services/settings_rangedefs.h"
#include "src/skin/language_skin_tool.h"

namespace {
// The displays draw in this 1024 x 768 virtual space; PlaceBandOverlay scales it to the display
// form's real size.
constexpr int kVirtualWidth = 1024, kVirtualHeight = 768;
// In virtual units: the band overlay is this tall and sits this far below its display's top.
constexpr int kBandBarHeight = 30;
constexpr int kGridColumns = 10, kGridRows = 8;
}  // namespace

// The view starts disabled and hidden, and IsEntered reads !isHidden, so a new view counts as left
// until Enter shows it.
AnalyzerView::AnalyzerView(QWidget* owner, const AnalyzerHost& host, const AnalyzerViewLook& look)
    : QFrame(owner), host_(host), look_(look) {
  setEnabled(false);
  Image = new QLabel(this);
  Image->setGeometry(1, 8, 508, 100);
  Image->setScaledContents(true);
  // Auto-reset events: each wait on a done event lets one waiter through, and the event closes
  // again on its own.
  NarrowDone = std::make_shared<platform::Event>(platform::Event::Reset::Auto);
  WideDone = std::make_shared<platform::Event>(platform::Event::Reset::Auto);
  hide();
}

AnalyzerView::~AnalyzerView() {
  // A view that goes while entered stops its workers first: they write
  // into its buffers.
  OnAThreadTerminate(nullptr);
  OnWThreadTerminate(nullptr);
  // The shared frames are only lent: they must not go with the view.
  if (IsEntered()) host_.Controls->GiveBack(look_.ParksVolumeOnLeave);
}

void AnalyzerView::SetLevels(std::unique_ptr<ViewLevels> levels) { levels_ = std::move(levels); }

// The frame goes back only while this view is still its parent; a frame that another view has
// already taken is left alone.
void AnalyzerView::ReturnLentFrame(QWidget* frame) {
  if (frame && frame->parentWidget() == this) TakeBackFrame(*frame);
}

std::string AnalyzerView::Where(const char* operation) const { return std::string(look_.Name) + "::" + operation; }

// --- displays ----------------------------------------------------------------

std::unique_ptr<StdDisplay> AnalyzerView::MakeDisplay(const char* title, const DisplayRectangle& place) const {
  // The place holds edges (left, top, right, bottom), and SetDisplayRect takes width and height:
  // left 10 and right 510 give a width of 500.
  auto display = std::make_unique<StdDisplay>(XBase, kVirtualWidth, kVirtualHeight);
  display->SetDisplayRect(place.left, place.top, place.right - place.left, place.bottom - place.top);
  display->SetTitle(title);
  return display;
}

void AnalyzerView::CreateModeDisplays(const DisplayRectangle& place, int symbolX, int symbolY) {
  // Both mode displays cover the same rectangle and symbol position; ShowMode picks which one is
  // visible.
  const auto make = [&](const char* title) {
    std::unique_ptr<StdDisplay> display = MakeDisplay(title, place);
    display->GridCountX = kGridColumns;
    display->GridCountY = kGridRows;
    display->ShowCenterMarker = true;
    display->CenterMarker->Visible = true;
    display->MoveSymbols(symbolX, symbolY);
    return display;
  };
  OverviewDisplay = make(look_.WideTitle);
  // SetLevels must have run before this, because levels_ is dereferenced here.
  levels_->ShowWide(*OverviewDisplay);
  OverviewDisplay->GenerateText();
  SpectrumDisplay = make(look_.NarrowTitle);
  levels_->ShowNarrow(*SpectrumDisplay);
  SpectrumDisplay->GenerateText();
}

StdDisplay* AnalyzerView::AddDisplay(const char* title, const DisplayRectangle& place, bool showsTexts) {
  // The view keeps ownership, so the returned pointer stays valid for as long as the view lives.
  extraDisplays_.push_back({MakeDisplay(title, place), showsTexts});
  return extraDisplays_.back().display.get();
}

std::vector<StdDisplay*> AnalyzerView::AllDisplays() const {
  // The overview comes first, then the spectrum, then the added displays in the order they were
  // added.
  std::vector<StdDisplay*> displays{OverviewDisplay.get(), SpectrumDisplay.get()};
  for (const ExtraDisplay& extra : extraDisplays_) displays.push_back(extra.display.get());
  return displays;
}

StdDisplay* AnalyzerView::RunningDisplay() const {
  // The narrow worker is checked first, so the spectrum display wins if both pointers are set.
  if (NarrowThread) return SpectrumDisplay.get();
  if (WideThread) return OverviewDisplay.get();
  return nullptr;
}

void AnalyzerView::ShowSymbol(StdDisplay* display, Symbol symbol) {
  // A null display is ignored; the symbol shows for kSymbolSeconds.
  if (display) display->Symbols->ShowSymbol(symbol, kSymbolSeconds);
}

void AnalyzerView::ShowMode(bool narrow) {
  SpectrumDisplay->Visible = narrow;
  OverviewDisplay->Visible = !narrow;
}

AnalyzerView::Window AnalyzerView::NarrowWindow() const {
  // The span is in MHz and each narrow point is 10 kHz, so n = span x 100. A 2 MHz span gives n =
  // 200, first = 400 and last = 600; a 10 MHz span gives the full 0 to 1000.
  const int n = static_cast<int>(host_.Controls->Span() * 0.1 * 1000);
  Window window;
  window.first = kNarrowPoints / 2 - n / 2;
  window.last = window.first + n;
  return window;
}

double AnalyzerView::ClampMHz(double mhz) const {
  // !(mhz > 0) also catches NaN, not only negatives and zero, and sends it to 0.
  if (!(mhz > 0)) return 0;
  return std::min(mhz, host_.Controls->MaxFrequency());
}

// --- life cycle --------------------------------------------------------------

void AnalyzerView::Enter() {
  Guarded("Enter", [&] {
    if (IsEntered()) return;
    // The session number is saved so that a Leave during a step that lets messages run can be
    // detected afterwards.
    const unsigned session = session_;
    show();
    setEnabled(true);
    AnalyzerControls& controls = *host_.Controls;
    // The frame's frequency change, its up/down jump and its volume each come back to this view
    // through these callbacks until GiveBack.
    controls.Borrow(this, {[this] { UpdateFreqSpan(); }, [this](int up) { SearchUpDown(up); },
                           [this](std::uint8_t volume) { UpdateVolume(volume); }});
    FramesBorrowed();
    // A lent frame's redraw lets messages run: a view left meanwhile stops.
    if (!SameSession(session)) return;
    OverviewDisplay->ShowTexts();
    SpectrumDisplay->ShowTexts();
    for (const ExtraDisplay& extra : extraDisplays_)
      if (extra.showsTexts) extra.display->ShowTexts();
    if (look_.StartsResizeTimer && host_.StartResizeTimer) host_.StartResizeTimer();
    ShowBandOverlay();
    // Displays may be null; then the displays are simply not added to the list.
    if (Displays)
      for (StdDisplay* display : AllDisplays()) Displays->Add(display);
    // The overview stays the visible one until ShowMode picks the mode of the worker that started.
    SpectrumDisplay->Visible = false;
    // Without the resize timer's layout the overlay is placed here.
    if (!look_.StartsResizeTimer) PlaceBandOverlay(OverviewDisplay.get());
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
    // A span of exactly 10 MHz still counts as narrow.
    const bool narrow = LastSpan <= kModeSwitchSpanMHz;
    // If the worker does not start, the view stays entered but shows no mode and runs no sweep.
    if (narrow ? !StartAThread() : !StartWThread()) return;
    if (!SameSession(session)) return;
    if (narrow)
      UpdateNarrowSweep();
    else
      UpdateWideSweep();
    ShowMode(narrow);
    UpdateFreqSpan();
  });
}

void AnalyzerView::Leave() {
  // The session is bumped before anything else, so an Enter still waiting on messages sees it and
  // starts nothing.
  Guarded("Leave", [&] {
    if (!IsEntered()) return;
    ++session_;
    // Any drag is dropped without applying it before the workers stop, so the frame never takes a
    // half-done centre.
    EndNarrowDrag(false);
    OnAThreadTerminate(nullptr);
    OnWThreadTerminate(nullptr);
    setEnabled(false);
    GivingBackFrames();
    host_.Controls->GiveBack(look_.ParksVolumeOnLeave);
    HideBandOverlay();
    for (StdDisplay* display : AllDisplays()) {
      display->HideTexts();
      // Each display is hidden and removed from the display list, so nothing keeps drawing a view
      // that is gone.
      RemoveFromDisplays({display});
    }
    hide();
    if (Tuning) {
      // The frame works in MHz and Tuning in Hz: a centre of 2.4 MHz is stored as 2.4e6.
      Tuning->CenterFrequency = host_.Controls->Center() * 1e6;
      Tuning->Span = host_.Controls->Span() * 1e6;
    }
    Left();
  });
}

void AnalyzerView::UpdateSkin() {
  Guarded("UpdateSkin", [&] {
    // With no Lang, or a missing panel 3, the picture that is already shown stays.
    if (!Lang) return;
    if (const QImage* picture = Lang->GetPanelBitmap(3)) Image->setPixmap(QPixmap::fromImage(*picture));
  });
}

void AnalyzerView::UpdateFromIni() {
  Guarded("UpdateFromIni", [&] {
    for (StdDisplay* display : AllDisplays()) CopyIniDisplaySettings(*display);
  });
}

void AnalyzerView::resizeEvent(QResizeEvent* event) {
  // The base handler runs first; OnResize is virtual, so a derived view's layout runs here too.
  QFrame::resizeEvent(event);
  OnResize();
}

void AnalyzerView::OnResize() {
  Guarded("OnResize", [&] {
    Image->setGeometry(rect());
    UpdateSkin();
    for (StdDisplay* display : AllDisplays()) display->PlaceTexts();
    // Only the running mode's display carries the overlay; while no worker runs, it is not moved.
    if (StdDisplay* display = RunningDisplay()) {
      PlaceBandOverlay(display);
      RedrawBandBar();
    }
  });
}

// --- band overlay ------------------------------------------------------------

void AnalyzerView::ShowBandOverlay() {
  if (!host_.BandPanel || !host_.BandImage) return;
  // The overlay is parented to the display form so that it shows above the displays there.
  host_.BandPanel->setParent(DisplayForm);
  host_.BandPanel->show();
  host_.BandImage->setParent(host_.BandPanel);
  host_.BandImage->show();
}

void AnalyzerView::HideBandOverlay() {
  if (!host_.BandPanel || !host_.BandImage) return;
  // The image is detached before its panel; then neither goes with the display form, and both stay
  // hidden until the next Enter.
  host_.BandImage->setParent(nullptr);
  host_.BandImage->hide();
  host_.BandPanel->setParent(nullptr);
  host_.BandPanel->hide();
}

void AnalyzerView::PlaceBandOverlay(StdDisplay* display) {
  // Nothing happens while the overlay is hidden or before there is a display form to scale
  // against.
  if (!display || !host_.BandPanel || host_.BandPanel->isHidden() || !DisplayForm) return;
  const double sx = DisplayForm->width() / static_cast<double>(kVirtualWidth);
  const double sy = DisplayForm->height() / static_cast<double>(kVirtualHeight);
  const DisplayRectangle& r = display->DisplayRect;
  // On a 2048 x 1536 form, sx = sy = 2. A display from left 10, top 50 to right 510 then puts the
  // panel at (20, 160), 1000 wide and 60 tall.
  host_.BandPanel->setGeometry(static_cast<int>(r.left * sx), static_cast<int>((r.top + kBandBarHeight) * sy),
                               static_cast<int>((r.right - r.left) * sx), static_cast<int>(kBandBarHeight * sy));
  if (host_.BandImage) host_.BandImage->setGeometry(host_.BandPanel->rect());
}

void AnalyzerView::RedrawBandBar() {
  StdDisplay* display = RunningDisplay();
  if (!display || !host_.BandImage) return;
  // The bar covers the frame's current start to stop.
  display->CreateRangeBar(RangeDefs, host_.BandImage, host_.Controls->Start(), host_.Controls->Stop());
}
