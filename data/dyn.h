#pragma once
// Dyn: a dynamic value, what the JSON reader makes of a text when it is not told
// a more precise type. Absent, a string, a bool, a 32- or 64-bit integer, a 32- or
// 64-bit float, a list of dynamic values, a Dict from string to dynamic value, or
// an object of a described class. Lists, maps and objects are shared, like the
// references they stand for; DeepCopy (json.h) makes independent copies.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "data/dict.h"

class Object;

class Dyn {
public:
    using List = std::vector<Dyn>;
    using Map = Dict<std::string, Dyn>;
    using Value = std::variant<std::monostate, std::string, bool, int32_t, int64_t, float, double,
                               std::shared_ptr<List>, std::shared_ptr<Map>, std::shared_ptr<Object>>;

    Dyn() = default;
    Dyn(std::nullptr_t) {}
    Dyn(std::string s) : v(std::move(s)) {}
    Dyn(const char* s) : v(std::string(s)) {}
    Dyn(bool b) : v(b) {}
    Dyn(int32_t i) : v(i) {}
    Dyn(int64_t i) : v(i) {}
    Dyn(float f) : v(f) {}
    Dyn(double d) : v(d) {}
    Dyn(std::shared_ptr<List> l) : v(std::move(l)) {}
    Dyn(std::shared_ptr<Map> m) : v(std::move(m)) {}
    template <class T>
        requires std::is_base_of_v<Object, T>
    Dyn(std::shared_ptr<T> o) : v(std::shared_ptr<Object>(std::move(o))) {}

    bool isNull() const {
        if (std::holds_alternative<std::monostate>(v)) return true;
        // An empty reference is absent too.
        if (auto* l = std::get_if<std::shared_ptr<List>>(&v)) return !*l;
        if (auto* m = std::get_if<std::shared_ptr<Map>>(&v)) return !*m;
        if (auto* o = std::get_if<std::shared_ptr<Object>>(&v)) return !*o;
        return false;
    }
    template <class T>
    bool is() const { return std::holds_alternative<T>(v); }
    template <class T>
    const T& get() const { return std::get<T>(v); }
    template <class T>
    T& get() { return std::get<T>(v); }
    const List* list() const {
        auto* l = std::get_if<std::shared_ptr<List>>(&v);
        return l ? l->get() : nullptr;
    }
    const Map* map() const {
        auto* m = std::get_if<std::shared_ptr<Map>>(&v);
        return m ? m->get() : nullptr;
    }
    Object* object() const {
        auto* o = std::get_if<std::shared_ptr<Object>>(&v);
        return o ? o->get() : nullptr;
    }

    // Same kind and same value; lists, maps and objects by identity; two absent
    // values are equal.
    friend bool operator==(const Dyn& a, const Dyn& b) {
        if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
        return a.v == b.v;
    }

    Value v;
};
