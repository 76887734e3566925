/*
 * Reads the parameters of one JSON object with type checks and remembers in used_ which keys were
 * asked for. Callers read what they need and call finish() last, which fails on a leftover key.
 * The object is held by reference, so it must outlive the Params.
 */
#include "tools/sound/params.h"

namespace tools::sound {

Params::Params(const nlohmann::json& obj, std::string where) : obj_(obj), where_(std::move(where)) {
    if (!obj_.is_object()) throw ToolError(where_ + ": expected an object");
}

// The default stands in only for an absent key; one that is present with a null or text value
// fails.
double Params::num(const std::string& key, double def) {
    used_.insert(key);
    auto it = obj_.find(key);
    if (it == obj_.end()) return def;
    if (!it->is_number()) fail("\"" + key + "\" must be a number");
    return it->get<double>();
}

double Params::numRequired(const std::string& key) {
    if (!obj_.contains(key)) fail("\"" + key + "\" is required");
    return num(key, 0);
}

std::string Params::str(const std::string& key, const std::string& def) {
    used_.insert(key);
    auto it = obj_.find(key);
    if (it == obj_.end()) return def;
    if (!it->is_string()) fail("\"" + key + "\" must be a text");
    return it->get<std::string>();
}

std::vector<std::vector<double>> Params::rows(const std::string& key, size_t width) {
    used_.insert(key);
    std::vector<std::vector<double>> out;
    auto it = obj_.find(key);
    if (it == obj_.end()) return out;
    if (!it->is_array()) fail("\"" + key + "\" must be a list");
    for (const auto& row : *it) {
        if (!row.is_array() || row.size() != width) fail("every entry of \"" + key + "\" must be a list of " + std::to_string(width) + " numbers");
        std::vector<double> r;
        for (const auto& v : row) {
            if (!v.is_number()) fail("every entry of \"" + key + "\" must hold numbers");
            r.push_back(v.get<double>());
        }
        out.push_back(std::move(r));
    }
    return out;
}

// The reference points into the source JSON, or to a shared static null for an absent key, so it
// stays valid after this Params is gone.
const nlohmann::json& Params::raw(const std::string& key) {
    used_.insert(key);
    static const nlohmann::json null;
    auto it = obj_.find(key);
    return it == obj_.end() ? null : *it;
}

void Params::finish() const {
    for (auto it = obj_.begin(); it != obj_.end(); ++it)
        if (!used_.count(it.key())) fail("unknown parameter \"" + it.key() + "\"");
}

}  // namespace tools::sound
