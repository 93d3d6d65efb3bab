/*
 * Builds one result line as a framed widget with four labels and a level bar at fixed spots. It
 * turns a left press followed by a left release inside the panel into one OnClick call. The
 * background is the palette's Window colour, which SetColor replaces; the constructor starts it at
 * kColor.
 */
#include "src/search/fastdetect_result_panel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>

#include "platform/core/locale_format.h"
#include "platform/ui/form_fonts.h"
#include "src/display/display_text.h"

namespace {

constexpr int kLevelTop = 255;

// Each label is a child of the panel, so Qt frees it with the panel; adjustSize fits the label to
// its text in the chosen font.
QLabel* AddLabel(QWidget* panel, const std::string& text, int pointSize, QPoint at, bool bold = false) {
  auto* label = new QLabel(QString::fromStdString(text), panel);
  platform::InstallFontSubstitutes();
  QFont font(QStringLiteral("MS Sans Serif"), pointSize);
  font.setBold(bold);
  label->setFont(font);
  label->move(at);
  label->adjustSize();
  return label;
}

}  // namespace

ResultPanel::ResultPanel(QWidget* owner, const std::string& sender, const std::string& kind,
                         const std::string& filter, double frequencyMHz, double level)
    : QFrame(owner), Frequency(frequencyMHz), Level(level) {
  setObjectName("ResultPanel");
  setGeometry(kLeft, 0, kWidth, kHeight);
  setAutoFillBackground(true);
  SetColor(kColor);
  SenderLabel = AddLabel(this, sender, 14, {4, 2});
  KindLabel = AddLabel(this, kind, 10, {130, 6});
  FilterLabel = AddLabel(this, filter, 10, {130, 32});
  FrequencyLabel = AddLabel(this, platform::FixedToText(frequencyMHz, 3) + " MHz", 10, {14, 32}, true);
  LevelBar = new QProgressBar(this);
  LevelBar->setGeometry(220, 4, 120, 16);
  LevelBar->setRange(0, kLevelTop);
  // The level is truncated to an int on the bar's 0 to 255 scale.
  LevelBar->setValue(static_cast<int>(level));
  LevelBar->setTextVisible(false);
}

ResultPanel::~ResultPanel() = default;

void ResultPanel::SetColor(int bgr) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ToQColor(bgr));
  setPalette(colours);
}

void ResultPanel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
}

void ResultPanel::mouseReleaseEvent(QMouseEvent* event) {
  // A click needs both the press and the release with the left button, and the release still
  // inside the panel's rectangle; dragging out before releasing cancels it.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  // Cleared before OnClick runs, so the press state is reset whatever the handler then does.
  pressed_ = false;
  if (click && OnClick) OnClick(*this);
}
