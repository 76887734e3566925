#include "runtime/delays.h"


void Delays::delay(std::function<void()> action, float time, const std::string& group, const std::string& name,
                   bool clearSameAction) {
    auto a = std::make_unique<Args>();
    a->group = group.empty() ? "default" : group;
    a->name = name.empty() ? "#" + std::to_string(++maxIndex_) : name;
    if (clearSameAction) clear(a->group, a->name);
    a->time = time > 0 ? time : 0;  // negative and NaN times are stored as 0
    a->action = std::move(action);
    s.push_back(std::move(a));
}

void Delays::clear(const std::string& group, const std::string& name) {
    for (size_t i = s.size(); i-- > 0;) {
        Args* a = s[i].get();
        if (!a || a->group != group || (!name.empty() && a->name != name)) continue;
        a->action = nullptr;
        s[i].reset();
    }
}

void Delays::clearAll() {
    for (auto& a : s)
        if (a) a->action = nullptr;
    s.clear();
}

void Delays::step(float dt) {
    for (size_t i = 0; i < s.size(); ++i) {
        Args* a = s[i].get();
        if (!a) continue;
        a->time -= dt;
        if (a->time > 0) continue;
        // The due entry leaves its slot before it runs, so that whatever the action
        // does to the list (clear, clearAll, delay) cannot touch it.
        std::unique_ptr<Args> due = std::move(s[i]);
        std::function<void()> action = std::move(due->action);
        if (action) action();
    }
    // One stable sweep of the emptied slots (the walk always ends at the list's end).
    std::erase_if(s, [](const std::unique_ptr<Args>& a) { return !a; });
}
