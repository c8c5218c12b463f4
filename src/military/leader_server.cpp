#include "military/leader_server.h"

#include <unordered_map>

#include "core/event_routes.h"
#include "country/rulers.h"
#include "game/game.h"

namespace {

bool g_active = false;

std::unordered_map<std::int32_t, CKVLeader*>& Table() {
    static std::unordered_map<std::int32_t, CKVLeader*> table;
    return table;
}

CIdentity* Lookup(std::int32_t id) { return FindLeaderInTable(id); }
void Clear(std::int32_t id) { Table().erase(id); }

}  // namespace

void CreateLeaderServer() {
    Table().clear();
    g_active = true;
    GetEventRoutes().leader = Lookup;
    GetEventRoutes().clearLeader = Clear;
}

void DestroyLeaderServer() {
    Table().clear();
    g_active = false;
    GetEventRoutes().leader = nullptr;
    GetEventRoutes().clearLeader = nullptr;
}

bool HasLeaderServer() { return g_active; }

bool RegisterLeader(CKVLeader* leader) {
    if (!g_active || leader == nullptr) return false;
    const CKVID& id = leader->CIdentity::GetID();
    if (id.type != kIdTypeLeader || id.id < 0 || id.id >= kLeaderTableSize) return false;
    auto [it, added] = Table().emplace(id.id, leader);
    if (added) FoldIntoLoadFingerprint(id.id);
    return added || it->second == leader;
}

bool RegisterMonarch(CKVLeader* person) { return RegisterLeader(person); }

CKVLeader* FindLeaderInTable(std::int32_t id) {
    const auto it = Table().find(id);
    return it != Table().end() ? it->second : nullptr;
}

void ForgetLeaderInTable(const CKVLeader* leader) {
    for (auto it = Table().begin(); it != Table().end();) {
        if (it->second == leader)
            it = Table().erase(it);
        else
            ++it;
    }
}
