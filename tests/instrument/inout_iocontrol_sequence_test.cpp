#include "tests/instrument/inout_fixture.h"
