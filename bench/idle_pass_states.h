#pragma once
// The states of the screens at work that the idle-pass benchmark measures
// beside the screens as they stand when entered: each reached in the real
// main window against the simulator as a user reaches it (a main button, a
// menu button, the screen's own button), in instant timing where the state
// holds still once reached and in real time where it must move.

#include <functional>
#include <string>
#include <vector>

class TMainWin;

namespace idlepass {

struct WorkingState {
  const char* name;   // as --states names it
  const char* label;  // as the table shows it
  int menu;           // main button
  int button;         // the menu's screen button
};

// The working states in the order they are measured.
const std::vector<WorkingState>& WorkingStates();

// Shows the state's screen and brings it into the state; false with the
// reason when the state was not reached within its time.
bool Reach(TMainWin& window, const WorkingState& state, std::string& reason);

// Whether the state still stands (its worker still at work, its alarm still
// up): a measurement over a state that ended while it ran does not count.
bool StillHolds(TMainWin& window, const WorkingState& state);

// Ends the state where it would go on by itself (a cycle, a recording).
void Leave(TMainWin& window, const WorkingState& state);

}  // namespace idlepass
