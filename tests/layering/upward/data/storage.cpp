// Its own level (the runtime) and the level below: both allowed.
#include "context/const.h"
#include "runtime/delays.h"
