#pragma once
// Parameters of one recipe element (a JSON object). Every key must be read by
// the voice or effect it belongs to: a misspelt parameter fails the build with
// its name instead of being ignored.
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/common/files.h"

namespace tools::sound {

class Params {
public:
    Params(const nlohmann::json& obj, std::string where);
    double num(const std::string& key, double def);
    double numRequired(const std::string& key);
    std::string str(const std::string& key, const std::string& def);
    bool has(const std::string& key) const { return obj_.contains(key); }
    // A list of numeric tuples: [[a, b, c], ...]; each row must have `width` numbers.
    std::vector<std::vector<double>> rows(const std::string& key, size_t width);
    const nlohmann::json& raw(const std::string& key);
    // Marks a key as read without interpreting it (handled elsewhere).
    void skip(const std::string& key) { used_.insert(key); }
    // Throws when a key was never read.
    void finish() const;
    const std::string& where() const { return where_; }
    [[noreturn]] void fail(const std::string& what) const { throw ToolError(where_ + ": " + what); }

private:
    const nlohmann::json& obj_;
    std::string where_;
    std::set<std::string> used_;
};

}  // namespace tools::sound
