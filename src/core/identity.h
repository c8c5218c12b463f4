// The three ways an object carries an identity and receives events, and the
// two registries that find run-time objects by identity.
//
// CIdentity: provinces, leaders, game events, the local client, AI agents.
// Dynamic types go into the identity registry.
// CKVStaticObject: countries and servers; never registered, found through
// their own tables.
// CKVDynamicObject: units, combats, alliances, wars, loans and the like;
// every registered part goes into the dynamic-object registry.
//
// The registries exist only while a game runs (InitIdentityRegistries at
// game initialisation, FreeIdentityRegistries at teardown) and never own
// the objects. Identities handed out by NewDynamicID carry the type
// 4712 + the local player's session index, so machines never collide.
#pragma once

#include <cstdint>

#include "core/kvid.h"

class CKVEvent;
class CKVObj;

class CIdentity {
public:
    CIdentity() = default;
    // Unregisters before the object goes.
    virtual ~CIdentity();
    CIdentity(const CIdentity&) = delete;
    CIdentity& operator=(const CIdentity&) = delete;

    // A static type is stored as it is. A dynamic type is registered in the
    // identity registry (a duplicate is reported in the critical-error box
    // and registered all the same), after the old identity is unregistered.
    virtual bool SetID(const CKVID& id);
    bool SetID(std::uint16_t type, std::int32_t id) { return SetID(CKVID{type, id}); }
    // Takes NewDynamicID.
    virtual bool AssignNewID();
    // Dynamic: false when there is no registry or the identity is null or
    // already released; otherwise the object leaves the registry. Static:
    // a leader's table entry is cleared. Either way the type becomes 0xFFFE.
    virtual bool Unregister();
    // 0 (not taken) unless the object overrides it.
    virtual int HandleEvent(CKVEvent* event);

    const CKVID& GetID() const { return id_; }

private:
    CKVID id_;
};

class CKVStaticObject {
public:
    CKVStaticObject() = default;
    // Clears a leader's table entry, then the identity.
    virtual ~CKVStaticObject();
    CKVStaticObject(const CKVStaticObject&) = delete;
    CKVStaticObject& operator=(const CKVStaticObject&) = delete;

    virtual bool SetID(const CKVID& id);
    bool SetID(std::uint16_t type, std::int32_t id) { return SetID(CKVID{type, id}); }
    // As the destructor; returns true.
    virtual bool ClearID();
    virtual int HandleEvent(CKVEvent* event);

    const CKVID& GetID() const { return id_; }

private:
    CKVID id_;
};

class CKVDynamicObject {
public:
    CKVDynamicObject() = default;
    virtual ~CKVDynamicObject();
    CKVDynamicObject(const CKVDynamicObject&) = delete;
    CKVDynamicObject& operator=(const CKVDynamicObject&) = delete;

    // Registers the part in the dynamic-object registry under any type (a
    // duplicate is reported and registered all the same).
    virtual bool SetID(const CKVID& id);
    bool SetID(std::uint16_t type, std::int32_t id) { return SetID(CKVID{type, id}); }
    virtual bool AssignNewID();
    // False when there is no registry or the identity is null or released;
    // otherwise the part leaves the registry and its identity becomes null.
    virtual bool Unregister();
    virtual int HandleEvent(CKVEvent* event);

    const CKVID& GetID() const { return id_; }

private:
    CKVID id_;
};

// {local dynamic type, counter + 1}; the first id after a reset is 1.
CKVID NewDynamicID();
// {kIdTypeAgent, agent counter + 1}: the computer player's agents, which
// live on the authority alone and are never saved, take their ids apart
// from every other object.
CKVID NewAgentID();
// The part registered under the identity in the dynamic-object registry.
CKVDynamicObject* ResolveID(const CKVID& id);
// The object that owns the part ResolveID finds, for objects whose first
// base is CKVObj (combats, alliances, wars); null when there is none.
CKVObj* ResolveDynamicObject(const CKVID& id);
// Types 7 and 4712 and above from the identity registry; type 4 the
// province record's identity part; type 6 the leader table's entry; null
// for every other type and for an id outside its table.
CIdentity* ResolveIdentity(const CKVID& id);
// The object that owns the part ResolveIdentity finds, for objects whose
// first base is CKVObj (game events); null when there is none.
CKVObj* ResolveIdentityOwner(const CKVID& id);

// Hints for the delivery of an event to the identity, which change
// nothing: the first asks the processor for the registry slots its lookup
// will read (and returns at once); the second looks the identity up (where
// the slots, asked for earlier, have come in meanwhile) and asks for the
// first line of what it finds, which the delivery's call reads.
void PrefetchRegistrySlots(const CKVID& id);
void PrefetchRegisteredObject(const CKVID& id);

// Game initialisation calls it with the null identity (a fresh pair of
// registries, the local type from the session, the counter at 0); the save
// reader calls it with each `id` block of a save's header, and the block of
// this machine's type resumes the counter after the highest id handed out.
void InitIdentityRegistries(const CKVID& start);
// While a game file is read, every machine of a session hands out the ids
// of the first player's type (the host's), from the same counter: an object
// the file gives no id of its own then has the same id on every machine, and
// events addressed to it find it everywhere. The host and a single player
// have that type already; a client goes back to its own type afterwards,
// its counter after the highest id of that type in use.
void HandOutSharedIdentities();
void HandOutOwnIdentities();
// Empties and frees both registries; local type and counter back to 0.
void FreeIdentityRegistries();
bool IdentityRegistriesExist();
// Entry i = {4712 + i, highest id in use of that type, or 0}; for this
// machine's own type at least the last id it handed out (what a save's
// header keeps, so that a loaded game's ids continue as the saving game's).
void InitRegistryTypeTable(CKVID* entries, std::int32_t n);

// For tests and traces: the registries' sizes (0 without registries) and
// the local dynamic type.
std::int32_t GetIdentityRegistryCount();
std::int32_t GetDynamicObjectRegistryCount();
std::uint16_t GetLocalDynamicType();
