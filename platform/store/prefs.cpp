#include "platform/store/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "platform/core/clock.h"
#include "platform/core/log.h"

// Durability: the database runs in WAL mode with synchronous=NORMAL. A commit is
// in the write-ahead log, handed to the OS, when the writer thread's transaction
// returns, so a crash or kill of the process never tears it; only a power cut
// may roll the store back to an earlier complete state. A kill may lose what was
// handed in during the last moment, never more. Full syncs on every commit would
// cost a disk flush per frame while coins pour in. Where WAL is unavailable the
// rollback journal is used with synchronous=FULL.
//
// Threads: the main thread opens the database and reads everything into memory;
// from then on only the writer thread touches the connection. Texts pass to it
// through `queue`, newest per key, under `m`.

namespace platform {
namespace {

using Clock_ = std::chrono::steady_clock;

// How long opening may wait for another program's lock: the game's start-up is
// waiting. The writer waits longer in a go, off the main thread.
constexpr int kOpenWaitMs = 100;
constexpr int kWriteWaitMs = 250;
// Between two tries of a write that failed for a reason other than a lock.
constexpr auto kRetryDelay = std::chrono::milliseconds(1000);
// How long close() keeps trying to write what is pending behind a lock.
constexpr auto kCloseLimit = std::chrono::milliseconds(3000);

// Changes not yet on disk: the newest text per key (none: deleted), after
// clearing everything when `clearFirst`.
struct Batch {
    bool clearFirst = false;
    std::map<std::string, std::optional<std::string>> ops;
    uint64_t upTo = 0;  // the change count it brings the disk to
    bool empty() const { return !clearFirst && ops.empty(); }
    // `newer` laid over this one.
    void absorb(Batch&& newer) {
        if (newer.clearFirst) {
            clearFirst = true;
            ops.clear();
        }
        for (auto& [k, v] : newer.ops) ops[k] = std::move(v);
        upTo = std::max(upTo, newer.upTo);
    }
};

struct Store {
    std::filesystem::path dir;
    int claimFd = -1;
    bool opened = false;  // open attempted
    std::unordered_map<std::string, std::string> values;  // main thread

    // The connection: the main thread's while opening, the writer's after.
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;

    std::thread writer;
    std::mutex m;
    std::condition_variable wake;  // the writer: work, or stop
    std::condition_variable tried;  // waitWritten: a try ended
    Batch queue;
    uint64_t handed = 0;   // changes handed to the writer
    uint64_t written = 0;  // of those, on disk
    uint64_t tries = 0;
    bool stopping = false;
    Clock_::time_point giveUpAt;
    PrefsHealth health;

    ~Store();
};

Store& store() {
    static Store s;
    return s;
}

std::filesystem::path defaultDirectory() {
    // A relative XDG_DATA_HOME is ignored, as the XDG convention asks; HOME comes next, then the
    // working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::filesystem::path(xdg) / "sanguo-dozer";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/sanguo-dozer";
    return std::filesystem::current_path() / "sanguo-dozer";
}

void closeDb(Store& s) {
    sqlite3_finalize(s.put);
    sqlite3_finalize(s.del);
    sqlite3_close(s.db);
    s.put = s.del = nullptr;
    s.db = nullptr;
}

// SQLite leaves the handle null when it cannot allocate it.
std::string dbError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool exec(sqlite3* db, const char* sql, int* code = nullptr) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (code) *code = rc;
    sqlite3_free(err);
    return rc == SQLITE_OK;
}

// What a failure means for the player: from SQLite's code where it says, else
// from the system's error number (an I/O error or a file that cannot be opened).
PrefsTrouble troubleOf(int rc, int sysErrno) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return PrefsTrouble::Locked;
        case SQLITE_FULL: return PrefsTrouble::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: return PrefsTrouble::ReadOnly;
        default: break;
    }
    switch (sysErrno) {
        case ENOSPC:
        case EDQUOT: return PrefsTrouble::DiskFull;
        case EROFS:
        case EACCES:
        case EPERM: return PrefsTrouble::ReadOnly;
        default: return PrefsTrouble::Failed;
    }
}

PrefsTrouble troubleOf(sqlite3* db, int rc) { return troubleOf(rc, db ? sqlite3_system_errno(db) : 0); }

// Reads every stored text into `values`.
int loadAll(Store& s) {
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(s.db, "SELECT key, value FROM prefs", -1, &all, nullptr);
    if (rc != SQLITE_OK) return rc;
    s.values.clear();
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
        const int n = sqlite3_column_bytes(all, 1);
        if (k) s.values[k] = std::string(v ? v : "", static_cast<size_t>(n));
    }
    sqlite3_finalize(all);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Opens the database for writing. Returns the SQLite code of the failure
// (SQLITE_OK on success); a database that opened for reading only is
// SQLITE_READONLY.
int connect(Store& s, const std::filesystem::path& file, int waitMs) {
    int rc = sqlite3_open_v2(file.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_busy_timeout(s.db, waitMs);
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(s.db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(mode);
    const bool wal = rc == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))) == "wal";
    sqlite3_finalize(mode);
    if (rc != SQLITE_ROW) return rc;
    if (!exec(s.db, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", &rc)) return rc;
    if (!exec(s.db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)", &rc))
        return rc;
    rc = sqlite3_prepare_v2(s.db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &s.put, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_prepare_v2(s.db, "DELETE FROM prefs WHERE key = ?1", -1, &s.del, nullptr);
    if (rc != SQLITE_OK) return rc;
    return sqlite3_db_readonly(s.db, "main") ? SQLITE_READONLY : SQLITE_OK;
}

// Opens the database for writing and loads every value; `read` tells whether
// the values were read even though it failed (a file open for reading only).
int openDb(Store& s, const std::filesystem::path& file, bool& read) {
    read = false;
    const int rc = connect(s, file, kOpenWaitMs);
    if (rc != SQLITE_OK && rc != SQLITE_READONLY) return rc;
    const int load = loadAll(s);
    read = load == SQLITE_OK;
    return read ? rc : load;
}

// Only reads the database (it cannot be written now): the player's save is
// loaded even so. A WAL database in a folder where its index cannot be made is
// read as it stands in its main file.
int readOnly(Store& s, const std::filesystem::path& file, bool& asItStands) {
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) uri += static_cast<char>(c);
        else {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    int rc = SQLITE_CANTOPEN;
    for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
        closeDb(s);
        rc = sqlite3_open_v2((uri + query).c_str(), &s.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(s.db, kOpenWaitMs);
            rc = loadAll(s);
        }
        asItStands = std::strstr(query, "immutable") != nullptr;
        // A lock held by another program is not read around: the file may be
        // changing under it.
        if (rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) break;
    }
    closeDb(s);
    return rc;
}

// Moves a database that SQLite cannot read out of the way, with its journals;
// returns where the database went.
std::string setAside(const std::filesystem::path& file) {
    const std::string stamp = ".broken-" + std::to_string(Clock::nowMs());
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path from = file.string() + suffix;
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, file.string() + suffix + stamp, ec);
    }
    Log::error("存档数据库已损坏，已另存为 " + file.string() + stamp + "，将使用新的存档");
    return file.string() + stamp;
}

// ---- the writer thread

bool step(sqlite3_stmt* stmt, const std::string& key, const std::string* value) {
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) sqlite3_bind_text(stmt, 2, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

// One transaction for the batch; SQLITE_OK, or the code of the failure (the
// transaction is then rolled back whole).
int commit(Store& s, const Batch& b) {
    int rc = SQLITE_OK;
    if (!exec(s.db, "BEGIN IMMEDIATE", &rc)) return rc;
    bool ok = !b.clearFirst || exec(s.db, "DELETE FROM prefs");
    for (auto it = b.ops.begin(); ok && it != b.ops.end(); ++it)
        ok = it->second ? step(s.put, it->first, &*it->second) : step(s.del, it->first, nullptr);
    if (ok && exec(s.db, "COMMIT", &rc)) return SQLITE_OK;
    if (ok) {
        // COMMIT itself failed (a lock, a full disk): the transaction may still be open.
        if (!sqlite3_get_autocommit(s.db)) exec(s.db, "ROLLBACK");
        return rc;
    }
    rc = sqlite3_extended_errcode(s.db);
    if (rc == SQLITE_OK || rc == SQLITE_DONE) rc = SQLITE_ERROR;
    if (!sqlite3_get_autocommit(s.db)) exec(s.db, "ROLLBACK");
    return rc;
}

void writerLoop(Store& s) {
    std::unique_lock<std::mutex> lock(s.m);
    Clock_::time_point nextTry{};
    for (;;) {
        s.wake.wait(lock, [&] { return s.stopping || !s.queue.empty(); });
        if (s.queue.empty()) return;  // stopping, nothing left
        // A quit does not wait for the next try: it makes one at once.
        if (Clock_::now() < nextTry && !s.stopping) {
            s.wake.wait_until(lock, nextTry);
            continue;
        }
        Batch batch = std::move(s.queue);
        s.queue = Batch{};
        lock.unlock();
        // Opened here when it could not be opened for writing at start.
        int rc = s.db ? SQLITE_OK : connect(s, s.dir / "prefs.sqlite", kWriteWaitMs);
        const bool connected = rc == SQLITE_OK;
        if (connected) rc = commit(s, batch);
        const int sysErrno = s.db ? sqlite3_system_errno(s.db) : 0;
        const std::string message =
            rc == SQLITE_OK ? std::string() : rc == SQLITE_READONLY ? "attempt to write a readonly database" : dbError(s.db);
        if (!connected) closeDb(s);
        lock.lock();
        ++s.tries;
        if (rc == SQLITE_OK) {
            s.written = batch.upTo;
            s.health.trouble = PrefsTrouble::None;
            s.health.detail.clear();
        } else {
            // What came in meanwhile is newer than the batch that failed.
            batch.absorb(std::move(s.queue));
            s.queue = std::move(batch);
            s.health.trouble = troubleOf(rc, sysErrno);
            s.health.detail = message;
            // A lock has been waited for inside SQLite already.
            nextTry = Clock_::now() + (s.health.trouble == PrefsTrouble::Locked ? Clock_::duration{} : kRetryDelay);
        }
        s.tried.notify_all();
        // Only a lock is likely to pass within the moments a quit can wait (each
        // try waits for it inside SQLite).
        if (rc != SQLITE_OK && s.stopping &&
            (s.health.trouble != PrefsTrouble::Locked || Clock_::now() >= s.giveUpAt))
            return;
    }
}

void startWriter(Store& s) {
    if (s.db) sqlite3_busy_timeout(s.db, kWriteWaitMs);
    s.stopping = false;
    s.health.retrying = true;
    s.writer = std::thread([&s] { writerLoop(s); });
}

// Lets the writer finish what is pending, for `limit` at most, and stops it.
void stopWriter(Store& s, std::chrono::milliseconds limit) {
    if (!s.writer.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(s.m);
        s.stopping = true;
        s.giveUpAt = Clock_::now() + limit;
    }
    s.wake.notify_all();
    s.writer.join();
    std::lock_guard<std::mutex> lock(s.m);
    if (!s.queue.empty())
        Log::error("存档没有写完（" + s.health.detail + "）：最后的进度没有保存到 " + (s.dir / "prefs.sqlite").string());
    s.queue = Batch{};
    s.stopping = false;
    s.health.retrying = false;
}

// The program ends without close(): what is pending still gets its few seconds.
Store::~Store() {
    if (!writer.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m);
        stopping = true;
        giveUpAt = Clock_::now() + kCloseLimit;
    }
    wake.notify_all();
    writer.join();
}

void hand(Store& s, Batch&& change) {
    {
        std::lock_guard<std::mutex> lock(s.m);
        change.upTo = ++s.handed;
        s.queue.absorb(std::move(change));
    }
    s.wake.notify_one();
}

// ---- opening

void setHealth(Store& s, bool loaded, PrefsTrouble trouble, std::string detail) {
    std::lock_guard<std::mutex> lock(s.m);
    s.health.loaded = loaded;
    s.health.trouble = trouble;
    s.health.detail = std::move(detail);
}

Store& ready() {
    Store& s = store();
    if (s.opened) return s;
    s.opened = true;
    if (s.dir.empty()) s.dir = defaultDirectory();
    std::error_code ec;
    std::filesystem::create_directories(s.dir, ec);
    if (ec) {
        Log::error("无法创建存档目录 " + s.dir.string() + "：" + ec.message() + "；本次游戏不会保存");
        setHealth(s, true, troubleOf(SQLITE_CANTOPEN, ec.value()), ec.message());
        return s;
    }
    const auto file = s.dir / "prefs.sqlite";
    bool read = false;
    int rc = openDb(s, file, read);
    std::string asidePath;
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
        closeDb(s);
        asidePath = setAside(file);
        rc = openDb(s, file, read);
    }
    s.health.setAside = asidePath;
    if (rc == SQLITE_OK) {
        setHealth(s, true, PrefsTrouble::None, {});
        startWriter(s);
        return s;
    }
    // It cannot be written now: the player's save is read all the same, and the
    // writer keeps trying to open it for writing.
    const PrefsTrouble trouble = troubleOf(s.db, rc);
    const std::string why = rc == SQLITE_READONLY ? std::string("attempt to write a readonly database") : dbError(s.db);
    const bool stored = std::filesystem::exists(file, ec);
    bool asItStands = false;
    if (!read && stored) rc = readOnly(s, file, asItStands);
    else rc = SQLITE_OK;  // read already, or nothing to read
    closeDb(s);
    if (rc == SQLITE_OK) {
        Log::error("存档数据库 " + file.string() + " 无法写入：" + why + "；已读出存档，进度暂时不会保存");
        setHealth(s, true, trouble, why);
        // Read past a write-ahead log that holds more, the save is older than the
        // one stored: writing over it would lose the newer one.
        const std::filesystem::path wal = file.string() + "-wal";
        if (!asItStands || !std::filesystem::exists(wal, ec) || std::filesystem::file_size(wal, ec) == 0)
            startWriter(s);
        return s;
    }
    s.values.clear();
    const PrefsTrouble readTrouble = troubleOf(rc, 0) == PrefsTrouble::Locked ? PrefsTrouble::Locked : trouble;
    Log::error("无法读取存档数据库 " + file.string() + "：" + why + "；本次游戏不会保存，原有存档不会改动");
    setHealth(s, false, readTrouble, why);
    return s;
}

}  // namespace

void Prefs::setDirectory(const std::filesystem::path& dir) {
    // Closing makes the next access open and load from the new directory.
    close();
    store().dir = dir;
}

// Answers without opening the database or creating the directory.
std::filesystem::path Prefs::directory() {
    Store& s = store();
    return s.dir.empty() ? defaultDirectory() : s.dir;
}

bool Prefs::claimDirectory(std::string& why) {
    Store& s = store();
    if (s.claimFd >= 0) return true;
    const std::filesystem::path dir = directory();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = dir / "prefs.lock";
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // Nowhere to record the claim: the folder cannot be written, so neither
    // copy can overwrite the other's save.
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        std::string holder;
        char buf[32] = {};
        if (::pread(fd, buf, sizeof buf - 1, 0) > 0) holder = std::string(buf).substr(0, std::strcspn(buf, "\n"));
        ::close(fd);
        if (err != EWOULDBLOCK) return true;  // a file system without locks
        why = "the save folder " + dir.string() + " is in use by another running copy of the game" +
              (holder.empty() ? std::string() : " (process " + holder + ")");
        return false;
    }
    // Who holds it, for the message of the next one refused.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    s.claimFd = fd;
    return true;
}

std::optional<std::string> Prefs::find(const std::string& key) {
    Store& s = ready();
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    return it->second;
}

void Prefs::setString(const std::string& key, const std::string& value) {
    Store& s = ready();
    s.values[key] = value;
    if (!s.writer.joinable()) return;
    Batch b;
    b.ops[key] = value;
    hand(s, std::move(b));
}

void Prefs::deleteKey(const std::string& key) {
    Store& s = ready();
    s.values.erase(key);
    if (!s.writer.joinable()) return;
    Batch b;
    b.ops[key] = std::nullopt;
    hand(s, std::move(b));
}

void Prefs::deleteAll() {
    Store& s = ready();
    s.values.clear();
    if (!s.writer.joinable()) return;
    Batch b;
    b.clearFirst = true;
    hand(s, std::move(b));
}

PrefsHealth Prefs::health() {
    Store& s = ready();
    std::lock_guard<std::mutex> lock(s.m);
    return s.health;
}

bool Prefs::persistent() { return health().saving(); }

bool Prefs::waitWritten(std::chrono::milliseconds limit) {
    Store& s = ready();
    std::unique_lock<std::mutex> lock(s.m);
    if (!s.writer.joinable()) return false;
    const uint64_t target = s.handed, triesBefore = s.tries;
    s.tried.wait_for(lock, limit, [&] {
        return s.written >= target || (s.tries > triesBefore && s.health.trouble != PrefsTrouble::None);
    });
    return s.written >= target;
}

void Prefs::close() {
    Store& s = store();
    stopWriter(s, kCloseLimit);
    closeDb(s);
    s.values.clear();
    s.opened = false;
    s.health = PrefsHealth{};
    s.handed = s.written = s.tries = 0;
    if (s.claimFd >= 0) {
        ::close(s.claimFd);
        s.claimFd = -1;
    }
}

}  // namespace platform
