#pragma once

#include <QWidget>

#include <string>

#include "src/services/app_dir.h"

class QLabel;

// The end splash: a borderless, centred picture shown for the last seconds
// before the program ends after a lost link.
class TSplashOut : public QWidget {
 public:
  // Loads "Images/SplashOut_2.jpg" from `programFolder` (ending with "/").
  // Throws SplashPictureError when the picture does not load.
  explicit TSplashOut(QWidget* owner = nullptr, const std::string& programFolder = AppDir);

  QLabel* Image1 = nullptr;
};

// The one end splash, created hidden by the main window and freed with it.
extern TSplashOut* SplashOut;
