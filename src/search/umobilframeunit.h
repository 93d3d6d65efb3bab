#pragma once

#include <QFrame>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class DigitalBuffer;
class MobilThread;
class QLabel;
class QSlider;
class StdDisplay;
namespace platform {
class Event;
class Thread;
class Timer;
}  // namespace platform

// The mobile-band detector: the uplink channels of GSM 900, GSM 1800 and
// UMTS as bars under a threshold line, and the DECT band as bars. A band's
// display is framed in red while one of its channels stands above its
// threshold: the noise measured when the worker started plus the offset of
// the band's track bar, which the INI file keeps. Main thread only, apart
// from the worker (MobilThread), which fills the four band buffers and the
// three alarm bytes; a 500 ms timer copies the bytes into the displays.
class TMobilFrame : public QFrame {
 public:
  enum Band { kGsm900, kGsm1800, kUmts, kDect, kBandCount };
  static constexpr int kAlarmBands = 3;
  static constexpr int kTimerMs = 500;
  static constexpr int kLowestLevel = 30;
  static constexpr int kHighestLevel = 130;

  explicit TMobilFrame(QWidget* owner);
  ~TMobilFrame() override;

  void Enter();
  void Leave();
  void UpdateSkin();
  void UpdateFromIni();
  void OnResize();

  void StartMobilThread();
  // As end handler (the worker that ended), or without a sender the stop.
  void OnMobilThreadTerminate(platform::Thread* sender);
  void OnTimer();
  void OnTBSensitivityChange();

  // The display form's mouse events (1024 x 768 space). A press reports
  // whether it lies on the GSM 900 display and changes nothing.
  bool OnRenderWinMouseDown(int button, int shift, int x, int y);
  void OnRenderWinMouseUp(int, int, int, int) {}
  void OnRenderWinMouseMove(int, int, int) {}

  bool IsEntered() const { return !isHidden(); }

  QLabel* Image = nullptr;
  std::array<QLabel*, kAlarmBands> Labels{};
  std::array<QSlider*, kAlarmBands> TrackBars{};  // TrackBar1 to TrackBar3
  std::unique_ptr<platform::Timer> Timer;

  std::array<std::shared_ptr<DigitalBuffer>, kBandCount> Buffers;
  std::array<std::unique_ptr<StdDisplay>, kBandCount> BandDisplays;
  std::shared_ptr<MobilThread> Worker;
  std::shared_ptr<platform::Event> DoneEvent;
  std::array<std::shared_ptr<std::atomic<std::uint8_t>>, kAlarmBands> Alarms;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateBuffers();
  void KillBuffers();
  void CreateDisplays();
  void KillDisplays();
  void ClearAlarms();
  // Hands the three track bar positions to the running worker.
  void HandOverSensitivities(MobilThread& worker);

  // Lets end handlers that are still queued know the screen has gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
