/*
 * Shows a message box on the main thread, either through a replaceable presenter or a QMessageBox,
 * and converts between the module's button enums and Qt's. ShowMessageBox hands the work to
 * RunOnMainThreadBlocking and waits for it. When that reports the work did not run, the text goes
 * to stderr and Cancel is returned. SetMessagePresenter swaps the one presenter that every call
 * shares.
 */
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

#include "platform/core/main_thread.h"

namespace platform {
namespace {

// A function-local static, built on first use; while it holds an empty function the real box is
// shown.
MessagePresenter& Presenter() {
  static MessagePresenter presenter;
  return presenter;
}

// MessageButtons::Ok leaves the switch and gets the single Ok button returned below it.
QMessageBox::StandardButtons ToQt(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::Ok: break;
  }
  return QMessageBox::Ok;
}

// Every code not listed, Ok included, maps to MessageResult::Ok.
MessageResult FromQt(int button) {
  switch (button) {
    case QMessageBox::Cancel: return MessageResult::Cancel;
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    default: return MessageResult::Ok;
  }
}

MessageResult ShowOnMainThread(const std::string& text, const std::string& caption, MessageButtons buttons) {
  if (Presenter()) return Presenter()(text, caption, buttons);
  // Parented to the active window so the box sits modal over it; exec() blocks until a button
  // closes it.
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                  ToQt(buttons), QApplication::activeWindow());
  return FromQt(box.exec());
}

}  // namespace

void SetMessagePresenter(MessagePresenter presenter) { Presenter() = std::move(presenter); }

MessageResult ShowMessageBox(const std::string& text, const std::string& caption, MessageButtons buttons) {
  // Stays Cancel when the lambda never ran, so a box that could not be shown reads as cancelled.
  MessageResult result = MessageResult::Cancel;
  const bool shown = RunOnMainThreadBlocking([&] { result = ShowOnMainThread(text, caption, buttons); });
  // Without a main thread to show it, the message still reaches the user as "caption: text" on
  // stderr.
  if (!shown) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return result;
}

}  // namespace platform
