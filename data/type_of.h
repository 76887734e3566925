/*
 * Maps a C++ type to its one TypeInfo at compile time and fills the operation table through which
 * untyped code handles its values. typeOf picks the source: a built-in, an enum's sgEnumType, a
 * record's staticType or a TypeDesc built from the type arguments. Each operation is a captureless
 * lambda that casts void* back to the type it was made for, so a slot must be used only with its
 * own descriptor. Records are described in two steps: newClass makes the descriptor, and
 * ClassBuilder adds the members when they are first asked for.
 */
#pragma once
// typeOf<T>(): the descriptor of a C++ type, made on first use. Scalars,
// std::string, DateTime and Dyn are built in; std::vector<T>, Dict<K, V> and
// std::optional<T> are described from their arguments; a record class describes
// itself with SG_REFLECT and is held as std::shared_ptr<R>; an enumeration
// describes its names with SG_ENUM. See refl_macros.h for the declaring side.
#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/date_time.h"
#include "data/dict.h"
#include "data/dyn.h"
#include "data/type_info.h"

// Declared ahead of its definition because the container descriptions and ClassBuilder below call
// it, while it in turn uses them.
template <class T>
const TypeInfo& typeOf();

namespace refl {

// The module every type of the game belongs to unless registered otherwise.
inline constexpr const char* kAppModule = "sanguo";
inline constexpr const char* kPlatformModule = "platform";

// These traits match the exact type only; a const std::shared_ptr<T>, for instance, falls to the
// false case.
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsDict : std::false_type {};
template <class K, class V>
struct IsDict<Dict<K, V>> : std::true_type {};

template <class T>
concept RecordClass = std::is_base_of_v<Object, T>;
// The second half is evaluated only if the first holds, so element_type is not looked up in types
// that lack it.
template <class T>
concept RecordPtr = IsSharedPtr<T>::value && RecordClass<typename T::element_type>;

// Descriptors of the built-in kinds (type_of.cpp).
const TypeInfo& builtin(TypeKind kind);
std::string enumText(const TypeInfo& e, int64_t value);

// A type without == counts as equal only to itself, at the same address.
template <class T>
bool equalValues(const T& a, const T& b) {
    if constexpr (std::equality_comparable<T>) return a == b;
    else return &a == &b;
}

// The operations common to all kinds. For a record the slot is the shared_ptr: create gives an
// empty pointer rather than an object, and equals compares identity, not contents.
template <class T>
TypeOps basicOps() {
    TypeOps o;
    o.create = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
    // The source is moved from, so a string or list in it should not be read afterwards as if it
    // still held its value.
    o.assign = [](void* d, void* s) { *static_cast<T*>(d) = std::move(*static_cast<T*>(s)); };
    o.equals = [](const void* a, const void* b) { return equalValues(*static_cast<const T*>(a), *static_cast<const T*>(b)); };
    return o;
}

// Left undefined on purpose of the lookup: a type with no specialization below stops at compile
// time in typeOf.
template <class T>
struct TypeDesc;

template <class T>
struct TypeDesc<std::vector<T>> {
    // std::vector<bool> packs its bits, so it has no elements whose address at and append could
    // return.
    static_assert(!std::is_same_v<T, bool>, "use std::vector<int32_t> or a list of Dyn for flags");
    static TypeInfo* make() {
        auto* t = new TypeInfo;
        t->kind = TypeKind::List;
        t->module = kPlatformModule;
        t->element = &typeOf<T>();
        // Names nest from the inside out: a list of lists of int32_t is "List<List<int32>>".
        t->fullName = "List<" + t->element->fullName + ">";
        t->ops = basicOps<std::vector<T>>();
        t->ops.size = [](const void* l) { return static_cast<const std::vector<T>*>(l)->size(); };
        // The index is not checked; callers keep it below size.
        t->ops.at = [](const void* l, size_t i) -> const void* { return &(*static_cast<const std::vector<T>*>(l))[i]; };
        // The returned address is good only until the list grows again, since growth may move the
        // elements. Fill one element before appending the next.
        t->ops.append = [](void* l) -> void* { return &static_cast<std::vector<T>*>(l)->emplace_back(); };
        t->ops.clear = [](void* l) { static_cast<std::vector<T>*>(l)->clear(); };
        return t;
    }
};

template <class K, class V>
struct TypeDesc<Dict<K, V>> {
    static TypeInfo* make() {
        auto* t = new TypeInfo;
        t->kind = TypeKind::Dict;
        t->module = kPlatformModule;
        t->key = &typeOf<K>();
        t->value = &typeOf<V>();
        t->fullName = "Dict<" + t->key->fullName + "," + t->value->fullName + ">";
        t->ops = basicOps<Dict<K, V>>();
        t->ops.size = [](const void* d) { return static_cast<const Dict<K, V>*>(d)->count(); };
        t->ops.clear = [](void* d) { static_cast<Dict<K, V>*>(d)->clear(); };
        // The key is read as a K, so text keys must be converted to the key type before the call.
        t->ops.put = [](void* d, const void* k) -> void* {
            return &static_cast<Dict<K, V>*>(d)->set(*static_cast<const K*>(k), V{});
        };
        // fn is a plain function pointer and cannot capture, so the caller's state travels through
        // ctx.
        t->ops.forEach = [](const void* d, void* ctx, void (*fn)(void*, const void*, const void*)) {
            for (const auto& kv : *static_cast<const Dict<K, V>*>(d)) fn(ctx, &kv.first, &kv.second);
        };
        return t;
    }
};

template <class T>
struct TypeDesc<std::optional<T>> {
    static TypeInfo* make() {
        auto* t = new TypeInfo;
        t->kind = TypeKind::Optional;
        t->module = kPlatformModule;
        t->element = &typeOf<T>();
        t->fullName = t->element->fullName + "?";
        t->ops = basicOps<std::optional<T>>();
        t->ops.hasValue = [](const void* o) { return static_cast<const std::optional<T>*>(o)->has_value(); };
        t->ops.reset = [](void* o) { static_cast<std::optional<T>*>(o)->reset(); };
        // A value already present is destroyed and replaced by a default one.
        t->ops.emplace = [](void* o) -> void* { return &static_cast<std::optional<T>*>(o)->emplace(); };
        // Valid only when hasValue is true; the dereference does not test for an absent value.
        t->ops.value = [](const void* o) -> const void* { return &**static_cast<const std::optional<T>*>(o); };
        return t;
    }
};

// Enumerations: called by SG_ENUM.
template <class E>
TypeInfo* newEnum(const char* name, std::vector<EnumValue> values) {
    auto* t = new TypeInfo;
    t->kind = TypeKind::Enum;
    t->fullName = name;
    t->module = kAppModule;
    t->isValueType = true;
    t->enumValues = std::move(values);
    t->ops = basicOps<E>();
    t->ops.getInt = [](const void* e) { return static_cast<int64_t>(*static_cast<const E*>(e)); };
    // Any number is accepted, named or not. A caller that wants only declared values must look in
    // enumValues first.
    t->ops.setInt = [](void* e, int64_t v) { *static_cast<E*>(e) = static_cast<E>(v); };
    return t;
}

template <class M>
struct MemberPtr;
// The form of the pointer tells the two field kinds apart: &R::x of an instance member is a T
// C::*, while that of a static member is an ordinary T*.
template <class C, class T>
struct MemberPtr<T C::*> {
    using type = T;
    static constexpr bool isStatic = false;
};
template <class T>
struct MemberPtr<T*> {
    using type = T;
    static constexpr bool isStatic = true;
};

template <class F>
struct GetterOf;
// Only const getters match. decay_t strips const and reference, so a getter returning const
// std::string& is described as a string and copied out into a std::string slot.
template <class C, class T>
struct GetterOf<T (C::*)() const> {
    using type = std::decay_t<T>;
};

// Declares the members of a record class R, in declaration order.
template <class R>
class ClassBuilder {
public:
    explicit ClassBuilder(TypeInfo& t) : t_(t) {}

    // A field: &R::x for an instance field, &R::s for a static one.
    template <auto M>
    ClassBuilder& field(std::string name, Visibility visibility = Visibility::Public) {
        using P = MemberPtr<decltype(M)>;
        MemberInfo m;
        m.Name = std::move(name);
        m.kind = MemberKind::Field;
        // A member may have the type of its own class, since the descriptor of R is complete as an
        // object before its members are described.
        m.type = &typeOf<typename P::type>();
        m.declaringType = &t_;
        m.visibility = visibility;
        m.isStatic = P::isStatic;
        if constexpr (P::isStatic) m.address = [](Object*) -> void* { return M; };
        else m.address = [](Object* o) -> void* { return &(static_cast<R*>(o)->*M); };
        // The list grows only while the class is being described. Later queries hand out pointers
        // into it, which a further push_back could invalidate.
        t_.members_.push_back(std::move(m));
        return *this;
    }

    // An accessor: a const getter, and optionally a setter taking the value.
    template <auto Getter, auto Setter = nullptr>
    ClassBuilder& property(std::string name, Visibility visibility = Visibility::Public) {
        using T = typename GetterOf<decltype(Getter)>::type;
        MemberInfo m;
        m.Name = std::move(name);
        m.kind = MemberKind::Property;
        m.type = &typeOf<T>();
        m.declaringType = &t_;
        m.visibility = visibility;
        m.getter = [](const Object* o, void* out) { *static_cast<T*>(out) = (static_cast<const R*>(o)->*Getter)(); };
        // Without a Setter argument the type is nullptr_t, setter stays null and canWrite answers
        // false.
        if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>)
            m.setter = [](Object* o, void* in) { (static_cast<R*>(o)->*Setter)(std::move(*static_cast<T*>(in))); };
        t_.members_.push_back(std::move(m));
        return *this;
    }

    // Attaches an attribute to the member declared last.
    ClassBuilder& attribute(std::shared_ptr<Attribute> a) {
        // Order matters: the call belongs right after the field or property it marks. Before the
        // first member, the attribute is dropped.
        if (!t_.members_.empty()) t_.members_.back().attributes.push_back(std::move(a));
        return *this;
    }

private:
    TypeInfo& t_;
};

// Record classes: called by SG_REFLECT.
template <class R, class Base, bool Abstract, class F>
TypeInfo* newClass(const char* name, F describe) {
    auto* t = new TypeInfo;
    t->kind = TypeKind::Record;
    t->fullName = name;
    t->module = kAppModule;
    // The root names itself as base; asking for its staticType here would re-enter the static
    // initialization that is still running.
    if constexpr (!std::is_same_v<R, Base>) t->base = &Base::staticType();
    t->isAbstract = Abstract;
    // make_shared<R> is not even compiled for an abstract class, which could not be instantiated.
    if constexpr (!Abstract) t->factory = [] { return std::shared_ptr<Object>(std::make_shared<R>()); };
    t->ops = basicOps<std::shared_ptr<R>>();
    t->ops.getObject = [](const void* s) -> Object* { return static_cast<const std::shared_ptr<R>*>(s)->get(); };
    // A null object empties the slot and counts as success. An object of another class returns
    // false and leaves the slot as it was.
    t->ops.setObject = [](void* s, std::shared_ptr<Object> o) {
        auto& slot = *static_cast<std::shared_ptr<R>*>(s);
        if (!o) {
            slot.reset();
            return true;
        }
        auto r = std::dynamic_pointer_cast<R>(std::move(o));
        if (!r) return false;
        slot = std::move(r);
        return true;
    };
    // Only stored here, and run by the first declaredMembers call. Describing at once could ask
    // for this same staticType before it had returned, for example in a class holding a list of
    // its own kind.
    t->describe = [describe](TypeInfo& self) {
        ClassBuilder<R> b(self);
        describe(b);
    };
    return t;
}

}  // namespace refl

template <class T>
const TypeInfo& typeOf() {
    using namespace refl;
    // The branches are tested in order and only the chosen one is compiled for a given T.
    if constexpr (std::is_same_v<T, bool>) return builtin(TypeKind::Bool);
    else if constexpr (std::is_same_v<T, uint8_t>) return builtin(TypeKind::UInt8);
    else if constexpr (std::is_same_v<T, int16_t>) return builtin(TypeKind::Int16);
    else if constexpr (std::is_same_v<T, int32_t>) return builtin(TypeKind::Int32);
    else if constexpr (std::is_same_v<T, uint32_t>) return builtin(TypeKind::UInt32);
    else if constexpr (std::is_same_v<T, int64_t>) return builtin(TypeKind::Int64);
    else if constexpr (std::is_same_v<T, float>) return builtin(TypeKind::Float);
    else if constexpr (std::is_same_v<T, double>) return builtin(TypeKind::Double);
    else if constexpr (std::is_same_v<T, std::string>) return builtin(TypeKind::String);
    else if constexpr (std::is_same_v<T, DateTime>) return builtin(TypeKind::DateTime);
    else if constexpr (std::is_same_v<T, Dyn>) return builtin(TypeKind::Dynamic);
    else if constexpr (std::is_enum_v<T>) return sgEnumType(static_cast<T*>(nullptr));
    else if constexpr (RecordPtr<T>) return T::element_type::staticType();
    else if constexpr (RecordClass<T>) return T::staticType();
    else {
        static const TypeInfo* t = TypeDesc<T>::make();
        return *t;
    }
}
