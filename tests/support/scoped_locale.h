#pragma once

#include <QLocale>

namespace testsupport {

enum class Separator { Dot, Comma };

// Makes the default locale one with the given decimal separator for the life
// of the object.
class ScopedLocale {
 public:
  explicit ScopedLocale(Separator separator) {
    QLocale::setDefault(QLocale(separator == Separator::Dot ? QLocale::English : QLocale::German));
  }
  ~ScopedLocale() { QLocale::setDefault(saved_); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  QLocale saved_;
};

}  // namespace testsupport
