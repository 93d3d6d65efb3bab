/*
 * Reads and shows frequencies in MHz for the service panels' edits. ReadEditMHz parses with
 * TextToFloat, and on text that is not a number it shows a message box and leaves mhz unchanged;
 * MHzText divides Hz by one million and formats the result with FloatToText.
 */
#include "src/service/service_edits.h"

#include <QLineEdit>

#include "platform/core/locale_format.h"
#include "platform/ui/message_box.h"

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
