#pragma once

#include <functional>

namespace platform {

// The application's message loop with an idle hook. Each pass dispatches
// everything that is pending (due timers included); when nothing is left
// the idle handler runs. The handler's `done` starts true; a handler that
// clears it is called again at once unless a message has arrived,
// otherwise the loop sleeps until the next message. What escapes the idle
// handler is handled as in every handler (handler_exceptions.h).
namespace MessageLoop {

using IdleHandler = std::function<void(bool& done)>;

void SetIdleHandler(IdleHandler handler);

// Runs until Quit or until the application is asked to quit (the last
// window closed); returns the exit code. Main thread only.
int Run();

void Quit(int exitCode = 0);

}  // namespace MessageLoop
}  // namespace platform
