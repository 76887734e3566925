/*
 * Stores string settings in an SQLite table with a full copy in memory. The first access goes
 * through ready, which opens the database and loads every row; reads are then answered from the
 * map, and writes change the map and then the table. If the database cannot be opened, the same
 * calls go on working in memory alone. The single Store has no lock of its own, so calls must not
 * overlap between threads.
 */
#include "platform/store/prefs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <system_error>
#include <unordered_map>

#include "platform/core/clock.h"
#include "platform/core/log.h"

// Durability: the database runs in WAL mode with synchronous=NORMAL. A commit is
// in the write-ahead log, handed to the OS, before setString returns, so a crash
// or kill of the process never loses or tears it; only a power cut may roll the
// store back to an earlier complete state. Full syncs on every commit would cost
// a disk flush per frame while coins pour in. Where WAL is unavailable the
// rollback journal is used with synchronous=FULL.

namespace platform {
namespace {

// The statements belong to db and are prepared once for reuse. db is null when opening failed,
// which is how the write methods know to stay in memory.
struct Store {
    std::filesystem::path dir;
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    bool opened = false;      // open attempted
    bool persistent = false;  // writes reach the database
    std::unordered_map<std::string, std::string> values;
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

// Statements go first, because sqlite3_close refuses to close a connection that still has some.
// SQLite accepts null in these calls, so a half-opened or already closed store is fine here.
void closeDb(Store& s) {
    sqlite3_finalize(s.put);
    sqlite3_finalize(s.del);
    sqlite3_close(s.db);
    s.put = s.del = nullptr;
    s.db = nullptr;
    s.persistent = false;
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

// Opens the database and loads every value. Returns the SQLite code of the
// failure (SQLITE_OK on success).
int openDb(Store& s, const std::filesystem::path& file) {
    int rc = sqlite3_open_v2(file.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The handle usually exists even after a failed open, so the caller must still run closeDb,
    // after reading the error text.
    if (rc != SQLITE_OK) return rc;
    // Waits up to two seconds for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(s.db, 2000);
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(s.db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(mode);
    // Compared before the finalize, which frees the column text.
    const bool wal = rc == SQLITE_ROW && std::string(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))) == "wal";
    sqlite3_finalize(mode);
    if (rc != SQLITE_ROW) return rc;
    if (!exec(s.db, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", &rc)) return rc;
    if (!exec(s.db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)", &rc))
        return rc;
    sqlite3_stmt* all = nullptr;
    rc = sqlite3_prepare_v2(s.db, "SELECT key, value FROM prefs", -1, &all, nullptr);
    if (rc != SQLITE_OK) return rc;
    // A second attempt must not keep rows from a load that broke off halfway.
    s.values.clear();
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
        // Asked for after the text, so it is the length of the UTF-8 form. Using it keeps zero
        // bytes inside a value.
        const int n = sqlite3_column_bytes(all, 1);
        if (k) s.values[k] = std::string(v ? v : "", static_cast<size_t>(n));
    }
    sqlite3_finalize(all);
    // Any other code means the loop stopped on an error and the map is incomplete.
    if (rc != SQLITE_DONE) return rc;
    rc = sqlite3_prepare_v2(s.db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &s.put, nullptr);
    if (rc != SQLITE_OK) return rc;
    return sqlite3_prepare_v2(s.db, "DELETE FROM prefs WHERE key = ?1", -1, &s.del, nullptr);
}

// Moves a database that SQLite cannot read out of the way, with its journals.
void setAside(const std::filesystem::path& file) {
    const std::string stamp = ".broken-" + std::to_string(Clock::nowMs());
    std::error_code ec;
    // The journals move along with the database, since SQLite would otherwise find old ones beside
    // the new file of the same name. Closing may already have removed them, hence the exists
    // check.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path from = file.string() + suffix;
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, file.string() + suffix + stamp, ec);
    }
    Log::error("存档数据库已损坏，已另存为 " + file.string() + stamp + "，将使用新的存档");
}

// Each public call that touches values comes through here, and only the first does the opening.
Store& ready() {
    Store& s = store();
    if (s.opened) return s;
    // Set before the attempt, so a failure is reported once and not retried until close resets it.
    s.opened = true;
    if (s.dir.empty()) s.dir = defaultDirectory();
    std::error_code ec;
    std::filesystem::create_directories(s.dir, ec);
    if (ec) {
        Log::error("无法创建存档目录 " + s.dir.string() + "：" + ec.message() + "；本次游戏不会保存");
        return s;
    }
    const auto file = s.dir / "prefs.sqlite";
    int rc = openDb(s, file);
    // Only these two codes mean the file itself is unreadable. Others, such as a lock or missing
    // permission, leave it in place. The connection is closed before the files are renamed, and
    // the retry happens once.
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
        closeDb(s);
        setAside(file);
        rc = openDb(s, file);
    }
    if (rc != SQLITE_OK) {
        Log::error("无法打开存档数据库 " + file.string() + "：" + dbError(s.db) + "；本次游戏不会保存");
        closeDb(s);
        return s;
    }
    s.persistent = true;
    return s;
}

// Runs put or del once; value is null for del, which has only the key parameter. An empty value is
// still bound as text, not NULL, as the table's NOT NULL requires.
bool run(Store& s, sqlite3_stmt* stmt, const std::string& key, const std::string* value) {
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) sqlite3_bind_text(stmt, 2, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    // Resetting right away leaves the statement ready for its next use, and clearing the bindings
    // frees SQLite's copies of the strings.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        Log::error("写入存档失败（" + key + "）：" + dbError(s.db));
        return false;
    }
    return true;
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

std::optional<std::string> Prefs::find(const std::string& key) {
    Store& s = ready();
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    return it->second;
}

// The fallback is for missing keys only; a stored empty string is returned as it is.
std::string Prefs::getString(const std::string& key, const std::string& fallback) {
    auto v = find(key);
    return v ? *v : fallback;
}

bool Prefs::hasKey(const std::string& key) { return find(key).has_value(); }

void Prefs::setString(const std::string& key, const std::string& value) {
    Store& s = ready();
    // The map changes first, so the new value can be read for the rest of the run even if the
    // write fails. persistent then tells how the latest write went.
    s.values[key] = value;
    if (s.db) s.persistent = run(s, s.put, key, &value);
}

void Prefs::deleteKey(const std::string& key) {
    Store& s = ready();
    s.values.erase(key);
    if (s.db) s.persistent = run(s, s.del, key, nullptr);
}

void Prefs::deleteAll() {
    Store& s = ready();
    s.values.clear();
    if (s.db && !exec(s.db, "DELETE FROM prefs")) {
        Log::error("清空存档失败：" + dbError(s.db));
        s.persistent = false;
    }
}

// May itself open the database, since the answer is unknown before the first attempt.
bool Prefs::persistent() { return ready().persistent; }

// Keeps dir, so the next access reopens the same place and reloads the values from disk.
void Prefs::close() {
    Store& s = store();
    closeDb(s);
    s.values.clear();
    s.opened = false;
}

}  // namespace platform
