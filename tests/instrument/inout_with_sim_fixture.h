#pragma once
// The program's own instrument object against the simulated instrument: the
// library beside the test binary, steered through its control API, with a
// scene of instant timing and an EEPROM file of its own for every test.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/instrument/inout.h"
#include "tests/sim/sim_library.h"
#include "tests/support/temp_folder.h"

namespace withsim {

using Levels = std::vector<std::uint8_t>;

// Scene text of one steady carrier, 30 dB above the floor.
std::string Carrier(const std::string& name, double frequency);

// Index of the first highest level.
int ArgMax(const Levels& levels);

// The instrument's start sequence as the main window runs it: stops at the
// first failed step.
bool StartSequence(IOControl& io);

// One tick of the main window's link polling.
struct LinkPoll {
  bool started = false;  // the start sequence ran through
  bool linked = false;   // the firmware word came back: the link is up
};
LinkPoll PollLink(IOControl& io);

// The analyzer menu's mode set-up and the spectrum view's preparation for the
// 10 MHz window around centre; stops at the first failed step.
bool PrepareSpectrumView(IOControl& io, double centre);
// One sweep of the 10 MHz window as the spectrum view's thread runs it,
// mirrored as the view shows it.
bool SweepWindow(IOControl& io, Levels& levels);
// The window point (0 to 999) that receives frequency: centre - 4.99 MHz +
// point x 10 kHz.
int WindowPoint(double centre, double frequency);

class InoutWithSimTest : public testing::Test {
 protected:
  void SetUp() override { Load(""); }
  // A fresh scene: faults cleared, the call count back at 0, the EEPROM read
  // again from this test's file.
  void Load(const std::string& scene) { simtest::LoadTestScene(scene, folder_.Path()); }
  static SimState State() { return simtest::Library().State(); }
  static void SetFault(const char* name, double value) {
    ASSERT_EQ(simtest::Library().SetFault(name, value), 1) << name;
  }

  testsupport::TempFolder folder_;
  IOControl io_{0};
};

}  // namespace withsim
