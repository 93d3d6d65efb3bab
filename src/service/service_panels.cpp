/*
 * Holds what the service panels share. ReadEditMHz parses an edit's text with TextToFloat, and on
 * failure shows a message box and leaves mhz unchanged. MHzText shows a value in Hz as MHz through
 * FloatToText, and UseLightPanelTexts sets a widget's text colour.
 */
#include "src/service/service_panels.h"

#include <QLineEdit>
#include <QPalette>
#include <QWidget>

#include "platform/core/locale_format.h"
#include "platform/ui/bgr_color.h"
#include "platform/ui/message_box.h"

namespace {
constexpr std::int32_t kPanelTextColor = 0xC8D0D4;
}  // namespace

bool ReadEditMHz(const QLineEdit& edit, double& mhz) {
  const std::string text = edit.text().toStdString();
  if (const auto value = platform::TextToFloat(text)) {
    mhz = *value;
    return true;
  }
  platform::ShowMessageBox("'" + text + "' ist keine Frequenz in MHz", "Error");
  return false;
}

QString MHzText(double hz) { return QString::fromStdString(platform::FloatToText(hz * 1e-6)); }

// Children take the panel's palette unless they set their own, so one call colours the panel's
// labels and group titles.
void UseLightPanelTexts(QWidget& panel) {
  QPalette palette = panel.palette();
  palette.setColor(QPalette::WindowText, platform::QColorFromBgr(kPanelTextColor));
  panel.setPalette(palette);
}
