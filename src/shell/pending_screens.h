#pragma once

#include <functional>
#include <string>

#include "src/shell/pending_screen.h"

class QWidget;

// The measuring frames of the nine menus, each standing as a pending screen
// until its own screen is built. Each takes the title of its menu button.

class TUIntensityFrame : public TPendingScreen {
 public:
  explicit TUIntensityFrame(QWidget* owner) : TPendingScreen(owner, "UIntensityFrame", 1, 2) {}
};
class TUDigitalFrame : public TPendingScreen {
 public:
  explicit TUDigitalFrame(QWidget* owner) : TPendingScreen(owner, "UDigitalFrame", 1, 3) {}
};
class TUAudioFrame : public TPendingScreen {
 public:
  explicit TUAudioFrame(QWidget* owner) : TPendingScreen(owner, "UAudioFrame", 1, 4) {}
};
class TUMaxHoldFrame : public TPendingScreen {
 public:
  explicit TUMaxHoldFrame(QWidget* owner) : TPendingScreen(owner, "UMaxHoldFrame", 1, 5) {}
};
class TUDiffFrame : public TPendingScreen {
 public:
  explicit TUDiffFrame(QWidget* owner) : TPendingScreen(owner, "UDiffFrame", 1, 6) {}
};

