/*
 * Builds the end splash: a fixed 700 by 494 frameless window filled by the picture label and
 * centred on its screen. The size is set first because both the label and the centring read it.
 */
#include "src/shell/splashoutunit.h"

#include <QLabel>

#include "src/shell/splash_picture.h"

TSplashOut* SplashOut = nullptr;

namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 494;

}  // namespace

TSplashOut::TSplashOut(QWidget* owner, const std::string& programFolder)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("SplashOut");
  setFixedSize(kWidth, kHeight);
  Image1 = CreateSplashImage(*this, programFolder + "Images/SplashOut_2.jpg");
  CentreOnScreen(*this);
}
