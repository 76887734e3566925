#pragma once
// Collects the log's messages while it lives.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

struct LogCapture {
    std::vector<std::string> errors, infos, all;
    LogCapture() {
        platform::Log::setSink([this](platform::LogLevel l, std::string_view m) {
            all.emplace_back(m);
            if (l == platform::LogLevel::Error) errors.emplace_back(m);
            if (l == platform::LogLevel::Info) infos.emplace_back(m);
        });
    }
    ~LogCapture() { platform::Log::setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    bool has(std::string_view part) const {
        for (const auto& e : all)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
};
