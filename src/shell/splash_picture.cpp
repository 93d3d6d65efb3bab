/*
 * Loads a splash picture into a label that covers its whole form and centres a form on its screen.
 * A picture that fails to load is reported as a SplashPictureError carrying the file name.
 * Centring falls back to the primary screen and does nothing when there is no screen at all.
 */
#include "src/shell/splash_picture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

SplashPictureError::SplashPictureError(const std::string& file)
    : std::runtime_error("Cannot load the splash picture \"" + file + "\""), file_(file) {}

QLabel* CreateSplashImage(QWidget& form, const std::string& file) {
  QPixmap picture;
  if (!picture.load(QString::fromStdString(file))) throw SplashPictureError(file);
  auto* image = new QLabel(&form);
  image->setObjectName("Image1");
  // The label takes the form's size as it is now, so the form must already have its final size
  // before this call.
  image->setGeometry(0, 0, form.width(), form.height());
  image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  image->setPixmap(picture);
  return image;
}

void CentreOnScreen(QWidget& form) {
  const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  form.move(area.left() + (area.width() - form.width()) / 2, area.top() + (area.height() - form.height()) / 2);
}
