/*
 * Forwards a worker's window, title and axis texts to a StdDisplay under one mutex. Cut on the
 * main thread therefore waits for any call in progress, and every later call finds no display and
 * does nothing.
 */
#include "src/display/display_worker_link.h"

#include "src/display/display_std.h"

void StdDisplayLink::SetWindow(int first, int last) {
  std::lock_guard lock(mutex_);
  if (display_ == nullptr) return;
  display_->FirstIndex = first;
  display_->LastIndex = last;
}

void StdDisplayLink::SetTitle(const std::string& title) {
  std::lock_guard lock(mutex_);
  if (display_ != nullptr) display_->SetTitle(title);
}

void StdDisplayLink::SetAxisTexts(const std::string& start, const std::string& centre, const std::string& stop) {
  std::lock_guard lock(mutex_);
  if (display_ != nullptr) display_->CustomText(start, centre, stop);
}

void StdDisplayLink::Cut() {
  std::lock_guard lock(mutex_);
  display_ = nullptr;
}
