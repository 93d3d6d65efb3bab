#pragma once
// For the benchmarks that draw: without a display the program starts itself
// again on a virtual one.

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace benchsupport {

// Returns only when a display is there (or this run already is the
// restarted one); otherwise replaces the process with `xvfb-run` running
// the same command line, or returns false when that cannot start.
inline bool EnsureDisplay(int argc, char** argv) {
  if (std::getenv("DISPLAY") || std::getenv("ORVEX_BENCH_XVFB")) return true;
  setenv("ORVEX_BENCH_XVFB", "1", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                             const_cast<char*>("-screen 0 2560x1024x24")};
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp("xvfb-run", args.data());
  std::perror("xvfb-run");
  return false;
}

}  // namespace benchsupport
