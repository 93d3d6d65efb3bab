#pragma once

#include <memory>

#include "src/search/field_screen.h"

class DigFieldLocateThread;
class DigitalWaterBuffer;
class QSlider;
class SearchButtonPanel;

// "Field Locate Digital", the Locate menu's third screen: the two detector
// bytes over 50 MHz at the analyzer's centre frequency and their spread,
// which marks bursty (digital) senders; the attenuator switch (0 or 31
// steps) and pulse detect, which reads the raw detector at the centre and
// shows its samples in the intensity waterfall below the curves.
class TUDigFieldLocateFrame : public TFieldScreen {
 public:
  static constexpr int kPoints = 100;
  static constexpr int kWaterRows = 100;
  static constexpr const char* kAttenuationOff = "Attenuation  Off";
  static constexpr const char* kAttenuationOn = "Attenuation  On";
  static constexpr const char* kPulseOff = "Pulse Detect  Off";
  static constexpr const char* kPulseOn = "Pulse Detect  On";

  explicit TUDigFieldLocateFrame(QWidget* owner);
  ~TUDigFieldLocateFrame() override;

  void Enter();
  void Leave();
  void UpdateFromIni();
  void StartFieldThread(double centre);
  void SetCurves(bool pulse);
  void OnAttButMouseDown();
  void OnAttButMouseUp();
  void OnPDButMouseDown();
  void OnPDButMouseUp();
  // The hidden attenuation bar: its position (0 to 31) to the worker.
  void OnTrackBar1Change();
  DigFieldLocateThread* Digital() const;

  SearchButtonPanel* Panel1 = nullptr;  // attenuation
  SearchButtonPanel* Panel2 = nullptr;  // pulse detect
  QSlider* TrackBar1 = nullptr;         // hidden
  std::shared_ptr<DigitalBuffer> Buffer;
  std::shared_ptr<DigitalWaterBuffer> Waterfall;
  std::unique_ptr<StdDisplay> CurveDisplay;
  std::unique_ptr<StdDisplay> IntensityDisplay;
  bool PulseDetect = false;
};
