#pragma once
// Nothing thrown inside the library may cross its C entry points: the host
// program could not catch it and would end. A call that throws is reported
// on stderr and fails (returns `failure`).

#include <cstdio>
#include <exception>

namespace sim {

inline void ReportEscape(const char* entry, const char* what) noexcept {
  std::fprintf(stderr, "usb2 simulator: %s failed: %s\n", entry, what);
}

template <typename Result, typename Body>
Result Shielded(const char* entry, Result failure, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& error) {
    ReportEscape(entry, error.what());
  } catch (...) {
    ReportEscape(entry, "unknown exception");
  }
  return failure;
}

// The same for entry points without a result.
template <typename Body>
void Shielded(const char* entry, Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& error) {
    ReportEscape(entry, error.what());
  } catch (...) {
    ReportEscape(entry, "unknown exception");
  }
}

}  // namespace sim
