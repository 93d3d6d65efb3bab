/*
 * Keeps one presenter in a function-local static created on first use. RunHandler hands any
 * escaping exception to it and, when none is set, rethrows the original unchanged.
 */
#include "platform/core/handler_exceptions.h"

#include <utility>

namespace platform {
namespace {

ExceptionPresenter& Presenter() {
  static ExceptionPresenter presenter;
  return presenter;
}

}  // namespace

void SetHandlerExceptionPresenter(ExceptionPresenter presenter) { Presenter() = std::move(presenter); }

bool PresentHandlerException(std::exception_ptr error) {
  if (!Presenter()) return false;
  Presenter()(std::move(error));
  return true;
}

bool RunHandler(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (...) {
    if (!PresentHandlerException(std::current_exception())) throw;
    return false;
  }
}

}  // namespace platform
