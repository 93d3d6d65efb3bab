/*
 * Tests for form widget helpers: BGR integer colours with red in the lowest byte, the mapping of
 * form font names to installed families, font heights given as cell heights, ColorPanel's click
 * reporting, and ColorDialog's replaceable picker. Mouse input is delivered synchronously through
 * sendEvent, so each expectation holds right after the call.
 */
#include <QFontInfo>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/ui/bgr_color.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/color_panel.h"
#include "platform/ui/form_fonts.h"
#include "tests/support/left_click.h"

namespace {

void SendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  // The event carries both the widget-local point and its global position.
  QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &event);
}

TEST(BgrColorTest, ConvertsBothWaysWithRedInTheLowestByte) {
  struct Case {
    int bgr;
    QColor colour;
  };
  const Case cases[] = {
      {0x0000FF, QColor(255, 0, 0)}, {0x00FF00, QColor(0, 255, 0)}, {0xFF0000, QColor(0, 0, 255)},
      {0x808080, QColor(128, 128, 128)}, {0x123456, QColor(0x56, 0x34, 0x12)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::QColorFromBgr(c.bgr), c.colour) << std::hex << c.bgr;
    EXPECT_EQ(platform::BgrFromQColor(c.colour), c.bgr) << std::hex << c.bgr;
  }
  // A colour made from HSV is converted through its RGB value as well.
  EXPECT_EQ(platform::BgrFromQColor(QColor::fromHsv(0, 255, 255)), 0x0000FF);
}

TEST(FormFontsTest, TheFormsFontNamesFindInstalledFonts) {
  struct Case {
    const char* asked;
    const char* found;
  };
  for (const Case& c : {Case{"Verdana", "DejaVu Sans"}, Case{"Arial", "Liberation Sans"},
                        Case{"MS Sans Serif", "Liberation Sans"}, Case{"Consolas", "DejaVu Sans Mono"}}) {
    EXPECT_EQ(QFontInfo(platform::FormFont(c.asked, 16)).family(), c.found) << c.asked;
  }
}

TEST(FormFontsTest, AFontHeightIsTheHeightOfItsCell) {
  for (const int height : {11, 16, 24}) {
    // The requested height is the whole cell, so the metrics height must lie between height - 2
    // and height.
    const int cell = QFontMetrics(platform::FormFont("Verdana", height)).height();
    EXPECT_LE(cell, height);
    EXPECT_GE(cell, height - 2);
  }
}

TEST(ColorPanelTest, ShowsItsColourAndReportsLeftClicksOnly) {
  platform::ColorPanel panel;
  panel.resize(37, 33);
  panel.SetColor(0x0000FF);
  EXPECT_EQ(panel.Color(), 0x0000FF);
  // 0x0000FF shows as red in the window colour of the panel's palette.
  EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(255, 0, 0));

  int clicks = 0;
  panel.OnClick = [&] { ++clicks; };
  testsupport::LeftClick(panel, QPoint(10, 10));
  EXPECT_EQ(clicks, 1);

  SendMouse(panel, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton, Qt::RightButton);
  // A right press and release do not count as a click.
  SendMouse(panel, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(clicks, 1);

  // Released outside the panel: no click.
  SendMouse(panel, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
  // x = 60 is past the panel's width of 37.
  SendMouse(panel, QEvent::MouseButtonRelease, {60, 5}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(clicks, 1);
}

TEST(ColorDialogTest, OpensOnItsLastAnswerAndKeepsItOnCancel) {
  std::vector<int> offered;
  std::optional<int> answer = 0x112233;
  platform::SetColorPicker([&](int initial, QWidget*) {
    // Records the initial colour each call is offered.
    offered.push_back(initial);
    return answer;
  });
  platform::ColorDialog dialog;
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Color, 0x112233);
  answer.reset();
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Color, 0x112233);
  platform::SetColorPicker(nullptr);
  // The first call offered 0 and the second offered the last answer, 0x112233, even after the
  // cancel.
  EXPECT_EQ(offered, (std::vector<int>{0, 0x112233}));
}

}  // namespace
