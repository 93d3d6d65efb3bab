#pragma once

#include "src/search/sonar_screen.h"

// "VLF Sonar Locate", the VLF menu's fourth screen: the sonar probe at the
// VLF centre frequency over a 400 kHz window, with the centre marked.
class TUVLFSonarFrame : public TSonarScreen {
 public:
  explicit TUVLFSonarFrame(QWidget* owner);

 protected:
  double CentreFrequency() const override;
  std::shared_ptr<ProbeThread> MakeWorker(double centre) override;
  void WorkerStarting() override;
};
