// The delivered program's build-time switches are off: the link-up sets up
// the modules and shows the measuring program, and the idle pass draws.
#include <QTreeWidget>

#include "src/display/display_text.h"
#include "src/shell/analyzerframeunit.h"
#include "src/shell/build_options.h"
#include "tests/gui_shell/main_window_fixture.h"

namespace guishell {
namespace {

TEST_F(MainWindowTest, SwitchesOffLeaveTheMeasuringProgram) {
  if (BuildSelfTestAtLink || DiagnosticMode != 0) GTEST_SKIP() << "built with a switch on";
  StartWindow();
  EXPECT_FALSE(window_->SelfTestFailed);
  EXPECT_TRUE(window_->AnalyzerFrame->UAnalyzerFrame->IsEntered());
  EXPECT_EQ(window_->StatusView->topLevelItemCount(), 0);
  bool done = true;
  window_->OnIdleRender(done);
  EXPECT_FALSE(done);
  EXPECT_FALSE(window_->Diagnostics);
  EXPECT_FALSE(DisplayForm->isHidden());
}

}  // namespace
}  // namespace guishell
