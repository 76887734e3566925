#include "platform/store/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>

#include "tests/support/log_capture.h"
#include "tests/support/store_faults.h"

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
    EXPECT_EQ(std::filesystem::path(Prefs::health().setAside).parent_path(), dir);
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
        Prefs::close();
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            Prefs::setDirectory(dir);
            Prefs::setString("save", versionText(last + 1));
            Prefs::waitWritten(std::chrono::seconds(10));
            (void)!::write(ready[1], "w", 1);  // the first new version is stored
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
        if (!text) {
            ASSERT_EQ(last, 0) << "a stored text disappeared";
            continue;
        }
        const int64_t n = versionOf(*text);
        ASSERT_EQ(*text, versionText(n)) << "round " << round;
        ASSERT_GE(n, last) << "round " << round;
        if (n > last) ++changes;
        last = n;
    }
    EXPECT_EQ(changes, 40) << "every round stored at least one new version";
}

// ---- a save the game cannot write, or cannot read

namespace {

using platform::PrefsTrouble;
using store_faults::LockHolder;

// The longest one call of `body` took, in milliseconds.
template <class F>
double slowestOf(int times, F body) {
    double slowest = 0;
    for (int i = 0; i < times; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        body(i);
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return slowest;
}

}  // namespace

// Another program holding the write lock (a backup, a database browser): the
// game's writes do not wait for it; they land once it lets go.
TEST_F(Store, AWriteLockHeldByAnotherProgramHoldsUpNoWriteAndTheTextsLandAfter) {
    Prefs::setString("save", "0");
    reopen();
    ASSERT_EQ(Prefs::getString("save"), "0");
    LockHolder other(dir / "prefs.sqlite", LockHolder::Kind::Writing);
    ASSERT_TRUE(other.holding());
    const double slowest = slowestOf(5, [](int i) { Prefs::setString("save", std::to_string(i + 1)); });
    EXPECT_LT(slowest, 100) << "a write waited for the other program's lock";
    EXPECT_FALSE(Prefs::waitWritten(std::chrono::seconds(5)));
    EXPECT_EQ(Prefs::health().trouble, PrefsTrouble::Locked);
    EXPECT_TRUE(Prefs::health().retrying);
    EXPECT_EQ(Prefs::getString("save"), "5") << "the game reads its own texts meanwhile";
    other.release();
    EXPECT_TRUE(Prefs::waitWritten(std::chrono::seconds(5)));
    EXPECT_TRUE(Prefs::health().saving());
    reopen();
    EXPECT_EQ(Prefs::getString("save"), "5");
}

// A lock that keeps even readers out: the store does not wait seconds for it,
// says it could not read, and never writes over the stored save.
TEST_F(Store, ADatabaseLockedAgainstReadingIsNeitherWaitedForNorWrittenOver) {
    Prefs::setString("save", "the player's");
    Prefs::close();
    LockHolder other(dir / "prefs.sqlite", LockHolder::Kind::Everything);
    ASSERT_TRUE(other.holding());
    Prefs::setDirectory(dir);
    LogCapture log;
    const double opening = slowestOf(1, [](int) { EXPECT_FALSE(Prefs::hasKey("save")); });
    EXPECT_LT(opening, 1000);
    const platform::PrefsHealth h = Prefs::health();
    EXPECT_FALSE(h.loaded);
    EXPECT_EQ(h.trouble, PrefsTrouble::Locked);
    EXPECT_TRUE(log.contains("无法读取存档数据库"));
    Prefs::setString("save", "a fresh game's");
    EXPECT_EQ(Prefs::getString("save"), "a fresh game's");
    other.release();
    reopen();
    EXPECT_EQ(Prefs::getString("save"), "the player's");
}

// Files the player may not write: the save is read, writes are refused, and
// the stored save stays as it was. Each case runs in a child as another user
// when the tests run as root.
TEST_F(Store, ASaveThatCannotBeWrittenIsReadAndLeftAsItWas) {
    struct Case {
        const char* what;
        std::filesystem::perms folder, file;
    };
    using P = std::filesystem::perms;
    const P rx = P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read | P::others_exec;
    const P r = P::owner_read | P::group_read | P::others_read;
    const Case cases[] = {
        {"a read-only file in a folder the player may write", P::all, r},
        {"a writable file in a read-only folder", rx, P::all},
        {"a read-only file in a read-only folder", rx, r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::close();
        std::filesystem::remove_all(dir);
        Prefs::setDirectory(dir);
        Prefs::setString("save", "the player's");
        Prefs::close();
        std::filesystem::permissions(dir / "prefs.sqlite", c.file);
        std::filesystem::permissions(dir, c.folder);
        const int status = store_faults::inChild(
            [&] {
                Prefs::setDirectory(dir);
                EXPECT_EQ(Prefs::getString("save"), "the player's");
                const platform::PrefsHealth h = Prefs::health();
                EXPECT_TRUE(h.loaded);
                EXPECT_EQ(h.trouble, PrefsTrouble::ReadOnly) << h.detail;
                Prefs::setString("save", "not kept");
                EXPECT_FALSE(Prefs::waitWritten(std::chrono::seconds(5)));
                EXPECT_EQ(Prefs::getString("save"), "not kept");
                Prefs::close();
            },
            true);
        EXPECT_EQ(status, 0);
        std::filesystem::permissions(dir, P::all);
        std::filesystem::permissions(dir / "prefs.sqlite", P::owner_read | P::owner_write);
        Prefs::setDirectory(dir);
        EXPECT_EQ(Prefs::getString("save"), "the player's");
    }
}

// A full disk: the save is read, writes are kept and land once there is room.
TEST_F(Store, OnAFullDiskTheSaveIsReadAndWritesLandOnceThereIsRoom) {
    if (!store_faults::smallDisksPossible()) GTEST_SKIP() << "no mount namespaces here";
    const int status = store_faults::inChild([&] {
        ASSERT_TRUE(store_faults::mountSmallDisk(dir, 1024));
        Prefs::setDirectory(dir);
        Prefs::setString("save", "the player's");
        Prefs::close();
        const auto filler = store_faults::fillDisk(dir);
        Prefs::setDirectory(dir);
        EXPECT_EQ(Prefs::getString("save"), "the player's");
        Prefs::setString("save", versionText(2));
        EXPECT_FALSE(Prefs::waitWritten(std::chrono::seconds(5)));
        platform::PrefsHealth h = Prefs::health();
        EXPECT_TRUE(h.loaded);
        EXPECT_EQ(h.trouble, PrefsTrouble::DiskFull) << h.detail;
        EXPECT_TRUE(h.retrying);
        std::filesystem::remove(filler);
        EXPECT_TRUE(Prefs::waitWritten(std::chrono::seconds(10)));
        EXPECT_TRUE(Prefs::health().saving());
        Prefs::close();
        Prefs::setDirectory(dir);
        EXPECT_EQ(Prefs::getString("save"), versionText(2));
        Prefs::close();
    });
    EXPECT_EQ(status, 0);
}

// One copy of the game per save folder: a second claim is refused, naming the
// holder, until the first lets go.
TEST_F(Store, ASecondClaimOnTheFolderIsRefusedUntilTheFirstEnds) {
    std::string why;
    ASSERT_TRUE(Prefs::claimDirectory(why)) << why;
    const int status = store_faults::inChild([&] {
        std::string childWhy;
        Prefs::setDirectory(dir);
        EXPECT_FALSE(Prefs::claimDirectory(childWhy));
        EXPECT_NE(childWhy.find("another running copy of the game (process " + std::to_string(::getppid()) + ")"),
                  std::string::npos)
            << childWhy;
    });
    EXPECT_EQ(status, 0);
    Prefs::close();
    const int after = store_faults::inChild([&] {
        std::string childWhy;
        Prefs::setDirectory(dir);
        EXPECT_TRUE(Prefs::claimDirectory(childWhy)) << childWhy;
    });
    EXPECT_EQ(after, 0);
}
