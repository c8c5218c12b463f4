#include "core/identity.h"

#include "core/critical_error.h"
#include "core/event.h"
#include "core/event_routes.h"
#include "core/game_services.h"
#include "core/identity_registry.h"
#include "core/kv_object.h"

namespace {

struct RegistryState {
    IdentityRegistry<CIdentity>* identities = nullptr;
    IdentityRegistry<CKVDynamicObject>* dynamicObjects = nullptr;
    std::uint16_t localType = 0;
    std::int32_t counter = 0;
    // The computer player's agents count apart: they exist on the authority
    // alone and are never saved, so the ids of everything else (and the
    // save's identity table) do not depend on how many agents ran.
    std::int32_t agentCounter = 0;
    // Dynamic objects registered under an agent's type: none in a game
    // (agents are identities), so the delivery of an agent's event skips
    // the dynamic objects' lookup, a cold bucket each time, while this is 0.
    std::int32_t dynamicObjectsAsAgents = 0;
};

RegistryState g_registry;

bool IsReleasedOrNull(const CKVID& id) { return !id.IsSet() || id.type == kIdTypeReleased; }

void ClearLeaderEntry(std::int32_t id) {
    if (auto clear = GetEventRoutes().clearLeader) clear(id);
}

// Gives an object a new identity in a registry: another object already
// registered under it is reported (and the new one registered all the
// same), and the object's old identity is unregistered first. Without the
// registry the identity is only stored; so is a null or released one (a
// packet's), which Unregister never takes out again: registered, it would
// outlive its object.
template <typename T, typename Report>
void StoreAndRegister(T* object, CKVID& stored, const CKVID& id, IdentityRegistry<T>* registry,
                      Report reportDuplicate) {
    const bool registers = registry != nullptr && !IsReleasedOrNull(id);
    T* existing = registers ? registry->Find(id) : nullptr;
    if (existing != nullptr && existing != object) reportDuplicate();
    if (!IsReleasedOrNull(stored)) object->Unregister();
    stored = id;
    if (registers) registry->Insert(object, stored);
}

}  // namespace

// ---- CIdentity ----------------------------------------------------------

CIdentity::~CIdentity() { CIdentity::Unregister(); }

bool CIdentity::SetID(const CKVID& id) {
    if (!IsDynamicIdType(id.type)) {
        // Leaving a registered dynamic identity for a static one: the
        // registry must not keep pointing at this object.
        if (IsDynamicIdType(id_.type) && !IsReleasedOrNull(id_)) Unregister();
        id_ = id;
        return true;
    }
    StoreAndRegister<CIdentity>(this, id_, id, g_registry.identities, [&id] {
        CriticalError("Database mismatch error: type = %u, id = %u", unsigned{id.type},
                      static_cast<unsigned>(id.id));
    });
    return true;
}

bool CIdentity::AssignNewID() { return SetID(NewDynamicID()); }

bool CIdentity::Unregister() {
    if (IsDynamicIdType(id_.type)) {
        if (g_registry.identities == nullptr || IsReleasedOrNull(id_)) return false;
        g_registry.identities->Remove(this, id_);
        id_.type = kIdTypeReleased;
        return true;
    }
    if (id_.type == kIdTypeLeader) ClearLeaderEntry(id_.id);
    id_.type = kIdTypeReleased;
    return true;
}

int CIdentity::HandleEvent(CKVEvent* /*event*/) { return kEventNotTaken; }

// ---- CKVStaticObject ----------------------------------------------------

CKVStaticObject::~CKVStaticObject() { CKVStaticObject::ClearID(); }

bool CKVStaticObject::SetID(const CKVID& id) {
    id_ = id;
    return true;
}

bool CKVStaticObject::ClearID() {
    if (id_.type == kIdTypeLeader) ClearLeaderEntry(id_.id);
    id_ = kNullID;
    return true;
}

int CKVStaticObject::HandleEvent(CKVEvent* /*event*/) { return kEventNotTaken; }

// ---- CKVDynamicObject ---------------------------------------------------

CKVDynamicObject::~CKVDynamicObject() { CKVDynamicObject::Unregister(); }

bool CKVDynamicObject::SetID(const CKVID& id) {
    StoreAndRegister<CKVDynamicObject>(this, id_, id, g_registry.dynamicObjects, [&id] {
        CriticalError("Database Mismatch (type = %d / id %d ) already used!", int{id.type}, id.id);
    });
    if (id_.type == kIdTypeAgent && g_registry.dynamicObjects != nullptr) ++g_registry.dynamicObjectsAsAgents;
    return true;
}

bool CKVDynamicObject::AssignNewID() { return SetID(NewDynamicID()); }

bool CKVDynamicObject::Unregister() {
    if (g_registry.dynamicObjects == nullptr || IsReleasedOrNull(id_)) return false;
    if (g_registry.dynamicObjects->Remove(this, id_) && id_.type == kIdTypeAgent)
        --g_registry.dynamicObjectsAsAgents;
    id_ = kNullID;
    return true;
}

int CKVDynamicObject::HandleEvent(CKVEvent* /*event*/) { return kEventNotTaken; }

// ---- Registries ---------------------------------------------------------

CKVID NewDynamicID() {
    ++g_registry.counter;
    return CKVID{g_registry.localType, g_registry.counter};
}

CKVID NewAgentID() {
    ++g_registry.agentCounter;
    return CKVID{kIdTypeAgent, g_registry.agentCounter};
}

CKVDynamicObject* ResolveID(const CKVID& id) {
    if (g_registry.dynamicObjects == nullptr) return nullptr;
    if (id.type == kIdTypeAgent && g_registry.dynamicObjectsAsAgents == 0) return nullptr;
    return g_registry.dynamicObjects->Find(id);
}

CKVObj* ResolveDynamicObject(const CKVID& id) { return dynamic_cast<CKVObj*>(ResolveID(id)); }

CIdentity* ResolveIdentity(const CKVID& id) {
    if (IsDynamicIdType(id.type)) {
        if (g_registry.identities == nullptr) return nullptr;
        return g_registry.identities->Find(id);
    }
    const EventRoutes& routes = GetEventRoutes();
    if (id.type == kIdTypeProvince) {
        if (routes.province == nullptr || id.id < 0 || id.id >= kProvinceRecordCount) return nullptr;
        return routes.province(id.id);
    }
    if (id.type == kIdTypeLeader) {
        if (routes.leader == nullptr || id.id < 0 || id.id >= kLeaderTableSize) return nullptr;
        return routes.leader(id.id);
    }
    return nullptr;
}

CKVObj* ResolveIdentityOwner(const CKVID& id) { return dynamic_cast<CKVObj*>(ResolveIdentity(id)); }

// The lookups Dispatch makes for a run-time object's identity: the dynamic
// objects first (skipped for an agent's while none has its type), then the
// identities.
void PrefetchRegistrySlots(const CKVID& id) {
    if (id.type < kIdTypeFirstPlayer || g_registry.identities == nullptr) return;
    if (id.type != kIdTypeAgent || g_registry.dynamicObjectsAsAgents != 0) g_registry.dynamicObjects->Prefetch(id);
    g_registry.identities->Prefetch(id);
}

void PrefetchRegisteredObject(const CKVID& id) {
    if (id.type < kIdTypeFirstPlayer || g_registry.identities == nullptr) return;
    if (id.type != kIdTypeAgent || g_registry.dynamicObjectsAsAgents != 0) {
        if (const CKVDynamicObject* object = g_registry.dynamicObjects->Find(id)) {
            __builtin_prefetch(object);
            return;
        }
    }
    if (const CIdentity* identity = g_registry.identities->Find(id)) __builtin_prefetch(identity);
}

void InitIdentityRegistries(const CKVID& start) {
    if (start == kNullID) {
        // Registries that exist are emptied, not made again: a new game (or
        // a fuzz input) does not pay for the pages of two fresh tables.
        if (IdentityRegistriesExist()) {
            g_registry.identities->FreeNodes();
            g_registry.dynamicObjects->FreeNodes();
            g_registry.dynamicObjectsAsAgents = 0;
        }
        g_registry.localType =
            static_cast<std::uint16_t>(kIdTypeFirstPlayer + GetGameServices().localPlayerIndex());
        g_registry.counter = 0;
        g_registry.agentCounter = 0;
    }
    if (!IdentityRegistriesExist()) {
        g_registry.identities = new IdentityRegistry<CIdentity>;
        g_registry.dynamicObjects = new IdentityRegistry<CKVDynamicObject>;
    }
    if (start.type == g_registry.localType) g_registry.counter = start.id;
}

void HandOutSharedIdentities() {
    if (!IdentityRegistriesExist() || g_registry.localType == kIdTypeFirstPlayer) return;
    g_registry.localType = kIdTypeFirstPlayer;
    g_registry.counter = 0;
}

void HandOutOwnIdentities() {
    if (!IdentityRegistriesExist()) return;
    const auto own = static_cast<std::uint16_t>(kIdTypeFirstPlayer + GetGameServices().localPlayerIndex());
    if (own == g_registry.localType) return;
    std::int32_t highest = 0;
    auto raise = [&](const void*, const CKVID& key) {
        if (key.type == own && key.id > highest) highest = key.id;
    };
    g_registry.identities->ForEach(raise);
    g_registry.dynamicObjects->ForEach(raise);
    g_registry.localType = own;
    g_registry.counter = highest;
}

void FreeIdentityRegistries() {
    delete g_registry.identities;
    delete g_registry.dynamicObjects;
    g_registry = RegistryState{};
}

bool IdentityRegistriesExist() { return g_registry.identities != nullptr; }

void InitRegistryTypeTable(CKVID* entries, std::int32_t n) {
    if (entries == nullptr || n <= 0) return;
    for (std::int32_t i = 0; i < n; ++i)
        entries[i] = CKVID{static_cast<std::uint16_t>(kIdTypeFirstPlayer + i), 0};
    auto raise = [&](const void*, const CKVID& key) {
        std::int32_t slot = std::int32_t{key.type} - kIdTypeFirstPlayer;
        if (slot >= 0 && slot < n && key.id > entries[slot].id) entries[slot].id = key.id;
    };
    if (g_registry.identities != nullptr) g_registry.identities->ForEach(raise);
    if (g_registry.dynamicObjects != nullptr) g_registry.dynamicObjects->ForEach(raise);
    // This machine's own type holds the last id it handed out, even when
    // the object that had it is gone (an offer replaced, a fight ended, an
    // identity sent in a request): a game loaded from the table then hands
    // out the ids this one would have, and saves the same table again.
    if (IdentityRegistriesExist()) raise(nullptr, CKVID{g_registry.localType, g_registry.counter});
}

std::int32_t GetIdentityRegistryCount() {
    return g_registry.identities != nullptr ? g_registry.identities->GetCount() : 0;
}

std::int32_t GetDynamicObjectRegistryCount() {
    return g_registry.dynamicObjects != nullptr ? g_registry.dynamicObjects->GetCount() : 0;
}

std::uint16_t GetLocalDynamicType() { return g_registry.localType; }

