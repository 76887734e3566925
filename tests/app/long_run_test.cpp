// Short forms of the long runs (the soak suite has the full ones).
#include "tests/app/long_run.h"

TEST(LongRun, TwentySecondsOfAttractModeContinueOnTheNextStart) { long_run::attractModeRun(1200, false); }

TEST(LongRun, KilledRunsRestartOnTheirLastSave) { long_run::killedRuns(3, 1); }

TEST(LongRun, EveryGeneralRecruitedTheBoardStaysABoard) { long_run::everyGeneralRun(3000, "3"); }
