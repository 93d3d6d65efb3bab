#pragma once

#include <QWidget>

#include <string>

#include "src/services/app_dir.h"

class QLabel;
class QProgressBar;

// The start splash: a borderless, centred picture with a progress bar that
// the main window's construction advances step by step.
class TSplashIn : public QWidget {
 public:
  // Loads "Images/Splash_3.jpg" from `programFolder` (ending with "/"); the
  // start splash exists before the main window has set AppDir, so it asks
  // for the program file's folder itself. Throws SplashPictureError when the
  // picture does not load.
  explicit TSplashIn(QWidget* owner = nullptr, const std::string& programFolder = GetAppDir());

  // One step further; the bar stays full from its maximum on.
  void Step();

  QLabel* Image1 = nullptr;
  QProgressBar* Progress = nullptr;
};

// The one start splash, from program start to the main window's first showing.
extern TSplashIn* SplashIn;
