#pragma once
// The rows of the data tables. Each table file is a JSON list of objects whose
// keys are these field names; the tables are read-only once loaded.
#include <cstdint>
#include <string>
#include <vector>

#include "data/refl_macros.h"

// How a formula result is made whole.
enum class IntType : int32_t { 无 = 0, 向下 = 1, 向上 = 2, 四舍五入 = 3 };
SG_ENUM(IntType, 无, 向下, 向上, 四舍五入)

// The rank colour of a general; also the name of its frame picture.
enum class WujiangColor : int32_t { 白 = 1, 绿 = 2, 蓝 = 3, 紫 = 4, 橙 = 5, 红 = 6 };
SG_ENUM(WujiangColor, 白, 绿, 蓝, 紫, 橙, 红)

// The base of every table row: a unique row number and a name that other parts
// use as a resource name.
class Data : public Object {
public:
    int32_t ID = 0;
    std::string Name;
    SG_REFLECT_ABSTRACT(Data, Object, ID, Name)
};

// A formula of the formula engine.
class GongshiData : public Data {
public:
    std::string Exps;
    ::IntType IntType = ::IntType::无;
    float Min = 0;
    float Max = 0;  // 0: no upper bound
    SG_REFLECT(GongshiData, Data, Exps, IntType, Min, Max)
};

// A kind of item on the board.
class ItemData : public Data {
public:
    int32_t Rate = 0;     // weight in random drops
    std::string dropFx;   // landing sound, empty for none
    std::string Desc;     // shown in the item rules
    SG_REFLECT(ItemData, Data, Rate, dropFx, Desc)
};

// A role that stands on the turntable.
class RoleData : public Data {
public:
    int32_t HP = 0;                // full blood
    int32_t Fall = 0;              // coins dropped on death
    std::vector<std::string> FXs;  // hit sounds
    SG_REFLECT(RoleData, Data, HP, Fall, FXs)
};

// A day of the seven-day sign-in.
class SignData : public Data {
public:
    int32_t Coins = 0;
    std::string Icon;  // picture in the sprite group "icons"
    SG_REFLECT(SignData, Data, Coins, Icon)
};

// A general of the collection.
class WujiangData : public Data {
public:
    std::string guojia;   // kingdom; also its emblem picture
    std::string leixing;  // kind
    WujiangColor color = WujiangColor::白;
    int32_t zhandouli = 0;  // combat power
    int32_t costScore = 0;  // price in points
    std::string desc;
    SG_REFLECT(WujiangData, Data, guojia, leixing, color, zhandouli, costScore, desc)
};
