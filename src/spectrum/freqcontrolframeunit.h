#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;

namespace spectrum {
class FrameButtonPanel;
class FramePicture;
struct FrequencyWindow;
}  // namespace spectrum

// The shared frequency control (401 x 101): centre and span or start and
// stop of the frequency window, in MHz, with buttons for the mode and for
// half-span moves. Made once by the main window without a parent and lent
// to the views, which re-parent it into themselves and install OnChange.
// Every window it holds or reports lies within 0..MaxFrequency.
// Main thread only.
class TFreqControlFrame : public QWidget {
 public:
  static constexpr int kWidth = 401;
  static constexpr int kHeight = 101;

  TFreqControlFrame();
  ~TFreqControlFrame() override;
  TFreqControlFrame(const TFreqControlFrame&) = delete;
  TFreqControlFrame& operator=(const TFreqControlFrame&) = delete;

  // Centre limited to the range; Mode becomes 1. Calls OnChange.
  void SetCenter(double centerMHz);
  // A jump to a peak: `centerMHz` becomes the centre (limited to
  // 0..MaxFrequency), and where the window of the present span would leave
  // the range the span narrows until it fits (not below 1 MHz; such a window
  // lies at the edge). Mode becomes 1. Calls OnChange. True when the centre
  // moved.
  bool CenterAt(double centerMHz);
  // Span limited to 1..MaxSpan; Mode becomes 2. Calls OnChange.
  void SetSpan(double spanMHz);
  // The next smaller / larger step of the 1-2-5 series, through SetSpan;
  // nothing at the end of the series.
  void SpanStepDown();
  void SpanStepUp();
  // Moves the window by half a span within the range; Mode becomes 3,
  // LastButton 1 (up) or 2 (down); Update.
  void StepUp();
  void StepDown();
  // Highest frequency and span: 5000 MHz when set, else 15000 MHz.
  void SetRange(bool limited);

  // Texts from the skin object (kept while there is none), values, layout
  // of the mode, then OnChange; lets pending messages run around it.
  void Update();
  // The views call these when they take and give back the frame.
  void Enable() {}
  void Disable() {}

  // Enter in one of the edits (13 is Enter; other keys do nothing).
  void OnEditKeyDown(QLineEdit* edit, int key);

  // 0 hidden, 1 Center, 2 Span, 3 Range.
  std::int32_t Mode = 1;
  double Center = 500.0;
  double Span = 1000.0;
  double Start = 0.0;
  double Stop = 1000.0;
  double MaxFrequency = 15000.0;
  double MaxSpan = 15000.0;
  std::function<void()> OnChange;
  // 1 after a move up, 2 after a move down; the holding view sets it back.
  std::int32_t LastButton = 0;

  spectrum::FramePicture* Image1 = nullptr;
  spectrum::FrameButtonPanel* Panel1 = nullptr;
  spectrum::FrameButtonPanel* Panel2 = nullptr;
  spectrum::FrameButtonPanel* Panel3 = nullptr;
  spectrum::FrameButtonPanel* Panel4 = nullptr;
  spectrum::FrameButtonPanel* Panel5 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;

 private:
  void CreateComponents();
  QLineEdit* CreateEdit(const char* name);
  void OnPanelMouseDown(int panel);
  void TakeWindow(const spectrum::FrequencyWindow& window);
  // Sets the mode; when it changed, Update runs.
  void EnterMode(std::int32_t mode);
  void ShowTexts();
  void ShowValues();
  void PlaceComponents();
  void ReportChange();
};

// The one frequency control, made and freed by the main window.
extern TFreqControlFrame* FreqControlFrame;
