// An alliance: a run-time object with a dynamic identity that groups
// countries. A royal marriage, a vassalization (the first member is the
// overlord, every later member its vassal), a military alliance, or one
// side of a war. Ordinary alliances live in the global alliance list and
// are saved as "alliance" blocks; the two sides of a war belong to their
// war and are written inside its block.
#pragma once

#include <cstdint>
#include <vector>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kv_object.h"
#include "core/kvid.h"
#include "core/list.h"
#include "core/script_value.h"

class CKVEvent;
class ParseContext;

enum AllianceType : std::int32_t {
    kAllianceDynastic = 1,
    kAllianceVassalization = 2,
    kAllianceMilitary = 4,
    kAllianceWarSide = 6,
};

// A call to arms waiting for a member's answer: the war and the side the
// member would join, the enemy and the calling member. Kept with the
// alliance and saved with it, so that a loaded game asks the member again.
struct AllianceCall {
    std::int32_t member = 0;
    CKVID side;
    CKVID war;
    std::int32_t enemy = 0;
    std::int32_t caller = 0;
};

// The dynamic type an identity read without one is given.
inline constexpr std::uint16_t kReadObjectIdType = 4712;

class CKVAlliance : public CKVObj, public CKVDynamicObject, public CLScripter {
public:
    // A fresh identity from the local counter, type 0.
    CKVAlliance();
    // The identity an executed event names (registered when not null).
    CKVAlliance(std::int32_t allianceType, const CKVID& id);
    // A stand-alone alliance of the type without identity (tests, sides
    // being read).
    explicit CKVAlliance(std::int32_t allianceType);
    ~CKVAlliance() override;

    // Only the tick counts: members whose country is gone leave; an
    // ordinary alliance with fewer than two members, nothing pending and
    // nobody called, or one whose time ran out, dissolves (answers 1: the
    // list removes and deletes it). Else 0.
    int HandleEvent(CKVEvent* event) override;

    // A war side, pending offers, or at least two members.
    bool IsValid() const { return type == kAllianceWarSide || pendingoffers > 0 || members.GetCount() >= 2; }
    bool IsWarSide() const { return type == kAllianceWarSide; }
    // Membership; false for an alliance that is not valid.
    bool HasMember(std::int32_t country) const { return IsValid() && members.Contains(country); }
    bool IsCalled(std::int32_t country) const { return IsValid() && calledmembers.Contains(country); }
    // The member is called (once: a member answers one call at a time);
    // the call's details stay with it until the call ends.
    void AddCall(const AllianceCall& call);
    // The member's call ends (answered, withdrawn, or the member gone);
    // false when it was not called.
    bool EndCall(std::int32_t member);
    // The call waiting for the member, valid or not; null when none.
    const AllianceCall* FindCall(std::int32_t member) const;
    // The first member, 0 without members.
    std::int32_t GetLeader() const { return members.IsEmpty() ? 0 : members.GetHeadItem(); }
    // Moves the best-scoring member to the front: a human-run member 100,
    // a major power 25, stability, diplomatic skill, troops in tens of
    // thousands. Nothing when no score is above 0.
    void ChooseLeader();

    // "id", "type", "name", "startdate", "expirydate", "participant", then
    // "pendingoffers" while invitations are out and a "called" block for
    // each call waiting for an answer.
    CLSList* WriteScript() override;
    // The block whose "{" was just read: 0 after the "}", -2 at an unknown
    // key or tag and when the file ends inside the block.
    int Read(ParseContext* context);

    CKVID GetIdentity() const { return CKVDynamicObject::GetID(); }

    std::int32_t pendingoffers = 0;
    CList<std::int32_t> members;
    CList<std::int32_t> calledmembers;
    // The details of the calls of calledmembers, in no particular order.
    std::vector<AllianceCall> calls;
    std::int32_t type = 0;
    GameDate expirydate;
    GameDate startdate;

private:
    // A "called" block whose "{" was just read: the call is kept when it
    // names a member of the alliance, its war, an enemy and a caller in the
    // country database, and the member is not called already; otherwise it is
    // skipped with a line in the mod debug log. 1 to read on, or the
    // block's failure.
    int ReadCall(ParseContext* context);
    // Dissolving: the windows refresh, members go, every country's flags
    // are rebuilt. Answers 1.
    int Dissolve();
};

// The value of an "id" key of a block: its identity block replaces the
// object's identity. 1 to read on, or the identity block's failure; a
// value that opens no block reports the message and reads on.
int ReadObjectIdentity(ParseContext* context, CKVDynamicObject& object, const char* noBlock);
// After an alliance's or war's block: one read without identity gets
// {4712, next counter value}; a block cut by the end of the file fails.
int FinishObjectBlock(CKVDynamicObject& object, int result);

// The alliance of the identity, null when it does not resolve to one.
CKVAlliance* ResolveAlliance(const CKVID& id);
