#pragma once

// The instrument unit: USB binding, PIC protocol, modules, tuning, IF filter
// records and the tuning record.
#include "src/instrument/inout_filters.h"
#include "src/instrument/inout_iocontrol.h"
#include "src/instrument/inout_iosettings.h"
#include "src/instrument/inout_picbase.h"
#include "src/instrument/inout_usb2base.h"
