#include "data/storage.h"

#include <optional>

#include "context/const.h"
#include "data/json.h"
#include "data/refl.h"
#include "data/saturating.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "runtime/delays.h"

namespace {
void reportBroken(const std::string& text, const std::string& description) {
    platform::Log::error("update 失败，损坏的格式：" + text + "\n" + description);
}
}  // namespace

Storage_::Storage_() = default;
Storage_::~Storage_() = default;

void Storage_::init(const std::string& _key) {
    key = _key;
    fields = Refl::GetFields(typeInfo(), BindingFlags::Default, true);
    const std::string text = platform::Prefs::getString(key);
    if (text.empty()) return;
    try {
        JSON::Fill(this, text, nullptr, DecodeOption::DecodeFields, BindingFlags::Default);
    } catch (const std::exception& e) {
        reportBroken(text, e.what());
        // The next write replaces the broken text; a copy stays for whoever repairs it.
        setAside(text);
    }
}

std::string Storage_::brokenKey(const std::string& recordKey, int n) {
    return n == 1 ? recordKey + ".broken" : recordKey + ".broken." + std::to_string(n);
}

void Storage_::setAside(const std::string& text) {
    // Each damaged text gets a key of its own, the first free one: what an
    // earlier damage set aside (perhaps the player's real half-save) is never
    // overwritten by a later one.
    for (int n = 1; n <= kBrokenCopies; ++n) {
        const std::string aside = brokenKey(key, n);
        const std::optional<std::string> kept = platform::Prefs::find(aside);
        if (kept && *kept == text) return;  // this very text is kept already
        if (kept) continue;
        platform::Prefs::setString(aside, text);
        platform::Log::info("损坏的存档已另存为 " + aside);
        return;
    }
    platform::Log::warn("损坏的存档已另存了 " + std::to_string(kBrokenCopies) + " 份，这一份只记在日志里");
}

// Key, dirty flag and alive_ are not described members, so they survive. Nothing is marked dirty
// here: the stored text stays until a later setDirty.
void Storage_::reset() {
    const TypeInfo& type = typeInfo();
    // An abstract type has no factory, hence no defaults to take.
    if (!type.factory) return;
    if (fields.empty()) fields = Refl::GetFields(type, BindingFlags::Default, true);
    std::shared_ptr<Object> fresh = type.factory();
    // The fresh instance's lists and dictionaries are taken over, not copied.
    for (const MemberInfo* m : fields) m->type->ops.assign(m->address(this), m->address(fresh.get()));
}

void Storage_::update(const std::string& jsonCode) {
    std::shared_ptr<Storage_Times> stored;
    try {
        // Only the counter is decoded first, so a text that is refused leaves this record
        // untouched.
        stored = JSON::Decode<Storage_Times>(jsonCode, nullptr, DecodeOption::DecodeFields, BindingFlags::Default);
    } catch (const std::exception& e) {
        reportBroken(jsonCode, e.what());
        return;
    }
    if (!stored) {
        reportBroken(jsonCode, "没有可比较的 times");
        return;
    }
    // Equal counters keep the present state: at times 5, a text with 5 is ignored and one with 6
    // is taken.
    if (times >= stored->times) return;
    JSON::Fill(this, jsonCode, nullptr, DecodeOption::DecodeFields, BindingFlags::Default);
}

void Storage_::setDirty() {
    // Several changes before the scheduled step share one write.
    if (dirty) return;
    dirty = true;
    if (!Const::delays) {
        write();
        return;
    }
    // The lambda holds a bare this, so it tests this weak pointer, which expires with the record,
    // before touching it.
    std::weak_ptr<char> alive = alive_;
    Const::delays->delay(
        [this, alive] {
            if (!alive.expired()) write();
        },
        0, {}, {}, true);
}

void Storage_::write() {
    if (!dirty) return;
    dirty = false;
    times = addSaturated(times, 1);
    const std::string text = JSON::Encode(*this, nullptr, EncodeOption::EncodeFields, BindingFlags::Default,
                                          {"\n", "\t", " "});
    platform::Prefs::setString(key, text);
    ++writeCount;
}
