#pragma once

#include <exception>
#include <functional>

namespace platform {

// What escapes one of the program's event handlers (a timer tick, the idle
// handler, a control's handler) goes to the presenter that the application
// installed, and the message loop goes on. Qt's own code is not exception
// safe, so a handler that Qt calls is run through RunHandler before its
// exception could unwind through Qt. Main thread only.
using ExceptionPresenter = std::function<void(std::exception_ptr error)>;

// Null: no presenter (an exception then travels on).
void SetHandlerExceptionPresenter(ExceptionPresenter presenter);

// Hands `error` to the presenter; false (and nothing done) without one.
bool PresentHandlerException(std::exception_ptr error);

// Runs `handler`; what escapes it goes to the presenter (and travels on
// without one). False when an exception escaped.
bool RunHandler(const std::function<void()>& handler);

}  // namespace platform
