#pragma once

#include <stdexcept>
#include <string>

class QLabel;
class QWidget;

// A splash picture that is missing or cannot be read. The program shows the
// message and ends.
class SplashPictureError : public std::runtime_error {
 public:
  explicit SplashPictureError(const std::string& file);
  const std::string& File() const { return file_; }

 private:
  std::string file_;
};

// The image component of a splash form: at (0, 0) with the form's size,
// showing the picture in `file`. Throws SplashPictureError when the picture
// does not load.
QLabel* CreateSplashImage(QWidget& form, const std::string& file);

// Places a top-level form in the middle of the screen it is on.
void CentreOnScreen(QWidget& form);
