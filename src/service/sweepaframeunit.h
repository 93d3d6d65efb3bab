#pragma once

#include <QFrame>

#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The service test screen's panel of the A-mode sweep: span (with the zoom
// buttons that the mouse wheel also works), IF filter and module.
class TSweepAFrame : public QFrame {
 public:
  static constexpr double kLargestSpanMHz = 18.0;
  static constexpr double kSmallestSpanMHz = 1.0;

  explicit TSweepAFrame(QWidget* owner);

  void ShowFrame() { show(); }
  void HideFrame() { hide(); }

  // Enter in the span edit: the span and the module buttons go out.
  void OnSpanEditKeyDown();
  void OnCBModulClick();
  // Zoom In narrows the span by 0.66 (not below 1 MHz), ZoomOut widens it by
  // 1.33 (not beyond 18 MHz); the stored module goes out with the span.
  void OnZoomButClick(bool zoomIn);
  // Filter-1 to Filter-5: codes 0 to 4 on the wobble, then the audio switch.
  void OnCBFilterClick(int code);

  // The module byte (0 wobble, 1 audio) and the span in Hz.
  std::function<void(std::uint8_t module, float spanHz)> OnChange;
  std::uint8_t Module = 0;

  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* SpanEdit = nullptr;
  QPushButton* ZoomInBut = nullptr;
  QPushButton* ZoomOutBut = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  std::array<QRadioButton*, 5> CBF{};  // CBF1 to CBF5
  QGroupBox* GroupBox3 = nullptr;
  QRadioButton* RBModWobbel = nullptr;
  QRadioButton* RBModAudio = nullptr;

 private:
  std::uint8_t ModuleFromButtons() const;
  void Report(double spanMHz);
};
