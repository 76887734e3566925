/*
 * Reads timed input lines from a text file, checks them all, then schedules them on a
 * ScriptedInput. load hands the file's text to parse, which cuts it line by line, takes words off
 * the front of each and stores a Line; the first bad line throws, so no partly filled script is
 * returned. feed may then rely on what parse checked. The helpers work on string_views into the
 * text passed to parse, so a Line copies the words it keeps.
 */
#include "app/script_file.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/input/scripted_input.h"

namespace {

// The carriage return counts as space, so a file with CRLF line ends parses like one with LF,
// since parse splits at the newline alone.
constexpr std::string_view kSpace = " \t\r";

std::string_view trim(std::string_view s) {
    const size_t a = s.find_first_not_of(kSpace);
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(kSpace);
    return s.substr(a, b - a + 1);
}

// Splits off the first word of `rest`.
std::string_view word(std::string_view& rest) {
    rest = trim(rest);
    const size_t end = rest.find_first_of(kSpace);
    const std::string_view w = rest.substr(0, end);
    // Trimmed again, so that an empty rest means nothing is left on the line; parse relies on this
    // to spot extra or absent arguments. From "120  click A B" the word is 120 and rest becomes
    // "click A B".
    rest = end == std::string_view::npos ? std::string_view{} : trim(rest.substr(end));
    return w;
}

bool wholeNumber(std::string_view s, int64_t& out) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole word must be used up: 12x stops at x and fails, a value too large for int64_t sets
    // ec, and -5 parses but falls to the last test.
    return ec == std::errc() && end == s.data() + s.size() && out >= 0;
}

bool coordinate(std::string_view s, float& out) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also accepts inf and nan, which isfinite turns away.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

struct ActionName {
    std::string_view name;
    ScriptFile::Action action;
};
constexpr ActionName kActions[] = {
    {"click", ScriptFile::Action::Click}, {"down", ScriptFile::Action::Down},
    {"up", ScriptFile::Action::Up},       {"press", ScriptFile::Action::Press},
    {"move", ScriptFile::Action::Move},   {"release", ScriptFile::Action::Release},
    {"key", ScriptFile::Action::Key},
};

bool keyOf(std::string_view name, platform::Key& key) {
    for (platform::Key k : {platform::Key::Back, platform::Key::Menu, platform::Key::Home})
        if (platform::keyName(k) == name) {
            key = k;
            return true;
        }
    return false;
}

}  // namespace

ScriptFile ScriptFile::load(const std::string& path) {
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    // On Linux a directory can be opened as a stream, so the file type is checked too; the
    // overload taking ec reports trouble as false instead of throwing.
    if (!in || !std::filesystem::is_regular_file(path, ec)) throw Error("--script " + path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw Error("--script " + path + ": cannot be read");
    return parse(text.str(), path);
}

ScriptFile ScriptFile::parse(const std::string& text, const std::string& name) {
    ScriptFile script;
    std::string_view all = text;
    int number = 0;
    while (!all.empty()) {
        const size_t eol = all.find('\n');
        const std::string_view raw = all.substr(0, eol);
        all = eol == std::string_view::npos ? std::string_view{} : all.substr(eol + 1);
        ++number;
        std::string_view rest = trim(raw);
        if (rest.empty() || rest.front() == '#') continue;
        // Builds the error and leaves the throw to the caller. It quotes raw, because word has by
        // then taken part of rest away.
        auto fail = [&](const std::string& why) -> Error {
            return Error("--script " + name + ":" + std::to_string(number) + ": " + why + ": " + std::string(trim(raw)));
        };
        Line line;
        line.number = number;
        if (!wholeNumber(word(rest), line.frame)) throw fail("a line starts with a frame number");
        const std::string_view verb = word(rest);
        const ActionName* found = nullptr;
        for (const ActionName& a : kActions)
            if (a.name == verb) found = &a;
        if (!found)
            throw fail(verb.empty() ? "an action must follow the frame number"
                                    : "unknown action \"" + std::string(verb) +
                                          "\" (click, down, up, press, move, release or key)");
        line.action = found->action;
        switch (line.action) {
            case Action::Click:
            case Action::Down:
            case Action::Up:
                // The rest of the line: node names may hold spaces.
                if (rest.empty()) throw fail(std::string(verb) + " needs a node path");
                line.path = std::string(rest);
                break;
            case Action::Press:
            case Action::Move:
            case Action::Release: {
                // The declarators run left to right, so x is taken before y. A missing number
                // gives an empty word, which coordinate refuses, and a third one stays in rest and
                // fails too.
                const std::string_view x = word(rest), y = word(rest);
                if (!coordinate(x, line.point.x) || !coordinate(y, line.point.y) || !rest.empty())
                    throw fail(std::string(verb) + " needs a design-space point X Y");
                break;
            }
            case Action::Key: {
                const std::string_view k = word(rest);
                platform::Key key;
                if (!keyOf(k, key) || !rest.empty()) throw fail("key needs back, menu or home");
                line.key = std::string(k);
                break;
            }
        }
        script.lines_.push_back(std::move(line));
    }
    return script;
}

void ScriptFile::feed(platform::ScriptedInput& input) const {
    for (const Line& l : lines_) {
        switch (l.action) {
            case Action::Click: input.click(l.frame, l.path); break;
            case Action::Down: input.down(l.frame, l.path); break;
            case Action::Up: input.up(l.frame, l.path); break;
            case Action::Press: input.downIn(l.frame, kCanvas, l.point); break;
            case Action::Move: input.moveIn(l.frame, kCanvas, l.point); break;
            case Action::Release: input.upIn(l.frame, kCanvas, l.point); break;
            case Action::Key: {
                platform::Key key = platform::Key::Back;
                // The lookup cannot fail here, as parse let through only names that keyOf knows;
                // Back is just a starting value.
                keyOf(l.key, key);
                input.key(l.frame, key);
                break;
            }
        }
    }
}
