// What both backends of the store read the same way: on top of find().
#include "platform/store/prefs.h"

namespace platform {

std::string Prefs::getString(const std::string& key, const std::string& fallback) {
    auto v = find(key);
    return v ? *v : fallback;
}

bool Prefs::hasKey(const std::string& key) { return find(key).has_value(); }

}  // namespace platform
