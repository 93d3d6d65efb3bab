// The graphics driver (Mesa's software rasteriser) unloads itself when the
// X connection closes at the end of the process. LeakSanitizer then finds
// the blocks the driver left behind without a module name (it shows them
// inside its own library) and cannot match them against the system
// suppressions; this names exactly those frames.
extern "C" const char* __lsan_default_suppressions() { return "leak:libasan.so\n"; }
