/*
 * Keeps the registry of types by module and answers questions about their members. Types enter
 * through registerType; the lookups by name or module first run ensureInit, which registers the
 * built-in ones. The member getters all end in query, which walks the base chain and filters by
 * kind, binding flags and, if asked, attribute. The registry and the results hold plain pointers,
 * so the TypeInfo objects must outlive them.
 */
#include "data/refl.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace {

struct Module {
    std::vector<const TypeInfo*> types;  // registration order
    std::unordered_map<std::string, const TypeInfo*> byName;
};

// The loaded modules, by ascending name: the search order of GetType.
std::map<std::string, Module, std::less<>>& modules() {
    // Created on first use, so types can be registered during static initialization whatever the
    // order of the source files. The transparent std::less<> allows lookups by string_view without
    // building a string.
    static std::map<std::string, Module, std::less<>> m;
    return m;
}

void ensureInit() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a lookup made while they run returns here instead of
    // recursing.
    done = true;
    for (TypeKind k : {TypeKind::Dynamic, TypeKind::String, TypeKind::Bool, TypeKind::UInt8, TypeKind::Int16,
                       TypeKind::Int32, TypeKind::UInt32, TypeKind::Int64, TypeKind::Float, TypeKind::Double,
                       TypeKind::DateTime})
        Refl::registerType(refl::builtin(k), refl::kPlatformModule);
    Refl::registerType(Object::staticType(), refl::kPlatformModule);
    Refl::registerType(Attribute::staticType(), refl::kPlatformModule);
    registerDataTypes();
}

enum class Query { Fields, Properties, FieldsAndProperties, Methods, Members };

bool selected(const MemberInfo& m, int32_t flags, bool inheritedLevel) {
    // The flags work as two pairs, and a member needs one from each: Public without Instance or
    // Static selects nothing. Every visibility other than Public counts as NonPublic.
    if (m.isStatic ? !(flags & BindingFlags::Static) : !(flags & BindingFlags::Instance)) return false;
    if (m.visibility == Visibility::Public ? !(flags & BindingFlags::Public) : !(flags & BindingFlags::NonPublic))
        return false;
    // A derived type never lists its bases' private members, nor their statics.
    if (inheritedLevel && (m.visibility == Visibility::Private || m.isStatic)) return false;
    return true;
}

std::vector<MemberKind> kindsOf(Query q) {
    switch (q) {
        case Query::Fields: return {MemberKind::Field};
        case Query::Properties: return {MemberKind::Property};
        // Properties precede fields within each class. The JSON writer emits members in list
        // order, so swapping the two would change its texts.
        case Query::FieldsAndProperties: return {MemberKind::Property, MemberKind::Field};
        case Query::Methods: return {MemberKind::Method};
        case Query::Members:
            return {MemberKind::Method, MemberKind::Constructor, MemberKind::Property,
                    MemberKind::Event, MemberKind::Field, MemberKind::NestedType};
    }
    return {};
}

Refl::Members query(Query q, const TypeInfo& type, const TypeInfo* attType, int32_t flags, bool inherit,
                    bool attributeForm) {
    // A missing attribute type is refused here; otherwise the attribute overloads would have no
    // filter to apply.
    if (attributeForm && !attType) throw std::invalid_argument("attType == null");
    std::vector<const TypeInfo*> levels;
    for (const TypeInfo* t = &type; t; t = t->base) {
        levels.push_back(t);
        if (!inherit) break;
    }
    std::reverse(levels.begin(), levels.end());  // base-most first
    const auto kinds = kindsOf(q);
    Refl::Members out;
    // The result is ordered by class first, then by kind, then by declaration. A member redeclared
    // in a derived class is listed next to the base's one, as nothing removes duplicates by name.
    for (const TypeInfo* level : levels)
        for (MemberKind kind : kinds)
            for (const MemberInfo& m : level->declaredMembers())
                if (m.kind == kind && selected(m, flags, level != &type) &&
                    (!attributeForm || Refl::GetAtt(m, attType, false)))
                    out.push_back(&m);
    return out;
}

}  // namespace

void Refl::registerType(const TypeInfo& type, std::string_view module) {
    auto it = modules().find(module);
    if (it == modules().end()) it = modules().emplace(std::string(module), Module{}).first;
    auto& mod = it->second;
    // Within a module the first registration of a name wins, and repeating it changes nothing. The
    // same name may exist in several modules; GetType then returns the one whose module name sorts
    // first.
    if (mod.byName.emplace(type.fullName, &type).second) {
        mod.types.push_back(&type);
        const_cast<TypeInfo&>(type).module = std::string(module);
    }
}

std::vector<const TypeInfo*> Refl::GetTypes(std::string_view asmName) {
    ensureInit();
    auto it = modules().find(asmName);
    if (it == modules().end()) throw std::runtime_error("木有 asm：" + std::string(asmName));
    return it->second.types;
}

std::vector<const TypeInfo*> Refl::GetTypes(const TypeInfo& base, std::string_view asmName) {
    std::vector<const TypeInfo*> out;
    // For an interface the test is assignability, for a class it is derivation. An unknown module
    // name throws from the inner GetTypes.
    for (const TypeInfo* t : GetTypes(asmName))
        if (base.isInterface ? t->isAssignableTo(base) : t->derivesFrom(base)) out.push_back(t);
    return out;
}

const TypeInfo* Refl::GetType(std::string_view className) {
    ensureInit();
    const std::string name(className);
    for (const auto& [_, mod] : modules())
        if (auto it = mod.byName.find(name); it != mod.byName.end()) return it->second;
    return nullptr;
}

// Any exception, even one raised while the built-in types are being registered, turns into null,
// the same answer as for an unknown name.
const TypeInfo* Refl::TryGetType(std::string_view className) noexcept {
    try {
        return GetType(className);
    } catch (...) {
        return nullptr;
    }
}

const TypeInfo& Refl::GetCommonType(const std::vector<const Object*>& objs) {
    if (objs.empty() || !objs[0]) throw std::invalid_argument("GetCommonType 需要至少一个对象");
    // Starts from the first object's class and climbs to the base as long as the current object
    // does not fit. If B and C both derive from A, a B followed by a C moves the candidate from B
    // to A.
    const TypeInfo* candidate = &objs[0]->typeInfo();
    for (const Object* o : objs) {
        if (!o) throw std::invalid_argument("GetCommonType 的对象为空");
        const TypeInfo& t = o->typeInfo();
        while (&t != candidate && !t.derivesFrom(*candidate)) candidate = candidate->base;
    }
    return *candidate;
}

const Attribute* Refl::GetAtt(const MemberInfo& provider, const TypeInfo* attType, bool /*inherit*/) {
    if (!attType) throw std::invalid_argument("attType == null");
    // Attributes of a class derived from attType match too, and the first match in list order is
    // returned. The pointer still belongs to the member.
    for (const auto& a : provider.attributes)
        if (a && a->typeInfo().isAssignableTo(*attType)) return a.get();
    return nullptr;
}

// Generates two overloads for each query. The final true or false tells query which one was
// called, so a null attribute type in the second form throws instead of behaving like the first.
#define SG_REFL_MEMBER_QUERY_IMPL_(Name, Q)                                                          \
    Refl::Members Refl::Name(const TypeInfo& type, int32_t bindingFlags, bool inherit) {             \
        return query(Q, type, nullptr, bindingFlags, inherit, false);                                \
    }                                                                                                \
    Refl::Members Refl::Name(const TypeInfo& type, const TypeInfo* attType, int32_t bindingFlags, bool inherit) { \
        return query(Q, type, attType, bindingFlags, inherit, true);                                 \
    }
SG_REFL_MEMBER_QUERY_IMPL_(GetFields, Query::Fields)
SG_REFL_MEMBER_QUERY_IMPL_(GetProperties, Query::Properties)
SG_REFL_MEMBER_QUERY_IMPL_(GetFieldsAndProperties, Query::FieldsAndProperties)
SG_REFL_MEMBER_QUERY_IMPL_(GetMethods, Query::Methods)
SG_REFL_MEMBER_QUERY_IMPL_(GetMembers, Query::Members)
#undef SG_REFL_MEMBER_QUERY_IMPL_

int Refl::sortDeclaringTypes(const TypeInfo* type1, const TypeInfo* type2) {
    // Orders a base before the classes derived from it. Unrelated types have no order and throw,
    // so this can compare just types on one inheritance line.
    if (type1 == type2) return 0;
    if (type1->derivesFrom(*type2)) return 1;
    if (type2->derivesFrom(*type1)) return -1;
    throw std::logic_error("啥情况？？");
}
