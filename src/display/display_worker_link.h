#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "src/instrument/threads_worker_display.h"

class StdDisplay;

// A screen's StdDisplay as its worker sees it. The screen makes one per
// display, hands it to the workers and cuts it before the display goes:
// from then on the worker's calls do nothing, whenever the worker ends.
class StdDisplayLink final : public WorkerDisplay {
 public:
  explicit StdDisplayLink(StdDisplay* display) : display_(display) {}
  static std::shared_ptr<StdDisplayLink> To(StdDisplay* display) { return std::make_shared<StdDisplayLink>(display); }

  void SetWindow(int first, int last) override;
  void SetTitle(const std::string& title) override;
  void SetAxisTexts(const std::string& start, const std::string& centre, const std::string& stop) override;

  // Main thread, before the display is freed; waits for a call in progress.
  void Cut();

 private:
  std::mutex mutex_;
  StdDisplay* display_;
};
