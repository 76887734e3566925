#pragma once
// The side from which a new page enters: Right brings it in from the right (the
// old page leaves to the left), Left the reverse, None keeps both in place.
#include <cstdint>

enum class Dir : int32_t { None = 0, Left = -1, Right = 1 };
