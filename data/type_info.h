#pragma once
// Run-time descriptions of the game's types: what the JSON codec, the persisted
// records and the page and popup navigators look at.
//
// A TypeInfo describes one type. Every value of a described type lives in a
// "slot" whose C++ form depends on the kind: the scalar itself, std::string,
// std::vector<T> for lists, Dict<K, V>, std::optional<T> for a nullable value,
// std::shared_ptr<R> for a record (a class derived from Object), Dyn for a
// dynamic value. The codec works on slots through the small operation table
// `ops`, which the templates of type_of.h fill for each C++ type.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Object;
class Attribute;
struct TypeInfo;

enum class TypeKind : uint8_t {
    Dynamic,   // Dyn
    String,    // std::string (never absent: an absent value stores "")
    Bool,
    UInt8,
    Int16,
    Int32,
    UInt32,
    Int64,
    Float,
    Double,
    DateTime,  // DateTime
    Enum,
    List,      // std::vector<T>
    Dict,      // Dict<K, V>
    Optional,  // std::optional<T>: T or absent
    Record,    // std::shared_ptr<R>, R derived from Object
};

// Member selection of the member queries (the values are part of the stored
// contract of every caller, which all pass Instance | Public).
namespace BindingFlags {
constexpr int32_t Instance = 4;
constexpr int32_t Static = 8;
constexpr int32_t Public = 16;
constexpr int32_t NonPublic = 32;
constexpr int32_t Default = Instance | Public;  // 20
}  // namespace BindingFlags

enum class MemberKind : uint8_t { Method, Constructor, Property, Event, Field, NestedType };
enum class Visibility : uint8_t { Public, Protected, Private };

struct EnumValue {
    std::string name;
    int64_t value;
};

struct MemberInfo {
    std::string Name;
    MemberKind kind = MemberKind::Field;
    const TypeInfo* type = nullptr;           // field or accessor type
    const TypeInfo* declaringType = nullptr;
    Visibility visibility = Visibility::Public;
    bool isStatic = false;
    std::vector<std::shared_ptr<Attribute>> attributes;

    // Fields: the address of the member's slot in `obj` (ignored for statics).
    void* (*address)(Object* obj) = nullptr;
    // Accessors: copy the value out into a slot of `type`, or set it from one
    // (the setter may move from `in`). Either may be absent.
    void (*getter)(const Object* obj, void* out) = nullptr;
    void (*setter)(Object* obj, void* in) = nullptr;

    bool isField() const { return kind == MemberKind::Field; }
    bool isProperty() const { return kind == MemberKind::Property; }
    bool canRead() const { return isField() || getter; }
    bool canWrite() const { return isField() || setter; }
    // Typed access to a field's storage; the caller names the right type.
    template <class T>
    T& ref(Object& obj) const { return *static_cast<T*>(address(&obj)); }
    template <class T>
    const T& ref(const Object& obj) const { return *static_cast<const T*>(address(const_cast<Object*>(&obj))); }
};

// Operations on a slot of the described type. Only those of the type's kind are set.
struct TypeOps {
    std::shared_ptr<void> (*create)() = nullptr;            // a new default slot
    void (*assign)(void* dst, void* src) = nullptr;          // moves src into dst
    bool (*equals)(const void* a, const void* b) = nullptr;
    // List
    size_t (*size)(const void*) = nullptr;
    const void* (*at)(const void*, size_t) = nullptr;
    void* (*append)(void*) = nullptr;                        // appends a default element
    void (*clear)(void*) = nullptr;                          // lists and dictionaries
    // Dict: `key` is a slot of the key type.
    void* (*put)(void* dict, const void* key) = nullptr;     // value slot, replaced by a default
    void (*forEach)(const void* dict, void* ctx, void (*fn)(void* ctx, const void* key, const void* value)) = nullptr;
    // Optional
    bool (*hasValue)(const void*) = nullptr;
    void (*reset)(void*) = nullptr;
    void* (*emplace)(void*) = nullptr;                       // a present default value
    const void* (*value)(const void*) = nullptr;
    // Enum
    int64_t (*getInt)(const void*) = nullptr;
    void (*setInt)(void*, int64_t) = nullptr;
    // Record slot (std::shared_ptr<R>)
    Object* (*getObject)(const void* slot) = nullptr;
    bool (*setObject)(void* slot, std::shared_ptr<Object> obj) = nullptr;  // false when obj is not an R
};

struct TypeInfo {
    std::string fullName;
    std::string module;
    TypeKind kind = TypeKind::Record;
    const TypeInfo* base = nullptr;
    std::vector<const TypeInfo*> interfaces;
    bool isAbstract = false;
    bool isInterface = false;
    bool isArray = false;
    bool isValueType = false;
    const TypeInfo* element = nullptr;  // List, Optional
    const TypeInfo* key = nullptr;      // Dict
    const TypeInfo* value = nullptr;    // Dict
    std::vector<EnumValue> enumValues;  // declaration order
    std::shared_ptr<Object> (*factory)() = nullptr;  // records; absent when abstract
    TypeOps ops;

    bool isEnum() const { return kind == TypeKind::Enum; }
    bool isRecord() const { return kind == TypeKind::Record; }
    bool isNumber() const { return kind >= TypeKind::UInt8 && kind <= TypeKind::Double; }
    bool isInteger() const { return kind >= TypeKind::UInt8 && kind <= TypeKind::Int64; }

    // Strictly derived: a type does not derive from itself.
    bool derivesFrom(const TypeInfo& other) const {
        for (const TypeInfo* t = base; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
    bool isAssignableTo(const TypeInfo& other) const {
        if (this == &other || derivesFrom(other)) return true;
        for (const TypeInfo* t = this; t; t = t->base)
            for (const TypeInfo* i : t->interfaces)
                if (i == &other) return true;
        return false;
    }
    // The members this type itself declares, in declaration order.
    const std::vector<MemberInfo>& declaredMembers() const {
        if (describe) {
            auto d = std::move(describe);
            describe = nullptr;
            d(const_cast<TypeInfo&>(*this));
        }
        return members_;
    }
    const MemberInfo* declaredMember(const std::string& name) const {
        for (const auto& m : declaredMembers())
            if (m.Name == name) return &m;
        return nullptr;
    }

    // Filled on first use, so that a record may hold members of its own type.
    mutable std::function<void(TypeInfo&)> describe;
    std::vector<MemberInfo> members_;
};

// The root of every described class. The JSON codec creates, fills and writes
// objects through their descriptors; pages and popups are found by them.
class Object {
public:
    virtual ~Object() = default;
    static const TypeInfo& staticType();
    virtual const TypeInfo& typeInfo() const { return staticType(); }
};

// Base of member attributes (see GetAtt).
class Attribute : public Object {
public:
    static const TypeInfo& staticType();
    const TypeInfo& typeInfo() const override { return staticType(); }
};

// The text form of a type used as a Dict key: its full name.
inline std::string dictKeyText(const TypeInfo* t) { return t ? t->fullName : "null"; }
