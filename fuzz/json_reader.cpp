// fuzz-deps: sg_data
// Fuzzes the JSON reader with the types the game reads: the save record, the
// rows of every data table, the board layout and dynamic values. Any text is
// either refused with a JsonError or read; what is read, written and read once
// more must write the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/datas_manager.h"
#include "data/json.h"
#include "data/refl.h"
#include "data/user_storage.h"
#include "platform/core/log.h"

namespace {

[[noreturn]] void mismatch(const std::string& a, const std::string& b) {
    std::fprintf(stderr, "written text changed on a second reading:\n%s\n----\n%s\n", a.c_str(), b.c_str());
    std::abort();
}

template <class T>
void typed(std::string_view text) {
    try {
        auto value = JSON::Decode<T>(text);
        if (!value) return;
        const std::string once = JSON::Encode(*value);
        auto again = JSON::Decode<T>(once);
        const std::string twice = again ? JSON::Encode(*again) : "";
        if (once != twice) mismatch(once, twice);
    } catch (const JsonError&) {
    }
}

void saveRecord(std::string_view text) {
    UserStorage us;
    try {
        JSON::Fill(&us, text);
    } catch (const JsonError&) {
        return;
    }
    const std::string once = JSON::Encode(us);
    UserStorage again;
    JSON::Fill(&again, once);
    const std::string twice = JSON::Encode(again);
    if (once != twice) mismatch(once, twice);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::Log::setSink([](platform::LogLevel, std::string_view) {});
        Refl::GetType("UserStorage");  // registers the game's types for "#className"
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    saveRecord(text);
    typed<DatasManager::Rows<GongshiData>>(text);
    typed<DatasManager::Rows<ItemData>>(text);
    typed<DatasManager::Rows<RoleData>>(text);
    typed<DatasManager::Rows<WujiangData>>(text);
    typed<Dict<std::string, std::vector<int32_t>>>(text);
    typed<Dict<int32_t, DateTime>>(text);
    try {
        const auto d = JSON::Decode<Dyn>(text);
        if (d) (void)JSON::Encode(*d);
    } catch (const JsonError&) {
    }
    return 0;
}
