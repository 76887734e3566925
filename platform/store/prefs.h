#pragma once
// Prefs: the platform's persistent string key-value store (the preferences
// store). One SQLite database, "prefs.sqlite", in the data folder; one table of
// key to text; every write is one transaction, so a crash or a kill never leaves
// a half-written value: a reader sees either the previous text or the new one.
//
// The data folder is $XDG_DATA_HOME/sanguo-dozer (by default
// ~/.local/share/sanguo-dozer) unless the game sets another one (--data-dir)
// before the first use. Failures (a folder that cannot be made, a broken or
// locked database) are logged; the store then keeps going in memory so that
// the game goes on, and the broken file is set aside, not overwritten.
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class Prefs {
public:
    // Chooses the data folder; closes the database if it was open.
    static void setDirectory(const std::filesystem::path& dir);
    static std::filesystem::path directory();
    static std::filesystem::path databasePath() { return directory() / "prefs.sqlite"; }

    // The text stored under `key`, or `fallback` when there is none.
    static std::string getString(const std::string& key, const std::string& fallback = {});
    static std::optional<std::string> find(const std::string& key);
    static bool hasKey(const std::string& key);
    // Stores the text, replacing the previous one, in one transaction.
    static void setString(const std::string& key, const std::string& value);
    static void deleteKey(const std::string& key);
    static void deleteAll();
    // Whether the last operation reached the database (false: memory only).
    static bool persistent();
    // Closes the database (reopened on next use).
    static void close();
};

}  // namespace platform
