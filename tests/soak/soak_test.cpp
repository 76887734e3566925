#include "tests/app/long_run.h"

// Ten minutes of game time: fired and collected coins, prizes of several kinds,
// drums struck, roles killed; the next start continues from the save.
TEST(Soak, TenMinutesOfAttractMode) { long_run::attractModeRun(36000, true); }

TEST(Soak, TwentyKilledRunsRestartOnTheirLastSave) { long_run::killedRuns(20, 7); }
