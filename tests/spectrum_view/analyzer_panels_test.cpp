// The spectrum view's camera preview, band overlay and shared frames.
#include <QPointer>

#include <string>
#include <vector>

#include "src/display/display_std.h"
#include "src/spectrum/control_frame_look.h"
#include "tests/spectrum_view/analyzer_fixture.h"
#include "tests/support/left_click.h"

namespace spectrumtest {
namespace {

// Records each info text and counts each clear. Every info must be shown with 0 ms, meaning no
// timeout.
class AnalyzerPanelsTest : public AnalyzerViewTest {
 protected:
  void SetUp() override {
    AnalyzerViewTest::SetUp();
    view_->OnInfo = [this](const std::string& text, int milliseconds) {
      infos_.push_back(text);
      EXPECT_EQ(milliseconds, 0);
    };
    view_->OnInfoClear = [this] { ++clears_; };
  }
  // Visibility is checked relative to the host, because the video panel lives on the display form.
  bool PreviewShown() const { return view_->VideoPanel->isVisibleTo(&host_); }

  std::vector<std::string> infos_;
  int clears_ = 0;
};

// The preview appears only while video is on and the mode is narrow. Each button click issues one
// info and one clear, so on, source and off give 3 clears.
TEST_F(AnalyzerPanelsTest, TheVideoButtonSwitchesThePreviewWithTheNarrowMode) {
  SetTuning(300, 10);
  view_->Enter();
  EXPECT_FALSE(PreviewShown());
  testsupport::LeftClick(*view_->Panel1);
  EXPECT_EQ(view_->Panel1->text(), "Video Off");
  EXPECT_TRUE(view_->Panel2->isVisibleTo(view_.get()));
  EXPECT_TRUE(PreviewShown());
  EXPECT_EQ(infos_, std::vector<std::string>{"Video einschalten..."});
  EXPECT_EQ(clears_, 1);

  view_->OnWheel(120);  // wide mode: no preview
  EXPECT_FALSE(PreviewShown());
  view_->OnWheel(-120);
  EXPECT_TRUE(PreviewShown());

  testsupport::LeftClick(*view_->Panel2);
  EXPECT_EQ(infos_.back(), "Video Quelle umschalten...");
  testsupport::LeftClick(*view_->Panel1);
  EXPECT_EQ(view_->Panel1->text(), "Video On");
  EXPECT_FALSE(view_->Panel2->isVisibleTo(view_.get()));
  EXPECT_FALSE(PreviewShown());
  EXPECT_EQ(infos_.back(), "Video ausschalten...");
  EXPECT_EQ(clears_, 3);
}

// With video off, the source button shows no info and clears nothing.
TEST_F(AnalyzerPanelsTest, TheSourceButtonWithoutAPreviewDoesNothing) {
  view_->Enter();
  testsupport::LeftClick(*view_->Panel2);
  EXPECT_TRUE(infos_.empty());
  EXPECT_EQ(clears_, 0);
}

// Leaving hides a preview that was switched on.
TEST_F(AnalyzerPanelsTest, LeavingHidesThePreview) {
  SetTuning(300, 10);
  view_->Enter();
  testsupport::LeftClick(*view_->Panel1);
  ASSERT_TRUE(PreviewShown());
  view_->Leave();
  EXPECT_FALSE(PreviewShown());
}

// Destroying the view while entered deletes the video panel it placed on the host. The lent frames
// survive with no parent.
TEST_F(AnalyzerPanelsTest, TheViewAloneFreesItsVideoObjectsAndNeverTheLentFrames) {
  view_->Enter();
  testsupport::LeftClick(*view_->Panel1);
  const QPointer<QFrame> panel = view_->VideoPanel;
  ASSERT_EQ(panel->parentWidget(), &host_);
  view_.reset();  // destroyed while entered
  EXPECT_TRUE(panel.isNull());
  EXPECT_EQ(frequency_.parentWidget(), nullptr);
  EXPECT_EQ(upDown_.parentWidget(), nullptr);
  EXPECT_EQ(volume_.parentWidget(), nullptr);
}

// The band panel scales with the host: at 1024x768 it is (20, 90, 984, 30), and doubling the host
// doubles every value. Its image fills it. Leave detaches both and hides the panel.
TEST_F(AnalyzerPanelsTest, TheBandOverlayLiesOnTheDisplayFormUnderThePlotTop) {
  const struct {
    int width, height;
    QRect expected;
  } cases[] = {{1024, 768, QRect(20, 90, 984, 30)}, {2048, 1536, QRect(40, 180, 1968, 60)}};
  for (const auto& c : cases) {
    host_.resize(c.width, c.height);
    view_->Enter();
    EXPECT_EQ(bandPanel_->parentWidget(), &host_);
    EXPECT_EQ(bandImage_->parentWidget(), bandPanel_);
    EXPECT_TRUE(bandImage_->isVisibleTo(&host_));
    view_->OnResize();
    EXPECT_EQ(bandPanel_->geometry(), c.expected);
    EXPECT_EQ(bandImage_->geometry(), QRect(QPoint(0, 0), c.expected.size()));
    view_->Leave();
    EXPECT_EQ(bandPanel_->parentWidget(), nullptr);
    EXPECT_EQ(bandImage_->parentWidget(), nullptr);
    EXPECT_TRUE(bandPanel_->isHidden());
  }
}

// The frames are lent at fixed places. On Leave the volume is zeroed and its OnChange dropped,
// while the frequency frame keeps its handler.
TEST_F(AnalyzerPanelsTest, TheFramesAreLentAtTheirPlacesAndGivenBackWithTheVolumeAtZero) {
  view_->Enter();
  EXPECT_EQ(frequency_.parentWidget(), view_.get());
  EXPECT_EQ(frequency_.pos(), QPoint(8, 8));
  EXPECT_EQ(upDown_.pos(), QPoint(420, 8));
  EXPECT_EQ(volume_.pos(), QPoint(590, 8));
  EXPECT_TRUE(volume_.isVisibleTo(view_.get()));
  TurnVolumeUp();
  view_->Leave();
  EXPECT_EQ(volume_.Volume, 0);
  EXPECT_FALSE(volume_.OnChange);
  EXPECT_TRUE(frequency_.OnChange);  // kept until the next view takes the frame
  EXPECT_TRUE(frequency_.isHidden());
  EXPECT_TRUE(upDown_.isHidden());
}

}  // namespace
}  // namespace spectrumtest
