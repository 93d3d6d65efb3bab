#pragma once

#include <QFrame>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DigitalBuffer;
class LentVolumeControl;
class NormalBuffer;
class QLabel;
class SearchButtonPanel;
class StdDisplay;
class SweepVlfThread;
class WaterfallBuffer;
namespace platform {
class Event;
class Thread;
}  // namespace platform

// The VLF spectrum: the band from 0 to 5 MHz as 500 points of 10 kHz, of
// which a window of 0.5, 1, 2 or 5 MHz around the VLF centre is shown,
// beside the spectrum of the demodulated sound and its waterfall. A drag on
// the spectrum moves the centre, the wheel steps the span, the borrowed
// volume control sets the volume and " Autodetect" makes the worker listen
// for its search tones on every peak. Main thread only, apart from the
// worker (SweepVlfThread), which fills the four buffers.
class TUVLFSpectFrame : public QFrame {
 public:
  static constexpr double kVlfOffsetHz = 25.3e6;
  static constexpr double kTopHz = 5e6;
  static constexpr int kPoints = 500;
  static constexpr int kParkVolume = -300;

  explicit TUVLFSpectFrame(QWidget* owner);
  ~TUVLFSpectFrame() override;

  // Set by the VLF menu before the first Enter.
  LentVolumeControl* VolumeControl = nullptr;
  std::function<void()> StartResizeTimer;

  void Enter();
  void Leave();
  void UpdateSkin();
  void UpdateFromIni();
  void OnResize();

  void StartSweepThread();
  // As end handler (the worker that ended), or without a sender the stop.
  void OnSweepThreadTerminate(platform::Thread* sender);
  void UpdateVolume(std::uint8_t volume);

  // The display form's mouse events (1024 x 768 space) and the wheel.
  void OnRenderWinMouseDown(int button, int shift, int x, int y);
  void OnRenderWinMouseUp(int button, int shift, int x, int y);
  void OnRenderWinMouseMove(int shift, int x, int y);
  void OnWheel(int delta);

  void UpdateRange();
  void ApplySpan();
  bool InDisplay(int x, int y) const;

  void OnAutodetectMouseDown();
  void OnAutodetectMouseUp();

  bool IsEntered() const { return !isHidden(); }

  QLabel* Image = nullptr;
  SearchButtonPanel* Panel2 = nullptr;

  std::unique_ptr<StdDisplay> SpectrumDisplay;
  std::unique_ptr<StdDisplay> FFTDisplay;
  std::unique_ptr<StdDisplay> WaterDisplay;
  std::shared_ptr<DigitalBuffer> SpectrumBuffer;
  std::shared_ptr<NormalBuffer> FFTBuffer;
  std::shared_ptr<WaterfallBuffer> WaterBuffer;
  std::shared_ptr<DigitalBuffer> SampleBuffer;
  std::shared_ptr<SweepVlfThread> SweepThread;
  std::shared_ptr<platform::Event> DoneEvent;
  int DragStartX = 0;
  int DragDistance = 0;
  double DragStartCenter = 0;
  double VlfSpan = 5e6;
  double VlfCenter = 2.5e6;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateBuffers();
  void KillBuffers();
  void CreateDisplays();
  void KillDisplays();
  // The spectrum's title for a span.
  static std::string SpanTitle(double spanHz);
  // The worker's demodulator follows the VLF centre.
  void RequestRetune();

  // Lets end handlers that are still queued know the screen has gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
