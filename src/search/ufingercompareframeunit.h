#pragma once

#include <QFrame>

#include <functional>
#include <memory>

#include "platform/ui/file_dialog.h"

class DigitalBuffer;
class FingerAnalogThread;
class FingerBufferBase;
class FingerDigitalThread;
class IOThreadBase;
class QLabel;
class SearchButtonPanel;
class StdDisplay;
namespace finger {
struct ProfileBars;
}  // namespace finger
namespace platform {
class Event;
class Thread;
class Timer;
}  // namespace platform

// The fingerprint comparison screen: a short new measurement of 0 to 2 GHz
// (two analog passes of 1 GHz, then two digital ones, one worker at a
// time, each started by the end of the one before), compared with a loaded
// fingerprint file. The marks where the new measurement is stronger are
// drawn with both profiles; there is no peak list and no zoom. The menu
// keeps its button hidden. Main thread only.
class TUFingerCompareFrame : public QFrame {
 public:
  static constexpr int kPasses = 2;

  explicit TUFingerCompareFrame(QWidget* owner);
  ~TUFingerCompareFrame() override;

  // Starts the main window's one-shot resize of the screens.
  std::function<void()> StartResizeTimer;

  void UpdateSkin();
  void UpdateFromIni();
  void Enter();
  void Leave();
  void RenderBarGraphs();
  void OnResize();

  // The pass chain.
  void StartAThread();
  void OnAThreadTerminate(platform::Thread* sender);
  void StartDThread();
  void OnDThreadTerminate(platform::Thread* sender);
  // Opens a fingerprint file and compares.
  void Test();

  void OnStartButMouseDown();
  void OnStartButMouseUp();
  void OnCompareMouseDown();
  void OnCompareMouseUp();
  void OnUsbTimer();

  bool IsEntered() const { return !isHidden(); }
  bool Measuring() const { return AnalogPassThread != nullptr || DigitalPassThread != nullptr; }

  QLabel* Image = nullptr;
  SearchButtonPanel* Panel1 = nullptr;  // Start
  SearchButtonPanel* Panel2 = nullptr;  // Compare
  platform::FileDialog OpenDialog{platform::FileDialogKind::Open};
  std::unique_ptr<platform::Timer> UsbTimer;

  std::shared_ptr<DigitalBuffer> AnalogScan;
  std::shared_ptr<DigitalBuffer> DigitalScan;
  std::unique_ptr<StdDisplay> AnalogDisplay;
  std::unique_ptr<StdDisplay> DigitalDisplay;
  std::shared_ptr<platform::Event> DoneEvent;
  std::unique_ptr<finger::ProfileBars> Bars;
  bool BarsActive = false;
  std::shared_ptr<FingerAnalogThread> AnalogPassThread;
  std::shared_ptr<FingerDigitalThread> DigitalPassThread;
  int PassCount = 0;
  std::unique_ptr<FingerBufferBase> Measurement;
  std::unique_ptr<FingerBufferBase> Reference;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateBuffers();
  void KillBuffers();
  void CreateDisplays();
  void KillDisplays();
  // Stops the pass that runs; the chain goes no further.
  void StopChain();
  // A pass that ended: its failure read and the worker forgotten. False
  // when the chain cannot go on (a failure, or the instrument lost).
  template <typename Pass>
  bool EndPass(std::shared_ptr<Pass>& pass, platform::Thread* sender);

  // Lets end handlers that are still queued know the screen has gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
