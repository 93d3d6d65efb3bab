#pragma once

#include <functional>
#include <string>

#include "src/shell/pending_screen.h"

class QWidget;

// The measuring frames of the nine menus, each standing as a pending screen
// until its own screen is built. Each takes the title of its menu button.

class TFastDetectFrame : public TPendingScreen {
 public:
  explicit TFastDetectFrame(QWidget* owner) : TPendingScreen(owner, "FastDetectFrame", 2, 1) {}
  // The main window's result list and scroll box, handed over by the menu.
  QWidget* ListView = nullptr;
  QWidget* ScrollBox = nullptr;
};
class TMobilFrame : public TPendingScreen {
 public:
  explicit TMobilFrame(QWidget* owner) : TPendingScreen(owner, "MobilFrame", 2, 4) {}
};
class TUSilentFrame : public TPendingScreen {
 public:
  explicit TUSilentFrame(QWidget* owner) : TPendingScreen(owner, "USilentFrame", 2, 5) {}
};

class TUSonarFrame : public TPendingScreen {
 public:
  explicit TUSonarFrame(QWidget* owner) : TPendingScreen(owner, "USonarFrame", 3, 1) {}
};
class TFieldLocateFrame : public TPendingScreen {
 public:
  explicit TFieldLocateFrame(QWidget* owner) : TPendingScreen(owner, "FieldLocateFrame", 3, 2) {}
};
class TUDigFieldLocateFrame : public TPendingScreen {
 public:
  explicit TUDigFieldLocateFrame(QWidget* owner) : TPendingScreen(owner, "UDigFieldLocateFrame", 3, 3) {}
};

class TUVLFSpectFrame : public TPendingScreen {
 public:
  explicit TUVLFSpectFrame(QWidget* owner) : TPendingScreen(owner, "UVLFSpectFrame", 4, 1) {}
};
class TUVLFSonarFrame : public TPendingScreen {
 public:
  explicit TUVLFSonarFrame(QWidget* owner) : TPendingScreen(owner, "UVLFSonarFrame", 4, 4) {}
};

class TUFingerFrame : public TPendingScreen {
 public:
  explicit TUFingerFrame(QWidget* owner) : TPendingScreen(owner, "UFingerFrame", 6, 1) {}
};
class TUFingerCompareFrame : public TPendingScreen {
 public:
  explicit TUFingerCompareFrame(QWidget* owner) : TPendingScreen(owner, "UFingerCompareFrame", 6, 2) {}
};

class TSelfCheckFrame : public TPendingScreen {
 public:
  explicit TSelfCheckFrame(QWidget* owner) : TPendingScreen(owner, "SelfCheckFrame", 8, 2) {}
};
