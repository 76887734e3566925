#pragma once
// The base of every persisted record: an object whose public instance fields are
// its persisted state, stored as one JSON text under one key of the preferences
// store. It loads itself when given its key, writes itself at the next frame
// after setDirty, can be reset to its constructor defaults and can take over a
// newer copy of itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/refl_macros.h"

// The root of persisted records: the write counter, always the first member
// of a stored text, that tells newer copies from older ones.
class Storage_Times : public Object {
public:
    int32_t times = 0;
    SG_REFLECT(Storage_Times, Object, times)
};

class Storage_ : public Storage_Times {
    SG_REFLECT_ABSTRACT(Storage_, Storage_Times)

public:
    Storage_();
    ~Storage_() override;
    Storage_(const Storage_&) = delete;
    Storage_& operator=(const Storage_&) = delete;

    // Binds the record to a key of the preferences store and loads it. A stored
    // text that cannot be read is reported; the record keeps what was read and
    // its defaults for the rest.
    void init(const std::string& _key);
    // Every persisted field back to its constructor default (times included).
    virtual void reset();
    // Takes over `jsonCode` when its `times` is greater than the record's.
    virtual void update(const std::string& jsonCode);
    // Announces a change: the record writes itself at the next step of the
    // global scheduler (at once when there is none).
    void setDirty();
    // Writes a pending change now (quitting).
    void flush() { write(); }

    bool isDirty() const { return dirty; }
    const std::string& storageKey() const { return key; }
    // Texts written by every record since start (run statistics).
    static inline int64_t writeCount = 0;

    // A stored text that cannot be read is set aside before the next write
    // replaces it: the first under storageKey() + ".broken", later ones under
    // ".broken.2", ".broken.3" and so on, at most this many; none is ever
    // overwritten.
    static constexpr int kBrokenCopies = 10;
    // The key of the n-th text set aside (from 1) for a record's key.
    static std::string brokenKey(const std::string& recordKey, int n);

private:
    void write();
    void setAside(const std::string& text);

    std::string key;
    std::vector<const MemberInfo*> fields;
    bool dirty = false;
    // Lets a pending delayed write find out that the record is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};
