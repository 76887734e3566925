#include "tests/app/long_run.h"

// Ten minutes of game time: fired and collected coins, prizes of several kinds,
// drums struck, roles killed; the next start continues from the save.
TEST(Soak, TenMinutesOfAttractMode) { long_run::attractModeRun(36000, true); }

TEST(Soak, TwentyKilledRunsRestartOnTheirLastSave) { long_run::killedRuns(20, 7); }

// An hour of play with every general, on two seeds: flat memory, a board that
// stays a board.
TEST(Soak, AnHourWithEveryGeneralSeed3) { long_run::everyGeneralRun(216000, "3", 80); }
TEST(Soak, AnHourWithEveryGeneralSeed7) { long_run::everyGeneralRun(216000, "7", 80); }
