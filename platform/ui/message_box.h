#pragma once

#include <functional>
#include <string>

namespace platform {

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageResult { Ok, Cancel, Yes, No };

// Shows a modal message box with the given text and caption and returns the
// button that closed it. From a worker thread the box is handed to the main
// thread and the caller waits until it has been closed.
MessageResult ShowMessageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons = MessageButtons::Ok);

// Replaces the on-screen box (for tests that must not block on a dialog).
// The presenter runs on the main thread, like the box. Null restores the box.
using MessagePresenter =
    std::function<MessageResult(const std::string& text, const std::string& caption, MessageButtons)>;
void SetMessagePresenter(MessagePresenter presenter);

}  // namespace platform
