// The main window's production test and diagnostic modes, in the builds
// that have them.
#include <QTreeWidget>

#include "src/display/display_text.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/shell/build_options.h"
#include "src/shell/orvex_iv_unit.h"
#include "src/service/diagnostic_modes.h"
#include "src/service/module_selftest.h"

// Appends one row to the status tree, with the seven strings filling columns 0 to 6 in parameter
// order; the item is created with StatusView as its parent, so the tree holds it.
void TMainWin::AddStatusRow(const std::string& status, const std::string& moduleName, const std::string& part,
                            const std::string& address, const std::string& current, const std::string& nominal,
                            const std::string& info) {
  auto* row = new QTreeWidgetItem(StatusView);
  const std::string cells[] = {status, moduleName, part, address, current, nominal, info};
  for (int column = 0; column < 7; ++column) row->setText(column, QString::fromStdString(cells[column]));
}

// The status tree is cleared, shown and filled only in self-test builds, where RunModuleSelfTest
// reports each StatusRow through AddStatusRow when hardware exists; every build returns false.
bool TMainWin::RunSelfTest() {
#if ORVEX_BUILD_SELF_TEST_AT_LINK
  StatusView->clear();
  StatusView->show();
  StatusView->raise();
  if (Hardware != nullptr) {
    RunModuleSelfTest(*Hardware, [this](const StatusRow& row) {
      AddStatusRow(row.Status, row.ModuleName, row.Part, row.I2CAddress, row.Current, row.Nominal, row.Info);
    });
  }
#endif
  return false;
}

void TMainWin::RunDiagnostics() {
#if ORVEX_DIAGNOSTIC_MODE
  if (Hardware == nullptr) return;
  // The DiagnosticModes object is built on the first call only, with the panel, status view and a
  // caption setter; later calls reuse it until FreeDiagnosticImages resets it.
  if (!Diagnostics) {
    DiagnosticHost host;
    host.DisplayPanel = DisplayPanel;
    host.StatusView = StatusView;
    host.SetCaption = [this](const std::string& text) { setWindowTitle(QString::fromStdString(text)); };
    Diagnostics = std::make_shared<DiagnosticModes>(DiagnosticMode, host);
  }
  Diagnostics->Run(*Hardware);
#endif
}

void TMainWin::FreeDiagnosticImages() {
#if ORVEX_DIAGNOSTIC_MODE
  Diagnostics.reset();
#endif
}
