/*
 * Builds the A-mode sweep panel and turns the span edit, the zoom buttons and the module buttons
 * into OnChange calls with the module byte and the span in Hz. The filter buttons bypass OnChange
 * and set the IF filter switches on the instrument under DeviceLock. The span is read from
 * SpanEdit each time, so the edit's text is the only place the span is kept. Module holds the
 * module last read from the buttons; Enter and a module click refresh it, a zoom sends it as
 * stored.
 */
#include "src/service/sweepaframeunit.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <mutex>

#include "src/instrument/device_state.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/service/service_panels.h"

namespace {
constexpr double kZoomIn = 0.66;
constexpr double kZoomOut = 1.33;
}  // namespace

TSweepAFrame::TSweepAFrame(QWidget* owner) : QFrame(owner) {
  setObjectName("SweepAFrame");
  resize(921, 90);
  UseLightPanelTexts(*this);
  GroupBox1 = new QGroupBox("Span", this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(8, 4, 250, 70);
  SpanEdit = new QLineEdit("18.0", GroupBox1);
  SpanEdit->setObjectName("SpanEdit");
  SpanEdit->setGeometry(8, 24, 65, 21);
  connect(SpanEdit, &QLineEdit::returnPressed, this, [this] { OnSpanEditKeyDown(); });
  ZoomInBut = new QPushButton("Zoom In", GroupBox1);
  ZoomInBut->setObjectName("ZoomInBut");
  ZoomInBut->setGeometry(84, 22, 75, 25);
  connect(ZoomInBut, &QPushButton::clicked, this, [this] { OnZoomButClick(true); });
  ZoomOutBut = new QPushButton("ZoomOut", GroupBox1);
  ZoomOutBut->setObjectName("ZoomOutBut");
  ZoomOutBut->setGeometry(166, 22, 75, 25);
  connect(ZoomOutBut, &QPushButton::clicked, this, [this] { OnZoomButClick(false); });

  GroupBox2 = new QGroupBox("Filter", this);
  GroupBox2->setObjectName("GroupBox2");
  GroupBox2->setGeometry(266, 4, 420, 70);
  // Five buttons named CBF1 to CBF5 sit 82 pixels apart, each handing its index 0 to 4 to
  // OnCBFilterClick; Filter-3 starts checked.
  for (int k = 0; k < 5; ++k) {
    auto* button = new QRadioButton(QString("Filter-%1").arg(k + 1), GroupBox2);
    button->setObjectName(QString("CBF%1").arg(k + 1));
    button->setGeometry(8 + 82 * k, 26, 78, 17);
    button->setChecked(k == 2);
    connect(button, &QRadioButton::clicked, this, [this, k] { OnCBFilterClick(k); });
    CBF[static_cast<std::size_t>(k)] = button;
  }

  GroupBox3 = new QGroupBox("Modul", this);
  GroupBox3->setObjectName("GroupBox3");
  GroupBox3->setGeometry(694, 4, 120, 70);
  RBModWobbel = new QRadioButton("Wobbel", GroupBox3);
  RBModWobbel->setObjectName("RBModWobbel");
  RBModWobbel->setGeometry(8, 20, 100, 17);
  RBModWobbel->setChecked(true);
  RBModAudio = new QRadioButton("Audio", GroupBox3);
  RBModAudio->setObjectName("RBModAudio");
  RBModAudio->setGeometry(8, 42, 100, 17);
  // Both module buttons share one handler, which reads the buttons again.
  for (QRadioButton* button : {RBModWobbel, RBModAudio})
    connect(button, &QRadioButton::clicked, this, [this] { OnCBModulClick(); });
}

// Wobble gives 0, anything else 1.
std::uint8_t TSweepAFrame::ModuleFromButtons() const { return RBModWobbel->isChecked() ? 0 : 1; }

void TSweepAFrame::Report(double spanMHz) {
  // Example: a span of 18 MHz goes out as 1.8e7 Hz.
  if (OnChange) OnChange(Module, static_cast<float>(spanMHz * 1e6));
}

void TSweepAFrame::OnSpanEditKeyDown() {
  double span = 0;
  if (!ReadEditMHz(*SpanEdit, span)) return;
  Module = ModuleFromButtons();
  Report(span);
}

// The module is stored even when the span edit holds no number; then only the error box appears.
void TSweepAFrame::OnCBModulClick() {
  Module = ModuleFromButtons();
  double span = 0;
  if (ReadEditMHz(*SpanEdit, span)) Report(span);
}

void TSweepAFrame::OnZoomButClick(bool zoomIn) {
  double span = 0;
  if (!ReadEditMHz(*SpanEdit, span)) return;
  // At or beyond the limit in that direction nothing changes and nothing is reported.
  if (zoomIn ? span <= kSmallestSpanMHz : span >= kLargestSpanMHz) return;
  // Examples: 18 zooms in to 11.88; 1.4 would give 0.924 and is raised to 1; 13.6 zooms out to
  // 18.088 and is cut to 18.
  span = zoomIn ? std::max(span * kZoomIn, kSmallestSpanMHz) : std::min(span * kZoomOut, kLargestSpanMHz);
  // MHzText takes Hz, so the MHz value is scaled up first.
  SpanEdit->setText(MHzText(span * 1e6));
  Report(span);
}

void TSweepAFrame::OnCBFilterClick(int code) {
  // Nothing is switched without hardware or when the device is not OK.
  if (Hardware == nullptr || !DeviceOk) return;
  // Both switch calls run under one lock, so no other user of the device runs between them.
  std::lock_guard lock(*DeviceLock);
  Hardware->SetIfFilterSwitch(static_cast<std::uint8_t>(code), 0);
  Hardware->SetIfFilterSwitch(static_cast<std::uint8_t>(code), 1);
}
