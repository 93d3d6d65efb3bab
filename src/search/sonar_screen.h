#pragma once

#include <QLabel>
#include <QPointer>

#include <memory>
#include <string>

#include "src/search/locate_screen.h"

class ProbeThread;
class StdDisplayLink;
namespace platform {
class Timer;
}

// The sonar probe screens' common working: while no worker runs the screen
// asks the probe every 100 ms whether it is there, shows the red request to
// plug it in while it is not, starts its worker as soon as it answers and
// asks again when the worker has ended (an unplugged probe ends it
// quietly). The worker's sweep is drawn as one red curve.
class TSonarScreen : public TLocateScreen {
 public:
  static constexpr unsigned kUsbMs = 100;
  static constexpr const char* kProbeRequest = "Sonar-Handsonde anschließen";

  TSonarScreen(QWidget* owner, const char* name, const char* className, int points, int displayBottom,
               const char* title);
  ~TSonarScreen() override;

  void Enter();
  void Leave();
  void UpdateFromIni();
  void OnUsbTimer();
  // The worker's end handler (with the ending worker), and the screen's
  // stop (without one).
  void OnSonarThreadTerminate(platform::Thread* sender);

  std::shared_ptr<DigitalBuffer> Buffer;
  std::unique_ptr<StdDisplay> Display;
  std::unique_ptr<platform::Timer> UsbTimer;
  // The red request on the display form, shown while the probe is away.
  QPointer<QLabel> ProbePanel;
  std::shared_ptr<ProbeThread> Worker;

 protected:
  // The centre frequency the worker starts on.
  virtual double CentreFrequency() const = 0;
  // A new worker (suspended) for `centre`.
  virtual std::shared_ptr<ProbeThread> MakeWorker(double centre) = 0;
  // After the screen has handed the new worker over, before it runs.
  virtual void WorkerStarting() {}
  // After a worker has ended by itself.
  virtual void WorkerEnded() {}
  // The first step of Leave.
  virtual void LeaveStarting() {}
  void StartWorker(double centre);
  // The probe panel at its place in the 1024 x 768 space of the display form.
  void PlaceOnForm() override;

  std::shared_ptr<StdDisplayLink> displayLink_;

 private:
  // Front end off, volume 0, the probe's bar dark and its display latched;
  // false at the first failed step.
  static bool ResetProbePath();

  std::string leaveWhere_, endWhere_, pollWhere_;
};
