#pragma once

// The main window's build-time switches, off in the delivered program:
// the module self-test at link-up (CMake option ORVEX_SELF_TEST_AT_LINK)
// and a diagnostic mode 1 to 17 (ORVEX_DIAGNOSTIC_MODE, 0 off).
#ifndef ORVEX_BUILD_SELF_TEST_AT_LINK
#define ORVEX_BUILD_SELF_TEST_AT_LINK 0
#endif
#ifndef ORVEX_DIAGNOSTIC_MODE
#define ORVEX_DIAGNOSTIC_MODE 0
#endif

inline constexpr bool BuildSelfTestAtLink = ORVEX_BUILD_SELF_TEST_AT_LINK != 0;
inline constexpr int DiagnosticMode = ORVEX_DIAGNOSTIC_MODE;
