/*
 * Consumes one engine flag per call and leaves i on the last argument it used, so the caller's own
 * increment moves on to the next one. Values are parsed into locals and checked before a field is
 * written, so a throw leaves the options as they were.
 */
#include "platform/engine/engine_options.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace platform {
namespace {

// The whole text must be consumed: "12" passes, "12a" and " 12" fail.
template <class T>
bool number(std::string_view s, T& out) {
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

bool EngineOptions::parse(int argc, const char* const* argv, int& i) {
    const std::string_view a = argv[i];
    auto value = [&]() -> std::string_view {
        if (i + 1 >= argc) throw std::invalid_argument(std::string(a) + " needs a value");
        return argv[++i];
    };
    if (a == "--headless") {
        headless = true;
    } else if (a == "--size") {
        const std::string_view v = value();
        const size_t x = v.find('x');
        int w = 0, h = 0;
        // For "540x960" x is 3, giving "540" and "960"; a second 'x' stays in the height part and
        // makes it fail.
        if (x == std::string_view::npos || !number(v.substr(0, x), w) || !number(v.substr(x + 1), h) || w < 16 ||
            h < 16 || w > 16384 || h > 16384)
            throw std::invalid_argument("--size needs WIDTHxHEIGHT in pixels, each from 16 to 16384 (e.g. 540x960)");
        width = w;
        height = h;
    } else if (a == "--frames") {
        int64_t n = 0;
        if (!number(value(), n) || n < 0) throw std::invalid_argument("--frames needs a whole number of frames");
        frames = n;
    } else if (a == "--seed") {
        uint64_t n = 0;
        if (!number(value(), n)) throw std::invalid_argument("--seed needs a whole non-negative number");
        seed = n;
    } else if (a == "--screenshot") {
        const std::string_view v = value();
        // A leading '-' means the name was left out and the next flag would be swallowed.
        if (v.empty() || v.front() == '-') throw std::invalid_argument("--screenshot needs a file name (FILE.png)");
        screenshot = std::string(v);
    } else {
        return false;
    }
    return true;
}

}  // namespace platform
