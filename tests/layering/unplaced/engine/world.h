// A folder of sources that the order of folders does not place.
#include "tests/support/log_capture.h"
