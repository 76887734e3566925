// fuzz-deps: sg_formula
// Fuzzes the formula compiler and evaluator. The input's lines are the
// expressions of formulas f0, f1, ... (which may use each other and
// themselves); the first byte picks rounding and bounds. Every formula is
// evaluated from both sides with and without traces: nothing may crash, throw
// or run without end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formula/gongshis.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::Log::setSink([](platform::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::shared_ptr<GongshiData>> rows;
    while (rows.size() < 8) {
        const size_t nl = text.find('\n');
        auto row = std::make_shared<GongshiData>();
        row->ID = static_cast<int32_t>(rows.size());
        row->Name = "f" + std::to_string(rows.size());
        row->Exps = std::string(text.substr(0, nl));
        row->IntType = static_cast<IntType>(mode & 3);
        row->Min = (mode & 4) ? -100.f : 0.f;
        row->Max = (mode & 8) ? 1000.f : 0.f;
        rows.push_back(row);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    Gongshis g(rows);
    if (mode & 16) g.debugInfos.emplace();
    const Gongshis::Props a{{"战力", 1200}, {"x", 3}, {"攻击", 7}};
    const Gongshis::Props b{{"x", -2}, {"防御", 5}};
    for (const auto& row : rows) {
        g.jisuan(row->Name, &a, &b, (mode & 32) != 0);
        g.jisuan(row->Name, &b, nullptr);
        g.jisuan(row->Name, nullptr, &a);
    }
    return 0;
}
