/*
 * Finds the main window's measuring screens and compares the shown one with the global display
 * list. ButtonOf turns a (menu, button) pair, both counted from 1, into a button widget;
 * IsMeasuringFrame and ShownScreens pick visible screens by type. OwnDisplays and ListedDisplays
 * return pointer lists sorted by address, so they compare as sets whatever their order.
 * ExpectOneScreenAfterQueuedInput combines them once queued input has run and at most one worker
 * remains.
 */
#include "tests/gui_shell/shown_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/image_button.h"
#include "src/display/display_list.h"
#include "src/display/display_std.h"
#include "src/instrument/threads_base.h"
#include "src/search/fieldlocateframeunit.h"
#include "src/search/sonar_screen.h"
#include "src/search/udigfieldlocateframeunit.h"
#include "src/search/ufastdetectframeunit.h"
#include "src/search/ufingercompareframeunit.h"
#include "src/search/ufingerframeunit.h"
#include "src/search/umobilframeunit.h"
#include "src/search/usilentframeunit.h"
#include "src/search/uvlfspectframeunit.h"
#include "src/shell/menu_frame.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/spectrum/analyzer_view.h"
#include "tests/support/pump_until.h"
#include "tests/support/queued_input.h"

namespace guishell {
namespace {

constexpr int kSettleTimeoutMs = 60000;

// The fold is true when the widget's dynamic type is any of the listed types; a null widget gives
// false.
template <typename... Screen>
bool IsOneOf(QWidget* widget) {
  return ((dynamic_cast<Screen*>(widget) != nullptr) || ...);
}

// Takes the address of what each element dereferences to, so containers of smart pointers give raw
// pointers.
template <typename Owned>
std::vector<const DisplayBase*> Pointers(const Owned& displays) {
  std::vector<const DisplayBase*> pointers;
  for (const auto& display : displays) pointers.push_back(&*display);
  return pointers;
}

// A screen of a type not matched here gives an empty list, so it can only match an empty display
// list.
std::vector<const DisplayBase*> Unsorted(QWidget& screen) {
  if (auto* s = dynamic_cast<AnalyzerView*>(&screen)) return Pointers(s->AllDisplays());
  if (auto* s = dynamic_cast<TFastDetectFrame*>(&screen)) return {s->MainDisplay.get(), s->SoundDisplay.get()};
  if (auto* s = dynamic_cast<TMobilFrame*>(&screen)) return Pointers(s->BandDisplays);
  if (auto* s = dynamic_cast<TUSilentFrame*>(&screen)) return Pointers(s->CurveDisplays);
  if (auto* s = dynamic_cast<TSonarScreen*>(&screen)) return {s->Display.get()};
  if (auto* s = dynamic_cast<TFieldLocateFrame*>(&screen)) return {s->Display.get()};
  if (auto* s = dynamic_cast<TUDigFieldLocateFrame*>(&screen))
    return {s->CurveDisplay.get(), s->IntensityDisplay.get()};
  if (auto* s = dynamic_cast<TUVLFSpectFrame*>(&screen))
    return {s->SpectrumDisplay.get(), s->FFTDisplay.get(), s->WaterDisplay.get()};
  if (auto* s = dynamic_cast<TUFingerFrame*>(&screen))
    return {s->AnalogDisplay.get(), s->DigitalDisplay.get(), s->AudioFftDisplay.get(), s->IntensityDisplay.get()};
  if (auto* s = dynamic_cast<TUFingerCompareFrame*>(&screen)) return {s->AnalogDisplay.get(), s->DigitalDisplay.get()};
  return {};
}

// Sorting by address makes the comparison independent of order; duplicates are kept.
std::vector<const DisplayBase*> Sorted(std::vector<const DisplayBase*> displays) {
  std::sort(displays.begin(), displays.end());
  return displays;
}

}  // namespace

// kMainButtons picks MainBut; any other `menu` picks that menu frame, so {3, 2} is
// MenuFrames()[2]->Button(2).
platform::ImageButton& ButtonOf(TMainWin& window, WindowButton button) {
  const auto index = [](int k) { return static_cast<std::size_t>(k - 1); };
  if (button.menu == kMainButtons) return *window.MainBut[index(button.button)];
  return *window.MenuFrames()[index(button.menu)]->Button(button.button);
}

bool IsMeasuringFrame(QWidget* widget) {
  return IsOneOf<AnalyzerView, TFastDetectFrame, TMobilFrame, TUSilentFrame, TLocateScreen, TUVLFSpectFrame,
                 TUFingerFrame, TUFingerCompareFrame>(widget);
}

// isVisible is false inside a hidden menu, so only screens actually on view count.
std::vector<QWidget*> ShownScreens(TMainWin& window) {
  std::vector<QWidget*> shown;
  for (QWidget* widget : window.findChildren<QWidget*>())
    if (IsMeasuringFrame(widget) && widget->isVisible()) shown.push_back(widget);
  return shown;
}

std::vector<const DisplayBase*> OwnDisplays(QWidget& screen) { return Sorted(Unsorted(screen)); }

std::vector<const DisplayBase*> ListedDisplays() {
  std::vector<const DisplayBase*> listed;
  // With no display list the result is empty.
  for (int i = 0; Displays != nullptr && i < Displays->Count(); ++i) listed.push_back(Displays->Get(i));
  return Sorted(std::move(listed));
}

// First waits until the window system's queue is empty so every queued click has run, then until
// at most one worker uses the instrument. Failures are recorded but do not stop the test; with a
// wrong screen count each shown screen is named and null is returned for the caller's ASSERT_NE.
QWidget* ExpectOneScreenAfterQueuedInput(TMainWin& window) {
  EXPECT_TRUE(testsupport::PumpUntil([] { return !testsupport::WindowSystemEventsQueued(); }, kSettleTimeoutMs));
  EXPECT_TRUE(testsupport::PumpUntil([] { return WorkersUsingInstrument() <= 1; }, kSettleTimeoutMs))
      << WorkersUsingInstrument() << " workers";
  const std::vector<QWidget*> shown = ShownScreens(window);
  EXPECT_EQ(shown.size(), 1u);
  if (shown.size() != 1) {
    for (QWidget* screen : shown) ADD_FAILURE() << "shown: " << screen->objectName().toStdString();
    return nullptr;
  }
  // The listed displays must be exactly the shown screen's own displays, none left over from
  // another screen.
  EXPECT_EQ(ListedDisplays(), OwnDisplays(*shown.front())) << shown.front()->objectName().toStdString();
  return shown.front();
}

}  // namespace guishell
