// A test helper in the program: points up.
#include "tests/support/log_capture.h"
