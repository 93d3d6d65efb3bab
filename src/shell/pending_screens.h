#pragma once

#include <functional>
#include <string>

#include "src/shell/pending_screen.h"

class QWidget;

// The measuring frames of the nine menus, each standing as a pending screen
// until its own screen is built. Each takes the title of its menu button.

class TMobilFrame : public TPendingScreen {
 public:
  explicit TMobilFrame(QWidget* owner) : TPendingScreen(owner, "MobilFrame", 2, 4) {}
};
class TUSilentFrame : public TPendingScreen {
 public:
  explicit TUSilentFrame(QWidget* owner) : TPendingScreen(owner, "USilentFrame", 2, 5) {}
};

class TUVLFSpectFrame : public TPendingScreen {
 public:
  explicit TUVLFSpectFrame(QWidget* owner) : TPendingScreen(owner, "UVLFSpectFrame", 4, 1) {}
};

class TSelfCheckFrame : public TPendingScreen {
 public:
  explicit TSelfCheckFrame(QWidget* owner) : TPendingScreen(owner, "SelfCheckFrame", 8, 2) {}
};
