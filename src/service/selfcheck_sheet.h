#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "platform/ui/system_colors.h"

class QLabel;

// The self-check's result sheet: a borderless form over the display area
// with the header "a0", 55 rows of a title ("a1" to "a55") and a value
// ("a1a" to "a55a"), and the 200 x 200 picture "Image1" that the mask tests
// paint into. Labels are found by name. Main thread only.
class SelfCheckSheet : public QWidget {
 public:
  static constexpr int kRows = 55;
  static constexpr int kMaskSize = 200;
  static constexpr TColor kPass = 0x008000;
  static constexpr TColor kFail = 0x0000FF;
  static constexpr TColor kInfo = 0x808080;
  static constexpr TColor kButtonFace = static_cast<TColor>(0x8000000F);

  // A sheet covering `displayForm`, with every row's title and "---" in grey.
  explicit SelfCheckSheet(QWidget* displayForm);

  void AddLabel(const QString& name, const QString& text, TColor color, int left, int top, int size);
  // Sets the label's text and colour and lets the message queue run, so that
  // each result shows as soon as it is known; nothing for an unknown name.
  void SetLabel(const QString& name, const QString& text, TColor color);
  // A label's text and colour (0x00BBGGRR, system colours resolved); an
  // empty text and -1 for an unknown name.
  QString LabelText(const QString& name) const;
  TColor LabelColor(const QString& name) const;

  // Clears the picture and paints the tolerance mask.
  void DrawFilterMask();
  // True when no point (i, 199 - level i) of the 200 levels falls on the
  // mask or above the picture.
  bool PassesMask(const std::vector<int>& levels) const;
  // The levels as a polyline from (0, 199 - level 0) on.
  void DrawCurve(const std::vector<int>& levels, TColor color);
  const QImage& Picture() const { return picture_; }

  // The row titles.
  static const char* const kTitles[kRows];

 private:
  void ShowPicture();

  QLabel* image_ = nullptr;
  QImage picture_;
};
