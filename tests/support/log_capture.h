/*
 * Puts its own log sink in place on construction and returns the earlier one on destruction, so
 * captures may be nested if the inner one ends first. Lines logged meanwhile are kept here and not
 * passed on to the earlier sink.
 */
#pragma once
// Captures the engine log for the life of the object.
#include <string>
#include <vector>

#include "platform/core/log.h"

struct LogCapture {
    struct Line {
        platform::LogLevel level;
        std::string text;
    };
    std::vector<Line> lines;
    platform::Log::Sink previous;

    LogCapture() {
        // The sink holds this, so the object must stay where it was built: a copy would leave the
        // sink writing to the old one.
        previous = platform::Log::setSink([this](platform::LogLevel l, std::string_view m) { lines.push_back({l, std::string(m)});
        });
    }
    ~LogCapture() { platform::Log::setSink(previous); }

    std::vector<std::string> errors() const { return of(platform::LogLevel::Error); }
    std::vector<std::string> infos() const { return of(platform::LogLevel::Info); }
    std::vector<std::string> of(platform::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.level == level) out.push_back(l.text);
        return out;
    }
    bool contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
};
