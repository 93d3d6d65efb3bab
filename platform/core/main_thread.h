#pragma once

#include <functional>

namespace platform {

// True on the thread that created the application object (the thread
// that owns every window). False when no application object exists.
bool IsMainThread();

// Queues `work` to run on the main thread the next time its queue is
// served. Returns false (and drops the work) when no application exists.
bool RunOnMainThread(std::function<void()> work);

// Runs `work` on the main thread and returns when it has run. On the main
// thread it runs at once. Returns false when no application exists.
bool RunOnMainThreadBlocking(const std::function<void()>& work);

// Lets the message queue run inside a main-thread sequence: dispatches
// pending timers, paints and queued work, then returns. User input (mouse,
// wheel, keys, a window's close request) is not run here: it stays queued,
// in order, and the main loop delivers it once the handler that started
// the sequence has returned, so a click never runs inside another. While
// an InputAsItArrives lives, input is delivered here as it arrives instead
// (for the long runs, platform/ui/live_input.h). Never runs the idle
// handler. Does nothing on any thread other than the main thread.
void ProcessMessages();

// While one lives, ProcessMessages delivers user input as it arrives. Main
// thread only; see platform/ui/live_input.h for who may hold one.
class InputAsItArrives {
 public:
  InputAsItArrives();
  ~InputAsItArrives();
  InputAsItArrives(const InputAsItArrives&) = delete;
  InputAsItArrives& operator=(const InputAsItArrives&) = delete;

  static bool Active();
};

}  // namespace platform
