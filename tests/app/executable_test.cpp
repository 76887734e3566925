// The executable as a player or a script starts it: exit statuses and messages.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// A status of -1 means there is no exit status: the pipe could not be opened or the process did
// not exit normally.
struct Outcome {
    int status = -1;
    std::string output;  // stdout and stderr
};

// Runs the game with the arguments (already quoted for the shell).
Outcome game(const std::string& args, const std::string& env = "") {
    // The env text stands before the program, so "env -u DISPLAY" becomes the command that starts
    // it. The redirection sends stderr into the same pipe as stdout.
    const std::string cmd = env + " \"" SG_GAME_EXE "\" " + args + " 2>&1";
    Outcome r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // The output is read to its end first, since a child blocked on a full pipe would never finish
    // and pclose() waits for it.
    const int s = ::pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return r;
}

struct ExecutableTest : ::testing::Test {
    // The process id and the test's name keep test runs side by side out of each other's folders.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("sg-exe-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Only removes what an earlier run left behind; the folder is not created here.
    void SetUp() override { std::filesystem::remove_all(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string saves() const { return "--data-dir \"" + dir.string() + "\""; }
};

TEST_F(ExecutableTest, BadArgumentsGiveTheUsageAndStatusTwo) {
    for (const char* args : {"--bogus", "--frames", "--size 3", "--headless --screenshot x.png"}) {
        const Outcome r = game(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.output.find("usage: sanguo-dozer"), std::string::npos) << r.output;
    }
    const Outcome help = game("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--autoplay"), std::string::npos);
}

TEST_F(ExecutableTest, WithoutADisplayThePlayerIsToldHowToPlay) {
    // Both variables are unset so that the test also holds on a machine with a display.
    const Outcome r = game("--frames 1 " + saves(), "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Xvfb"), std::string::npos) << r.output;
}

TEST_F(ExecutableTest, AFolderWithoutTheGamesAssetsIsAFatalError) {
    // SetUp() has just removed this folder, so it holds no assets.
    const Outcome r = game("--headless --frames 1 --assets \"" + dir.string() + "\" " + saves());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("not the game's resource folder"), std::string::npos) << r.output;
}

TEST_F(ExecutableTest, AHeadlessRunEndsWithStatusZeroAndItsFigures) {
    // The frame limit makes the run end by itself, without a signal or a quit request.
    const Outcome r = game("--headless --frames 90 --seed 3 --stats " + saves());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("{\"frames\":90,"), std::string::npos) << r.output;
    // The save file in the test's folder shows that --data-dir was followed.
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite"));
}

}  // namespace
