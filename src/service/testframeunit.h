#pragma once

#include <QFrame>

#include <array>
#include <cstdint>
#include <memory>

class ADCheckThread;
class FFTTestThread;
class FilterCheckThreadV2;
class IOThreadBase;
class NormalBuffer;
class QLabel;
class QListWidget;
class QPushButton;
class StdDisplay;
class SweepAModeThread;
class TAudioTestFrame;
class TCap;
class TDDSUserFrame;
class TFilterUserFrame;
class TSweepAFrame;
namespace platform {
class Event;
class Thread;
}  // namespace platform

// The instrument's service test screen: a column of buttons, each of which
// stops whatever runs and starts one bench test (the A/D inputs, the DDS
// channels, the IF filters, the filter auto-adjustment, the A-mode sweep, a
// PLL sweep, the sound module, the camera, an audio FFT loop-back), and a
// button that shows or hides the log. MeasureState records the test that
// runs (1 to 9). Main thread only; the tests draw into displays in the
// display list and run in the service worker threads or on the main thread.
class TTestFrame : public QFrame {
 public:
  static constexpr int kSlots = 6;

  explicit TTestFrame(QWidget* owner);
  ~TTestFrame() override;

  // The buttons.
  void OnADDisplaysButClick();
  void OnDDSTestButClick();
  void OnZFFilterButClick();
  void OnAutoAdjustFilterButClick();
  void OnSweepAModeButClick();
  void OnSweepAllButClick();
  void OnAudioTestButClick();
  void OnVideoTestButClick();
  void OnFFTTestButClick();
  void OnShowHideLogListButClick();

  void UpdateFromIni();
  void UpdateSkin();
  void OnResize();
  // Stops every test and hides every panel.
  void StopAll();
  // A mouse-wheel notch while the A-mode sweep runs: towards the user zooms
  // in, away zooms out.
  void OnWheel(int delta);

  // The tests.
  void StartADDisplays();
  void OnADThreadTerminate(platform::Thread* sender);
  // Width 0 (1.7 to 19.7 MHz), 1 (8.7 to 12.7 MHz) or 2 (10.2 to 11.2 MHz);
  // module 0 (wobble) or 1 (audio).
  void StartFilterCheck(int width, int module);
  void OnFilterThreadTerminate(platform::Thread* sender);
  void OnFilterPanelChange();
  void RunAutoAdjustFilter();
  void StartSweepA();
  void OnSweepAThreadTerminate(platform::Thread* sender);
  void OnSweepAPanelChange(std::uint8_t module, float spanHz);
  void RunSweepAll();
  void StopSweepAll();
  void StartFFTTest();
  void OnFFTThreadTerminate(platform::Thread* sender);
  void StartVideoTest();
  void StopVideoTest();

  // `count` samples of a tone of `hz` at 22050 samples per second, faded in
  // over the first tenth and out over the last fifth, offset to 0x7FFF and
  // stored with their bytes swapped (as the instrument's memory keeps them).
  static void MakeTestTone(std::uint16_t* samples, int count, double hz);

  // True while the adjustment or the PLL sweep runs on the main thread:
  // the buttons refuse meanwhile, all but the log list's.
  bool Busy() const { return busy_; }

  // Handed over by the main window.
  QWidget* DisplayHost = nullptr;  // the display form
  TDDSUserFrame* DDSPanel = nullptr;
  TFilterUserFrame* FilterPanel = nullptr;
  TSweepAFrame* SweepAPanel = nullptr;
  TAudioTestFrame* AudioPanel = nullptr;
  QListWidget* LogListBox = nullptr;

  QLabel* TestFrameImage = nullptr;
  std::array<QPushButton*, 10> Buttons{};  // Button1 to Button10

  // The running test's displays and buffers (slot k shows buffer k).
  std::array<std::unique_ptr<StdDisplay>, kSlots> TestDisplays;
  std::array<std::shared_ptr<NormalBuffer>, kSlots> Buffers;
  std::shared_ptr<platform::Event> DoneEvent;
  std::shared_ptr<FilterCheckThreadV2> FilterThread;
  std::shared_ptr<SweepAModeThread> SweepAThread;
  std::shared_ptr<FFTTestThread> FFTThread;
  std::shared_ptr<ADCheckThread> ADThread;
  std::unique_ptr<TCap> Capture;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // A display of the 1024 x 768 space showing a new buffer of `points`
  // levels over start..stop with levels 0..top, in slot `slot`.
  StdDisplay& MakeDisplay(int slot, const char* title, int left, int top, int width, int height, int points,
                          float start, float stop, float maxLevel, bool grid);
  void ShowDisplays();
  // Takes this screen's displays out of the one list.
  void HideDisplays();
  void FreeDisplays();
  // Gives the thread the done event and the end handler, then starts it.
  void HandOver(IOThreadBase& thread, void (TTestFrame::*handler)(platform::Thread*));
  // The end handler's two forms; true when the test's thread was the one
  // that ended (or was stopped), so its displays went.
  template <typename Worker>
  bool EndTest(std::shared_ptr<Worker>& worker, platform::Thread* sender);
  // Runs a button's handler unless a main-thread test is still running.
  void Press(void (TTestFrame::*handler)());

  bool busy_ = false;
  // Lets end handlers still queued know the frame has gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
