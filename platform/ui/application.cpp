/*
 * Routes exceptions from event handlers to one message box. The constructor registers
 * ShowException as the presenter for what RunHandler catches, notify catches what escapes Qt's
 * direct dispatch, and the destructor unregisters it.
 */
#include "platform/ui/application.h"

#include <utility>

#include "platform/core/handler_exceptions.h"
#include "platform/ui/message_box.h"

namespace platform {

Application::Application(int& argc, char** argv, std::string title)
    : QApplication(argc, argv), title_(std::move(title)) {
  SetHandlerExceptionPresenter([this](std::exception_ptr error) { ShowException(std::move(error)); });
}

// The presenter lambda captures this, so it is cleared before the object goes away.
Application::~Application() { SetHandlerExceptionPresenter(nullptr); }

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowException(std::current_exception());
    // False reports the event as unhandled; the message loop carries on.
    return false;
  }
}

void Application::ShowException(std::exception_ptr error) const {
  std::string text;
  try {
    // Rethrowing is the way to read the stored exception; a thrown object that is no
    // std::exception leaves the text empty.
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& escaped) {
    text = escaped.what();
  } catch (...) {
  }
  ShowMessageBox(text, title_);
}

}  // namespace platform
