#pragma once
// Prefs: the platform's persistent string key-value store (the preferences
// store). One SQLite database, "prefs.sqlite", in the data folder; one table of
// key to text. Reads are served from memory (every text is loaded when the
// store opens); writes are handed to a writer thread that commits each batch in
// one transaction, so a crash or a kill never leaves a half-written value, and a
// slow disk or another program holding the database's lock never holds up the
// caller. A write that fails is kept and tried again until it lands.
//
// The data folder is $XDG_DATA_HOME/sanguo-dozer (by default
// ~/.local/share/sanguo-dozer) unless the game sets another one (--data-dir)
// before the first use. A database that cannot be written at start (read-only,
// locked, a full disk) is still read; one that cannot be read at all leaves the
// store empty and in memory for the run, and its file is never written over.
// A broken database is set aside, not overwritten. health() says which of these
// holds.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Why the store's texts are not reaching the disk.
enum class PrefsTrouble {
    None,
    ReadOnly,  // the file, its folder or the file system does not allow writing
    DiskFull,  // no space left on the disk
    Locked,    // another program holds the database's lock
    Failed,    // any other failure of the disk or the database
};

struct PrefsHealth {
    // The stored texts were read at open (or there were none). When false the
    // store holds only what was set since, and never writes to the file.
    bool loaded = true;
    PrefsTrouble trouble = PrefsTrouble::None;
    // Writes are kept and tried again (false: they stay in memory for the run).
    bool retrying = false;
    // The system's own words about the trouble, for the log.
    std::string detail;
    // A database that could not be read at all was moved here, whole, and a new
    // one begun (empty: none was).
    std::string setAside;
    bool saving() const { return loaded && trouble == PrefsTrouble::None; }
};

class Prefs {
public:
    // Chooses the data folder; closes the database if it was open.
    static void setDirectory(const std::filesystem::path& dir);
    static std::filesystem::path directory();
    static std::filesystem::path databasePath() { return directory() / "prefs.sqlite"; }

    // Takes the data folder for this process until close(): false, with the
    // reason in `why`, when another running process has taken it (a second copy
    // of the game on the same save). The claim ends with the process, however it
    // ends. A folder where no claim can be recorded (read-only) is not refused.
    static bool claimDirectory(std::string& why);

    // The text stored under `key`, or `fallback` when there is none.
    static std::string getString(const std::string& key, const std::string& fallback = {});
    static std::optional<std::string> find(const std::string& key);
    static bool hasKey(const std::string& key);
    // Stores the text, replacing the previous one; it reaches the disk in one
    // transaction, shortly after.
    static void setString(const std::string& key, const std::string& value);
    static void deleteKey(const std::string& key);
    static void deleteAll();

    // Whether the texts are reaching the disk, and if not, why.
    static PrefsHealth health();
    // Whether the texts are reaching the disk (health().saving()).
    static bool persistent();
    // Waits until every change made so far is on disk (true), or until `limit`
    // has passed or a try has failed since the call (false).
    static bool waitWritten(std::chrono::milliseconds limit);

    // Writes what is pending (waiting a few seconds at most for a locked or full
    // disk), closes the database and ends the folder's claim; the store reopens
    // on next use.
    static void close();
};

}  // namespace platform
