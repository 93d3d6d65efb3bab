#pragma once

// The worker threads of the instrument: the contract, the 10 MHz and wide
// sweep families, the service test threads, the mobile-band and VLF
// threads.
#include "src/instrument/threads_base.h"
#include "src/instrument/threads_mobil.h"
#include "src/instrument/threads_service.h"
#include "src/instrument/threads_sweep10mhz.h"
#include "src/instrument/threads_sweepfft.h"
#include "src/instrument/threads_sweepminmax.h"
#include "src/instrument/threads_vlf.h"
#include "src/instrument/threads_wide.h"
#include "src/instrument/threads_wide_minmax.h"
