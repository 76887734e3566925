#include "platform/store/prefs.h"

#include <emscripten.h>

#include <cstdlib>
#include <unordered_map>

#include "platform/core/clock.h"
#include "platform/core/log.h"

// The browser's preferences store: one IndexedDB object store of key to text,
// read whole before main() (prefs_load.js) and written one transaction per
// change, in order. A write is complete when its transaction is: closing the
// tab, reloading or killing the browser loses at most the writes still under
// way, never tears one, as SQLite's journal guarantees on the desktop. A record
// that is not text (a damaged store) is set aside under a new key and reported
// as the desktop reports a damaged database.

namespace platform {
namespace {

// clang-format off
EM_JS(int, sg_prefs_ready, (), {
    var s = Module["sgPrefs"];
    return s && s.db ? 1 : 0;
});

EM_JS(char*, sg_prefs_error, (), {
    var s = Module["sgPrefs"];
    var text = s ? s.error : "the save was not loaded before the game started";
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

// Every stored value as key, value, key, value... one malloc'ed text each.
EM_JS(int, sg_prefs_count, (), {
    var s = Module["sgPrefs"];
    if (!s) return 0;
    s.list = Array.from(s.values.entries());
    return s.list.length;
});

EM_JS(char*, sg_prefs_entry, (int i, int part), {
    var text = Module["sgPrefs"].list[i][part];
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

EM_JS(void, sg_prefs_loaded, (), {
    var s = Module["sgPrefs"];
    s.values = new Map();
    s.list = null;
});

// Moves the records that are not text to "<key>.broken-<stamp>"; returns the
// new names, one a line (empty when nothing was damaged).
EM_JS(char*, sg_prefs_set_aside, (double stamp), {
    var s = Module["sgPrefs"];
    var names = [];
    if (s && s.db && s.damaged.length) {
        var tx = s.db.transaction("prefs", "readwrite");
        var os = tx.objectStore("prefs");
        s.damaged.forEach(function (r) {
            var name = String(r[0]) + ".broken-" + stamp;
            os.put(r[1], name);
            os.delete(r[0]);
            names.push(name);
        });
        s.damaged = [];
    }
    var text = names.join("\n");
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

// Starts one write (value null: a deletion; key null: everything). Returns 0
// when the store cannot take it at all.
EM_JS(int, sg_prefs_write, (const char* key, const char* value), {
    var s = Module["sgPrefs"];
    if (!s || !s.db) return 0;
    var k = key ? UTF8ToString(key) : null;
    try {
        var tx = s.db.transaction("prefs", "readwrite");
        var os = tx.objectStore("prefs");
        if (k === null) os.clear();
        else if (value) os.put(UTF8ToString(value), k);
        else os.delete(k);
        // Committed at once, not when the page's task ends: a write made as the
        // page goes away (a reload, a closed tab) is not left to be aborted.
        if (tx.commit) tx.commit();
        s.pending++;
        tx.oncomplete = function () { s.pending--; s.written++; };
        tx.onerror = tx.onabort = function (e) {
            if (e && e.preventDefault) e.preventDefault();
            s.pending--;
            if (tx.failed) return;
            tx.failed = true;
            s.failed++;
            console.error("写入存档失败（" + (k === null ? "全部" : k) + "）：" + tx.error);
        };
        return 1;
    } catch (e) {
        console.error("写入存档失败（" + (k === null ? "全部" : k) + "）：" + e);
        return 0;
    }
});

EM_JS(int, sg_prefs_failures, (), {
    var s = Module["sgPrefs"];
    return s ? s.failed : 0;
});
// clang-format on

std::string taken(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

struct Store {
    std::filesystem::path dir;
    bool opened = false;
    bool loaded = false;  // the stored texts were read at open
    bool persistent = false;
    std::string error;    // why the database could not be opened
    std::string setAside; // where a damaged store was moved
    int failuresSeen = 0;
    std::unordered_map<std::string, std::string> values;
};

Store& store() {
    static Store s;
    return s;
}

Store& ready() {
    Store& s = store();
    if (s.opened) return s;
    s.opened = true;
    if (!sg_prefs_ready()) {
        s.error = taken(sg_prefs_error());
        Log::error("无法打开存档数据库 IndexedDB：" + s.error + "；本次游戏不会保存");
        return s;
    }
    const int n = sg_prefs_count();
    for (int i = 0; i < n; ++i) s.values[taken(sg_prefs_entry(i, 0))] = taken(sg_prefs_entry(i, 1));
    sg_prefs_loaded();
    const std::string aside = taken(sg_prefs_set_aside(static_cast<double>(Clock::nowMs())));
    if (!aside.empty()) Log::error("存档数据库已损坏，已另存为 " + aside + "，将使用新的存档");
    s.setAside = aside;
    s.loaded = true;
    s.persistent = true;
    return s;
}

// A write that fails later, inside the browser, is reported there; the next
// write finds the store no longer persistent.
void wrote(Store& s, int started) {
    const int failures = sg_prefs_failures();
    s.persistent = started != 0 && failures == s.failuresSeen;
    s.failuresSeen = failures;
}

}  // namespace

// The browser has one store for the game; the folder only names it in messages.
void Prefs::setDirectory(const std::filesystem::path& dir) { store().dir = dir; }

std::filesystem::path Prefs::directory() { return store().dir.empty() ? "indexeddb:sanguo-dozer" : store().dir; }

std::optional<std::string> Prefs::find(const std::string& key) {
    Store& s = ready();
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    return it->second;
}

void Prefs::setString(const std::string& key, const std::string& value) {
    Store& s = ready();
    s.values[key] = value;
    wrote(s, sg_prefs_write(key.c_str(), value.c_str()));
}

void Prefs::deleteKey(const std::string& key) {
    Store& s = ready();
    s.values.erase(key);
    wrote(s, sg_prefs_write(key.c_str(), nullptr));
}

void Prefs::deleteAll() {
    Store& s = ready();
    s.values.clear();
    wrote(s, sg_prefs_write(nullptr, nullptr));
}

bool Prefs::persistent() { return ready().persistent; }

// A page has the browser's one store of its origin; a second tab of the game
// shares it as the browser's tabs share any site's storage.
bool Prefs::claimDirectory(std::string&) { return true; }

PrefsHealth Prefs::health() {
    Store& s = ready();
    PrefsHealth h;
    h.loaded = s.loaded;
    h.trouble = s.persistent ? PrefsTrouble::None : PrefsTrouble::Failed;
    h.detail = s.error;
    h.setAside = s.setAside;
    return h;
}

// Each write is committed as it is made; the browser reports its end later.
bool Prefs::waitWritten(std::chrono::milliseconds) { return ready().persistent; }

// The page's store is read once and stays open while the page lives.
void Prefs::close() {}

}  // namespace platform
