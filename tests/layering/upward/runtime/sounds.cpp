// Down, its own folder and another library: allowed; the framework above: points up.
#include "context/const.h"
#include "runtime/delays.h"
#include "nlohmann/json.hpp"
#  include "framework/main.h"
