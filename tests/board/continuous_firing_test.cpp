// A minute of game time with the finger never lifted: nothing is lost inside
// the board, and the save is the board (the ten-minute form runs in the soak).
#include "tests/board/board_soak.h"

namespace board_test {

TEST_F(BoardSoak, AMinuteOfContinuousFiringLosesNothingInsideTheBoard) { run(3600); }

}  // namespace board_test
