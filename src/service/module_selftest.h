#pragma once

#include <functional>
#include <string>

class IOControl;

// One row of the module self-test's report list, in the list's column
// order.
struct StatusRow {
  std::string Status, ModuleName, Part, I2CAddress, Current, Nominal, Info;
};

// The production test of the instrument's modules: the I2C chips (8-bit bus
// addresses), the two firmware words, 19 supply currents and the two
// temperatures, one row each; then the auxiliary output follows the power
// module's temperature. No step stops the test: a chip that does not
// answer, a current outside its band or a failed reading is an "err" row.
// Main thread, no worker running.
void RunModuleSelfTest(IOControl& hardware, const std::function<void(const StatusRow&)>& addRow);
