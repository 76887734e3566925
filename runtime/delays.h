#pragma once
// Delays: runs a callback once after a given time of steps. Nothing here reads a
// clock; time only passes when the owner calls step().
//
// Callbacks may schedule, cancel and clear re-entrantly while a step runs: slots
// are only emptied during the walk and swept once after it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Delays {
public:
    struct Args {
        float time = 0;
        std::function<void()> action;
        std::string group;
        std::string name;
    };

    // Runs `action` once after `time` seconds of steps. An empty group is
    // "default"; an empty name is "#" + a counter of this instance. With
    // clearSameAction, a pending entry of the same group and name is cancelled.
    void delay(std::function<void()> action, float time = 0, const std::string& group = {},
               const std::string& name = {}, bool clearSameAction = true);
    // Cancels the entries of a group, or of a group and name.
    void clear(const std::string& group, const std::string& name = {});
    void clearAll();
    void step(float dt);

    // Number of slots, emptied ones included (the debug overlay shows it).
    size_t count() const { return s.size(); }
    int maxIndex() const { return maxIndex_; }

private:
    std::vector<std::unique_ptr<Args>> s;
    int maxIndex_ = 0;
};
