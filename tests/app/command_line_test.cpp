// The game's command line: every flag, and the messages of bad arguments.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts a program name in front, as a real argv has, so the tests list only what follows it. The
// vector is taken by value, which leaves the caller's list as it was.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "sanguo-dozer");
    return CommandLine::parse(static_cast<int>(args.size()), args.data());
}

// Sets the flags together first, to show that none of them swallows its neighbour, then looks at
// the defaults.
TEST(CommandLineTest, EveryFlagOfTheDesign) {
    const CommandLine c = parse({"--headless", "--frames", "36000", "--seed", "7", "--data-dir", "saves", "--assets",
                                 "res", "--size", "720x1280", "--autoplay", "--stats", "--host-classpath", "host"});
    EXPECT_TRUE(c.engine.headless);
    EXPECT_EQ(c.engine.frames, 36000);
    EXPECT_EQ(c.engine.seed, 7u);
    EXPECT_EQ(c.engine.width, 720);
    EXPECT_EQ(c.engine.height, 1280);
    EXPECT_EQ(c.dataDir, "saves");
    EXPECT_EQ(c.assetsDir, "res");
    EXPECT_TRUE(c.autoplay);
    EXPECT_TRUE(c.stats);
    EXPECT_EQ(c.hostClassPath, "host");
    EXPECT_FALSE(c.help);

    // Without arguments the frame limit is -1 and the size is 540 by 960.
    const CommandLine d = parse({});
    EXPECT_FALSE(d.engine.headless);
    EXPECT_EQ(d.engine.frames, -1);
    EXPECT_EQ(d.engine.width, 540);
    EXPECT_EQ(d.engine.height, 960);
    EXPECT_FALSE(d.autoplay || d.stats || d.help);
    // Accepted here because --headless is absent; the next test has the two together refused.
    EXPECT_TRUE(parse({"--screenshot", "menu.png"}).engine.screenshot == "menu.png");
    EXPECT_TRUE(parse({"--help"}).help);
}

// Each case must throw a CommandLine::Error whose text contains the message, so parse() may put
// more words around it.
TEST(CommandLineTest, BadArgumentsSayWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
    // Some cases are less plain than they look. 10x10 has the right form and is still refused, a
    // flag after --data-dir is not taken for its folder, and an empty folder name counts as none.
    const std::vector<Case> cases = {
        {{"--fly"}, "unknown argument: --fly"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--frames", "-3"}, "--frames needs a whole number"},
        {{"--seed", "x"}, "--seed needs a whole non-negative number"},
        {{"--size", "540"}, "--size needs WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "--size needs WIDTHxHEIGHT"},
        {{"--data-dir"}, "--data-dir needs a folder"},
        {{"--data-dir", "--stats"}, "--data-dir needs a folder"},
        {{"--assets", ""}, "--assets needs a folder"},
        {{"--host-classpath"}, "--host-classpath needs a class path"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window"},
    };
    for (const Case& c : cases) {
        try {
            parse(c.args);
            // Reached only when parse() did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted: " << c.args.front();
        } catch (const CommandLine::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_NE(CommandLine::usage().find("usage: sanguo-dozer"), std::string::npos);
}

}  // namespace
