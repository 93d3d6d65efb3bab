#pragma once

#include <vector>

class DisplayBase;
class QWidget;
class TMainWin;

namespace platform {
class ImageButton;
}

namespace guishell {

// A button of the main window: main button k (menu 0) or button k of the
// menu frame of main button m.
struct WindowButton {
  int menu;
  int button;
};
inline constexpr int kMainButtons = 0;
platform::ImageButton& ButtonOf(TMainWin& window, WindowButton button);

// True for the measuring frames the menus show (each puts its displays
// into the one display list while it is shown).
bool IsMeasuringFrame(QWidget* widget);
// The window's measuring frames that are shown now.
std::vector<QWidget*> ShownScreens(TMainWin& window);
// The displays a measuring frame puts into the one list, sorted.
std::vector<const DisplayBase*> OwnDisplays(QWidget& screen);
// The displays in the one list now, sorted.
std::vector<const DisplayBase*> ListedDisplays();

// Serves the main thread until every queued input event has been
// delivered and at most one worker uses the instrument; then expects one
// shown screen whose displays are exactly those in the list. Returns the
// shown screen (null when there is not exactly one).
QWidget* ExpectOneScreenAfterQueuedInput(TMainWin& window);

}  // namespace guishell
