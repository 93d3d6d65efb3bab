#pragma once

// Seconds on the performance counter since an arbitrary fixed start, for
// time differences. Any thread.
long double GetSeconds();
