/*
 * Builds the descriptors of the scalar kinds and of the two root classes, and turns enum numbers
 * into text. Each descriptor is created once, on first request, and is never freed, so its address
 * can serve as the identity of the type.
 */
#include "data/type_of.h"

#include <array>

namespace refl {
namespace {

template <class T>
TypeInfo* scalar(TypeKind kind, const char* name, bool valueType) {
    auto* t = new TypeInfo;
    t->kind = kind;
    t->fullName = name;
    t->module = kPlatformModule;
    t->isValueType = valueType;
    t->ops = basicOps<T>();
    return t;
}

}  // namespace

const TypeInfo& builtin(TypeKind kind) {
    // The entries must follow the order of TypeKind, because the kind is the index: Dynamic is 0,
    // DateTime is 10. From Enum (11) on, at() throws std::out_of_range.
    static const std::array<TypeInfo*, 11> types = {
        scalar<Dyn>(TypeKind::Dynamic, "object", false),
        scalar<std::string>(TypeKind::String, "string", false),
        scalar<bool>(TypeKind::Bool, "bool", true),
        scalar<uint8_t>(TypeKind::UInt8, "uint8", true),
        scalar<int16_t>(TypeKind::Int16, "int16", true),
        scalar<int32_t>(TypeKind::Int32, "int32", true),
        scalar<uint32_t>(TypeKind::UInt32, "uint32", true),
        scalar<int64_t>(TypeKind::Int64, "int64", true),
        scalar<float>(TypeKind::Float, "float", true),
        scalar<double>(TypeKind::Double, "double", true),
        scalar<DateTime>(TypeKind::DateTime, "DateTime", true),
    };
    return *types.at(static_cast<size_t>(kind));
}

// The first declared name wins when two share a number. A number without a name becomes digits:
// for IntType, 1 gives 向下 and 9 gives "9".
std::string enumText(const TypeInfo& e, int64_t value) {
    for (const auto& v : e.enumValues)
        if (v.value == value) return v.name;
    return std::to_string(value);
}

}  // namespace refl

const TypeInfo& Object::staticType() {
    // Object is passed as its own base, which newClass takes as the sign of a root and leaves base
    // null.
    static TypeInfo* t = refl::newClass<Object, Object, false>("Object", [](refl::ClassBuilder<Object>&) {});
    return *t;
}

const TypeInfo& Attribute::staticType() {
    // Marked abstract, so it gets no factory.
    static TypeInfo* t = refl::newClass<Attribute, Object, true>("Attribute", [](refl::ClassBuilder<Attribute>&) {});
    return *t;
}
