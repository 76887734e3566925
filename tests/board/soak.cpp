#include "tests/board/board_fixture.h"
