// The battery gauge and the end on a low supply.
#include <QLabel>

#include "src/instrument/inout_iocontrol.h"
#include "src/shell/analyzerframeunit.h"
#include "tests/gui_shell/main_window_fixture.h"

namespace guishell {
namespace {

// One supply byte with the label text and the gauge colours it should produce.
struct GaugeCase {
  int supply;
  const char* text;
  QRgb bar;      // colour at the bar's right end
  bool partial;  // grey is left at the gauge's left end
};

// Names each parameterised case by its supply byte in the test output.
void PrintTo(const GaugeCase& value, std::ostream* out) { *out << "supply " << value.supply; }

// Opaque ARGB values, compared with what QImage::pixel returns.
constexpr QRgb kGreen = 0xFF008000;
constexpr QRgb kOrange = 0xFFFF8040;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGrey = 0xFF808080;

class BatteryGaugeTest : public MainWindowTest, public testing::WithParamInterface<GaugeCase> {};

TEST_P(BatteryGaugeTest, ShowsTextAndColourOfTheSupplyByte) {
  StartWindow();
  // The byte is set on the hardware state and the timer handler is called directly, so the test
  // does not wait for the timer.
  Hardware->SupplyLevel = static_cast<std::uint8_t>(GetParam().supply);
  window_->OnAkkuTimer();

  EXPECT_EQ(window_->AkkuLabel2->text().toStdString(), GetParam().text);
  const QImage& gauge = window_->AkkuBitmap;
  ASSERT_FALSE(gauge.isNull());
  // Three samples: five pixels in from the right for the bar's colour, (1, 1) for grey, and four
  // pixels in from the left for whether grey is left there.
  EXPECT_EQ(gauge.pixel(gauge.width() - 5, gauge.height() / 2), GetParam().bar);
  EXPECT_EQ(gauge.pixel(1, 1), kGrey);
  EXPECT_EQ(gauge.pixel(4, gauge.height() / 2) == kGrey, GetParam().partial);
  EXPECT_TRUE(window_->windowTitle().startsWith("       V 0.939    "));
  EXPECT_TRUE(window_->isVisible());
}

INSTANTIATE_TEST_SUITE_P(SupplyBytes, BatteryGaugeTest,
                         testing::Values(GaugeCase{255, "Netz-/Ladebetrieb", kGreen, false},
                                         GaugeCase{184, "100 %", kGreen, false},
                                         GaugeCase{170, "62 %", kGreen, true},
                                         GaugeCase{160, "35 %", kOrange, true},
                                         GaugeCase{150, "7 %", kRed, true}));

// 110 reads as 0 % and closes the window; together with the next test it puts the limit between
// 110 and 111.
TEST_F(MainWindowTest, ALowSupplyClosesTheProgram) {
  StartWindow();
  Hardware->SupplyLevel = 110;
  window_->OnAkkuTimer();
  EXPECT_EQ(window_->AkkuLabel2->text().toStdString(), "0 %");
  EXPECT_FALSE(window_->isVisible());
  // Closing made the measuring menus leave their views.
  EXPECT_FALSE(window_->AnalyzerFrame->isVisible());
  EXPECT_TRUE(window_->AnalyzerFrame->UAnalyzerFrame->isHidden());
}

// 111 is the lowest byte that keeps the window open.
TEST_F(MainWindowTest, TheLastSupplyAboveTheLimitKeepsRunning) {
  StartWindow();
  Hardware->SupplyLevel = 111;
  window_->OnAkkuTimer();
  EXPECT_TRUE(window_->isVisible());
}

}  // namespace
}  // namespace guishell
