#pragma once
// Scripted input for tests and demos: pointer presses, releases, clicks and drags
// on nodes named by slash path from a scene root ("Canvas/container/ok"), and
// key presses, at given frame numbers. Each entry is fed to the same event system
// as a player's finger, at the centre of the node's rectangle, so it goes through
// raycasting and blockers exactly like real input.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/event_system.h"
#include "platform/input/keys.h"
#include "platform/scene/node.h"

namespace platform {

class ScriptedInput {
public:
    ScriptedInput() = default;
    ~ScriptedInput();
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    // Frame numbers are values of Time::frameCount: an entry for frame f is fed in
    // the input phase of the frame that runs while frameCount is f.
    ScriptedInput& down(int64_t frame, const std::string& path);
    ScriptedInput& up(int64_t frame, const std::string& path);
    // Down and up in the same frame.
    ScriptedInput& click(int64_t frame, const std::string& path);
    // Down on the node at `frame`, then one move per frame for `frames` frames
    // ending `delta` screen pixels away, then up on the frame after.
    ScriptedInput& drag(int64_t frame, const std::string& path, Vec2 delta, int frames);
    ScriptedInput& downAt(int64_t frame, Vec2 screen);
    ScriptedInput& moveAt(int64_t frame, Vec2 screen);
    ScriptedInput& upAt(int64_t frame, Vec2 screen);
    ScriptedInput& key(int64_t frame, Key key);
    // A press, move or release at a point of a UI node's rectangle, in the node's
    // own units from its top-left corner (on the canvas root: a design-space
    // point), placed where the node is when the entry is fed.
    ScriptedInput& downIn(int64_t frame, const std::string& path, Vec2 point);
    ScriptedInput& moveIn(int64_t frame, const std::string& path, Vec2 point);
    ScriptedInput& upIn(int64_t frame, const std::string& path, Vec2 point);
    ScriptedInput& pointerId(int id) {
        pointerId_ = id;
        return *this;
    }

    // Registers the feeding step in the frame's input phase (once).
    void attach();
    void detach();
    // Feeds every entry due at the current frame.
    void step();
    // True when no entry is left for a later frame.
    bool done() const;
    // Entries that could not be fed (a path that named no live node), as messages.
    const std::vector<std::string>& errors() const { return errors_; }

    // The node at a slash path whose first segment names a scene root.
    static NodePtr resolve(const std::string& path);
    // The screen position of the centre of a UI node's rectangle.
    static Vec2 centreOf(const Node& node);
    // The screen position of a point of a UI node's rectangle, from its top-left.
    static Vec2 pointOf(const Node& node, Vec2 fromTopLeft);

private:
    struct Entry {
        int64_t frame = 0;
        PointerAction action = PointerAction::Down;
        std::optional<Key> key;
        std::string path;  // empty: at `position`
        Vec2 position;     // screen position, or offset from the node's centre
        bool fromDragStart = false;  // position is an offset from the drag's press
        bool inRect = false;         // position is a point of the node's rectangle
        int dragId = -1;
        int pointerId = 0;
    };
    ScriptedInput& add(Entry e);

    std::vector<Entry> entries_;
    std::vector<Vec2> dragStarts_;
    std::vector<std::string> errors_;
    int pointerId_ = 0;
    bool attached_ = false;
    std::string stepName_;
};

}  // namespace platform
