// Axis texts and their labels on the display form.
#include <gtest/gtest.h>

#include <QWidget>
#include <atomic>
#include <thread>

#include "platform/core/locale_format.h"
#include "src/display/display_text.h"
#include "src/instrument/buffers_normal.h"
#include "tests/displays/recording_display.h"

namespace {

using namespace displaytest;

// Replaces every '.' with the locale's decimal separator, so an expected text written with a
// point, such as "0.000 MHz", matches what the display formats under the current locale.
std::string Local(std::string text) {
  for (char& c : text)
    if (c == '.') c = platform::LocaleDecimalSeparator();
  return text;
}

// With no buffer the start text stays empty. With a buffer spanning 0 to 1e9 Hz, the texts come
// out in megahertz with three decimals and the unit appended. The centre is (0 + 1e9) / 2 = 5e8
// Hz, shown as "500.000 MHz".
TEST(DisplayTextsTest, GeneratedFromTheBufferInMegahertzWithTheUnit) {
  RecordingDisplay d;
  NormalBuffer buffer(100);
  buffer.SetRange(0, 1e9f, 0, 255);
  d.display.GenerateText();
  EXPECT_EQ(d.display.Texts().Start, "");
  d.display.Buffer = &buffer;
  d.display.ShowUnit = true;
  d.display.SetUnit("MHz");
  const AxisTexts texts = d.display.Texts();
  EXPECT_EQ(texts.Start, Local("0.000 MHz"));
  EXPECT_EQ(texts.Stop, Local("1000.000 MHz"));
  EXPECT_EQ(texts.Center, Local("500.000 MHz"));
  // Dropping the buffer and generating again empties the texts once more, the centre included.
  d.display.Buffer = nullptr;
  d.display.GenerateText();
  EXPECT_EQ(d.display.Texts().Center, "");
}

// CustomText takes start, centre and stop in that order. A later unit change updates Unit but
// leaves the custom texts in place rather than regenerating them from the buffer.
TEST(DisplayTextsTest, CustomTextsStayWhenTheUnitChanges) {
  RecordingDisplay d;
  NormalBuffer buffer(100);
  buffer.SetRange(0, 1e9f, 0, 255);
  d.display.Buffer = &buffer;
  d.display.CustomText("a", "b", "c");
  d.display.SetUnit("kHz");
  EXPECT_EQ(d.display.Unit, "kHz");
  EXPECT_EQ(d.display.Texts().Start, "a");
  EXPECT_EQ(d.display.Texts().Stop, "c");
}

TEST(DisplayTextsTest, LabelsArePlacedAroundThePlotAndScaledWithTheForm) {
  QWidget form;
  form.resize(2048, 1536);
  // DisplayForm must be set before the display is built, because its labels are created as
  // children of this form; it is cleared again at the end so later displays make no labels on a
  // freed form.
  DisplayForm = &form;
  {
    RecordingDisplay d;
    ASSERT_NE(d.display.StartLabel, nullptr);
    EXPECT_EQ(d.display.StartLabel->parentWidget(), &form);
    EXPECT_FALSE(d.display.StartLabel->isVisibleTo(&form));
    d.display.CustomText("left", "middle", "right");
    d.display.SetTitle("Title");
    // The order matters: PlaceTexts positions the labels, Render fills them and ShowTexts makes
    // them visible.
    d.display.PlaceTexts();
    ASSERT_TRUE(d.display.Render());  // copies the texts into the labels
    d.display.ShowTexts();
    EXPECT_EQ(d.display.TitleLabel->text(), "Title");
    EXPECT_EQ(d.display.StopLabel->text(), "right");
    // Plot bottom 260 + 4 = 264, doubled by the form's scale.
    EXPECT_EQ(d.display.StartLabel->x(), 40);
    // The form is twice the display's 1024 x 768, so every position doubles: the start label's x
    // is 20 * 2 = 40, and the stop label's right edge is (20 + 984) * 2 = 2008.
    EXPECT_EQ(d.display.StartLabel->y(), 528);
    EXPECT_EQ(d.display.StopLabel->x() + d.display.StopLabel->width(), 2008);
    EXPECT_NEAR(d.display.CenterLabel->x() + d.display.CenterLabel->width() / 2.0, 1024, 1);
    EXPECT_EQ(d.display.TitleLabel->y(), 16);
    EXPECT_EQ(d.display.StartLabel->font().pointSize(), 32);
    EXPECT_TRUE(d.display.StartLabel->isVisibleTo(&form));
    d.display.HideTexts();
    EXPECT_FALSE(d.display.StartLabel->isVisibleTo(&form));
  }
  EXPECT_TRUE(form.findChildren<DisplayText*>().isEmpty());  // freed with the display
  DisplayForm = nullptr;
}

// Deleting the form first also deletes its child labels. The display's TitleLabel then reads null,
// and SetTitle and Render still succeed without the label.
TEST(DisplayTextsTest, AFormThatGoesFirstTakesTheLabelsWithIt) {
  auto form = std::make_unique<QWidget>();
  DisplayForm = form.get();
  RecordingDisplay d;
  ASSERT_NE(d.display.TitleLabel, nullptr);
  form.reset();
  DisplayForm = nullptr;
  EXPECT_EQ(d.display.TitleLabel, nullptr);
  d.display.SetTitle("after");
  EXPECT_TRUE(d.display.Render());
}

// A worker thread keeps changing the range, custom texts and title while this thread renders. Each
// Render must still succeed on whatever values it picks up.
TEST(DisplayTextsTest, WorkerTextsAndRangeAreHandedOverWhileTheDisplayDraws) {
  RecordingDisplay d;
  NormalBuffer buffer(3000);
  buffer.SetRange(0, 1e7f, 0, 255);
  d.display.Buffer = &buffer;
  d.display.Style = 2;
  constexpr int kFrames = 50;
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  std::thread worker([&] {
    for (int i = 0; !stop; ++i) {
      // FirstIndex stays within 0..999 and LastIndex within 1000..2999, so first is always below
      // last and both lie inside the 3000-bin buffer.
      d.display.FirstIndex = i % 1000;
      d.display.LastIndex = 1000 + i % 2000;
      d.display.CustomText(std::to_string(i), "c", "s");
      d.display.SetTitle("sweep " + std::to_string(i));
      // Counts the rounds finished, so the frame loop knows when at least kFrames text changes
      // have overlapped the drawing.
      rounds.store(i + 1);
    }
  });
  // Draw at least kFrames frames, and on until the worker has changed the
  // texts as often while the frames were drawn.
  for (int frame = 0; frame < kFrames || rounds.load() < kFrames; ++frame) {
    // Cleared each frame so the recorded lines of many frames do not pile up.
    d.recorder->Clear();
    ASSERT_TRUE(d.display.Render());
  }
  // Must come before join, or the worker's loop never ends and join waits forever.
  stop = true;
  worker.join();
  // Every round sets the centre to "c", so the result does not depend on which round ran last.
  EXPECT_EQ(d.display.Texts().Center, "c");
}

}  // namespace
