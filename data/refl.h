#pragma once
// Refl: questions the system asks about its own types at run time. Which type
// has this name, which types derive from this base, and what are the members of
// this type in which order (the JSON codec writes members in exactly this order).
//
// Types are found by name or by base only once registered: Refl::add<T>() in the
// registration function of the type's subsystem, called at start-up (the data
// layer registers its own types on first use of Refl). Registration order is the
// declaration order that GetTypes reports.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/type_of.h"

class Refl {
public:
    using Members = std::vector<const MemberInfo*>;

    template <class T>
    static void add(std::string_view module = refl::kAppModule) { registerType(typeOf<T>(), module); }
    static void registerType(const TypeInfo& type, std::string_view module = refl::kAppModule);

    // Type queries.
    static std::vector<const TypeInfo*> GetTypes(std::string_view asmName = refl::kAppModule);
    static std::vector<const TypeInfo*> GetTypes(const TypeInfo& baseTypeOrInterface,
                                                 std::string_view asmName = refl::kAppModule);
    static const TypeInfo* GetType(std::string_view className);
    static const TypeInfo* TryGetType(std::string_view className) noexcept;
    static const TypeInfo& GetCommonType(const std::vector<const Object*>& objs);
    static const Attribute* GetAtt(const MemberInfo& provider, const TypeInfo* attType, bool inherit = false);
    template <class TAtt>
    static const TAtt* GetAtt(const MemberInfo& provider, bool inherit = false) {
        return static_cast<const TAtt*>(GetAtt(provider, &TAtt::staticType(), inherit));
    }

    // Member queries: the base-most level first, each level in declaration order.
#define SG_REFL_MEMBER_QUERY_(Name)                                                                  \
    static Members Name(const TypeInfo& type, int32_t bindingFlags = BindingFlags::Default,          \
                        bool inherit = true);                                                        \
    static Members Name(const TypeInfo& type, const TypeInfo* attType, int32_t bindingFlags, bool inherit); \
    template <class TAtt>                                                                            \
    static Members Name(const TypeInfo& type, int32_t bindingFlags, bool inherit) {                  \
        return Name(type, &TAtt::staticType(), bindingFlags, inherit);                               \
    }
    SG_REFL_MEMBER_QUERY_(GetFields)
    SG_REFL_MEMBER_QUERY_(GetProperties)
    SG_REFL_MEMBER_QUERY_(GetFieldsAndProperties)  // per level: accessors, then fields
    SG_REFL_MEMBER_QUERY_(GetMethods)
    SG_REFL_MEMBER_QUERY_(GetMembers)  // per level: methods, constructors, accessors, events, fields, nested types
#undef SG_REFL_MEMBER_QUERY_

    // The order of declaring types in member lists: -1, 0 or 1.
    static int sortDeclaringTypes(const TypeInfo* type1, const TypeInfo* type2);
};

// Registers the data layer's own types (called by Refl on first use).
void registerDataTypes();
