#pragma once

#include <string>

// What a worker shows on one of its screen's displays while it runs: the
// visible point window, the title and the three axis texts. The screen
// hands the worker an implementation (shared, so the worker may hold it
// after the screen has let it go); each call is safe from the worker's
// thread while the main thread draws.
class WorkerDisplay {
 public:
  virtual ~WorkerDisplay() = default;

  virtual void SetWindow(int first, int last) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetAxisTexts(const std::string& start, const std::string& centre, const std::string& stop) = 0;
};
