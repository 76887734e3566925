#include "tests/app/long_run.h"

TEST(Soak, TwentyKilledRunsRestartOnTheirLastSave) { long_run::killedRuns(20, 7); }
