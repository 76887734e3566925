// The fault-injection run: the game's executable under the faults a player's
// machine can throw at it, counted. Each test prints one row of figures
// ("FIGURES ...") and checks that nothing crashed and nothing the player owned
// was lost silently. Long: label soak. Sizes come from the environment:
//   SG_FAULT_KILLS  runs killed during play (1000)
//   SG_FAULT_JOBS   runs side by side (4)
//   SG_SOAK_FRAMES  frames of the memory soak (216000: an hour of play)
//   SG_FAULT_REPORT a file the rows are appended to
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "context/const.h"
#include "tests/app/game_process.h"
#include "tests/app/long_run.h"
#include "tests/support/store_faults.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using store_faults::LockHolder;

// An unset or empty variable gives the fallback. atoi reads leading digits and makes 0 of text
// without any, so "250" is 250 and "many" is 0, not the fallback.
int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The row goes to stdout at once, so it survives if a later test is killed. The file is opened for
// appending anew for each row and closed at the end of the statement, so the rows of several runs
// collect in one file.
void report(const std::string& row) {
    std::printf("FIGURES %s\n", row.c_str());
    std::fflush(stdout);
    if (const char* file = std::getenv("SG_FAULT_REPORT"); file && *file) std::ofstream(file, std::ios::app) << row << "\n";
}

// This run's scratch space, gone when the run ends.
fs::path scratchRoot() { return fs::temp_directory_path() / ("sg-faults-" + std::to_string(::getpid())); }
// Runs once, after the last test. Some cases take permissions away from their folders, and
// remove_all cannot empty a folder it may not enter, so the owner's rights are given back first.
// Each folder is opened up before increment() steps into it. A failure on one entry, such as a
// dangling link, does not end the walk, because increment() sets ec afresh.
struct ScratchCleanup : ::testing::Environment {
    void TearDown() override {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(scratchRoot(), ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(scratchRoot(), ec);
    }
};
// The variable exists only so that its initializer registers the environment before main starts
// the tests. GoogleTest owns the object and deletes it.
[[maybe_unused]] const auto* const cleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

// A fresh folder of this run's scratch space.
fs::path scratch(const std::string& name) {
    // The name must be unique within the run: a second call with the same name wipes what the
    // first caller put there. Errors from the first two steps are ignored because the folder
    // normally does not exist yet, while a failure to create it throws.
    const fs::path dir = scratchRoot() / name;
    std::error_code ec;
    fs::permissions(dir, fs::perms::all, ec);
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

// What one run of the game left behind. A negative status stands for a run that did not exit by
// itself; zero and above is the exit code the game chose.
struct Outcome {
    int status = 0;
    std::string out;
    // Not an object when the output held no usable figures, for instance after a refused start, so
    // callers test is_object() before they read a member.
    json stats;
    bool crashed() const { return status < 0; }  // a signal, or killed for taking too long
};

// Blocks until the game ends or the time limit, in seconds, has passed. The output is taken only
// after the wait, so it is the whole of what the game printed.
Outcome play(const std::vector<std::string>& args, int seconds = 120, bool asOtherUser = false) {
    GameProcess p(args, asOtherUser);
    Outcome r;
    r.status = p.waitFor(std::chrono::seconds(seconds));
    r.out = p.output();
    r.stats = long_run::statsOf(r.out);
    return r;
}

// The key of the save's row in the prefs table. Texts the game puts aside are looked for under the
// same key followed by ".broken".
std::string key() { return Const::storageKey(); }

// Runs f(i, worker) for i in [0, n) on `jobs` threads.
void inParallel(int n, int jobs, const std::function<void(int, int)>& f) {
    // Each index is handed out exactly once, to whichever thread is free, so the order of the
    // calls is not fixed. With n = 3 and two jobs, the threads share 0, 1 and 2, then each draws
    // one number past the end and stops. The worker number stays the same for a thread's whole
    // life, so f may keep state per worker without a lock. An exception that leaves f ends the
    // whole test process.
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < jobs; ++w)
        workers.emplace_back([&, w] {
            for (int i; (i = next++) < n;) f(i, w);
        });
    for (auto& t : workers) t.join();
}

// The player's save after a while of play: currencies, prizes and a board.
struct BaseSave {
    // The folder is the pattern for every copy and must not be damaged itself. The text is kept
    // beside its parsed form because the tests compare saves byte for byte with the one and take
    // members from the other.
    fs::path dir;
    std::string text;
    json stored;
};
const BaseSave& baseSave() {
    // Played once, on the first call, and shared by the later tests. The fixed seed and length,
    // 2400 frames or 40 seconds at the 216,000 frames an hour used here, start every run of the
    // tests from the same kind of save.
    static const BaseSave base = [] {
        BaseSave b;
        b.dir = scratch("base");
        const Outcome r = play({"--headless", "--autoplay", "--frames", "2400", "--seed", "3", "--data-dir", b.dir.string()});
        EXPECT_EQ(r.status, 0) << r.out;
        b.text = store_faults::storedText(b.dir, key());
        // Parsing with exceptions off gives a discarded value for bad text, which fails the check
        // below instead of throwing. The checks are EXPECT and not ASSERT because ASSERT needs a
        // function that returns nothing.
        b.stored = json::parse(b.text, nullptr, false);
        EXPECT_TRUE(b.stored.is_object()) << b.text;
        // Removed so that no copy of the folder starts out with the lock file of this run.
        fs::remove(b.dir / "prefs.lock");
        return b;
    }();
    return base;
}

// A copy of the player's save folder.
fs::path withBaseSave(const std::string& name) {
    // These are real copies, not links, so damage done to one case reaches neither the base nor
    // another case.
    const fs::path dir = scratch(name);
    for (const auto& e : fs::directory_iterator(baseSave().dir)) fs::copy(e.path(), dir / e.path().filename());
    return dir;
}

// Replaces the save's text through SQLite itself, so the database stays whole and only the text in
// it is damaged. Without the CREATE flag a missing database is not made anew.
void writeText(const fs::path& dir, const std::string& text) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &q, nullptr);
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once. It is needed here because key()
    // returns a temporary string that is gone before the statement is stepped.
    sqlite3_bind_text(q, 1, key().c_str(), -1, SQLITE_TRANSIENT);
    // The length is passed explicitly because a damaged text may hold a zero byte, where a length
    // of -1 would end it.
    sqlite3_bind_text(q, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    sqlite3_step(q);
    sqlite3_finalize(q);
    sqlite3_close(db);
}

// Reads raw bytes, with no change to line ends. A file that cannot be opened gives an empty
// string, so a run that left no output file simply has no output.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Also creates files that were not there, such as the garbage log beside the database. Since the
// old file is removed first, callers that alter a file must have read its bytes before they call.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::error_code ec;
    fs::remove(p, ec);  // a hard link: the original stays as it was
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Looks only at the folder's own entries and accepts ".broken" anywhere in the name. It finds
// database files put aside; a text put aside inside the database is searched for separately in
// DamagedSaveTexts.
bool setAside(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".broken") != std::string::npos) return true;
    return false;
}

// With the name "x" and the counts a = 1 and b = 2 the result is "x: a 1; b 2". Every count adds a
// semicolon, and pop_back drops the last one.
std::string row(const std::string& what, const std::vector<std::pair<std::string, int>>& counts) {
    std::string s = what + ":";
    for (const auto& [name, n] : counts) s += " " + name + " " + std::to_string(n) + ";";
    s.pop_back();
    return s;
}

}  // namespace

// Runs killed with SIGKILL at random moments of play, each restarted on what it
// left: the save must be whole, never older than before, and read back exactly.
TEST(Faults, KillsDuringPlay) {
    // Each worker has a folder of its own and runs its kills there one after another, so every run
    // starts from what the previous kill and restart left.
    const int kills = envInt("SG_FAULT_KILLS", 1000), jobs = envInt("SG_FAULT_JOBS", 4);
    std::atomic<int> unreadable{0}, failedRestarts{0}, wentBack{0}, beforeFirstWrite{0};
    // The "times" value last seen in each worker's folder; -1 means no save has been seen there
    // yet. Each worker touches only its own slot, so the vector needs no lock.
    std::vector<int64_t> lastTimes(static_cast<size_t>(jobs), -1);
    std::vector<fs::path> dirs;
    for (int w = 0; w < jobs; ++w) dirs.push_back(scratch("kills-" + std::to_string(w)));
    std::mutex m;
    std::vector<std::string> problems;
    // Keeps the first 20 texts only, so that a general breakdown does not flood the log. The
    // counters still count every case.
    auto problem = [&](std::string p) {
        std::lock_guard<std::mutex> g(m);
        if (problems.size() < 20) problems.push_back(std::move(p));
    };
    inParallel(kills, jobs, [&](int k, int w) {
        const fs::path& dir = dirs[static_cast<size_t>(w)];
        int64_t& last = lastTimes[static_cast<size_t>(w)];
        // Seeded by the number of the kill, so kill k waits the same time in every run of the
        // test, whichever worker gets it.
        std::mt19937 pick(static_cast<unsigned>(k));
        {
            // No frame count is given, as the kill is meant to end the run. The delay of 150 to
            // 4000 ms lets some kills fall during the start and others well into play. The process
            // is waited for inside this block, so it is gone before the save is read and the
            // folder is used again.
            GameProcess game({"--headless", "--autoplay", "--seed", std::to_string(k), "--data-dir", dir.string()});
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 4000)(pick)));
            game.signal(SIGKILL);
            game.wait();
        }
        // Read before the restart, because the restarted game may write a save of its own and hide
        // what the kill left.
        const std::string text = store_faults::storedText(dir, key());
        if (text.empty()) {
            // An empty result is acceptable only while this folder has never held a save. Once
            // last is 0 or more, the same result means that a save was lost.
            if (last >= 0) ++unreadable, problem("kill " + std::to_string(k) + ": the save disappeared");
            else ++beforeFirstWrite;
            // Leaves this kill only; the worker goes on with its next one in the same folder.
            return;
        }
        // A torn text parses to a discarded value, which is not an object, so it is counted as
        // unreadable before any member of it is used.
        const json stored = json::parse(text, nullptr, false);
        if (!stored.is_object() || !stored["times"].is_number_integer()) {
            ++unreadable;
            problem("kill " + std::to_string(k) + ": unreadable save " + text.substr(0, 80));
            return;
        }
        // An equal value is fine: the game was then killed before it wrote again. With last = 7, a
        // save with 7 passes and one with 6 has gone back.
        if (stored["times"].get<int64_t>() < last) ++wentBack;
        // A single frame without autoplay, so that the currencies reported are those read from the
        // save and not those changed by play.
        const Outcome r = play({"--headless", "--frames", "1", "--stats", "--data-dir", dir.string()}, 60);
        // Exit status 0 is not enough: the currencies must equal the saved items exactly, and an
        // "[error]" line counts as a failed restart even when the game carried on.
        if (r.status != 0 || !r.stats.is_object() || r.stats["currencies"] != stored["items"] ||
            r.out.find("[error]") != std::string::npos) {
            ++failedRestarts;
            problem("kill " + std::to_string(k) + ": restart status " + std::to_string(r.status) + ": " +
                    r.out.substr(0, 300));
        }
        // Taken from the save after the restart, which may be newer than the one the kill left. If
        // it cannot be parsed, the older value stays as the bound for the next kill.
        const json after = json::parse(store_faults::storedText(dir, key()), nullptr, false);
        last = after.is_object() ? after["times"].get<int64_t>() : last;
    });
    report(row("kills during play (" + std::to_string(kills) + ")",
               {{"unreadable saves", unreadable.load()},
                {"failed restarts", failedRestarts.load()},
                {"saves gone back to an older one", wentBack.load()},
                {"killed before the first write", beforeFirstWrite.load()}}));
    // Failures are raised here, after every worker has been joined, and so from the test's own
    // thread. The runs killed before the first write are only reported, since they are no loss.
    for (const auto& p : problems) ADD_FAILURE() << p;
    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(failedRestarts, 0);
    EXPECT_EQ(wentBack, 0);
}

// The save's database damaged, replaced, locked, made read-only or left on a
// full disk. Each run must start, and either keep the player's save, set the
// damaged file aside whole and begin anew, or tell the player it cannot save.
TEST(Faults, DamagedDatabases) {
    // Fetched before the workers start, so that they all copy a finished folder.
    const BaseSave& base = baseSave();
    const json baseItems = base.stored["items"];
    const size_t size = fs::file_size(base.dir / "prefs.sqlite");
    using Damage = std::function<void(const fs::path& db)>;
    // The number is captured by value, because the returned function runs long after this call has
    // ended.
    auto truncate = [](size_t n) { return Damage([n](const fs::path& db) { writeFile(db, readFile(db).substr(0, n)); }); };
    // The exclusive or with 0xff inverts all eight bits, so the byte is sure to differ from what
    // it was. An offset past the end leaves the contents as they were.
    auto flip = [](size_t at) {
        return Damage([at](const fs::path& db) {
            std::string b = readFile(db);
            if (at < b.size()) b[at] = static_cast<char>(b[at] ^ 0xff);
            writeFile(db, b);
        });
    };
    // Clamped to the end of the file. zero(4096, 4096) clears bytes 4096 to 8191 of a longer file
    // and never makes the file grow.
    auto zero = [](size_t from, size_t n) {
        return Damage([from, n](const fs::path& db) {
            std::string b = readFile(db);
            for (size_t i = from; i < std::min(b.size(), from + n); ++i) b[i] = 0;
            writeFile(db, b);
        });
    };
    struct Case {
        std::string name;
        Damage damage;
        // How the game is run after the damage. Plain starts it on the folder as it is. Writing
        // and Everything hold a lock on the database meanwhile. OtherUser starts it as another
        // user, for whom the permissions taken away really count. FullDisk starts it on a small
        // disk that has been filled up.
        enum { Plain, Writing, Everything, OtherUser, FullDisk } how = Plain;
    };
    std::vector<Case> cases;
    // The lengths sit on and around the edges: 4096 is one whole page, as in the case "first page
    // zeroed", and 4097 reaches a single byte into the second. The first three, 0, 1 and 100, are
    // below the 512 bytes under which a case counts as having no save left.
    for (size_t n : {size_t{0}, size_t{1}, size_t{100}, size_t{1024}, size_t{4096}, size_t{4097}, size / 2, size - 1})
        cases.push_back({"truncated to " + std::to_string(n) + " bytes", truncate(n)});
    // The offsets below 100 lie in SQLite's file header, the others in the pages' contents.
    for (size_t at : {size_t{0}, size_t{16}, size_t{17}, size_t{18}, size_t{21}, size_t{28}, size_t{56}, size_t{100},
                      size_t{4096}, size_t{4196}, size - 100})
        cases.push_back({"byte " + std::to_string(at) + " flipped", flip(at)});
    cases.push_back({"first page zeroed", zero(0, 4096)});
    cases.push_back({"second page zeroed", zero(4096, 4096)});
    cases.push_back({"all zero", zero(0, size)});
    // The fixed seed gives the same 8192 bytes in every run, so a failure here can be repeated.
    cases.push_back({"random bytes", [](const fs::path& db) {
                         std::mt19937 r(5);
                         std::string b(8192, '\0');
                         for (char& c : b) c = static_cast<char>(r());
                         writeFile(db, b);
                     }});
    cases.push_back({"a text file", [](const fs::path& db) { writeFile(db, "not a database\n"); }});
    cases.push_back({"a folder in its place", [](const fs::path& db) {
                         fs::remove(db);
                         fs::create_directory(db);
                     }});
    // The folder the link points into does not exist either, so the database cannot simply be
    // created through the link.
    cases.push_back({"a dangling link", [](const fs::path& db) {
                         fs::remove(db);
                         fs::create_symlink("/nonexistent/prefs.sqlite", db);
                     }});
    // The database file itself stays whole. SQLite looks for its log under the database's name
    // with "-wal" added, and for the index of that log under the name with "-shm".
    cases.push_back({"a garbage write-ahead log", [](const fs::path& db) { writeFile(db.string() + "-wal", std::string(5000, 'w')); }});
    cases.push_back({"a garbage shared-memory index", [](const fs::path& db) { writeFile(db.string() + "-shm", std::string(40000, 's')); }});
    cases.push_back({"write-locked by another program", nullptr, Case::Writing});
    cases.push_back({"locked against reading by another program", nullptr, Case::Everything});
    // Other users may still enter the folder and read the file, but can change neither, nor create
    // a file beside the database. The owner keeps full rights on the folder, so the test can still
    // work in it.
    cases.push_back({"read-only file and folder", [](const fs::path& db) {
                         fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                         fs::permissions(db.parent_path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                               fs::perms::others_read | fs::perms::others_exec);
                     },
                     Case::OtherUser});
    // The opposite case: the folder is open to everyone, while only the owner may read the
    // database.
    cases.push_back({"a file the player may not read", [](const fs::path& db) {
                         fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write);
                         fs::permissions(db.parent_path(), fs::perms::all);
                     },
                     Case::OtherUser});
    cases.push_back({"a full disk", nullptr, Case::FullDisk});

    // Each finished case adds one to exactly one of the first eight counters. The last,
    // writtenOver, is checked apart from them and can come on top of any outcome.
    std::atomic<int> kept{0}, keptTold{0}, asideAndNew{0}, told{0}, empty{0}, crashed{0}, refused{0},
        lostSilently{0}, writtenOver{0};
    std::mutex m;
    std::vector<std::string> lines;
    inParallel(static_cast<int>(cases.size()), envInt("SG_FAULT_JOBS", 4), [&](int i, int) {
        const Case& c = cases[static_cast<size_t>(i)];
        const fs::path dir = withBaseSave("db-" + std::to_string(i));
        const fs::path db = dir / "prefs.sqlite";
        if (c.damage) c.damage(db);
        // Cut to less than SQLite's smallest page: no save is left in it to keep.
        std::error_code sizeEc;
        // Measured after the damage but before the game runs, since the game may put a new file in
        // its place. A folder or a dangling link is not a regular file, so neither counts as an
        // emptied save.
        const bool nothingLeft = fs::is_regular_file(db, sizeEc) && fs::file_size(db, sizeEc) < 512;
        // One frame: what the game starts from, and what it tells the player.
        const std::vector<std::string> args{"--headless", "--frames", "1", "--stats", "--data-dir", dir.string()};
        Outcome r;
        std::unique_ptr<LockHolder> holder;
        // The lock is taken after the files are in place and before the game starts, and is held
        // for the whole of the run.
        if (c.how == Case::Writing || c.how == Case::Everything)
            holder = std::make_unique<LockHolder>(db, c.how == Case::Writing ? LockHolder::Kind::Writing
                                                                           : LockHolder::Kind::Everything);
        if (c.how == Case::FullDisk) {
            // Where such disks cannot be made, the case is left out: it adds neither a line nor a
            // count, which is why the report gives the number of lines and not of cases.
            if (!store_faults::smallDisksPossible()) return;
            // The game runs in a child whose view of the folder is a small, full disk.
            const fs::path outFile = scratch("db-out-" + std::to_string(i)) / "out.txt";
            // The order matters. The database is read before the mount, which hides the folder's
            // files, then written to the new disk, and only then is the rest of the disk filled.
            // The output file was named beforehand, in another folder: the full disk could not
            // take it, and the child's own process number would give another scratch root.
            const int status = store_faults::inChild([&] {
                const std::string bytes = readFile(db);
                if (!store_faults::mountSmallDisk(dir, 2048)) ::_exit(3);
                writeFile(db, bytes);
                store_faults::fillDisk(dir);
                const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ::dup2(fd, 1);
                ::dup2(fd, 2);
                // execv takes an array of plain pointers that ends with a null one. The strings
                // behind them, the copy of the arguments included, must stay alive until the call.
                // It returns only on failure, and the child then ends with status 127.
                std::vector<char*> argv;
                static std::string exe = SG_GAME_EXE;
                argv.push_back(exe.data());
                std::vector<std::string> a = args;
                for (auto& s : a) argv.push_back(s.data());
                argv.push_back(nullptr);
                ::execv(exe.c_str(), argv.data());
                ::_exit(127);
            });
            // Turns the child's status into the form that Outcome uses: 137, which is 128 + 9,
            // becomes -9 and counts as a crash, while 0, 1 or 2 stay as they are.
            r.status = status >= 128 ? -(status - 128) : status;
            r.out = readFile(outFile);
            r.stats = long_run::statsOf(r.out);
        } else {
            r = play(args, 120, c.how == Case::OtherUser);
        }
        // Released before the database is read below, as the lock that shuts out readers would
        // shut out this test too.
        if (holder) holder.reset();
        std::error_code ec;
        // Undoes what the permission cases took away, so that the checks below can look inside.
        // Errors are ignored because the database may be a dangling link or may no longer be
        // there.
        fs::permissions(dir, fs::perms::all, ec);
        fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write, ec);
        // The game's message to the player is recognised by this text in the output.
        const bool isTold = r.out.find("存档提示") != std::string::npos;
        const bool isAside = setAside(dir);
        // Only the currencies are compared, and they must match the base save exactly.
        const bool isKept = r.stats.is_object() && r.stats["currencies"] == baseItems;
        std::string outcome;
        // The first match wins, so the order is part of the result. A crash or a refusal comes
        // before any look at the save. An empty file counts as "no save left" only when the player
        // was told nothing; with a message it counts as told. What falls through every test is a
        // silent loss, which fails the test.
        if (r.crashed()) ++crashed, outcome = "crashed";
        else if (r.status != 0) ++refused, outcome = "refused to start";
        else if (isKept && !isTold) ++kept, outcome = "kept";
        else if (isKept) ++keptTold, outcome = "kept, player told it cannot be saved";
        else if (isAside && isTold) ++asideAndNew, outcome = "set aside whole, a new save begun, player told";
        else if (isTold) ++told, outcome = "a new game, player told the save cannot be read";
        else if (nothingLeft) ++empty, outcome = "no save left in the file: a new game";
        else ++lostSilently, outcome = "a new game without a word";
        // A save the game could not read must still be there, as it was.
        if (c.how == Case::Everything && store_faults::storedText(dir, key()) != base.text) ++writtenOver;
        // Guards only the list of lines, since the counters are atomic. The lines stand in the
        // order in which the cases finished.
        std::lock_guard<std::mutex> g(m);
        lines.push_back("  " + c.name + ": " + outcome + (r.crashed() ? "\n" + r.out.substr(0, 400) : ""));
    });
    for (const auto& l : lines) std::printf("%s\n", l.c_str());
    report(row("damaged databases (" + std::to_string(lines.size()) + ")",
               {{"save kept", kept.load()},
                {"save kept but not saved, player told", keptTold.load()},
                {"set aside whole and a new save begun, player told", asideAndNew.load()},
                {"a new game, player told the save cannot be read", told.load()},
                {"no save left in the file (under 512 bytes), a new game", empty.load()},
                {"refused to start", refused.load()},
                {"crashed", crashed.load()},
                {"a new game without a word", lostSilently.load()},
                {"unreadable save written over", writtenOver.load()}}));
    // A refused start or a save put aside with a message is a figure in the report and not a
    // failure.
    EXPECT_EQ(crashed, 0);
    EXPECT_EQ(lostSilently, 0);
    EXPECT_EQ(writtenOver, 0);
}

// The save's text damaged: cut short, bytes changed, members of the wrong
// type, and texts that are no save at all.
TEST(Faults, DamagedSaveTexts) {
    const BaseSave& base = baseSave();
    const std::string& t = base.text;
    std::vector<std::pair<std::string, std::string>> cases;
    // Evenly spaced cuts: a text of 2400 bytes is cut at 0, 100, 200 and so on up to 2300. The
    // cuts count bytes, so one may fall inside a multi-byte character.
    for (int i = 0; i < 24; ++i) {
        const size_t n = t.size() * static_cast<size_t>(i) / 24;
        cases.push_back({"cut at " + std::to_string(n), t.substr(0, n)});
    }
    // The fixed seed picks the same places and values for the same base text. The new byte is
    // drawn from all 256 values and may happen to equal the old one.
    std::mt19937 rng(9);
    for (int i = 0; i < 16; ++i) {
        std::string s = t;
        const size_t at = std::uniform_int_distribution<size_t>(0, s.size() - 1)(rng);
        s[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
        cases.push_back({"byte " + std::to_string(at) + " changed", s});
    }
    for (const char* member : {"times", "items", "_items", "_roles", "gems", "drum", "wujiangs", "guides", "最后登录日子",
                               "签到次数", "musicOn", "nickname"}) {
        // Each of the twelve members gets a string and then an object in place of its value, while
        // the rest of the save stays valid.
        for (const char* value : {"\"x\"", "{\"a\": [1, 2]}"}) {
            json j = base.stored;
            j[member] = json::parse(value);
            cases.push_back({std::string(member) + " = " + value, j.dump(1, '\t')});
        }
    }
    // Valid JSON with extreme numbers: the largest signed 64-bit value, to which not one more coin
    // can be added, a count below zero, and the first value that a signed 32-bit integer cannot
    // hold.
    json big = base.stored;
    big["items"]["金币"] = 9223372036854775807LL;
    json negative = base.stored;
    negative["items"]["金币"] = -5;
    json wide = base.stored;
    wide["times"] = 2147483648LL;
    cases.insert(cases.end(), {{"empty", ""},
                               {"null", "null"},
                               {"a list", "[]"},
                               {"an opening brace", "{"},
                               {"a closing brace", "}"},
                               {"bytes that are no UTF-8", "\xff\xfe\xfd"},
                               {"a byte-order mark before it", "\xef\xbb\xbf" + t},
                               {"garbage after it", t + " garbage"},
                               {"nested 100000 deep", std::string(100000, '[')},
                               {"a 5 MB name", [&] {
                                    // Built in a function called on the spot, so that the changed
                                    // copy does not outlive this entry. 5 << 20 is 5,242,880
                                    // characters.
                                    json j = base.stored;
                                    j["nickname"] = std::string(5 << 20, 'n');
                                    return j.dump();
                                }()},
                               {"the largest coin count", big.dump()},
                               {"negative coins", negative.dump()},
                               {"a counter beyond 32 bits", wide.dump()}});

    // The first four counters share the cases out between them. The last two count on their own
    // and can rise with any outcome.
    std::atomic<int> clean{0}, reported{0}, crashed{0}, failed{0}, currenciesKept{0}, textKept{0};
    std::mutex m;
    std::vector<std::string> lines;
    inParallel(static_cast<int>(cases.size()), envInt("SG_FAULT_JOBS", 4), [&](int i, int) {
        const auto& [name, text] = cases[static_cast<size_t>(i)];
        const fs::path dir = withBaseSave("text-" + std::to_string(i));
        writeText(dir, text);
        // Played on for 180 frames and not merely loaded, so that a bad value which only does harm
        // once the game uses it has time to show.
        const Outcome r = play({"--headless", "--autoplay", "--frames", "180", "--stats", "--data-dir", dir.string()});
        std::string outcome;
        if (r.crashed()) ++crashed, outcome = "crashed";
        else if (r.status != 0) ++failed, outcome = "exit " + std::to_string(r.status);
        else if (r.out.find("[error]") != std::string::npos) ++reported, outcome = "reported";
        else ++clean, outcome = "read";
        // Compares 积分 alone, so the cases that change only 金币 can count as kept too.
        if (r.stats.is_object() && r.stats["currencies"]["积分"] == base.stored["items"]["积分"]) ++currenciesKept;
        // The damaged text is kept for whoever repairs it.
        bool kept = false;
        // The game has ended by now, so its writes are done. The database is opened for reading
        // only, to leave the evidence as it is.
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((dir / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* q = nullptr;
            sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key LIKE ?1", -1, &q, nullptr);
            // The pattern accepts whatever follows ".broken", so the test does not depend on how
            // the game ends the name. A row counts only if its text equals the damaged one.
            const std::string like = key() + ".broken%";
            sqlite3_bind_text(q, 1, like.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(q) == SQLITE_ROW)
                kept = kept || std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) == text;
            // The statement is finalized before the connection is closed, since sqlite3_close
            // refuses while one is still open. The close stands outside the condition because
            // SQLite usually hands out a handle even when opening fails.
            sqlite3_finalize(q);
        }
        sqlite3_close(db);
        if (kept) ++textKept;
        std::lock_guard<std::mutex> g(m);
        lines.push_back("  " + name + ": " + outcome + (kept ? ", text kept aside" : ""));
    });
    for (const auto& l : lines) std::printf("%s\n", l.c_str());
    report(row("damaged save texts (" + std::to_string(cases.size()) + ")",
               {{"read without complaint", clean.load()},
                {"reported and played on", reported.load()},
                {"failed to start", failed.load()},
                {"crashed", crashed.load()},
                {"points kept", currenciesKept.load()},
                {"damaged text kept aside", textKept.load()}}));
    // Only a crash fails the test; the other counts are there to be compared between runs.
    EXPECT_EQ(crashed, 0);
}

// One resource file of the installed game damaged at a time: emptied or cut in
// half. The game must run, or refuse to start with a message; it never crashes
// and never harms the save.
TEST(Faults, DamagedAssets) {
    const BaseSave& base = baseSave();
    const fs::path assets = SG_BUILD_ASSETS_DIR;
    const std::vector<std::string> files = {
        "Prefab/Game.json", "Prefab/Menu.json", "Prefab/Loading.json", "Prefab/金币.json", "Prefab/Role.json",
        "Prefab/宝箱10.json", "Prefab/炸弹.json", "Scene/main.json", "Shader/materials.json", "Board/初始布局.json",
        "datas/Gongshi(公式).json", "datas/Item(道具).json", "datas/Role(角色).json", "datas/Wujiang(武将).json",
        "Font/正文.fnt", "Font/正文_0.png", "Texture/part1/ui/atlas.json", "Sound/金币落地.wav", "Sound/背景音乐.wav"};
    struct Case {
        std::string file;
        bool empty;
    };
    std::vector<Case> cases;
    // Two cases a file, one emptied and one cut in half, so the 19 files make 38 runs.
    for (const auto& f : files) cases.push_back({f, true}), cases.push_back({f, false});
    std::atomic<int> ran{0}, stuck{0}, refused{0}, crashed{0}, saveHarmed{0}, boardShrank{0};
    std::mutex m;
    std::vector<std::string> lines;
    // Six stored values make one item on the board, so a kind with 18 values adds 3. A save that
    // is no object, or whose _items is none, counts as an empty board.
    auto boardItems = [](const json& save) {
        size_t n = 0;
        if (save.is_object() && save["_items"].is_object())
            for (const auto& [kind, values] : save["_items"].items()) n += values.size() / 6;
        return n;
    };
    inParallel(static_cast<int>(cases.size()), envInt("SG_FAULT_JOBS", 4), [&](int i, int) {
        const Case& c = cases[static_cast<size_t>(i)];
        const fs::path copy = scratch("assets-" + std::to_string(i)) / "assets";
        // Links make a whole tree for each case without copying the contents. They share those
        // contents with the build's own files, so the damage must go through writeFile, which
        // replaces the link and does not write into it.
        fs::copy(assets, copy, fs::copy_options::recursive | fs::copy_options::create_hard_links);
        const std::string bytes = readFile(assets / c.file);
        // Half is rounded down: 7 bytes become 3.
        writeFile(copy / c.file, c.empty ? std::string() : bytes.substr(0, bytes.size() / 2));
        const fs::path dir = withBaseSave("asset-save-" + std::to_string(i));
        const Outcome r = play({"--headless", "--autoplay", "--frames", "600", "--stats", "--assets", copy.string(),
                            "--data-dir", dir.string()});
        const json after = json::parse(store_faults::storedText(dir, key()), nullptr, false);
        std::string outcome;
        // A clean exit does not show that play was reached, for the game may sit on an earlier
        // page for all 600 frames. A coin fired is the proof.
        const bool played = r.stats.is_object() && r.stats["coinsFired"].get<int64_t>() > 0;
        if (r.crashed()) ++crashed, outcome = "crashed";
        else if (r.status != 0) ++refused, outcome = "refused to start";
        else if (played) ++ran, outcome = "ran";
        else ++stuck, outcome = "exit 0 but the game was never reached (no coin fired)";
        // The text is compared only after a non-zero status, crashes included, because a run that
        // played may rightly have saved something new.
        if (r.status != 0 && store_faults::storedText(dir, key()) != base.text) ++saveHarmed, outcome += ", save changed";
        // Items come and go in normal play, so up to 20 fewer are let pass: from 120 items, 100 is
        // accepted and 99 is counted. This is reported but does not fail the test.
        if (after.is_object() && boardItems(after) + 20 < boardItems(base.stored))
            ++boardShrank, outcome += ", board " + std::to_string(boardItems(base.stored)) + " -> " +
                                      std::to_string(boardItems(after)) + " items";
        // The loop body runs at most once and finds the last message of the game. Without a line
        // end after it, the length becomes huge and substr stops at the end of the output.
        std::string last;
        for (size_t p = r.out.rfind("sanguo-dozer:"); p != std::string::npos; p = std::string::npos)
            last = r.out.substr(p, r.out.find('\n', p) - p);
        std::lock_guard<std::mutex> g(m);
        lines.push_back("  " + c.file + (c.empty ? " emptied" : " cut in half") + ": " + outcome +
                        (last.empty() ? "" : " (" + last.substr(0, 160) + ")"));
        // Removed at once and not at the end of the run, so that the trees do not pile up. The
        // build's files keep their own links.
        std::error_code ec;
        fs::remove_all(copy, ec);
    });
    // The cases finish in any order; sorting puts the two lines of a file next to each other and
    // makes two runs easy to compare.
    std::sort(lines.begin(), lines.end());
    for (const auto& l : lines) std::printf("%s\n", l.c_str());
    report(row("damaged assets (" + std::to_string(cases.size()) + ")",
               {{"played", ran.load()},
                {"exit 0 without reaching play", stuck.load()},
                {"refused to start with a message", refused.load()},
                {"crashed", crashed.load()},
                {"save changed by a refused start", saveHarmed.load()},
                {"saved board shrank by more than 20 items", boardShrank.load()}}));
    EXPECT_EQ(crashed, 0);
    EXPECT_EQ(saveHarmed, 0);
}

// Command lines that cannot be run: each gets exit status 2 (a bad argument)
// or 1 (cannot run as asked) with a message, and leaves the save alone.
TEST(Faults, BadCommandLines) {
    const BaseSave& base = baseSave();
    const fs::path script = scratch("cmdline-files") / "bad.txt";
    // The stream is a temporary and closes at the end of this statement, so the script is on the
    // disk before a game reads it.
    std::ofstream(script) << "10 click\nx y z\n";
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"-x"}, {"--frames"}, {"--frames", "-1"}, {"--frames", "abc"}, {"--frames", "1e3"},
        {"--frames", "99999999999999999999999"}, {"--seed"}, {"--seed", "-5"}, {"--seed", "x"}, {"--size"},
        {"--size", "0x0"}, {"--size", "100000x100"}, {"--size", "abc"}, {"--size", "640x"}, {"--size", "-640x960"},
        {"--data-dir"}, {"--data-dir", ""}, {"--assets"}, {"--assets", "/nonexistent"}, {"--assets", "/etc"},
        {"--screenshot"}, {"--screenshot", "--headless"}, {"--headless", "--screenshot", "/tmp/x.png"},
        {"--script"}, {"--script", "/nonexistent.txt"}, {"--script", script.string()}, {"--host-classpath"},
        {"--host-classpath", "/nonexistent"}, {"--headless", "--frames", "1", "extra"}, {"--help", "--bogus"},
        {"--frames", "1", "--frames"}, {std::string("--\xff\xfe")}};
    std::atomic<int> usage{0}, fatal{0}, other{0}, crashed{0}, harmed{0};
    std::mutex m;
    std::vector<std::string> lines;
    inParallel(static_cast<int>(cases.size()), envInt("SG_FAULT_JOBS", 4), [&](int i, int) {
        std::vector<std::string> args = cases[static_cast<size_t>(i)];
        const fs::path dir = withBaseSave("cmdline-" + std::to_string(i));
        const bool hasDataDir = std::find(args.begin(), args.end(), "--data-dir") != args.end();
        // Added in front, because several cases end in an option that lacks its value. {"--seed"}
        // becomes --data-dir, the folder, --seed; added behind, --data-dir could be taken for the
        // seed. A case with a --data-dir of its own is left as it is.
        if (!hasDataDir) args.insert(args.begin(), {"--data-dir", dir.string()});
        // Keeps these runs from needing a window, except where the case is about --screenshot.
        if (std::find(args.begin(), args.end(), "--headless") == args.end() &&
            std::find(args.begin(), args.end(), "--screenshot") == args.end())
            args.insert(args.begin(), "--headless");
        const Outcome r = play(args, 60);
        std::string outcome;
        // The program's name with a colon marks its own messages. A status of 1 or 2 without it
        // goes to "something else".
        const bool message = r.out.find("sanguo-dozer:") != std::string::npos;
        if (r.crashed()) ++crashed, outcome = "crashed";
        else if (r.status == 2 && message) ++usage, outcome = "2";
        else if (r.status == 1 && message) ++fatal, outcome = "1";
        else ++other, outcome = "exit " + std::to_string(r.status) + (message ? "" : " without a message");
        if (r.status != 0 && store_faults::storedText(dir, key()) != base.text) ++harmed, outcome += ", save changed";
        std::string joined;
        // Shows the case as written in the table, without the options added above.
        for (const auto& a : cases[static_cast<size_t>(i)]) joined += a + " ";
        std::lock_guard<std::mutex> g(m);
        lines.push_back("  " + joined + "-> " + outcome);
    });
    for (const auto& l : lines) std::printf("%s\n", l.c_str());
    report(row("bad command lines (" + std::to_string(cases.size()) + ")",
               {{"usage message, exit 2", usage.load()},
                {"message, exit 1", fatal.load()},
                {"something else", other.load()},
                {"crashed", crashed.load()},
                {"save changed", harmed.load()}}));
    EXPECT_EQ(crashed, 0);
    EXPECT_EQ(harmed, 0);
}

// An hour of attract mode (216,000 frames): the resident memory, sampled as
// the run goes, must level off.
TEST(Faults, SoakMemory) {
    const int frames = envInt("SG_SOAK_FRAMES", 216000);
    const fs::path dir = scratch("soak");
    GameProcess game({"--headless", "--autoplay", "--frames", std::to_string(frames), "--seed", "11", "--stats",
                      "--data-dir", dir.string()});
    std::vector<double> rssMb;
    const auto t0 = std::chrono::steady_clock::now();
    const std::string status = "/proc/" + std::to_string(game.pid()) + "/status";
    for (;;) {
        // Opened anew for each sample, as the system writes the figures when the file is read.
        std::ifstream in(status);
        std::string line;
        double kb = -1;
        // The number after the six characters of "VmRSS:" is in kB; atof skips the blanks before
        // it.
        while (std::getline(in, line))
            if (line.rfind("VmRSS:", 0) == 0) kb = std::atof(line.c_str() + 6);
        // A process that has ended but has not been waited for has no VmRSS line any more, so kb
        // stays -1. That is why wait() comes after this loop.
        if (kb < 0) break;  // ended
        rssMb.push_back(kb / 1024);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const int exit = game.wait();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(exit, 0) << game.output();
    // With at least ten samples, one a second, both positions read below exist: for ten they are 1
    // and 8. A run of only a few seconds fails here and gives no meaningless slope.
    ASSERT_GE(rssMb.size(), 10u);
    const json s = long_run::statsOf(game.output());
    // From a tenth of the run (the heap and the caches filled) to its end.
    const double early = rssMb[rssMb.size() / 10], late = rssMb[rssMb.size() - 2];
    // The two samples lie about nine tenths of the run apart, counted in hours of play and not of
    // the clock. For 216,000 frames, growth from 100 to 109 MB gives 9 / 0.9 = 10 MB an hour,
    // which is over the limit. The late sample is the last but one, as the last may catch the game
    // while it shuts down.
    const double perHour = (late - early) / (0.9 * frames / 216000.0);
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "soak (%d frames = %.2f h of play, %.0f s): resident %.1f MB at a tenth, %.1f MB at the end "
                  "(%+.2f MB per hour of play); peak %.1f MB; frame p99 %.2f ms",
                  frames, frames / 216000.0, seconds, early, late, perHour, s["peakRssMb"].get<double>(),
                  s["frameMsP99"].get<double>());
    report(buf);
    // Only growth fails; memory that shrinks gives a negative figure and passes.
    EXPECT_LT(perHour, 8.0) << "the memory keeps growing";
}
