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
// wheel, keys) is not run here: it stays queued, in order, and the main
// loop delivers it once the handler that started the sequence has
// returned, so a click never runs inside another. Never runs the idle
// handler. Does nothing on any thread other than the main thread.
void ProcessMessages();

}  // namespace platform
