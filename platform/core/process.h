#pragma once

namespace platform {

// Ends the process at once with the given exit code, from any thread:
// standard streams are flushed, nothing else runs.
[[noreturn]] void EndProcess(int exitCode);

}  // namespace platform
