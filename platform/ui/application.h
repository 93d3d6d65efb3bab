#pragma once

#include <QApplication>

#include <exception>
#include <string>

namespace platform {

// The program's application object. Whatever escapes an event handler (an
// input, paint or timer handler, a slot, a queued call, the message loop's
// idle handler) is shown in the application's exception box, and the message
// loop goes on: the application presents what RunHandler catches
// (handler_exceptions.h), and catches in notify what escapes a handler that
// Qt calls directly. Main thread only; one per process.
class Application : public QApplication {
 public:
  // `title` captions the exception box.
  Application(int& argc, char** argv, std::string title);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  bool notify(QObject* receiver, QEvent* event) override;

  // The exception box: the text of `error` (empty for a thrown object that
  // is no std::exception), captioned with the title.
  void ShowException(std::exception_ptr error) const;

 private:
  std::string title_;
};

}  // namespace platform
