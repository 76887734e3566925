#pragma once
// The engine's log: three levels, one replaceable sink (stderr by default).
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view msg) { write(LogLevel::Info, msg); }
    static void warn(std::string_view msg) { write(LogLevel::Warning, msg); }
    static void error(std::string_view msg) { write(LogLevel::Error, msg); }
    static void write(LogLevel level, std::string_view msg);

    // Replaces the sink and returns the previous one; an empty sink restores stderr.
    static Sink setSink(Sink sink);
    // Messages below this level are dropped by the default stderr sink.
    static void setStderrLevel(LogLevel level);
};

}  // namespace platform
