#pragma once
// The player's whole save: one persisted record. UserStorage_ carries the
// account profile, the settings, the daily sign-in state and the currencies;
// UserStorage adds the board (items and roles), the gem and drum bars and the
// owned generals. Every change is followed by setDirty (the currency
// operations do it themselves); the record writes itself at the next frame.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/dict.h"
#include "data/storage.h"

// The saved state of one role on the board.
class _Role : public Object {
public:
    std::string name;
    int32_t blood = 0;  // below 1 when built: a fresh role at full blood
    SG_REFLECT(_Role, Object, name, blood)
};

class UserStorage_ : public Storage_ {
public:
    std::string unionId;
    std::string openId;
    std::string nickname;
    std::string roleName;
    std::string headImgURL;
    int32_t gender = 0;
    std::string A;
    bool musicOn = true;
    bool soundOn = true;
    bool shakeOn = true;
    bool showBox = false;
    bool gongshiDebug = false;
    int32_t 最后登录日子 = 0;  // day number of the last login day
    bool 已签到 = false;       // today's sign-in reward claimed
    int32_t 签到次数 = 0;      // sign-in rewards claimed so far
    std::optional<Dict<std::string, int64_t>> items;  // currency amounts; made by fix
    SG_REFLECT_ABSTRACT(UserStorage_, Storage_, unionId, openId, nickname, roleName, headImgURL, gender, A, musicOn,
                        soundOn, shakeOn, showBox, gongshiDebug, 最后登录日子, 已签到, 签到次数, items)

    // The amount of a currency, 0 when there is none.
    int64_t getItem(const std::string& name) const;
    void setItem(const std::string& name, int64_t value);
    // `d` may be negative (spending); amounts are not limited, but a sum beyond
    // what 64 bits hold stops at the limit instead of wrapping.
    void addItem(const std::string& name, int64_t d);

    // Today's day number (changes at local midnight).
    static int32_t getCurrDate();
    // The login-day step: the new day number when the day changed, else 0.
    virtual int32_t 更新登录日子();
    // The repair step: makes `items` and the starting currencies exist.
    virtual void fix();

    // Back to a fresh save, keeping the account profile and the sound settings.
    void reset() override;
    // Takes over a newer copy, keeping `A`; then repairs and checks the day.
    void update(const std::string& jsonCode) override;

protected:
    virtual void fixItems() = 0;
};

class UserStorage : public UserStorage_ {
public:
    std::vector<std::string> guides;
    std::vector<std::string> ignoreGuides;
    // Item kind to six values per item on the board; absent until first shown.
    std::optional<Dict<std::string, std::vector<int32_t>>> _items;
    std::optional<std::vector<std::shared_ptr<_Role>>> _roles;
    int32_t gems = 4;
    float drum = 0;
    std::vector<int32_t> wujiangs;  // IDs of the owned generals
    SG_REFLECT(UserStorage, UserStorage_, guides, ignoreGuides, _items, _roles, gems, drum, wujiangs)

    bool isGuided(const std::string& key) const;
    void setIsGuided(const std::string& key);
    void saveGuide(int32_t guideid);
    void jumpGuide(int32_t guideid);

    int32_t 更新登录日子() override;
    void fix() override;

protected:
    void fixItems() override;
};
