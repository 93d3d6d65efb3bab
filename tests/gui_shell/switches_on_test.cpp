// The main window built with both build-time switches on: the link-up runs
// the module self-test in place of the modules' set-up and the measuring
// program, and every idle pass runs diagnostic mode 11 and the self-test
// again without drawing.
#include <QTreeWidget>

#include "src/display/display_text.h"
#include "src/instrument/device_state.h"
#include "src/service/diagnostic_modes.h"
#include "src/shell/analyzerframeunit.h"
#include "src/shell/build_options.h"
#include "tests/gui_shell/main_window_fixture.h"

namespace guishell {
namespace {

static_assert(BuildSelfTestAtLink && DiagnosticMode == 11, "built with the switches on");

TEST_F(MainWindowTest, SwitchesOnRunTheModuleSelfTestAndTheDiagnosticMode) {
  StartWindow();
  EXPECT_TRUE(window_->SelfTestFailed);
  EXPECT_FALSE(window_->AnalyzerFrame->UAnalyzerFrame->IsEntered());
  ASSERT_EQ(window_->StatusView->topLevelItemCount(), 36);
  for (int row = 0; row < 36; ++row) EXPECT_EQ(window_->StatusView->topLevelItem(row)->text(0), "ok") << row;
  EXPECT_EQ(window_->StatusView->topLevelItem(2)->text(6), "Version 533");

  bool done = true;
  window_->OnIdleRender(done);
  EXPECT_TRUE(done);  // the next pass waits for the next message
  EXPECT_TRUE(DisplayForm->isHidden());
  ASSERT_TRUE(window_->Diagnostics);
  EXPECT_EQ(window_->Diagnostics->Mode(), 11);
  EXPECT_EQ(window_->Diagnostics->ImageCount(), 2);
  EXPECT_FALSE(window_->StatusView->isHidden());
  EXPECT_EQ(window_->StatusView->topLevelItemCount(), 36);
  EXPECT_TRUE(DeviceOk);
}

}  // namespace
}  // namespace guishell
