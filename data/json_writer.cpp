// The writing half of JSON: one text builder, the layout given by three strings
// (line break, indentation unit, blank after each colon).
#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "data/json.h"
#include "data/json_internal.h"
#include "data/number_text.h"

namespace json_detail {

// Builds the member list for one combination of type, attribute and selection once and hands out
// the cached list afterwards, so repeated records of a class skip the reflection walk. Base-class
// members are included, as the last argument asks. With no attribute and a selection that matches
// no branch, the list stays empty and is cached too.
const std::vector<const MemberInfo*>& members(const TypeInfo& type, const TypeInfo* attType, Select select,
                                              int32_t bindingFlags) {
    struct Key {
        const TypeInfo* type;
        const TypeInfo* att;
        Select select;
        int32_t flags;
        bool operator==(const Key&) const = default;
    };
    // Hash collisions between keys cost time but not correctness, because the map still compares
    // all four fields through operator==. A field added to Key should enter the hash as well, or
    // keys differing in that field alone will share a bucket.
    struct Hash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<const void*>()(k.type);
            h = h * 31 + std::hash<const void*>()(k.att);
            return h * 31 + static_cast<size_t>(k.select) * 131 + static_cast<size_t>(k.flags);
        }
    };
    static std::unordered_map<Key, std::vector<const MemberInfo*>, Hash> cache;
    const Key key{&type, attType, select, bindingFlags};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::vector<const MemberInfo*> list;
    // An attribute takes precedence: fields and properties carrying it are listed, whatever select
    // says. Since select is still part of the key, the same attribute list can be stored under
    // several keys.
    if (attType) list = Refl::GetFieldsAndProperties(type, attType, bindingFlags, true);
    else if (select == Select::Both) list = Refl::GetFieldsAndProperties(type, bindingFlags, true);
    else if (select == Select::Fields) list = Refl::GetFields(type, bindingFlags, true);
    else if (select == Select::Properties) list = Refl::GetProperties(type, bindingFlags, true);
    // Callers keep the returned reference while nested records add further entries. That works
    // because unordered_map leaves its elements in place when it rehashes and no entry is erased
    // here; a container that moves its elements would break it.
    return cache.emplace(key, std::move(list)).first->second;
}

}  // namespace json_detail

const TypeInfo& DefaultValueAttribute::staticType() {
    // The static local makes registration happen on the first call; later calls return the same
    // TypeInfo object.
    static TypeInfo* t = refl::newClass<DefaultValueAttribute, Attribute, false>(
        "DefaultValueAttribute",
        [](refl::ClassBuilder<DefaultValueAttribute>& b) { b.field<&DefaultValueAttribute::value>("value"); });
    return *t;
}

namespace {
using namespace json_detail;

// The range 7 to 13 matches the cases of the switch in appendEscaped, whose default stands for 13.
// Widening it here without adding a case there would write the new byte as \r. Bytes of multi-byte
// UTF-8 characters lie above the range and pass unchanged.
bool needsEscape(unsigned char c) { return c == '\\' || c == '"' || (c >= 7 && c <= 13); }

// Copies stretches of ordinary bytes in one go, with run marking the first byte not yet copied.
// For a"b the quote at index 1 flushes a, sets run to 2 and writes \", and the last append adds b.
// The input must not point into out, whose buffer may move as it grows.
void appendEscaped(std::string& out, std::string_view s) {
    const size_t start = out.size();
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (!needsEscape(c)) continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        out += '\\';
        switch (c) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 7: out += 'a'; break;
            case 8: out += 'b'; break;
            case 9: out += 't'; break;
            case 10: out += 'n'; break;
            case 11: out += 'v'; break;
            case 12: out += 'f'; break;
            default: out += 'r'; break;
        }
    }
    out.append(s.data() + run, s.size() - run);
    // The limit covers this one text with its escapes, not all of out, hence the view from start.
    // A UTF-8 text has at least as many bytes as UTF-16 units, so the cheap byte test comes first
    // and the real count is taken just for long texts. When the check throws, the text is already
    // in out.
    const std::string_view escaped(out.data() + start, out.size() - start);
    if (escaped.size() > JSON::kBufferSize && static_cast<size_t>(utf16Length(escaped)) > JSON::kBufferSize)
        throw JsonError("字符串超过 " + std::to_string(JSON::kBufferSize) + " 个字符，无法写出");
}

// Tells whether a slot holds no value at all. Empty strings, lists and dictionaries fall under
// default and count as present.
bool isAbsent(const TypeInfo& t, const void* slot) {
    switch (t.kind) {
        case TypeKind::Optional: return !t.ops.hasValue(slot);
        case TypeKind::Record: return t.ops.getObject(slot) == nullptr;
        case TypeKind::Dynamic: return static_cast<const Dyn*>(slot)->isNull();
        default: return false;
    }
}

// The value of a slot as a dynamic value, for comparison with a DefaultValueAttribute.
Dyn boxed(const TypeInfo& t, const void* slot) {
    // Narrow integers widen to int32, while uint32 goes to int64 because values such as 3000000000
    // do not fit int32. A filled optional is unwrapped recursively and so compares as its inner
    // value; an empty one becomes a null Dyn.
    switch (t.kind) {
        case TypeKind::Dynamic: return *static_cast<const Dyn*>(slot);
        case TypeKind::String: return Dyn(*static_cast<const std::string*>(slot));
        case TypeKind::Bool: return Dyn(*static_cast<const bool*>(slot));
        case TypeKind::UInt8: return Dyn(static_cast<int32_t>(*static_cast<const uint8_t*>(slot)));
        case TypeKind::Int16: return Dyn(static_cast<int32_t>(*static_cast<const int16_t*>(slot)));
        case TypeKind::Int32: return Dyn(*static_cast<const int32_t*>(slot));
        case TypeKind::UInt32: return Dyn(static_cast<int64_t>(*static_cast<const uint32_t*>(slot)));
        case TypeKind::Int64: return Dyn(*static_cast<const int64_t*>(slot));
        case TypeKind::Float: return Dyn(*static_cast<const float*>(slot));
        case TypeKind::Double: return Dyn(*static_cast<const double*>(slot));
        case TypeKind::Enum: return Dyn(static_cast<int32_t>(t.ops.getInt(slot)));
        case TypeKind::Optional: return t.ops.hasValue(slot) ? boxed(*t.element, t.ops.value(slot)) : Dyn();
        case TypeKind::Record: {
            Object* o = t.ops.getObject(slot);
            // The aliasing constructor with an empty owner gives a shared_ptr that points at the
            // object without owning it, so the object is not deleted with the Dyn. The result must
            // not outlive the object; leaveOut drops it right after the comparison.
            return o ? Dyn(std::shared_ptr<Object>(std::shared_ptr<Object>{}, o)) : Dyn();
        }
        default: return Dyn(std::make_shared<Dyn::List>());  // never equal to an attribute's value
    }
}

// Holds the state of one encoding run. The attribute, options and flags stay the same at every
// depth, so nested records follow the same rules as the outermost one. out grows by appending, and
// tabs_ carries the indentation of the value being written.
class Writer {
public:
    Writer(const TypeInfo* att, int32_t option, int32_t flags, const JSON::Layout& layout)
        : att_(att), option_(option), flags_(flags), layout_(layout) {}

    std::string out;

    // Dispatches on the declared kind; slot must be the address of a value of exactly type t,
    // since each case casts it without a check. Containers and records come back here through
    // nested for their contents.
    void encode(const TypeInfo& t, const void* slot) {
        switch (t.kind) {
            case TypeKind::Dynamic: encodeDyn(*static_cast<const Dyn*>(slot)); return;
            case TypeKind::String: quoted(*static_cast<const std::string*>(slot)); return;
            case TypeKind::Bool: out += *static_cast<const bool*>(slot) ? "true" : "false"; return;
            case TypeKind::UInt8:
            case TypeKind::Int16:
            case TypeKind::Int32:
            case TypeKind::UInt32:
            case TypeKind::Int64:
            case TypeKind::Float:
            case TypeKind::Double: number(t, slot); return;
            case TypeKind::DateTime:
                out += '"';
                out += static_cast<const DateTime*>(slot)->toString();
                out += '"';
                return;
            case TypeKind::Enum: {
                const int64_t v = t.ops.getInt(slot);
                // As an integer the enum is written bare: EncodeNumberAsString does not reach this
                // branch, because number() is not involved.
                if (option_ & EncodeOption::EncodeEnumAsInt) {
                    numtext::appendInt(out, v);
                } else {
                    out += '"';
                    appendEscaped(out, refl::enumText(t, v));
                    out += '"';
                }
                return;
            }
            case TypeKind::List: list(t, slot); return;
            case TypeKind::Dict: dict(t, slot); return;
            case TypeKind::Optional:
                // The wrapper leaves no trace in the text: an optional holding 5 is written as 5,
                // at the same depth.
                if (t.ops.hasValue(slot)) encode(*t.element, t.ops.value(slot));
                else out += "null";
                return;
            case TypeKind::Record: {
                const Object* obj = t.ops.getObject(slot);
                // The member list comes from the object's runtime class, while the declared type t
                // is passed along so that record can tell whether the two differ.
                if (!obj) out += "null";
                else record(*obj, obj->typeInfo(), t);
                return;
            }
        }
    }

    void record(const Object& obj, const TypeInfo& valueType, const TypeInfo& defineType) {
        const Select select = selectOf(option_, EncodeOption::EncodeFields, EncodeOption::EncodeProperties);
        if (!att_ && select == Select::None) return;  // nothing at all is written
        // The class name is written when the declared type does not settle which class to create:
        // a dynamic slot, an abstract class, or an object of a derived class. A slot declared as
        // the object's own concrete class needs no name.
        const bool className = defineType.kind == TypeKind::Dynamic || defineType.isAbstract ||
                               valueType.derivesFrom(defineType);
        fieldsAndProperties(&obj, valueType, members(valueType, att_, select, flags_), className);
    }

    // Shared by record, EncodeStatic and the Encode overload that takes a member list. any records
    // whether something has been written, which decides both the commas and the closing line
    // break, so an object without written members comes out as {}.
    void fieldsAndProperties(const Object* obj, const TypeInfo& valueType, const std::vector<const MemberInfo*>& ms,
                             bool className) {
        out += '{';
        bool any = false;
        if (className) {
            lineStart();
            out += "\"#className\":";
            out += layout_.blank2;
            quoted(valueType.fullName);
            any = true;
        }
        for (const MemberInfo* m : ms) {
            // This test must come before the slot is fetched: without an object, an instance
            // member has no address and its getter nothing to read from.
            if (!obj && !m->isStatic) continue;
            // Owns the value a getter produces. It is declared outside the branches because slot
            // points into it until the member has been written.
            std::shared_ptr<void> temp;
            const void* slot;
            if (m->isField()) {
                // address takes a non-const object; the writer just reads through the result. For
                // static members obj may be null here.
                slot = m->address(const_cast<Object*>(obj));
            } else if (m->isProperty() && m->getter) {
                // A property has no storage to point at, so an empty value of its type is created
                // and the getter fills it. Properties without a getter, and other member kinds in
                // a list supplied by a caller, are skipped by the branch below.
                temp = m->type->ops.create();
                m->getter(obj, temp.get());
                slot = temp.get();
            } else {
                continue;
            }
            // Decided before the comma is written, so a member left out leaves no stray separator.
            // A property's getter has already run by then.
            if (leaveOut(*m->type, slot, defaultOf(*m))) continue;
            if (any) out += ',';
            lineStart();
            out += '"';
            out += m->Name;
            out += "\":";
            out += layout_.blank2;
            nested(*m->type, slot);
            any = true;
        }
        if (any) lineEnd();
        out += '}';
    }

private:
    // Starts a line one unit deeper than tabs_, for a member or entry of the current value. With a
    // tab unit and one tab in tabs_, it writes the line break and two tabs. Empty layout strings
    // give compact text on one line.
    void lineStart() {
        out += layout_.newLine;
        out += tabs_;
        out += layout_.tab;
    }
    // Puts the closing bracket one unit shallower than the lines from lineStart, level with the
    // line on which the value began.
    void lineEnd() {
        out += layout_.newLine;
        out += tabs_;
    }
    // A value one level deeper.
    void nested(const TypeInfo& t, const void* slot) {
        // The indentation is restored by its former length, so units of any width, even an empty
        // one, work alike. Every call must leave tabs_ as it found it, or the following siblings
        // would be indented wrongly.
        const size_t depth = tabs_.size();
        tabs_ += layout_.tab;
        encode(t, slot);
        tabs_.resize(depth);
    }
    void quoted(std::string_view s) {
        out += '"';
        appendEscaped(out, s);
        out += '"';
    }

    void number(const TypeInfo& t, const void* slot) {
        // Quotes are added here and not in appendNumber, because keyText and leaveOut need the
        // bare digits whatever the option says.
        const bool asString = option_ & EncodeOption::EncodeNumberAsString;
        if (asString) out += '"';
        appendNumber(out, t, slot);
        if (asString) out += '"';
    }
    // Each case reads the slot with its exact width before the value widens to 64 bits. A uint8_t
    // therefore comes out as digits and not as a character. Other kinds append nothing.
    static void appendNumber(std::string& s, const TypeInfo& t, const void* slot) {
        switch (t.kind) {
            case TypeKind::UInt8: numtext::appendUInt(s, *static_cast<const uint8_t*>(slot)); break;
            case TypeKind::Int16: numtext::appendInt(s, *static_cast<const int16_t*>(slot)); break;
            case TypeKind::Int32: numtext::appendInt(s, *static_cast<const int32_t*>(slot)); break;
            case TypeKind::UInt32: numtext::appendUInt(s, *static_cast<const uint32_t*>(slot)); break;
            case TypeKind::Int64: numtext::appendInt(s, *static_cast<const int64_t*>(slot)); break;
            case TypeKind::Float: numtext::appendFloat(s, *static_cast<const float*>(slot)); break;
            case TypeKind::Double: numtext::appendDouble(s, *static_cast<const double*>(slot)); break;
            default: break;
        }
    }

    // The first matching attribute wins. An empty entry in the list is passed over, since
    // dynamic_cast of a null pointer gives null.
    static const DefaultValueAttribute* defaultOf(const MemberInfo& m) {
        for (const auto& a : m.attributes)
            if (auto* d = dynamic_cast<const DefaultValueAttribute*>(a.get())) return d;
        return nullptr;
    }

    // Order matters. IgnoreNullField drops absent values before a default is looked at; everything
    // after that applies under IgnoreDefaultValue.
    bool leaveOut(const TypeInfo& t, const void* slot, const DefaultValueAttribute* def) const {
        const bool absent = isAbsent(t, slot);
        if (absent && (option_ & EncodeOption::IgnoreNullField)) return true;
        if (!(option_ & EncodeOption::IgnoreDefaultValue)) return false;
        // A declared default replaces the built-in one. With a default of 5, a field holding 5 is
        // left out, while one holding 0 is written.
        if (def) return boxed(t, slot) == def->value;
        if (absent) return true;
        if (t.kind == TypeKind::Bool) return !*static_cast<const bool*>(slot);
        // Zero is judged by the text that would be written, so one test covers all number kinds:
        // 0.0 gives "0" and is left out, while -0.0 gives "-0" and stays. Other kinds fall
        // through, so empty strings and lists are still written.
        if (t.isNumber()) {
            std::string s;
            appendNumber(s, t, slot);
            return s == "0";
        }
        return false;
    }

    // Writes whatever alternative the variant holds. Scalars go back through encode with the type
    // of that alternative. Objects pass Dyn as the declared type, which makes record add the class
    // name.
    void encodeDyn(const Dyn& d) {
        if (d.isNull()) {
            out += "null";
            return;
        }
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) out += "null";
                else if constexpr (std::is_same_v<V, std::shared_ptr<Dyn::List>>) list(typeOf<Dyn::List>(), v.get());
                else if constexpr (std::is_same_v<V, std::shared_ptr<Dyn::Map>>) dict(typeOf<Dyn::Map>(), v.get());
                else if constexpr (std::is_same_v<V, std::shared_ptr<Object>>) record(*v, v->typeInfo(), typeOf<Dyn>());
                else encode(typeOf<V>(), &v);
            },
            d.v);
    }

    void list(const TypeInfo& t, const void* slot) {
        out += '[';
        // An empty list skips the whole block, including the closing line break, and is written as
        // [].
        const size_t n = t.ops.size(slot);
        if (n) {
            // The start of every item's line, built once per list.
            std::string line(layout_.newLine);
            line += tabs_;
            line += layout_.tab;
            // The fast path writes bare digits, so it must stay off when numbers are to be quoted.
            const bool plainInts = t.element->kind == TypeKind::Int32 && !(option_ & EncodeOption::EncodeNumberAsString);
            if (plainInts) {  // the board layout: thousands of integers
                // The loop below indexes from the address of item 0, so it relies on the list
                // storing its int32 items contiguously.
                const auto* v = static_cast<const int32_t*>(t.ops.at(slot, 0));
                const size_t start = out.size();
                // Each item needs at most one comma, the line start and the 11 characters of
                // -2147483648. With a two-byte line start, three items get 42 bytes, and 1, 2, 3
                // use 11 of them. Sizing once up front also keeps p valid, as out must not
                // reallocate during the loop.
                out.resize(start + n * (line.size() + 12));  // room for ",", the line start and 11 digits
                char* p = out.data() + start;
                for (size_t i = 0; i < n; ++i) {
                    if (i) *p++ = ',';
                    p = std::copy(line.begin(), line.end(), p);
                    p = std::to_chars(p, p + 11, v[i]).ptr;
                }
                // Cuts off the unused part of the worst-case room; without this the text would end
                // in zero bytes.
                out.resize(static_cast<size_t>(p - out.data()));
            } else {
                for (size_t i = 0; i < n; ++i) {
                    if (i) out += ',';
                    out += line;
                    nested(*t.element, t.ops.at(slot, i));
                }
            }
            lineEnd();
        }
        out += ']';
    }

    // The callback has no captures, so everything it needs between entries travels through this
    // struct. any must live here because each entry is a separate call.
    struct DictWalk {
        Writer* w;
        const TypeInfo* dict;
        bool any = false;
    };
    void dict(const TypeInfo& t, const void* slot) {
        out += '{';
        DictWalk walk{this, &t};
        t.ops.forEach(slot, &walk, [](void* ctx, const void* key, const void* value) {
            auto& wk = *static_cast<DictWalk*>(ctx);
            Writer& w = *wk.w;
            // Entries have no attributes, hence the null default. Under IgnoreDefaultValue an
            // entry whose value is 0 or false disappears with its key: a map of a to 0 and b to 2
            // writes just b.
            if (w.leaveOut(*wk.dict->value, value, nullptr)) return;
            if (wk.any) w.out += ',';
            w.lineStart();
            w.out += '"';
            w.keyText(*wk.dict->key, key);
            w.out += "\":";
            w.out += w.layout_.blank2;
            w.nested(*wk.dict->value, value);
            wk.any = true;
        });
        if (walk.any) lineEnd();
        out += '}';
    }
    // Keys are escaped like strings, so that any key reads back as itself.
    void keyText(const TypeInfo& k, const void* key) {
        switch (k.kind) {
            case TypeKind::String: appendEscaped(out, *static_cast<const std::string*>(key)); break;
            case TypeKind::Enum: appendEscaped(out, refl::enumText(k, k.ops.getInt(key))); break;
            case TypeKind::Bool: out += *static_cast<const bool*>(key) ? "true" : "false"; break;
            case TypeKind::DateTime: out += static_cast<const DateTime*>(key)->toString(); break;
            default:
                // The caller has already written the quotes around the key. Going through number()
                // would add a second pair under EncodeNumberAsString.
                if (k.isNumber()) appendNumber(out, k, key);
                else appendEscaped(out, k.fullName);
                break;
        }
    }

    const TypeInfo* att_;
    int32_t option_;
    int32_t flags_;
    JSON::Layout layout_;
    std::string tabs_;
};

}  // namespace

std::string JSON::encodeSlot(const TypeInfo& type, const void* slot, const TypeInfo* memberAttType,
                             int32_t encodeOption, int32_t bindingFlags, Layout layout) {
    Writer w(memberAttType, encodeOption, bindingFlags, layout);
    // The top-level value is declared as its own class: no "#className".
    if (type.kind == TypeKind::Record) {
        const Object* obj = type.ops.getObject(slot);
        if (!obj) return "null";
        w.record(*obj, obj->typeInfo(), obj->typeInfo());
    } else {
        w.encode(type, slot);
    }
    // out is a member and not a local variable, so a plain return would copy the text; the move
    // hands over its buffer.
    return std::move(w.out);
}

std::string JSON::Encode(const Object* target, const TypeInfo* memberAttType, int32_t encodeOption,
                         int32_t bindingFlags, Layout layout) {
    if (!target) return "null";
    Writer w(memberAttType, encodeOption, bindingFlags, layout);
    // Records are written again and again (the save, every frame it changes):
    // start from the size of the last text.
    static size_t lastSize = 256;
    // The starting capacity is the previous text plus an eighth, shared by all calls whatever
    // their class. After 8000 bytes the next call reserves 9000; after 100 bytes the floor of 256
    // applies.
    w.out.reserve(lastSize);
    w.record(*target, target->typeInfo(), target->typeInfo());
    lastSize = std::max<size_t>(256, w.out.size() + w.out.size() / 8);
    return std::move(w.out);
}

// Writes a type's static members without an instance. The null object makes fieldsAndProperties
// skip instance members even if the binding flags select them. When nothing is selected, the
// result is an empty text and not {}.
std::string JSON::EncodeStatic(const TypeInfo& type, const TypeInfo* memberAttType, int32_t encodeOption,
                               int32_t bindingFlags, Layout layout) {
    Writer w(memberAttType, encodeOption, bindingFlags, layout);
    const Select select = selectOf(encodeOption, EncodeOption::EncodeFields, EncodeOption::EncodeProperties);
    if (!memberAttType && select == Select::None) return {};
    w.fieldsAndProperties(nullptr, type, members(type, memberAttType, select, bindingFlags), false);
    return std::move(w.out);
}

// Writes the caller's members in the given order, without filtering them by the binding flags.
// Options and flags still govern the records nested inside, which choose their own members through
// record.
std::string JSON::Encode(const Object& target, const std::vector<const MemberInfo*>& members, int32_t encodeOption,
                         int32_t bindingFlags, Layout layout) {
    Writer w(nullptr, encodeOption, bindingFlags, layout);
    w.fieldsAndProperties(&target, target.typeInfo(), members, false);
    return std::move(w.out);
}

// Adds no surrounding quotes. The length limit of appendEscaped applies here too, so an overlong
// text throws JsonError.
std::string JSON::Escape(std::string_view str) {
    std::string out;
    out.reserve(str.size());
    appendEscaped(out, str);
    return out;
}
