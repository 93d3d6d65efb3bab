// The fast-detect results: the panels in the main window's scroll box, the
// sender list, and listening to a result.
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/locale_format.h"
#include "src/display/display_std.h"
#include "src/instrument/buffers_normal.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/systemmath_matrix.h"
#include "src/instrument/threads_fastdetect_evaluation.h"
#include "src/search/fastdetect_result_panel.h"
#include "src/search/search_button_panel.h"
#include "src/search/ufastdetectframeunit.h"

namespace {

// Panels stack downward from y = 10 in steps of 70 pixels, so the first three sit at 10, 80 and
// 150.
constexpr int kFirstPanelTop = 10;
constexpr int kPanelStep = 70;
// Bins are 50 kHz wide, so one megahertz spans 20 of them: 15000 MHz times 20 gives the 300000
// bins of the scan buffer.
constexpr double kBinsPerMHz = 20.0;
constexpr double kListenSpanHz = 1e7;
constexpr double kAxisHalfSpanMHz = 5.0;
constexpr const char* kFilterText = "Filter : NFM";

}  // namespace

// Maps a frequency to its bin and reads the fine stage's smoothed level there, dropping the
// fraction: 433.92 MHz gives point 8678.4, read at bin 8678. A missing buffer, a negative or NaN
// point (NaN fails the >= 0 test) or a point past the buffer's end yields 0.
double TFastDetectFrame::LevelAt(double mhz) const {
  const double point = mhz * kBinsPerMHz;
  if (!ResultBuffer || !(point >= 0) || point >= ResultBuffer->Count) return 0;
  return std::trunc(ResultBuffer->Get(fastdetect::kFineStage.Smoothed, static_cast<int>(point)));
}

ResultPanel* TFastDetectFrame::AddResultPanel(QWidget& content, int& y, int sender, const char* kind, double mhz) {
  // The panel is a child of the content widget, so KillResultPanels deletes it along with the
  // others.
  auto* panel = new ResultPanel(&content, "Sender " + std::to_string(sender), kind, kFilterText, mhz, LevelAt(mhz));
  panel->move(ResultPanel::kLeft, y);
  panel->OnClick = [this](ResultPanel& clicked) { SelectResult(clicked); };
  panel->show();
  y += kPanelStep;
  return panel;
}

void TFastDetectFrame::ShowResults() {
  Panel1->setEnabled(true);
  if (!ScrollBox) return;
  // The scroll box takes the lower-left third of the form's width and half its height, and the
  // list view the rest of that strip: a 320 by 240 form gives a 106 by 120 box at y 120 and a 214
  // wide list view at x 106.
  if (QWidget* form = ScrollBox->parentWidget()) {
    const int width = form->width() / 3;
    const int height = form->height() / 2;
    ScrollBox->setGeometry(0, form->height() - height, width, height);
    if (ListView) ListView->setGeometry(width, ScrollBox->y(), form->width() - width, height);
  }
  ScrollBox->verticalScrollBar()->setTracking(true);
  ScrollBox->show();
  if (ListView) SenderMatrix->ShowInListView(ListView);
  if (!ScrollBox->widget()) {
    ScrollBox->setWidget(new QWidget);
    ScrollBox->widget()->setObjectName("ResultPanels");
  }
  QWidget& content = *ScrollBox->widget();

  int y = kFirstPanelTop;
  int sender = 0;
  const DoubleMatrixBase& senders = *SenderMatrix;
  DoubleMatrixBase& transmitters = *TransmitterMatrix;
  for (std::uint32_t c = 0; c < senders.ColCount(); ++c) {
    // A column whose value is 0 holds no sender and uses up no sender number.
    if (senders.GetColValue(c) == 0) continue;
    ++sender;
    for (std::uint32_t r = 0; r < senders.RowCount(); ++r) {
      const double f = senders.GetValue(r, c);
      if (f == 0) continue;
      AddResultPanel(content, y, sender, "Komponente", f);
      // Transmitter rows whose frequency equals this component are zeroed in the shared matrix, so
      // the second loop does not list it again as a fundamental.
      for (std::uint32_t t = 0; t < transmitters.RowCount(); ++t)
        if (transmitters.GetRowValue(t) == f) transmitters.SetRowValue(t, 0);
    }
  }
  for (std::uint32_t t = 0; t < transmitters.RowCount(); ++t) {
    const double f = transmitters.GetRowValue(t);
    if (f == 0) continue;
    ++sender;
    AddResultPanel(content, y, sender, "Grundwelle", f);
    if (transmitters.IsRowEmpty(t)) continue;
    for (std::uint32_t j = 0; j < transmitters.ColCount(); ++j) {
      const double harmonic = transmitters.GetValue(t, j);
      if (harmonic != 0) AddResultPanel(content, y, sender, "Oberwelle", harmonic);
    }
  }
  // The content ends where the next panel would start, which sets the scroll range; with no panels
  // it is 10 pixels high.
  content.resize(ResultPanel::kLeft * 2 + ResultPanel::kWidth, y);
}

std::vector<ResultPanel*> TFastDetectFrame::ResultPanels() const {
  std::vector<ResultPanel*> panels;
  if (!ScrollBox || !ScrollBox->widget()) return panels;
  for (QObject* child : ScrollBox->widget()->children())
    if (auto* panel = dynamic_cast<ResultPanel*>(child)) panels.push_back(panel);
  std::sort(panels.begin(), panels.end(), [](const ResultPanel* a, const ResultPanel* b) { return a->y() < b->y(); });
  return panels;
}

void TFastDetectFrame::KillResultPanels() {
  if (!ScrollBox || !ScrollBox->widget()) return;
  // The child list is copied because each delete removes that child from the parent; every widget
  // child is deleted, not only result panels.
  const QObjectList children = ScrollBox->widget()->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto* control = qobject_cast<QWidget*>(*it)) delete control;
  }
}

void TFastDetectFrame::SelectResult(ResultPanel& panel) {
  for (ResultPanel* shown : ResultPanels()) shown->SetColor(ResultPanel::kColor);
  panel.SetColor(ResultPanel::kSelectedColor);
  // The stop below may let messages run: the panel is not read after it.
  const double mhz = panel.Frequency;
  OnFFTThreadTerminate(nullptr);
  ListenAt(mhz);
  if (Tuning) {
    Tuning->CenterFrequency = mhz * 1e6;
    Tuning->Span = kListenSpanHz;
  }
  // The axis labels show 5 MHz either side of the centre, matching the 10 MHz span, with three
  // decimals: 433.92 gives 428.920, 433.920 and 438.920.
  MainDisplay->CustomText(platform::FixedToText(mhz - kAxisHalfSpanMHz, 3), platform::FixedToText(mhz, 3),
                          platform::FixedToText(mhz + kAxisHalfSpanMHz, 3));
}
