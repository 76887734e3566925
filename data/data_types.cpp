/*
 * Enters the table row classes, the save record types, the enums, Share and DatasManager in the
 * reflection registry, one add call per type, so code can handle them through their type
 * descriptions.
 */
#include "data/datas_manager.h"
#include "data/json.h"
#include "data/refl.h"
#include "data/user_storage.h"

void registerDataTypes() {
    Refl::add<Data>();
    Refl::add<GongshiData>();
    Refl::add<ItemData>();
    Refl::add<RoleData>();
    Refl::add<SignData>();
    Refl::add<WujiangData>();
    Refl::add<IntType>();
    Refl::add<WujiangColor>();
    Refl::add<Storage_Times>();
    Refl::add<Storage_>();
    Refl::add<UserStorage_>();
    Refl::add<UserStorage>();
    Refl::add<_Role>();
    Refl::add<Share>();
    Refl::add<DatasManager>();
    Refl::add<DefaultValueAttribute>();
}
