/*
 * Supplies the reflected classes and the enumeration that the codec tests decode and fill. A macro
 * lists the members of the plain ones, while Level1 and Level2 list theirs by hand in
 * describeMembers, which lets them mix fields, accessors, an attribute and a static member.
 * registerCodecFixtures then makes the types known to Refl; the reader tests run it before
 * decoding text that picks a class by "#className".
 */
#pragma once
// Small described types that exercise every kind the codec knows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/json.h"
#include "data/refl.h"
#include "data/refl_macros.h"

// Values start at 1, so 0 matches no enumerator and a read that leaves 0 can be told from 红.
enum class Tint : int32_t { 红 = 1, 绿 = 2, 蓝 = 3 };
SG_ENUM(Tint, 红, 绿, 蓝)

class Shape : public Object {
public:
    std::string label;
    SG_REFLECT_ABSTRACT(Shape, Object, label)
};
class Circle : public Shape {
public:
    float r = 0;
    SG_REFLECT(Circle, Shape, r)
};
class Square : public Shape {
public:
    int32_t side = 0;
    SG_REFLECT(Square, Shape, side)
};
// Not a Shape: a class name a Shape member cannot hold.
class Stranger : public Object {
public:
    int32_t x = 0;
    SG_REFLECT(Stranger, Object, x)
};

class Everything : public Object {
public:
    bool b = false;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    int64_t i64 = 0;
    float f = 0;
    double d = 0;
    std::string s;
    std::optional<std::string> ns;
    DateTime when;
    Tint tint = Tint::红;
    std::vector<int32_t> ints;
    Dict<std::string, int64_t> amounts;
    Dict<int32_t, std::string> byId;
    Dict<Tint, int32_t> byTint;
    std::shared_ptr<Shape> shape;
    std::vector<std::shared_ptr<Shape>> shapes;
    std::optional<std::vector<std::string>> names;
    Dyn any;
    SG_REFLECT(Everything, Object, b, u8, i16, i32, u32, i64, f, d, s, ns, when, tint, ints, amounts, byId, byTint,
               shape, shapes, names, any)
};

// Accessors and fields on two levels.
class Level1 : public Object {
public:
    int32_t base1 = 0;
    int32_t getP1() const { return p1 * 10; }
    // Scaled by ten so a test can tell the setter from a direct write: P1 = 50 stores p1 = 5. The
    // division drops the remainder, so 57 also stores 5 and reads back as 50.
    void setP1(int32_t v) { p1 = v / 10; }
    int32_t p1 = 0;
    static void describeMembers(refl::ClassBuilder<Level1>& b) {
        // p1 itself is not described, so text reaches it only as P1.
        b.field<&Level1::base1>("base1").property<&Level1::getP1, &Level1::setP1>("P1");
    }
    SG_REFLECT_DESCRIBED(Level1, Object, false)
};
class Level2 : public Level1 {
public:
    int32_t own2 = 0;
    std::string hidden;
    int32_t getP2() const { return 7; }
    static inline int32_t counter = 0;
    static void describeMembers(refl::ClassBuilder<Level2>& b) {
        // The attribute belongs to the field named just before it, own2. The test that filters by
        // attribute needs base1 to stay without one.
        b.field<&Level2::own2>("own2")
            .attribute(std::make_shared<DefaultValueAttribute>(Dyn(int32_t{5})))
            .field<&Level2::hidden>("hidden", Visibility::Private)
            .property<&Level2::getP2>("P2")
            .field<&Level2::counter>("counter");
    }
    SG_REFLECT_DESCRIBED(Level2, Level1, false)
};

// JsonReader calls this before each test, so adding the same types again has to be harmless.
inline void registerCodecFixtures() {
    Refl::add<Tint>("tests");
    Refl::add<Shape>("tests");
    Refl::add<Circle>("tests");
    Refl::add<Square>("tests");
    Refl::add<Stranger>("tests");
    Refl::add<Everything>("tests");
    Refl::add<Level1>("tests");
    Refl::add<Level2>("tests");
}
