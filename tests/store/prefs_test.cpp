/*
 * Exercises the Prefs store against real files: reopening, a damaged database, a folder that
 * cannot be made, the default location, and a writer killed in the middle of its work. Prefs is
 * reached through static calls, so its state is shared by the whole process; the fixture gives
 * each test a folder of its own and closes the store afterwards. Closing and setting the folder
 * again stands in for a restart of the game.
 */
#include "platform/store/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "tests/support/log_capture.h"

using platform::Prefs;

namespace {

struct Store : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() /
              ("sg-prefs-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        Prefs::setDirectory(dir);
    }
    void TearDown() override {
        Prefs::close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void reopen() {
        Prefs::close();
        Prefs::setDirectory(dir);
    }
};

// A save-sized text that says which version it is and can be checked whole.
std::string versionText(int64_t n) {
    // The text before the number is exactly 10 characters long, and versionOf skips that many;
    // change one with the other.
    std::string s = "{\"times\": " + std::to_string(n) + ", \"_items\": [";
    // The numbers depend on n (they start at 7919 for version 1 and 15838 for version 2), so a mix
    // of the two matches neither.
    for (int i = 0; i < 3000; ++i) s += std::to_string((n * 7919 + i) % 100000) + ",";
    return s + "\"end\"]}";
}
int64_t versionOf(const std::string& text) { return std::stoll(text.substr(10)); }

}  // namespace

TEST_F(Store, KeepsTextsAcrossReopeningAndDeletes) {
    EXPECT_EQ(Prefs::getString("k", "fallback"), "fallback");
    Prefs::setString("k", "中文 \"text\"\n\t");
    Prefs::setString("empty", "");
    Prefs::setString("a'); DROP TABLE prefs; --", "x");
    reopen();
    EXPECT_TRUE(Prefs::persistent());
    EXPECT_EQ(Prefs::getString("k"), "中文 \"text\"\n\t");
    EXPECT_TRUE(Prefs::hasKey("empty"));
    EXPECT_EQ(Prefs::getString("a'); DROP TABLE prefs; --"), "x");
    Prefs::deleteKey("k");
    reopen();
    EXPECT_FALSE(Prefs::hasKey("k"));
    Prefs::deleteAll();
    reopen();
    EXPECT_FALSE(Prefs::hasKey("empty"));
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.sqlite"));
}

TEST_F(Store, ABrokenDatabaseIsSetAsideAndTheGameGoesOn) {
    Prefs::setString("k", "v");
    Prefs::close();
    {
        std::ofstream out(dir / "prefs.sqlite", std::ios::binary | std::ios::trunc);
        out << std::string(8192, 'x');
    }
    std::filesystem::remove(dir / "prefs.sqlite-wal");
    LogCapture log;
    Prefs::setDirectory(dir);
    EXPECT_FALSE(Prefs::hasKey("k"));
    EXPECT_TRUE(Prefs::persistent());
    EXPECT_TRUE(log.contains("存档数据库已损坏"));
    Prefs::setString("k", "new");
    reopen();
    EXPECT_EQ(Prefs::getString("k"), "new");
    int asides = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.sqlite.broken-", 0) == 0) ++asides;
    EXPECT_EQ(asides, 1);
}

TEST_F(Store, AFolderThatCannotBeMadeKeepsTheGameGoingInMemory) {
    std::filesystem::create_directories(dir);
    // A plain file in the path makes the folder impossible to create, whatever rights the test
    // runs with.
    std::ofstream(dir / "a-file") << "x";
    Prefs::setDirectory(dir / "a-file" / "inner");
    // Starting the capture after setDirectory means the expected error must come from the first
    // use of the store.
    LogCapture log;
    Prefs::setString("k", "v");
    EXPECT_EQ(Prefs::getString("k"), "v");
    EXPECT_FALSE(Prefs::persistent());
    EXPECT_FALSE(log.errors().empty());
}

TEST_F(Store, TheDataFolderFollowsXdgDataHome) {
    Prefs::setDirectory({});
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-sg", 1);
    EXPECT_EQ(Prefs::directory(), std::filesystem::path("/tmp/xdg-sg/sanguo-dozer"));
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the standard says
    EXPECT_EQ(Prefs::directory().filename(), "sanguo-dozer");
    EXPECT_NE(Prefs::directory().string().find(".local/share"), std::string::npos);
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    Prefs::setDirectory(dir);
}

// A child process writes a new version of a save-sized text as fast as it can
// and is killed at a random moment; the store must then hold exactly one whole
// version, never older than the last one seen.
TEST_F(Store, KillingTheWriterMidWriteNeverLeavesAHalfWrittenText) {
    std::mt19937 rng(1234);
    int64_t last = 0;
    int changes = 0;
    for (int round = 0; round < 40; ++round) {
        // An open SQLite connection must not be carried across fork.
        Prefs::close();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            Prefs::setDirectory(dir);
            Prefs::setString("save", versionText(last + 1));
            (void)!::write(ready[1], "w", 1);  // the first new version is stored
            // The loop has no exit: the child stays in it until the kill and does not return into
            // the test runner.
            for (int64_t n = last + 2;; ++n) Prefs::setString("save", versionText(n));
        }
        ::close(ready[1]);
        char byte = 0;
        // However slow the machine, the kill lands after the first write and at a
        // random moment of the ones that follow.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 20000)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        Prefs::setDirectory(dir);
        const auto text = Prefs::find("save");
        // Finding nothing is accepted only before any version was seen; that round adds no change,
        // so the final count would still fail.
        if (!text) {
            ASSERT_EQ(last, 0) << "a stored text disappeared";
            continue;
        }
        const int64_t n = versionOf(*text);
        // Rebuilding the version from its own number compares every byte, so a cut or mixed text
        // fails here.
        ASSERT_EQ(*text, versionText(n)) << "round " << round;
        ASSERT_GE(n, last) << "round " << round;
        if (n > last) ++changes;
        last = n;
    }
    // The child signals after storing last + 1, so each round must move n past last.
    EXPECT_EQ(changes, 40) << "every round stored at least one new version";
}
