/*
 * Runs the player's save record through its life on a real preferences store in a temporary
 * directory: start-up, delayed writes, restarts, damaged texts, reset and sudden death of the
 * process. A record is loaded by init and then brought up to date by update; changes mark it
 * dirty, and one write follows when the scheduler steps. The clock, the scheduler pointer, the
 * skip flag and the open store are process-wide, so the fixture sets them before each test. Each
 * write raises the times counter, which is why many tests read it to count writes.
 */
#include "data/user_storage.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>

#include "context/const.h"
#include "data/json.h"
#include "platform/core/clock.h"
#include "platform/store/prefs.h"
#include "runtime/delays.h"
#include "tests/support/log_capture.h"

using platform::Clock;
using platform::Prefs;

namespace {

constexpr int64_t kMay1st2024 = 1714521600000;  // 2024-05-01 00:00:00 UTC
// Counted from zero, with 1 January of the year 1 as day 0; the day after this one is therefore
// 739007.
constexpr int32_t kMay1stDay = 739006;           // its day number since 1 January of the year 1
constexpr int64_t kDayMs = 86'400'000;

const std::string kKey = Const::storageKey();

// Gives each test an empty store, a fixed clock and a scheduler that moves only when the test
// calls frame(). Without that call no delayed write happens.
struct SaveRecord : ::testing::Test {
    std::filesystem::path dir;
    Delays delays;

    void SetUp() override {
        // Day numbers depend on the local time zone, so it is fixed; tzset makes the C library
        // take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
        // Ten in the morning leaves fourteen hours to midnight, so a test can move the clock by a
        // few hours and stay on the same day.
        Clock::setOverride(kMay1st2024 + 10 * 3600 * 1000);  // 10 o'clock
        // Process id and test name together keep test processes that run side by side out of each
        // other's files. An id can be used again, so leftovers are deleted before the store is
        // opened.
        dir = std::filesystem::temp_directory_path() /
              ("sg-save-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        Prefs::setDirectory(dir);
        // With a scheduler in place writes wait for its next step. With a null pointer they are
        // made at once, as the kill test at the end relies on.
        Const::delays = &delays;
        Const::skipGuide = false;
    }
    void TearDown() override {
        // Cleared first, since the pointer refers to a member of this fixture that is about to be
        // destroyed. The store is closed before its directory is deleted.
        Const::delays = nullptr;
        Prefs::close();
        std::filesystem::remove_all(dir);
        Clock::setOverride(std::nullopt);
    }

    // The start-up: create, load under the save key, update with a never-newer text.
    std::unique_ptr<UserStorage> start() {
        auto us = std::make_unique<UserStorage>();
        us->init(kKey);
        // Times 0 cannot beat the record's own counter, so nothing is taken over from this text,
        // but the call still matters: it fills in missing currencies. After init alone a record
        // without items stays without them.
        us->update(R"({"times":0})");
        return us;
    }
    // One step is enough to carry out a pending write.
    void frame() { delays.step(1.f / 60); }
    std::string stored() { return Prefs::getString(kKey); }
    // Closes and reopens the store, as a new process would.
    void restartStore() {
        Prefs::close();
        Prefs::setDirectory(dir);
    }
};

}  // namespace

TEST_F(SaveRecord, AFreshInstallStoresTheFullLayoutAfterOneFrame) {
    // The key is spelled out because under a different one an installed game would no longer find
    // its earlier save.
    EXPECT_EQ(kKey, "vemo_UserStorage20220304184848");
    auto us = start();
    EXPECT_EQ(stored(), "") << "nothing is written before the scheduler steps";
    frame();
    // The whole text is compared, so the names of members, their order, the tabs and the starting
    // values are all fixed here. Times is already 1 because the counter goes up before the record
    // is encoded.
    EXPECT_EQ(stored(),
              "{\n"
              "\t\"times\": 1,\n"
              "\t\"unionId\": \"\",\n"
              "\t\"openId\": \"\",\n"
              "\t\"nickname\": \"\",\n"
              "\t\"roleName\": \"\",\n"
              "\t\"headImgURL\": \"\",\n"
              "\t\"gender\": 0,\n"
              "\t\"A\": \"\",\n"
              "\t\"musicOn\": true,\n"
              "\t\"soundOn\": true,\n"
              "\t\"shakeOn\": true,\n"
              "\t\"showBox\": false,\n"
              "\t\"gongshiDebug\": false,\n"
              "\t\"最后登录日子\": 739006,\n"
              "\t\"已签到\": false,\n"
              "\t\"签到次数\": 0,\n"
              "\t\"items\": {\n"
              "\t\t\"积分\": 0,\n"
              "\t\t\"金币\": 88,\n"
              "\t\t\"视频券\": 0\n"
              "\t},\n"
              "\t\"guides\": [],\n"
              "\t\"ignoreGuides\": [],\n"
              "\t\"_items\": null,\n"
              "\t\"_roles\": null,\n"
              "\t\"gems\": 4,\n"
              "\t\"drum\": 0,\n"
              "\t\"wujiangs\": []\n"
              "}");
    restartStore();
    // Read back through a reopened store to show that the write reached the disk. Sixteen
    // characters cover the text up to the tab of the second member.
    EXPECT_EQ(Prefs::getString(kKey).substr(0, 16), "{\n\t\"times\": 1,\n\t");
}

TEST_F(SaveRecord, ARestartOnTheSameDayKeepsTheSignInAndWritesNothing) {
    {
        auto us = start();
        us->已签到 = true;
        us->签到次数 = 3;
        us->setDirty();
        frame();
    }
    restartStore();
    const std::string before = stored();
    // Moves the time from 10:00 to 15:00, still the same day.
    Clock::advance(5 * 3600 * 1000);
    auto us = start();
    frame();
    EXPECT_TRUE(us->已签到);
    EXPECT_EQ(us->签到次数, 3);
    EXPECT_FALSE(us->isDirty());
    // The text contains the write counter, so equal texts also mean that no write took place.
    EXPECT_EQ(stored(), before);
}

TEST_F(SaveRecord, ARestartOnALaterDayOpensANewSignInAndWrites) {
    {
        auto us = start();
        us->已签到 = true;
        us->签到次数 = 3;
        us->setDirty();
        frame();
    }
    restartStore();
    Clock::advance(kDayMs);
    LogCapture log;
    auto us = start();
    EXPECT_FALSE(us->已签到);
    // Only the flag of the day is cleared; the count of sign-ins carries on.
    EXPECT_EQ(us->签到次数, 3);
    EXPECT_EQ(us->最后登录日子, kMay1stDay + 1);
    EXPECT_TRUE(log.contains("最后登录日子=739007\n"));
    frame();
    // The first session's start-up and its setDirty shared one write, making 1; the new day caused
    // the second.
    EXPECT_EQ(JSON::Decode<UserStorage>(stored())->times, 2);
    // A clock that went back changes nothing.
    Clock::advance(-3 * kDayMs);
    // The clock now stands on 29 April, two days before the first start. The call reports no
    // change and the later day number is kept, so turning the clock back cannot open another
    // sign-in.
    EXPECT_EQ(us->更新登录日子(), 0);
    EXPECT_EQ(us->最后登录日子, kMay1stDay + 1);
}

TEST_F(SaveRecord, ACorruptSaveIsReportedAndTheGameGoesOnWithDefaults) {
    // Breaks off right after the key "drum", so the members before it can be read and that one has
    // no value.
    const std::string broken = R"({"times": 7, "gems": 2, "items": {"金币": 5, "积分": 9}, "drum": )";
    Prefs::setString(kKey, broken);
    restartStore();
    LogCapture log;
    auto us = start();
    ASSERT_FALSE(log.errors().empty());
    const std::string msg = log.errors().front();
    // rfind with position 0 tests whether the message starts with this text; what follows the line
    // break is left open.
    EXPECT_EQ(msg.rfind("update 失败，损坏的格式：" + broken + "\n", 0), 0u) << msg;
    // What was read before the break stays; the rest are defaults, repaired.
    EXPECT_EQ(us->times, 7);
    EXPECT_EQ(us->gems, 2);
    EXPECT_EQ(us->getItem("金币"), 5);
    EXPECT_EQ(us->getItem("积分"), 9);
    EXPECT_EQ(us->getItem("视频券"), 0);
    EXPECT_EQ(us->drum, 0.f);
    frame();  // the new day was noticed: the broken text is replaced
    EXPECT_TRUE(JSON::Decode<UserStorage>(stored()));
    // The 7 read from the damaged text plus the one write that replaced it.
    EXPECT_EQ(JSON::Decode<UserStorage>(stored())->times, 8);
    EXPECT_EQ(Prefs::getString(kKey + ".broken"), broken) << "the broken text is kept aside";
}

TEST_F(SaveRecord, EveryDamagedTextSetAsideIsKeptTheOldestNeverOverwritten) {
    // Damaged loads one after another, each written over by the game's next
    // write; the same damage met twice (nothing written between) is kept once.
    std::vector<std::string> damaged;
    // Two more than there are places to keep them in. Each has its own times value, 10, 11 and so
    // on, and each lacks its closing braces.
    for (int i = 0; i < UserStorage::kBrokenCopies + 2; ++i)
        damaged.push_back(R"({"times": )" + std::to_string(10 + i) + R"(, "items": {"金币": )" + std::to_string(i));
    auto load = [&](const std::string& text) {
        Prefs::setString(kKey, text);
        restartStore();
        auto us = start();
        // Forces a write, so that a whole save replaces the damaged text under the main key before
        // the next one is put there.
        us->setDirty();
        frame();
    };
    load(damaged[0]);
    // The same text again must not use up a second place, or the loop below would find each later
    // text one place further on.
    load(damaged[0]);
    for (size_t i = 1; i < damaged.size(); ++i) load(damaged[i]);
    // Place n holds the text numbered n - 1. The last two texts find every place taken and are not
    // kept, so the earliest damage stays.
    for (int n = 1; n <= UserStorage::kBrokenCopies; ++n) {
        const std::string aside = UserStorage::brokenKey(kKey, n);
        EXPECT_EQ(Prefs::getString(aside), damaged[static_cast<size_t>(n - 1)]) << aside;
    }
    EXPECT_EQ(UserStorage::brokenKey(kKey, 1), kKey + ".broken");
    EXPECT_EQ(UserStorage::brokenKey(kKey, 2), kKey + ".broken.2");
    EXPECT_FALSE(Prefs::hasKey(UserStorage::brokenKey(kKey, UserStorage::kBrokenCopies + 1))) << "bounded in number";
    EXPECT_TRUE(JSON::Decode<UserStorage>(stored())) << "the save itself is whole again";
}

TEST_F(SaveRecord, SetDirtyCoalescesIntoOneWritePerFrame) {
    auto us = start();
    frame();
    // The counter is static and runs on from test to test, so only the difference is meaningful.
    const int64_t writes = Storage_::writeCount;
    us->addItem("金币", -1);
    us->addItem("金币", -1);
    us->setDirty();
    frame();
    // A second frame with nothing pending must not write again.
    frame();
    EXPECT_EQ(Storage_::writeCount, writes + 1);
    EXPECT_EQ(us->times, 2);
    // The starting 88 less the two coins taken.
    EXPECT_EQ(JSON::Decode<UserStorage>(stored())->getItem("金币"), 86);
}

TEST_F(SaveRecord, UpdateTakesOverOnlyANewerText) {
    auto us = start();
    frame();
    us->A = "mine";
    LogCapture log;
    us->update(R"({"times": 1, "gems": 0})");  // same times: not newer
    EXPECT_EQ(us->gems, 4);
    us->update(R"({"times": 9, "gems": 1, "A": "theirs", "items": {"金币": 500}})");
    // Higher times win: the record takes over the counter, the gems and the items, but A keeps its
    // local value although the text brings another.
    EXPECT_EQ(us->times, 9);
    EXPECT_EQ(us->gems, 1);
    EXPECT_EQ(us->A, "mine");
    EXPECT_EQ(us->getItem("金币"), 500);
    EXPECT_EQ(us->getItem("积分"), 0) << "fix restores the starting currencies";
    EXPECT_TRUE(log.errors().empty());
    // Neither an empty text nor a list is a record. Each is logged as an error and leaves the
    // record as it was, with times still at 9.
    us->update("");
    us->update("[1, 2]");
    ASSERT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(log.errors()[0].rfind("update 失败，损坏的格式：\n", 0), 0u);
    EXPECT_EQ(us->times, 9);
}

TEST_F(SaveRecord, AStoredTextWithOnlyTimesKeepsEveryOtherDefault) {
    Prefs::setString(kKey, R"({"times": 5})");
    // Uses init without update, to show what loading does by itself: members missing from the text
    // keep their defaults, and absent items are not yet filled in.
    UserStorage us;
    us.init(kKey);
    EXPECT_EQ(us.times, 5);
    EXPECT_EQ(us.gems, 4);
    EXPECT_TRUE(us.musicOn);
    EXPECT_FALSE(us.items);
    EXPECT_FALSE(us._items);
}

TEST_F(SaveRecord, RepairAddsMissingCurrenciesWithoutLosingOthers) {
    Prefs::setString(kKey, R"({"times": 2, "items": {"金币": 1234, "积分": 50}})");
    auto us = start();
    // Currencies from the text come first and keep their amounts; the missing one is added behind
    // them. The starting 88 coins do not replace the 1234.
    EXPECT_EQ(us->items->keys(), (std::vector<std::string>{"金币", "积分", "视频券"}));
    EXPECT_EQ(us->getItem("金币"), 1234);
    EXPECT_EQ(us->getItem("积分"), 50);
}

TEST_F(SaveRecord, ResetKeepsTheAccountProfileAndSoundSettingsOnly) {
    auto us = start();
    us->unionId = "u";
    us->openId = "o";
    us->nickname = "n";
    us->roleName = "r";
    us->headImgURL = "h";
    us->gender = 2;
    us->A = "a";
    us->musicOn = false;
    us->soundOn = false;
    us->shakeOn = false;
    us->showBox = true;
    us->gongshiDebug = true;
    us->gems = 1;
    us->wujiangs = {1, 2};
    us->_items.emplace();
    us->addItem("金币", 1000);
    // Writes once before the reset, so the counter has left 0 and its return there can be seen.
    frame();
    us->reset();
    EXPECT_EQ(us->times, 0);
    EXPECT_EQ(us->openId, "o");
    EXPECT_EQ(us->nickname, "n");
    EXPECT_EQ(us->headImgURL, "h");
    EXPECT_EQ(us->gender, 2);
    EXPECT_EQ(us->A, "a");
    EXPECT_FALSE(us->musicOn);
    EXPECT_FALSE(us->soundOn);
    // unionId and roleName are cleared, although openId and nickname above are kept. The shake
    // setting likewise goes back to its default while music and sound stay off.
    EXPECT_EQ(us->unionId, "");
    EXPECT_EQ(us->roleName, "");
    EXPECT_TRUE(us->shakeOn);
    EXPECT_FALSE(us->showBox);
    EXPECT_FALSE(us->gongshiDebug);
    EXPECT_EQ(us->gems, 4);
    EXPECT_TRUE(us->wujiangs.empty());
    EXPECT_FALSE(us->_items);
    EXPECT_EQ(us->getItem("金币"), 88);
    // The login day is filled in again as part of the reset, not left for the next start-up.
    EXPECT_EQ(us->最后登录日子, kMay1stDay);
    // No setDirty is called here: the reset itself has asked for the write, which takes times from
    // 0 to 1.
    frame();
    EXPECT_EQ(us->times, 1);
    EXPECT_EQ(JSON::Decode<UserStorage>(stored())->times, 1);
}

TEST_F(SaveRecord, CurrenciesAreNotLimited) {
    auto us = start();
    us->setItem("金币", 5);
    us->addItem("金币", -10);
    // No floor at zero: 5 less 10 is -5. An unknown name reads as 0, and adding to one creates it
    // with the added amount.
    EXPECT_EQ(us->getItem("金币"), -5);
    EXPECT_EQ(us->getItem("不存在"), 0);
    us->addItem("新货币", 3);
    EXPECT_EQ(us->getItem("新货币"), 3);
}

TEST_F(SaveRecord, AmountsAtTheEdgeOfTheirRangeSaturateInsteadOfWrapping) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
    // Sums past either end stop there: kMax - 5 plus 10 would be 5 too many and gives kMax. The
    // last two rows mix signs and fit, so they must come out exact: kMax plus kMin is -1.
    const struct {
        int64_t held, added, left;
    } cases[] = {
        {kMax, 1, kMax},         {kMax - 5, 10, kMax},    {kMin, -1, kMin},
        {kMin + 3, -10, kMin},   {kMax, kMin, -1},        {-5, kMax, kMax - 5},
    };
    auto us = start();
    for (const auto& c : cases) {
        us->setItem("金币", c.held);
        us->addItem("金币", c.added);
        EXPECT_EQ(us->getItem("金币"), c.left) << c.held << " + " << c.added;
    }
    // The write counter of a record written as often as it can count.
    us->times = std::numeric_limits<int32_t>::max();
    us->setDirty();
    frame();
    EXPECT_EQ(us->times, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(JSON::Decode<UserStorage>(stored())->times, std::numeric_limits<int32_t>::max());
}

TEST_F(SaveRecord, GuideSteps) {
    auto us = start();
    // The duplicate "b" shows that marking a step as done removes every copy of it from the
    // ignored ones. Marking it twice still lists it once.
    us->ignoreGuides = {"b", "a", "b"};
    us->setIsGuided("b");
    us->setIsGuided("b");
    EXPECT_EQ(us->guides, (std::vector<std::string>{"b"}));
    EXPECT_EQ(us->ignoreGuides, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(us->isGuided("a"));
    Const::skipGuide = true;
    EXPECT_TRUE(us->isGuided("anything"));
    // While guides are skipped every step already counts as done, so nothing is added to the list.
    us->setIsGuided("c");
    EXPECT_EQ(us->guides.size(), 1u);
    Const::skipGuide = false;
}

TEST_F(SaveRecord, TheBoardAndRolesSurviveAWriteAndAReload) {
    {
        auto us = start();
        // The board is optional and absent at first, so it has to be created before anything is
        // put in it; the same goes for the roles below.
        us->_items.emplace();
        us->_items->set("金币", {-14224, 13639, -12669, 122628, 1400138, 2715528});
        us->_items->set("炸弹", {-4910, 15361, -55391, 3308458, 975247, 228011});
        us->_roles.emplace();
        auto role = std::make_shared<_Role>();
        role->name = "吕布";
        role->blood = 420;
        us->_roles->push_back(role);
        us->drum = 0.35f;
        us->wujiangs = {3, 1};
        us->setDirty();
        frame();
    }
    restartStore();
    auto us = start();
    ASSERT_TRUE(us->_items);
    EXPECT_EQ(us->_items->keys(), (std::vector<std::string>{"金币", "炸弹"}));
    EXPECT_EQ(us->_items->at("炸弹")[3], 3308458);
    ASSERT_TRUE(us->_roles);
    ASSERT_EQ(us->_roles->size(), 1u);
    EXPECT_EQ((*us->_roles)[0]->name, "吕布");
    EXPECT_EQ((*us->_roles)[0]->blood, 420);
    // Compared exactly: the written decimal text has to give back the very same float.
    EXPECT_EQ(us->drum, 0.35f);
    EXPECT_EQ(us->wujiangs, (std::vector<int32_t>{3, 1}));
    auto copy = JSON::DeepCopy(std::shared_ptr<UserStorage>(std::move(us)));
    // The second start falls on the same day and writes nothing, so the stored text is still that
    // of the first session. Its equality with the encoded copy shows that neither reloading nor
    // copying lost anything.
    EXPECT_EQ(JSON::Encode(*copy), stored());
}

TEST_F(SaveRecord, APendingWriteOfARecordThatIsGoneDoesNothing) {
    {
        auto us = start();
        // The record is destroyed with its write still pending. The scheduler's step must then
        // neither touch the dead object nor store anything.
        us->setDirty();
    }
    frame();
    EXPECT_EQ(stored(), "");
}

// The game killed while it writes its save, again and again: each time the
// stored save reads without a complaint, is whole (its coins and its write
// counter were written together) and is no older than before.
TEST_F(SaveRecord, KillingTheGameMidWriteNeverLeavesABrokenSave) {
    int32_t last = 0;
    for (int round = 0; round < 20; ++round) {
        // Closed before the fork, so the child does not inherit an open store; parent and child
        // each open the directory for themselves.
        Prefs::close();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child stays in its endless loop until it is killed, so it never returns into the
        // test framework. The wait before the kill grows from 5 to about 37 milliseconds over the
        // rounds, to hit the writing at different moments.
        if (pid == 0) {
            Const::delays = nullptr;  // every change is written at once
            Prefs::setDirectory(dir);
            UserStorage us;
            us.init(kKey);
            us.update(R"({"times":0})");
            for (;;) us.addItem("金币", 1);
        }
        ::usleep(static_cast<useconds_t>(5000 + 1700 * round));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Makes sure the child died from the signal; one that ended by itself would mean the write
        // loop had failed.
        ASSERT_TRUE(WIFSIGNALED(status));

        Prefs::setDirectory(dir);
        LogCapture log;
        UserStorage us;
        // Without update, so that the stored save is judged as it is, before anything is repaired.
        us.init(kKey);
        ASSERT_TRUE(log.errors().empty()) << log.errors().front();
        if (us.times == 0) continue;  // killed before its first write
        // The first write stores 88 coins with times 1, and each further write adds one to both,
        // so coins are always 87 more than times. Any other pair would come from two different
        // writes.
        ASSERT_EQ(us.getItem("金币"), 87 + us.times) << "round " << round;
        ASSERT_GE(us.times, last);
        last = us.times;
    }
    // Shows that the rounds really wrote: with children killed too early, the checks above would
    // pass without having tested anything.
    EXPECT_GT(last, 20);
}
