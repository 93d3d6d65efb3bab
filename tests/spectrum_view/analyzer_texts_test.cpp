// The spectrum view's titles, axis texts, wide steps and display settings.
#include <memory>
#include <string>

#include "platform/core/locale_format.h"
#include "src/display/display_std.h"
#include "src/instrument/threads.h"
#include "src/services/iniservice.h"
#include "tests/spectrum_view/analyzer_fixture.h"

namespace spectrumtest {
namespace {

using AnalyzerTextsTest = AnalyzerViewTest;

// "0.000" texts with the locale's decimal separator.
std::string Local(std::string text) {
  // Swaps every '.' for the locale's separator, so expectations match the locale.
  for (char& c : text)
    if (c == '.') c = platform::LocaleDecimalSeparator();
  return text;
}

// Narrow spans are titled Spectrum and wide spans Overview. Start and stop are centre ∓ span / 2
// with three decimals: span 2.5 gives 698.750 and 701.250.
TEST_F(AnalyzerTextsTest, TitlesAndAxisTextsShowTheWindow) {
  const struct {
    double span;
    const char* title;
    const char *start, *centre, *stop;
  } cases[] = {{10, "Spectrum    Span: 10.000", "695.000", "700.000", "705.000"},
               {2.5, "Spectrum    Span: 2.500", "698.750", "700.000", "701.250"},
               {100, "Overview    Span: 100.000", "650.000", "700.000", "750.000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    SetTuning(700, c.span);
    view_->Enter();
    // Spans above 10 MHz are checked on the overview, the others on the spectrum display.
    const StdDisplay& display = c.span > 10 ? *view_->OverviewDisplay : *view_->SpectrumDisplay;
    const AxisTexts texts = display.Texts();
    EXPECT_EQ(texts.Title, Local(c.title));
    EXPECT_EQ(texts.Start, Local(c.start));
    EXPECT_EQ(texts.Center, Local(c.centre));
    EXPECT_EQ(texts.Stop, Local(c.stop));
    view_->Leave();
  }
}

// The wide worker's step is 1e5 Hz up to a span of 200 MHz and 1e6 Hz above that. All spans here
// exceed 10 MHz, so the one entered view stays wide.
TEST_F(AnalyzerTextsTest, TheWideStepIsOneMegahertzAboveTwoHundredMegahertzSpan) {
  const struct {
    double span, step;
  } cases[] = {{200, 1e5}, {500, 1e6}, {20, 1e5}, {15000, 1e6}};
  view_->Enter();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.span);
    controls_.SetSpan(c.span);
    ASSERT_TRUE(view_->WideRunning());
    EXPECT_DOUBLE_EQ(view_->WideThread->PendingStep.load(), c.step);
  }
}

// Points the global Ini at a service in the test folder, then deletes it and sets it back to null
// so later tests see no Ini.
TEST_F(AnalyzerTextsTest, DisplaySettingsComeFromTheIniFile) {
  Ini = new IniService(folder_.Path());
  Ini->WriteGrid(0x112233, 99, 25);
  Ini->SetDisplayTextColor(0x445566);
  Ini->SetDisplayDims(true);
  Ini->SetDisplayBgColor(0x010203);
  view_->UpdateFromIni();
  for (const StdDisplay* display : {view_->OverviewDisplay.get(), view_->SpectrumDisplay.get()}) {
    EXPECT_EQ(display->GridColor, 0x112233);
    EXPECT_EQ(display->GridAlpha, 99);
    // WriteGrid's third argument 25 becomes a line width of 2.5.
    EXPECT_FLOAT_EQ(display->LineWidth, 2.5f);
    EXPECT_EQ(display->TextColor, 0x445566);
    EXPECT_TRUE(display->ShowUnit);
    EXPECT_EQ(display->BackgroundColor, 0x010203);
  }
  delete Ini;
  Ini = nullptr;
}

// With a 1400-pixel-wide host, OnResize puts the video panel at (1000, 6).
TEST_F(AnalyzerTextsTest, AResizePlacesTheVideoPanelAtTheMainWindowsRightEnd) {
  host_.resize(1400, 900);
  view_->OnResize();
  EXPECT_EQ(view_->VideoPanel->pos(), QPoint(1000, 6));
}

}  // namespace
}  // namespace spectrumtest
