#pragma once
// Declaring a described type. Members are named once, in declaration order, and
// that list gives the JSON codec and the member queries everything they need.
//
//   class ItemData : public Data {
//   public:
//       int32_t Rate = 0;
//       std::string dropFx;
//       SG_REFLECT(ItemData, Data, Rate, dropFx)
//   };
//   enum class IntType : int32_t { 无 = 0, 向下 = 1 };
//   SG_ENUM(IntType, 无, 向下)
//
// SG_REFLECT(Self, Base, fields...)           a concrete class (default-constructible)
// SG_REFLECT_ABSTRACT(Self, Base, fields...)  an abstract class: never created by the codec
// SG_REFLECT_DESCRIBED(Self, Base, abstract)  members declared by the class's own
//     `static void describeMembers(refl::ClassBuilder<Self>& b)` (accessors, static
//     fields, attributes, non-public members)
// The macros end in `public:`. A class must also be registered with Refl::add<T>()
// to be found by name (GetType) or by base (GetTypes); see refl.h.
#include "data/type_of.h"

// SG_FOR_EACH(macro, ctx, a, b, ...) expands to macro(ctx, a) macro(ctx, b) ...
// (up to 340 arguments).
#define SG_PARENS_ ()
#define SG_EXPAND_(...) SG_EXPAND4_(SG_EXPAND4_(SG_EXPAND4_(SG_EXPAND4_(__VA_ARGS__))))
#define SG_EXPAND4_(...) SG_EXPAND3_(SG_EXPAND3_(SG_EXPAND3_(SG_EXPAND3_(__VA_ARGS__))))
#define SG_EXPAND3_(...) SG_EXPAND2_(SG_EXPAND2_(SG_EXPAND2_(SG_EXPAND2_(__VA_ARGS__))))
#define SG_EXPAND2_(...) SG_EXPAND1_(SG_EXPAND1_(SG_EXPAND1_(SG_EXPAND1_(__VA_ARGS__))))
#define SG_EXPAND1_(...) __VA_ARGS__
#define SG_FOR_EACH(macro, ctx, ...) __VA_OPT__(SG_EXPAND_(SG_FOR_EACH_HELPER_(macro, ctx, __VA_ARGS__)))
#define SG_FOR_EACH_HELPER_(macro, ctx, a1, ...) \
    macro(ctx, a1) __VA_OPT__(SG_FOR_EACH_AGAIN_ SG_PARENS_(macro, ctx, __VA_ARGS__))
#define SG_FOR_EACH_AGAIN_() SG_FOR_EACH_HELPER_

#define SG_REFLECT_FIELD_(Self, f) b.template field<&Self::f>(#f);

#define SG_REFLECT_CLASS_(Self, Base, abstract, ...)                                                    \
public:                                                                                                 \
    static const ::TypeInfo& staticType() {                                                             \
        static ::TypeInfo* sgType = ::refl::newClass<Self, Base, abstract>(                             \
            #Self, [](::refl::ClassBuilder<Self>& b) { (void)b; SG_FOR_EACH(SG_REFLECT_FIELD_, Self, __VA_ARGS__) }); \
        return *sgType;                                                                                 \
    }                                                                                                   \
    const ::TypeInfo& typeInfo() const override { return staticType(); }

#define SG_REFLECT(Self, Base, ...) SG_REFLECT_CLASS_(Self, Base, false, __VA_ARGS__)
#define SG_REFLECT_ABSTRACT(Self, Base, ...) SG_REFLECT_CLASS_(Self, Base, true, __VA_ARGS__)

#define SG_REFLECT_DESCRIBED(Self, Base, abstract)                                                      \
public:                                                                                                 \
    static const ::TypeInfo& staticType() {                                                             \
        static ::TypeInfo* sgType = ::refl::newClass<Self, Base, abstract>(                             \
            #Self, [](::refl::ClassBuilder<Self>& b) { Self::describeMembers(b); });                    \
        return *sgType;                                                                                 \
    }                                                                                                   \
    const ::TypeInfo& typeInfo() const override { return staticType(); }

#define SG_ENUM_VALUE_(E, v) ::EnumValue{#v, static_cast<int64_t>(E::v)},

#define SG_ENUM(E, ...)                                                                                  \
    inline const ::TypeInfo& sgEnumType(E*) {                                                           \
        static ::TypeInfo* sgType = ::refl::newEnum<E>(#E, {SG_FOR_EACH(SG_ENUM_VALUE_, E, __VA_ARGS__)}); \
        return *sgType;                                                                                 \
    }                                                                                                   \
    inline std::string dictKeyText(E v) {                                                               \
        return ::refl::enumText(sgEnumType(static_cast<E*>(nullptr)), static_cast<int64_t>(v));         \
    }
