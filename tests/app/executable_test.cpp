// The executable as a player or a script starts it: exit statuses and messages.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

struct Outcome {
    // Stays -1 when popen fails or the shell does not exit normally, a value no test here expects,
    // so neither can pass for a real exit status.
    int status = -1;
    std::string output;  // stdout and stderr
};

// Runs the game with the arguments (already quoted for the shell).
Outcome game(const std::string& args, const std::string& env = "", const std::string& exe = SG_GAME_EXE) {
    // `env` stands unquoted before the program, so it can be a prefix command ("env -u DISPLAY")
    // or a step of its own ("cd / &&"). The redirection sits last and so applies to the game
    // itself, putting its errors in the same pipe as its output.
    const std::string cmd = env + " \"" + exe + "\" " + args + " 2>&1";
    Outcome r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // pclose waits for the shell to end. The loop has read to the end of the output by then, so
    // the game cannot be stuck on a full pipe or lose its last lines.
    const int s = ::pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return r;
}

struct ExecutableTest : ::testing::Test {
    // The process ID and the test's name keep tests that run at the same time out of each other's
    // folders.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("sg-exe-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Only clears what an earlier process with the same ID may have left. The folder is not
    // created here: a test that needs it makes it, or lets the game make it.
    void SetUp() override { std::filesystem::remove_all(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string saves() const { return "--data-dir \"" + dir.string() + "\""; }
};

TEST_F(ExecutableTest, BadArgumentsGiveTheUsageAndStatusTwo) {
    // In turn: an unknown option, an option without its value, a size with one number, and two
    // options that are refused together.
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
    // With both variables unset the run cannot open a window, even when the tests are started from
    // a desktop.
    const Outcome r = game("--frames 1 " + saves(), "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Xvfb"), std::string::npos) << r.output;
}

TEST_F(ExecutableTest, AFolderWithoutTheGamesAssetsIsAFatalError) {
    // The same folder serves as resources and as save folder. SetUp has removed it, so nothing of
    // the game's is in it.
    const Outcome r = game("--headless --frames 1 --assets \"" + dir.string() + "\" " + saves());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("not the game's resource folder"), std::string::npos) << r.output;
}

TEST_F(ExecutableTest, AHeadlessRunEndsWithStatusZeroAndItsFigures) {
    const Outcome r = game("--headless --frames 90 --seed 3 --stats " + saves());
    EXPECT_EQ(r.status, 0) << r.output;
    // The comma after 90 matters: without it 900 frames would match too.
    EXPECT_NE(r.output.find("{\"frames\":90,"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite"));
}

// The flags of the README's usage block, the reference of --help.
std::set<std::string> readmeFlags() {
    std::ifstream in(SG_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    // `begin` is the fence itself, so the search for the closing fence starts 3 characters on, or
    // it would find the opening one again. If `begin` is npos, the sum wraps round to 2, which is
    // harmless because the check below returns an empty set.
    const size_t begin = readme.find("```\nsanguo-dozer [");
    const size_t end = readme.find("```", begin + 3);
    std::set<std::string> flags;
    if (begin == std::string::npos || end == std::string::npos) return flags;
    const std::string block = readme.substr(begin, end - begin);
    // Hyphens are allowed inside the name, so --data-dir is taken whole. A flag mentioned twice is
    // kept once by the set.
    const std::regex flag("--[a-z][a-z-]*");
    for (std::sregex_iterator it(block.begin(), block.end(), flag), stop; it != stop; ++it) flags.insert(it->str());
    return flags;
}

TEST_F(ExecutableTest, HelpHasALineForEveryOptionOfTheReadmeAndVersionSaysWhichGame) {
    const Outcome help = game("--help");
    ASSERT_EQ(help.status, 0);
    const std::set<std::string> flags = readmeFlags();
    // An empty set would let the loop below pass without checking a single flag, so the test stops
    // here.
    ASSERT_GE(flags.size(), 12u) << "the README's usage block was not found";
    for (const std::string& f : flags) {
        // The line break, the two spaces and the space after the name tie the match to a line that
        // begins with exactly this flag. The synopsis check below matches only the start of a
        // name.
        EXPECT_NE(help.output.find("\n  " + f + " "), std::string::npos) << f << " has no line of its own in --help";
        EXPECT_NE(help.output.find("[" + f), std::string::npos) << f << " is not in the synopsis";
    }
    // And no option of --help is missing from the README.
    const std::regex optionLine("\n  (--[a-z][a-z-]*)");
    // Group 1 is the flag without the line break and indent before it, the form in which
    // readmeFlags keeps it.
    for (std::sregex_iterator it(help.output.begin(), help.output.end(), optionLine), stop; it != stop; ++it)
        EXPECT_TRUE(flags.count((*it)[1].str())) << (*it)[1].str() << " is not in the README's usage block";

    const Outcome version = game("--version");
    EXPECT_EQ(version.status, 0);
    // regex_match must cover the whole output, so a warning printed beside the version line fails
    // too.
    EXPECT_TRUE(std::regex_match(version.output, std::regex("sanguo-dozer [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.output;
}

// The program as an installation lays it out (games/ and share/sanguo-dozer/),
// copied to a folder of the test's own: it finds its resource folders from
// where it is, wherever that folder goes, and says where it looked when they
// are not there.
TEST_F(ExecutableTest, AnInstalledGameFindsItsResourceFoldersBesideItselfWhereverItIsMoved) {
    namespace fs = std::filesystem;
    // The program is copied while its resource folder is only linked, so the program's own path
    // lies inside the test's folder at little cost.
    const fs::path first = dir / "first", moved = dir / "moved";
    fs::create_directories(first / "games");
    fs::create_directories(first / "share");
    fs::copy_file(SG_GAME_EXE, first / "games/sanguo-dozer");
    fs::create_directory_symlink(SG_BUILD_ASSETS_DIR, first / "share/sanguo-dozer");
    // The save lies outside `first`, so it stays in place when the installation is moved.
    const std::string run = "--headless --frames 30 --stats --data-dir \"" + (dir / "save").string() + "\"";
    // Started from the root folder, so the working directory cannot help the game to find its
    // resources.
    const Outcome installed = game(run, "cd / &&", (first / "games/sanguo-dozer").string());
    EXPECT_EQ(installed.status, 0) << installed.output;
    EXPECT_NE(installed.output.find("{\"frames\":30,"), std::string::npos) << installed.output;

    fs::rename(first, moved);
    const Outcome relocated = game(run, "cd / &&", (moved / "games/sanguo-dozer").string());
    EXPECT_EQ(relocated.status, 0) << relocated.output;

    // Without its resource folders: a message naming where it looked, status 1.
    fs::remove(moved / "share/sanguo-dozer");
    // fs::remove takes away the link only; the build's resources behind it stay.
    const Outcome missing = game(run, "cd / &&", (moved / "games/sanguo-dozer").string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("resource folder is missing: looked in " + (moved / "share/sanguo-dozer").string()),
              std::string::npos)
        << missing.output;
    EXPECT_NE(missing.output.find("--assets"), std::string::npos) << missing.output;

    // A folder there that is not the game's, and one the player may not read.
    fs::create_directories(moved / "share/sanguo-dozer/Other");
    // With the link gone, create_directories has made a real folder here, holding nothing but
    // Other.
    const Outcome foreign = game(run, "cd / &&", (moved / "games/sanguo-dozer").string());
    EXPECT_EQ(foreign.status, 1);
    EXPECT_NE(foreign.output.find((moved / "share/sanguo-dozer").string() + ": not the game's resource folder"),
              std::string::npos)
        << foreign.output;
    if (::geteuid() != 0) {  // root reads every folder
        fs::create_directories(moved / "share/sanguo-dozer/Prefab");
        fs::permissions(moved / "share/sanguo-dozer", fs::perms::none);
        const Outcome unreadable = game(run, "cd / &&", (moved / "games/sanguo-dozer").string());
        // Given back right after the run, before the checks: TearDown could not empty a folder it
        // may not read.
        fs::permissions(moved / "share/sanguo-dozer", fs::perms::owner_all);
        EXPECT_EQ(unreadable.status, 1);
        EXPECT_NE(unreadable.output.find((moved / "share/sanguo-dozer").string() +
                                         ": the game's resource folder cannot be read"),
                  std::string::npos)
            << unreadable.output;
    }
}

}  // namespace
