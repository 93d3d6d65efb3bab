#pragma once

#include <QFrame>
#include <QPoint>

class QLabel;

// A measuring frame whose own screen is still to be built: it lives in its
// menu's host panel like every measuring frame, shows the title of its menu
// button on the skin's screen background, and follows the life cycle the
// menus rely on: created hidden, UpdateSkin, Enter (shown), Leave (hidden),
// the display form's mouse events and the wheel.
class TPendingScreen : public QFrame {
 public:
  // `group` and `item` name the menu button whose text is the title
  // (group 1 Analyzer to 9 Help).
  TPendingScreen(QWidget* owner, const char* name, int group, int item);

  void Enter();
  void Leave();
  void UpdateSkin();
  void UpdateFromIni() {}
  void OnResize();

  // Mouse positions arrive in the display form's 1024 x 768 space.
  void OnRenderWinMouseDown(int button, int shift, int x, int y);
  void OnRenderWinMouseUp(int button, int shift, int x, int y);
  void OnRenderWinMouseMove(int shift, int x, int y);
  // Wheel notches are taken while the screen is shown.
  void OnWheel(int delta);

  // What reached the screen: wheel notches and presses while shown, and the
  // last pressed position.
  int WheelNotches = 0;
  int MousePresses = 0;
  QPoint LastPress{-1, -1};

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* background_ = nullptr;
  QLabel* title_ = nullptr;
  int group_;
  int item_;
};
