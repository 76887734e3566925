#pragma once
// Faults of the save's disk, made for real: another program holding the
// database's lock, a save the player may not write (run as another user when
// the tests run as root, who may write anything), and a full disk (a small
// memory file system in a mount namespace of a child process).
#include <gtest/gtest.h>
#include <grp.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace store_faults {

// The user a test plays the player as when it runs as root ("nobody").
constexpr uid_t kOtherUser = 65534;

// Another program's connection to the database holding a lock until destroyed.
class LockHolder {
public:
    enum class Kind {
        Writing,  // the write lock: others read, nobody else writes
        Everything,  // an exclusive lock: others can neither read nor write
    };
    LockHolder(const std::filesystem::path& file, Kind kind) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (kind == Kind::Everything) exec("PRAGMA locking_mode=EXCLUSIVE");
        ok_ = exec("BEGIN IMMEDIATE") && exec("INSERT OR REPLACE INTO prefs (key, value) VALUES ('other', 'x')");
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool holding() const { return ok_; }
    void release() {
        if (!db_) return;
        exec("ROLLBACK");
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

// The text stored under `key` in the save folder `dir`, read by a connection of
// its own (not the store's); empty when there is none or it cannot be read.
inline std::string storedText(const std::filesystem::path& dir, const std::string& key) {
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open_v2((dir / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &q, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(q) == SQLITE_ROW) text = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return text;
}

// Runs `body` in a child process and returns its exit status (its gtest
// failures print there and make it exit 1). `asOtherUser`: the child drops root
// first, so that file modes bind it as they bind a player.
inline int inChild(const std::function<void()>& body, bool asOtherUser = false) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (asOtherUser && ::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(3);
        }
        body();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// In a child: mounts a memory file system of `kib` KiB over `dir` (the child's
// own view). False when the system does not let it.
inline bool mountSmallDisk(const std::filesystem::path& dir, int kib) {
    std::filesystem::create_directories(dir);
    if (::unshare(CLONE_NEWNS) != 0) return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const std::string options = "size=" + std::to_string(kib) + "k";
    return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Whether mountSmallDisk works here (a child tries).
inline bool smallDisksPossible() {
    static const int status = inChild([] {
        const auto dir = std::filesystem::temp_directory_path() / ("sg-disk-probe-" + std::to_string(::getpid()));
        const bool ok = mountSmallDisk(dir, 64);
        ::umount(dir.c_str());
        std::filesystem::remove(dir);
        ::_exit(ok ? 0 : 1);
    });
    return status == 0;
}

// Fills the disk under `dir` to the last byte; the filler file is returned.
inline std::filesystem::path fillDisk(const std::filesystem::path& dir) {
    const auto filler = dir / "filler";
    std::ofstream out(filler, std::ios::binary);
    const std::string block(4096, '\0');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
    return filler;
}

}  // namespace store_faults
