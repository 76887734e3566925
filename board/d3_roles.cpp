// The roles on the board: the line-up of the save record, built on the turntable.
#include <algorithm>
#include <stdexcept>

#include "board/d3.h"
#include "board/role.h"
#include "context/const.h"
#include "data/datas_manager.h"
#include "data/lists.h"
#include "data/user_storage.h"
#include "platform/core/log.h"
#include "runtime/prefabs.h"
#include "runtime/sounds.h"

using platform::NodePtr;
using platform::Vec3;

// The role's slot on the board is its record's position in the saved line-up, so both lists share
// one index. The search compares shared pointers, so a separate record with the same name is
// refused.
void D3::addRole(const std::shared_ptr<_Role>& _role) {
    auto& saved = *Const::userStorage->_roles;
    const auto it = std::find(saved.begin(), saved.end(), _role);
    if (it == saved.end()) {
        platform::Log::error("the role is not in the save record's line-up: " + _role->name + "\n");
        return;
    }
    const size_t i = static_cast<size_t>(it - saved.begin());
    if (!roles) roles.emplace();
    // Growing can leave empty slots: with two slots and index 4, slots 2 and 3 stay null. Code
    // that walks the roles therefore tests each one for null.
    if (roles->size() <= i) roles->resize(i + 1);
    if ((*roles)[i]) {
        (*roles)[i]->clear();
        (*roles)[i].reset();
    }
    NodePtr stand = Prefabs::Instantiate("Role", roleContainer);
    if (!stand) return;
    try {
        (*roles)[i] = std::make_unique<Role>(stand, _role);
    } catch (const std::exception& e) {
        // The exception arrives before the assignment, so the slot stays null. The stand is
        // already in the container and has to be removed here.
        platform::Log::error(std::string("the role cannot be built: ") + e.what() + "\n");
        stand->destroy();
    }
}

void D3::restoreRoles() {
    roles.emplace();
    auto& saved = *Const::userStorage->_roles;
    // A saved role the role table does not know (a damaged record) gives its
    // place to one it knows.
    for (auto& r : saved) {
        // r is a reference into the save record, so the fresh record and a replaced name become
        // part of the saved line-up itself.
        if (!r) r = std::make_shared<_Role>();
        if (DatasManager::RoleDatasByName.containsKey(r->name)) continue;
        platform::Log::error("木有角色：" + r->name + "\n");
        Lists::Disorder(DatasManager::roleNames);
        for (const std::string& name : DatasManager::roleNames) {
            const bool used = std::any_of(saved.begin(), saved.end(), [&](const auto& o) { return o && o->name == name; });
            if (!used) {
                r->name = name;
                r->blood = 0;
                break;
            }
        }
    }
    for (const auto& r : saved) {
        roles->emplace_back();
        addRole(r);
    }
}

// Only the board is emptied; the save record keeps its line-up. Resetting the optional matters,
// because Game::_show() rebuilds the roles only when it holds nothing.
void D3::clearRoles() {
    if (!roles) return;
    for (auto& r : *roles)
        if (r) r->clear();
    roles->clear();
    roles.reset();
}

// pos is a copy that climbs 0.2 before each coin: from y = 1 and a Fall of 3, the coins appear at
// about 1.2, 1.4 and 1.6. A Fall of zero drops none.
void D3::addRoleCoins(Vec3 pos, const RoleData& roleData) {
    Sounds::playFX("金币掉落", nullptr, 0);
    for (int32_t k = 0; k < roleData.Fall; ++k) {
        pos.y += 0.2f;
        addItem("金币", pos, {0, 0, 0}, true);
    }
}

std::string D3::获取与场上不重复的角色名() {
    auto& names = DatasManager::roleNames;
    // This shuffles the shared name list in place, so its order changes for every other reader.
    Lists::Disorder(names);
    for (const std::string& name : names) {
        bool onBoard = false;
        if (roles)
            for (const auto& r : *roles)
                if (r && r->__role->name == name) onBoard = true;
        if (!onBoard) return name;
    }
    throw std::runtime_error("角色名用尽！");
}

void D3::firstLineUp() {
    // An earlier line-up is replaced by an empty one.
    auto& saved = Const::userStorage->_roles.emplace();
    // A copy is shuffled, which leaves the order of the role table alone.
    auto table = DatasManager::RoleDatas;
    Lists::Disorder(table);
    for (size_t i = 0; i < table.size() && i < static_cast<size_t>(Const::上场角色数); ++i) {
        auto r = std::make_shared<_Role>();
        r->name = table[i]->Name;
        r->blood = 0;
        saved.push_back(r);
    }
}
