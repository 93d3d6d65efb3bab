#pragma once

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

#include "src/spectrum/analyzer_view.h"

class TCap;
namespace spectrum {
class FrameButtonPanel;
}  // namespace spectrum

// The spectrum view: the levels of the narrow sweep or of the overview, and
// a small live camera preview.
class TUAnalyzerFrame : public LevelsView<NormalBuffer> {
 public:
  static const AnalyzerViewLook kLook;

  TUAnalyzerFrame(QWidget* owner, const AnalyzerHost& host);
  ~TUAnalyzerFrame() override;

  void OnResize() override;

  // The camera preview's buttons.
  void OnVideoButMouseDown();
  void OnVideoButMouseUp();
  void OnVideoSrcButMouseDown();
  void OnVideoSrcButMouseUp();

  spectrum::FrameButtonPanel* Panel1 = nullptr;
  spectrum::FrameButtonPanel* Panel2 = nullptr;

  QPointer<QFrame> VideoPanel;
  QLabel* VideoImage = nullptr;
  QPointer<QWidget> VideoHost;
  std::unique_ptr<TCap> Capture;
  std::function<void(const std::string& text, int milliseconds)> OnInfo;
  std::function<void()> OnInfoClear;

 protected:
  std::shared_ptr<Sweep10MhzThread> MakeNarrowWorker() override;
  std::shared_ptr<SweepWideThread> MakeWideWorker() override;
  void NarrowStarted() override;
  void NarrowStopped() override;
  void GivingBackFrames() override;

 private:
  void CreateVideoObjects();
  void KillVideoObjects();
};
