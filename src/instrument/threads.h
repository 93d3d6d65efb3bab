#pragma once

// The worker threads of the instrument: the contract, the 10 MHz and wide
// sweep families, fast detection, the fingerprint threads, the locating
// threads, the service test threads, the mobile-band and VLF threads.
#include "src/instrument/threads_base.h"
#include "src/instrument/threads_fastdetect_result.h"
#include "src/instrument/threads_fastdetect_scan.h"
#include "src/instrument/threads_fastdetect_search.h"
#include "src/instrument/threads_finger.h"
#include "src/instrument/threads_finger_realtime.h"
#include "src/instrument/threads_locate.h"
#include "src/instrument/threads_mobil.h"
#include "src/instrument/threads_service.h"
#include "src/instrument/threads_sonar.h"
#include "src/instrument/threads_sweep10mhz.h"
#include "src/instrument/threads_sweepfft.h"
#include "src/instrument/threads_sweepminmax.h"
#include "src/instrument/threads_vlf.h"
#include "src/instrument/threads_wide.h"
#include "src/instrument/threads_wide_minmax.h"
