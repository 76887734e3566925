#pragma once
// Named float members of an object, for animation by name.
//
// A class that wants its floats animated by name overrides floatMember(). A name
// that refers to something else (an operation, say) is reported as Kind::Other so
// that the animator can tell it apart from a name the class does not have at all.
#include <functional>
#include <optional>
#include <string_view>

namespace platform {

struct FloatMember {
    enum class Kind { Field, Property, Other };
    Kind kind = Kind::Field;
    float* field = nullptr;            // Kind::Field
    std::function<float()> get;        // Kind::Property
    std::function<void(float)> set;    // Kind::Property

    static FloatMember ofField(float& f) { return {Kind::Field, &f, {}, {}}; }
    static FloatMember ofProperty(std::function<float()> g, std::function<void(float)> s) {
        return {Kind::Property, nullptr, std::move(g), std::move(s)};
    }
    static FloatMember other() { return {Kind::Other, nullptr, {}, {}}; }

    float read() const { return field ? *field : (get ? get() : 0.f); }
    void write(float v) const {
        if (field) *field = v;
        else if (set) set(v);
    }
};

class HasFloatMembers {
public:
    virtual ~HasFloatMembers() = default;
    // The member of that name, or nothing when the class has no member of that name.
    virtual std::optional<FloatMember> floatMember(std::string_view /*name*/) { return std::nullopt; }
};

}  // namespace platform
