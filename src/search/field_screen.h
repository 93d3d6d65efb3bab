#pragma once

#include <memory>
#include <string>

#include "src/search/locate_screen.h"

class LocateThread;

// The field-strength screens' common working: the worker starts on Enter at
// the analyzer's centre frequency and runs until Leave; one that ends by
// itself is not started again (the switches then do nothing until the next
// Enter).
class TFieldScreen : public TLocateScreen {
 public:
  TFieldScreen(QWidget* owner, const char* name, const char* className);

  // The worker's end handler (with the ending worker), and the screen's
  // stop (without one).
  void OnFieldThreadTerminate(platform::Thread* sender);

  std::shared_ptr<LocateThread> Worker;

 protected:
  // Hands the new worker the screen's done event and end handler.
  void HandOverWorker();
  // After the worker has stopped: the volume down from 100 and the front
  // end back to the analyzer's outputs; false at the first failed step.
  static bool ResetFieldPath();

 private:
  std::string endWhere_;
};
