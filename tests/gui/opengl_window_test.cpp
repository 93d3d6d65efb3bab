// Proves the GUI harness: a real window with an OpenGL 3.3 core widget,
// drawn and read back under the test display.
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLWidget>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include "tests/support/pump_until.h"

namespace {

// initializeGL records whether the 3.3 core functions could be resolved; paintGL clears to a fixed
// colour and sets painted, which the test waits for.
class ClearingWidget : public QOpenGLWidget, protected QOpenGLFunctions_3_3_Core {
 public:
  bool painted = false;
  bool coreProfile = false;

 protected:
  void initializeGL() override {
    // The result is false when the context does not give the 3.3 core profile, so coreProfile
    // shows whether the requested format was granted.
    coreProfile = initializeOpenGLFunctions();
  }
  void paintGL() override {
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    painted = true;
  }
};

TEST(GuiHarness, OpenGlWindowDrawsAndReadsBackAPixel) {
  QSurfaceFormat format;
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  ClearingWidget widget;
  widget.setFormat(format);
  widget.resize(64, 48);
  widget.show();
  // Pumps until the first paint, so initializeGL has run before coreProfile is checked.
  ASSERT_TRUE(testsupport::PumpUntil([&] { return widget.painted; }));
  ASSERT_TRUE(widget.coreProfile) << "no OpenGL 3.3 core context";

  const QImage frame = widget.grabFramebuffer();
  ASSERT_FALSE(frame.isNull());
  const QColor pixel = frame.pixelColor(10, 10);
  // The clear colour times 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153, with 2 allowed for
  // rounding; (10, 10) lies inside the 64 x 48 frame.
  EXPECT_NEAR(pixel.red(), 51, 2);
  EXPECT_NEAR(pixel.green(), 102, 2);
  EXPECT_NEAR(pixel.blue(), 153, 2);
}

}  // namespace
