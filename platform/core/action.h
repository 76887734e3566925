#pragma once
// A callback without arguments that can be compared by identity.
//
// Registries such as the per-frame callback list ignore a second registration of
// the same callback. Two Actions are the same callback when they are copies of one
// Action made from a function object, or when both bind the same member function of
// the same object (Action::bind(this, &T::step) made twice compares equal).
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

class Action {
public:
    Action() = default;
    Action(std::nullptr_t) {}

    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Action> && std::is_invocable_v<F&>)
    Action(F&& f) : fn_(std::make_shared<std::function<void()>>(std::forward<F>(f))) {}

    template <class T>
    static Action bind(T* object, void (T::*method)()) {
        Action a([object, method] { (object->*method)(); });
        a.object_ = object;
        static_assert(sizeof(method) <= sizeof(a.method_));
        std::memcpy(a.method_, &method, sizeof(method));
        return a;
    }

    void operator()() const {
        if (fn_) (*fn_)();
    }
    explicit operator bool() const { return fn_ != nullptr; }

    friend bool operator==(const Action& a, const Action& b) {
        if (a.object_ || b.object_)
            return a.object_ == b.object_ && std::memcmp(a.method_, b.method_, sizeof(a.method_)) == 0;
        return a.fn_ == b.fn_;
    }

private:
    std::shared_ptr<std::function<void()>> fn_;
    const void* object_ = nullptr;
    unsigned char method_[2 * sizeof(void*)] = {};
};

}  // namespace platform
