/*
 * Implements the shared locating-screen base. The constructor builds a scaled background label and
 * the done event. Static helpers build displays, level buffers and curve command lists for the
 * subclasses. The resize path keeps the background, the display texts and the subclass's form
 * items in place. HandOver passes each worker the done event and an end handler tied to the
 * screen's lifetime through alive_.
 */
#include "src/search/locate_screen.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

#include "platform/core/event.h"
#include "platform/ui/form_fonts.h"
#include "platform/ui/system_colors.h"
#include "src/display/directxbase.h"
#include "src/display/display_std.h"
#include "src/display/renderobjects_commands.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/threads_locate_tracking.h"
#include "src/instrument/threads_screen_end.h"
#include "src/services/log.h"
#include "src/skin/language_skin_tool.h"

namespace {

// The coordinate space that DisplayPlan rectangles are given in.
constexpr int kVirtualWidth = 1024, kVirtualHeight = 768;
constexpr float kRangeStart = 400e6f, kRangeStop = 420e6f, kLevelTop = 255.0f;
constexpr std::uint8_t kExtendedLine = 2, kBars = 3;
constexpr TColor kRed = 0x0000FF, kCyan = 0xFFFF00, kYellow = 0x00FFFF, kGreen = 0x008000;

}  // namespace

TLocateScreen::TLocateScreen(QWidget* owner, const char* name, const char* className)
    : QFrame(owner), resizeWhere_(std::string(className) + "::OnResize") {
  setObjectName(name);
  // Stays disabled until a subclass's Enter enables it.
  setEnabled(false);
  Image = new QLabel(this);
  Image->setObjectName("Image");
  // Scaled contents let the skin picture stretch to the full frame rectangle set in OnResize.
  Image->setScaledContents(true);
  DoneEvent = std::make_shared<platform::Event>();
}

TLocateScreen::~TLocateScreen() = default;

void TLocateScreen::SetLocateCurves(StdDisplay& display, bool tracking) {
  GraphCommandList& commands = *display.Commands;
  // Cleared first, so a call without tracking also drops the four extra curves left by an earlier
  // call with tracking.
  commands.ClearAll();
  commands.AddCommand(locate::kLevelsRow, kExtendedLine, kRed, 3);
  if (!tracking) return;
  commands.AddCommand(locate::kThresholdRow, kExtendedLine, kCyan, 1);
  commands.AddCommand(locate::kSmoothedRow, kExtendedLine, kYellow, 1);
  commands.AddCommand(locate::kMarksRow, kExtendedLine, kGreen, 1);
  commands.AddCommand(locate::kRunMiddlesRow, kBars, kYellow, 1);
}

std::unique_ptr<StdDisplay> TLocateScreen::MakeDisplay(const DisplayPlan& plan) {
  auto display = std::make_unique<StdDisplay>(XBase, kVirtualWidth, kVirtualHeight);
  // SetDisplayRect takes width and height, so the plan's edges are turned into sizes: (20, 10,
  // 640, 360) gives 620 x 350 at (20, 10).
  display->SetDisplayRect(plan.left, plan.top, plan.right - plan.left, plan.bottom - plan.top);
  display->GridCountX = 10;
  display->GridCountY = 8;
  display->SetTitle(plan.title);
  display->DigBuffer = plan.rows;
  display->Row = plan.row;
  // Runs after DigBuffer is set, since the axis texts come from the buffer's range.
  display->GenerateText();
  display->Style = kExtendedLine;
  display->MoveSymbols(80, 130);
  display->FirstIndex = 0;
  display->LastIndex = plan.lastIndex;
  return display;
}

std::shared_ptr<DigitalBuffer> TLocateScreen::MakeLevelBuffer(int points) {
  auto buffer = std::make_shared<DigitalBuffer>(points);
  // X axis 400 to 420 MHz, levels 0 to 255.
  buffer->SetRange(kRangeStart, kRangeStop, 0.0f, kLevelTop);
  return buffer;
}

void TLocateScreen::HandOver(IOThreadBase& worker, std::function<void(platform::Thread&)> ended) {
  // alive_ lives exactly as long as the screen and is how the end handler tells whether the screen
  // still exists.
  HandOverEnd(worker, DoneEvent, alive_, std::move(ended));
}

void TLocateScreen::UpdateSkin() {
  // Without a skin, or without panel picture 3, the label keeps whatever picture it had.
  if (!Lang) return;
  if (const QImage* picture = Lang->GetPanelBitmap(3)) Image->setPixmap(QPixmap::fromImage(*picture));
}

void TLocateScreen::resizeEvent(QResizeEvent* event) {
  // The base runs first so that rect() already has the new size.
  QFrame::resizeEvent(event);
  OnResize();
}

void TLocateScreen::OnResize() {
  GuardFatal(resizeWhere_.c_str(), [&] {
    Image->setGeometry(rect());
    // Lowered so the background stays beneath the switches and other children.
    Image->lower();
    UpdateSkin();
    // TextDisplay may be null when a subclass sets none.
    if (TextDisplay) TextDisplay->PlaceTexts();
    PlaceOnForm();
  });
}

// Turns the system-colour code into plain RGB for the panels' text colour.
int TLocateScreen::CaptionRgb() { return static_cast<int>(ColorToRGB(static_cast<TColor>(kCaptionColor))); }

QFont TLocateScreen::SwitchFont() { return platform::PixelFont(QStringLiteral("Verdana"), kSwitchFontPixels, true); }

void TLocateScreen::Blink(SearchButtonPanel& panel, std::uint32_t& counter) {
  ++counter;
  // Counter 0 becomes 1, which is odd, so the caption shows the blink colour; the next call makes
  // 2 and restores the caption colour.
  panel.SetTextColor(counter % 2 == 1 ? static_cast<int>(kBlinkColor) : CaptionRgb());
}
