// Under the sanitizers, a windowed run of the game ends without a leak report:
// the game's own leaks are mended, and those of the system's libraries (the GL
// driver, libdbus) are named in scripts/lsan.supp with their reasons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/leak_checked.h"
#include "platform/engine/virtual_display.h"
#include "tests/app/long_run.h"

namespace {

TEST(WindowedLeaks, AWindowedRunUnderTheSanitizersEndsWithoutALeakReport) {
#if !defined(SG_LEAK_CHECKED)
    GTEST_SKIP() << "only the sanitizer build checks for leaks";
#else
    platform::VirtualDisplay display;
    std::string why;
    if (!display.start(why, 640, 1136)) GTEST_SKIP() << "no virtual display: " << why;
    setenv("LSAN_OPTIONS", "suppressions=" SG_LSAN_SUPPRESSIONS ":print_suppressions=0", 1);
    long_run::SaveFolder saves;
    std::string out;
    const int status =
        GameProcess::run({"--autoplay", "--frames", "120", "--size", "270x480", "--data-dir", saves.dir.string()}, &out);
    EXPECT_EQ(out.find("LeakSanitizer"), std::string::npos) << out;
    EXPECT_EQ(status, 0) << out;
#endif
}

}  // namespace
