// Ten minutes of game time with the finger never lifted (label soak).
#include "tests/board/board_soak.h"

namespace board_test {

TEST_F(BoardSoak, TenMinutesOfContinuousFiringLoseNothingInsideTheBoard) { run(36000); }

}  // namespace board_test
