#pragma once
// JSON: the system's own reflective JSON codec, for the save record and the data
// tables. It reads a lenient dialect (optional commas, bare words as values, a
// few extra escapes, a first member "#className" that names the object's class)
// into the type it is told, converting what does not fit to the type's zero
// value, and writes indented text in a fixed layout.
//
// Texts are UTF-8; offsets in messages, "\u" escapes and the string length limit
// count UTF-16 code units. Each call is independent (no shared state), but the
// codec runs on the main thread like everything else.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/type_of.h"

namespace DecodeOption {
constexpr int32_t DecodeFields = 32;
constexpr int32_t DecodeProperties = 64;
}  // namespace DecodeOption

namespace EncodeOption {
constexpr int32_t EncodeNumberAsString = 1;
constexpr int32_t IgnoreNullField = 2;
constexpr int32_t IgnoreDefaultValue = 4;
constexpr int32_t EncodeEnumAsInt = 8;
constexpr int32_t EncodeFields = 16;
constexpr int32_t EncodeProperties = 32;
}  // namespace EncodeOption

// Every failure of the codec. `offset` is where the reader stood, in UTF-16
// code units of the trimmed text (-1 when the failure has no place).
class JsonError : public std::runtime_error {
public:
    JsonError(const std::string& msg, int64_t offset_ = -1) : std::runtime_error(msg), offset(offset_) {}
    int64_t offset;
};

// The member attribute that IgnoreDefaultValue consults.
class DefaultValueAttribute : public Attribute {
public:
    DefaultValueAttribute() = default;
    explicit DefaultValueAttribute(Dyn v) : value(std::move(v)) {}
    Dyn value;
    static const TypeInfo& staticType();
    const TypeInfo& typeInfo() const override { return staticType(); }
};

// What Decode<T> gives: T itself when T can be absent (std::shared_ptr,
// std::optional), std::shared_ptr<T> for a record class, else std::optional<T>.
template <class T>
using Decoded = std::conditional_t<refl::RecordClass<T>, std::shared_ptr<T>,
                                   std::conditional_t<refl::IsSharedPtr<T>::value || refl::IsOptional<T>::value, T,
                                                      std::optional<T>>>;

// The writer's layout: a line break, an indentation unit and the text after each colon.
struct JsonLayout {
    std::string_view newLine = "\n";
    std::string_view tab = "\t";
    std::string_view blank2 = " ";
};

class JSON {
public:
    // The longest string, in UTF-16 code units, that may be read or written.
    static constexpr size_t kBufferSize = 1'048'576;

    using Layout = JsonLayout;

    // ---- Reading

    // One value of type T; absent when the text is empty or blank, or when it
    // holds nothing of T (see Decoded).
    template <class T>
    static Decoded<T> Decode(std::string_view jsonCode, const TypeInfo* memberAttType = nullptr,
                             int32_t decodeOption = DecodeOption::DecodeFields,
                             int32_t bindingFlags = BindingFlags::Default) {
        using Slot = std::conditional_t<refl::RecordClass<T>, std::shared_ptr<T>, T>;
        Slot slot{};
        const bool present = decodeSlot(typeOf<Slot>(), &slot, jsonCode, memberAttType, decodeOption, bindingFlags);
        if constexpr (refl::RecordClass<T> || refl::IsSharedPtr<T>::value || refl::IsOptional<T>::value) {
            return slot;
        } else {
            if (!present) return std::nullopt;
            return std::optional<T>(std::move(slot));
        }
    }
    // An object of the record class `type` (or of the class its text names).
    static std::shared_ptr<Object> Decode(const TypeInfo& type, std::string_view jsonCode,
                                          const TypeInfo* memberAttType = nullptr,
                                          int32_t decodeOption = DecodeOption::DecodeFields,
                                          int32_t bindingFlags = BindingFlags::Default);

    // Pours an object (or list) text into an existing target. Lists and
    // dictionaries are emptied first; a record keeps the members the text lacks.
    static void Fill(Object* target, std::string_view jsonCode, const TypeInfo* memberAttType = nullptr,
                     int32_t decodeOption = DecodeOption::DecodeFields, int32_t bindingFlags = BindingFlags::Default);
    template <class T>
        requires(!std::is_pointer_v<T> && !refl::RecordClass<T>)
    static void Fill(T& target, std::string_view jsonCode, const TypeInfo* memberAttType = nullptr,
                     int32_t decodeOption = DecodeOption::DecodeFields, int32_t bindingFlags = BindingFlags::Default) {
        fillSlot(typeOf<T>(), &target, jsonCode, memberAttType, decodeOption, bindingFlags);
    }
    // The static members of `type` (the selection must include BindingFlags::Static).
    static void FillStatic(const TypeInfo& type, std::string_view jsonCode, const TypeInfo* memberAttType = nullptr,
                           int32_t decodeOption = DecodeOption::DecodeFields,
                           int32_t bindingFlags = BindingFlags::Static | BindingFlags::Public);
    // Exactly the given members; the text must start with "{".
    static void Fill(Object& target, std::string_view jsonCode, const std::vector<const MemberInfo*>& members,
                     int32_t decodeOption = DecodeOption::DecodeFields, int32_t bindingFlags = BindingFlags::Default);

    // ---- Writing

    static std::string Encode(const Object* target, const TypeInfo* memberAttType = nullptr,
                              int32_t encodeOption = EncodeOption::EncodeFields,
                              int32_t bindingFlags = BindingFlags::Default, Layout layout = {});
    static std::string Encode(const Object& target, const TypeInfo* memberAttType = nullptr,
                              int32_t encodeOption = EncodeOption::EncodeFields,
                              int32_t bindingFlags = BindingFlags::Default, Layout layout = {}) {
        return Encode(&target, memberAttType, encodeOption, bindingFlags, layout);
    }
    // Any value: a list, a dictionary, a number, a record held by std::shared_ptr...
    template <class T>
        requires(!std::is_pointer_v<T> && !refl::RecordClass<T>)
    static std::string Encode(const T& target, const TypeInfo* memberAttType = nullptr,
                              int32_t encodeOption = EncodeOption::EncodeFields,
                              int32_t bindingFlags = BindingFlags::Default, Layout layout = {}) {
        return encodeSlot(typeOf<T>(), &target, memberAttType, encodeOption, bindingFlags, layout);
    }
    static std::string EncodeStatic(const TypeInfo& type, const TypeInfo* memberAttType = nullptr,
                                    int32_t encodeOption = EncodeOption::EncodeFields,
                                    int32_t bindingFlags = BindingFlags::Static | BindingFlags::Public,
                                    Layout layout = {});
    // Exactly the given members, in that order, never with "#className".
    static std::string Encode(const Object& target, const std::vector<const MemberInfo*>& members,
                              int32_t encodeOption = EncodeOption::EncodeFields,
                              int32_t bindingFlags = BindingFlags::Default, Layout layout = {});

    // The escaped form of a string, without quotes.
    static std::string Escape(std::string_view str);

    // An independent copy: written with fields and read back as the value's own class.
    template <class T>
    static T DeepCopy(const T& value) {
        if constexpr (refl::RecordPtr<T>) {
            if (!value) return nullptr;
            const std::string text = Encode(static_cast<const Object*>(value.get()));
            return std::dynamic_pointer_cast<typename T::element_type>(Decode(value->typeInfo(), text));
        } else {
            const std::string text = Encode(value);
            T copy{};
            decodeSlot(typeOf<T>(), &copy, text, nullptr, DecodeOption::DecodeFields, BindingFlags::Default);
            return copy;
        }
    }

    // The slot forms behind the templates (type_info.h describes slots).
    static bool decodeSlot(const TypeInfo& type, void* slot, std::string_view jsonCode, const TypeInfo* memberAttType,
                           int32_t decodeOption, int32_t bindingFlags);
    static void fillSlot(const TypeInfo& type, void* slot, std::string_view jsonCode, const TypeInfo* memberAttType,
                         int32_t decodeOption, int32_t bindingFlags);
    static std::string encodeSlot(const TypeInfo& type, const void* slot, const TypeInfo* memberAttType,
                                  int32_t encodeOption, int32_t bindingFlags, Layout layout);
};
