#include "platform/input/keys.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/log.h"

namespace platform {
namespace {

struct Entry {
    int id;
    Keys::Listener fn;
};
struct State {
    std::vector<Entry> listeners;
    std::vector<Key> queued;
    int nextId = 1;
};
// Never destroyed: behaviours that stop listening when the scene is torn down
// at exit may run after this file's statics would have been.
State& state() {
    static State* s = new State;
    return *s;
}

}  // namespace

std::string_view keyName(Key key) {
    switch (key) {
        case Key::Back: return "back";
        case Key::Menu: return "menu";
        case Key::Home: return "home";
    }
    return "?";
}

int Keys::on(Listener listener) {
    State& s = state();
    s.listeners.push_back({s.nextId, std::move(listener)});
    return s.nextId++;
}

void Keys::off(int id) {
    std::erase_if(state().listeners, [id](const Entry& e) { return e.id == id; });
}

void Keys::press(Key key) { state().queued.push_back(key); }

void Keys::deliver() {
    State& s = state();
    std::vector<Key> keys;
    keys.swap(s.queued);
    for (Key k : keys) {
        const std::vector<Entry> now = s.listeners;  // listeners may change the list
        for (const Entry& e : now) {
            try {
                e.fn(k);
            } catch (const std::exception& ex) {
                Log::error(std::string("key listener failed: ") + ex.what());
            }
        }
    }
}

void Keys::reset() {
    state() = State{};
}

}  // namespace platform
