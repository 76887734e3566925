// The engine reaching into the game: points up.
#include "board/d3.h"
#include "platform/core/log.h"
