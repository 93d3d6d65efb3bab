/*
 * Fills in the "VLF Sonar Locate" screen on TSonarScreen. The worker is a VlfSonarThread at the
 * tuning's VLF centre frequency (0 without Tuning), the centre marker is shown, and each worker
 * start resets the shown range to all of the worker's points.
 */
#include "src/search/uvlfsonarframeunit.h"

#include "src/display/display_std.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/threads_sonar.h"

TUVLFSonarFrame::TUVLFSonarFrame(QWidget* owner)
    : TSonarScreen(owner, "UVLFSonarFrame", "TUVLFSonarFrame", VlfSonarThread::kPoints, 700, "VLF Sonar Locate") {
  resize(789, 207);
  Display->ShowCenterMarker = true;
  hide();
}

double TUVLFSonarFrame::CentreFrequency() const { return Tuning ? Tuning->VlfCenterFrequency : 0.0; }

std::shared_ptr<ProbeThread> TUVLFSonarFrame::MakeWorker(double centre) {
  return std::make_shared<VlfSonarThread>(centre);
}

void TUVLFSonarFrame::WorkerStarting() {
  // The worker adds no curve of its own: the screen draws its sweep.
  SetLocateCurves(*Display, false);
  Display->FirstIndex = 0;
  Display->LastIndex = VlfSonarThread::kPoints;
}
