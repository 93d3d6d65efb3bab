/*
 * Builds the start splash: a fixed 700 by 401 frameless window with a sky-blue background, the
 * picture label and a 30-step progress bar near the bottom, then centres it. Step moves the bar on
 * by one.
 */
#include "src/shell/splashinunit.h"

#include <algorithm>

#include <QLabel>
#include <QPalette>
#include <QProgressBar>

#include "src/shell/splash_picture.h"

TSplashIn* SplashIn = nullptr;

namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 401;
constexpr int kProgressLeft = 200;
constexpr int kProgressWidth = 300;
constexpr int kProgressHeight = 13;
constexpr int kProgressSteps = 30;
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

}  // namespace

TSplashIn::TSplashIn(QWidget* owner, const std::string& programFolder)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("SplashIn");
  // The size is fixed first because both CreateSplashImage and CentreOnScreen read the form's
  // size.
  setFixedSize(kWidth, kHeight);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kSkyBlue);
  setPalette(colours);

  Image1 = CreateSplashImage(*this, programFolder + "Images/Splash_3.jpg");

  Progress = new QProgressBar(this);
  Progress->setObjectName("Progress");
  Progress->setRange(0, kProgressSteps);
  Progress->setValue(0);
  Progress->setTextVisible(false);
  // The bar's top is 401 - 20 = 381 and it is 13 pixels high, so it ends at 394, inside the
  // window.
  Progress->setGeometry(kProgressLeft, height() - 20, kProgressWidth, kProgressHeight);

  CentreOnScreen(*this);
}

// The min clamp keeps the bar full for any Step calls beyond the 30th.
void TSplashIn::Step() { Progress->setValue(std::min(Progress->value() + 1, Progress->maximum())); }
