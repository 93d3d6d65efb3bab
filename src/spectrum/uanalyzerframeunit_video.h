#pragma once

#include <QLabel>

#include <functional>

// A panel button of the camera strip: a caption on a coloured panel that
// reports its own mouse press and release.
class VideoButtonPanel : public QLabel {
 public:
  static constexpr int kNormalColor = 0x573523;
  static constexpr int kPressedColor = 0x24160E;

  VideoButtonPanel(QWidget* parent, const QString& caption, int pixelSize);

  // 0x00BBGGRR.
  void SetColor(int bgr);

  std::function<void()> OnMouseDown;
  std::function<void()> OnMouseUp;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};
