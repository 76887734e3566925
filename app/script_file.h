#pragma once
// ScriptFile: the timed player inputs of --script FILE, one per line:
//
//   # the menu's start button, two seconds in
//   120 click Canvas/container/pages/container/Menu/inner/开始游戏
//   300 press 320 900        a finger down at a design-space point
//   420 release 320 900
//   500 key back
//
// Each line is a frame number (the first frame of the run is 0), an action and
// its arguments. Actions: click, down, up PATH (a node by slash path from a
// scene root, at the centre of its rectangle); press, move, release X Y (a point
// of the 640 x 1136 design canvas, from its top-left corner); key back|menu|home.
// Blank lines and lines starting with # are skipped. The inputs go through the
// same event system as a player's finger.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace platform {
class ScriptedInput;
}

class ScriptFile {
public:
    enum class Action { Click, Down, Up, Press, Move, Release, Key };
    struct Line {
        int number = 0;  // in the file, from 1
        int64_t frame = 0;
        Action action = Action::Click;
        std::string path;     // click, down, up
        platform::Vec2 point; // press, move, release
        std::string key;      // key: back, menu or home
    };

    // A file that cannot be read, or a bad line; what() names the file and line.
    class Error : public std::invalid_argument {
    public:
        using std::invalid_argument::invalid_argument;
    };

    // Reads and checks the whole file; throws Error.
    static ScriptFile load(const std::string& path);
    // Parses script text; `name` is the file named in messages.
    static ScriptFile parse(const std::string& text, const std::string& name);

    // Schedules every line on the scripted input.
    void feed(platform::ScriptedInput& input) const;

    const std::vector<Line>& lines() const { return lines_; }

    // The root node that design-space points are measured on.
    static constexpr const char* kCanvas = "Canvas";

private:
    std::vector<Line> lines_;
};
