// Ten minutes of game time with the finger never lifted (label soak).
#include "tests/board/board_soak.h"

namespace board_test {

TEST_F(BoardSoak, TenMinutesOfContinuousFiringLoseNothingInsideTheBoard) { run(36000); }

// A minute of the same. It runs with the long form until the prize popup of a
// lottery won while the finger is down answers its button again (it stays open).
TEST_F(BoardSoak, AMinuteOfContinuousFiringLosesNothingInsideTheBoard) { run(3600); }

}  // namespace board_test
