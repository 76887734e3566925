/*
 * Passes each message to the current sink, which is the stderr printer until setSink replaces it.
 * The level filter sits in that printer, so a custom sink receives every message.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace platform {
namespace {

LogLevel& stderrLevel() {
    static LogLevel level = LogLevel::Info;
    return level;
}

void stderrSink(LogLevel level, std::string_view msg) {
    if (level < stderrLevel()) return;
    const char* tag = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warn] " : "[info] ";
    // Messages of the game often end in "\n" already; do not double it.
    if (!msg.empty() && msg.back() == '\n') msg.remove_suffix(1);
    // The length is passed explicitly because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(msg.size()), msg.data());
}

Log::Sink& currentSink() {
    static Log::Sink sink = stderrSink;
    return sink;
}

}  // namespace

void Log::write(LogLevel level, std::string_view msg) { currentSink()(level, msg); }

Log::Sink Log::setSink(Sink sink) {
    Sink old = std::move(currentSink());
    // An empty function must not be stored, since calling it in write() would throw.
    currentSink() = sink ? std::move(sink) : Sink(stderrSink);
    return old;
}

void Log::setStderrLevel(LogLevel level) { stderrLevel() = level; }

}  // namespace platform
