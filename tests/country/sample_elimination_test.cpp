// Countries leaving play in the sample game: afterwards nothing names them.
#include <gtest/gtest.h>

#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/elimination.h"
#include "country/event_kinds_diplomacy.h"
#include "game/diplomatic_lists.h"
#include "support/sample_game.h"
#include "world/Province.h"

namespace {

class SampleElimination : public test::SampleGameTest {
protected:
    SampleElimination() { InitIdentityRegistries(kNullID); }
    // A popped event belongs to the caller, so those the handlers or the test left ready are
    // deleted by hand. The lists are cleared next, while the registries still exist.
    ~SampleElimination() override {
        while (CKVEvent* event = GetScheduler().PopReadyEvent()) delete event;
        ClearDiplomaticLists();
        FreeIdentityRegistries();
    }
    std::int32_t Nth(std::size_t n) const { return game.Countries()[n]; }
    // Dereferences without a test, so it may be used only while the country is in play. After an
    // elimination the lookup gives null.
    CKVCountry& C(std::int32_t index) { return *GetCountryByIndex(index); }

    // Nothing in play names the index.
    void ExpectGone(std::int32_t index) {
        EXPECT_EQ(GetCountryByIndex(index), nullptr);
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* p = GetProvince(id);
            if (p == nullptr) continue;
            // Owners are compared by index, because the departed country's own lookup now gives
            // null, which is also what an unowned province returns.
            const CKVCountry* owner = p->GetOwner();
            const CKVCountry* controller = p->GetController();
            EXPECT_FALSE(owner != nullptr && owner->GetIndex() == index) << id;
            EXPECT_FALSE(controller != nullptr && controller->GetIndex() == index) << id;
        }
        GetAllianceList().ForEach([&](CKVAlliance* a) { EXPECT_FALSE(a->members.Contains(index)); });
        GetWarList().ForEach([&](CKVWar* w) {
            EXPECT_FALSE(w->IsAttacker(index));
            EXPECT_FALSE(w->IsDefender(index));
        });
        // Events name countries by identity rather than by index, so the identity is rebuilt from
        // the type and the index.
        const CKVID id{kIdTypeCountry, index};
        GetScheduler().ForEachEvent([&](CKVEvent* e) {
            EXPECT_FALSE(e->GetTarget() == id);
            // An event may still carry the country as its subject, but only if its target is the
            // null id, so that it is addressed to nobody.
            if (e->GetSubjectID() == id) {
                EXPECT_TRUE(e->GetTarget() == kNullID);
            }
        });
        game.Game().GetObjectList().ForEach([&](CKVObj* o) {
            // The object list holds more than countries. The cast gives null for the others, and
            // they pass.
            const auto* c = dynamic_cast<const CKVCountry*>(o);
            EXPECT_FALSE(c != nullptr && c->GetIndex() == index);
        });
    }
};

// Covers two ways out of play: x is eliminated directly after giving its land away, and z goes
// through the annexation handler. Each is in the alliance and in one war, and is named by a queued
// event.
TEST_F(SampleElimination, ACountryWithoutProvincesAndAnAnnexedOneLeaveNothingBehind) {
    ASSERT_GE(game.Countries().size(), 6u);
    const std::int32_t x = Nth(0), y = Nth(1), z = Nth(2), w = Nth(3), v = Nth(4);
    // x allies with z and fights w; z has a war of its own with v.
    auto* alliance = new CKVAlliance(kAllianceMilitary, NewDynamicID());
    alliance->members.AddTail(x);
    alliance->members.AddTail(z);
    GetAllianceList().AddTail(alliance);
    // Each pair is attacker then defender: x against w, then v against z. Every side has a single
    // member, so losing that member leaves the side empty.
    for (const auto& [a, d] : {std::pair{x, w}, std::pair{v, z}}) {
        auto* war = new CKVWar();
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->Attackers()->members.AddTail(a);
        war->Defenders()->members.AddTail(d);
        GetWarList().AddTail(war);
    }
    // The alliance and wars were put into the lists by hand, without the handlers, so the relation
    // flags have to be derived from them here.
    CKVDiplomacy::RecomputeAllFlags();
    // Both events are queued while x and z are in play, and the test never runs the queue itself.
    // The first is addressed to x, so it would fail ExpectGone if it stayed as it is.
    PushUndatedEvent(new CKVTwoCountryEvent(_CKVEVT_OFFER_PEACE_, C(x).GetID(), x, w));
    PushUndatedEvent(new CKVAnnexationEvent(_CKVEVT_EXEC_SET_ANNEXATION_, C(w).GetID(), z, w));
    // x gives every province to y, then leaves play as its own heir.
    std::vector<std::int32_t> owned;
    // The ids are copied first because each transfer changes the list that would otherwise be
    // walked.
    C(x).ownedprovinces.ForEach([&](std::int32_t id) { owned.push_back(id); });
    ASSERT_FALSE(owned.empty());
    for (const std::int32_t id : owned) GetProvince(id)->TransferOwnership(&C(y), true);
    EliminateCountry(&C(x), x, 0, 1, 0, 1);
    ExpectGone(x);
    // z is annexed by w.
    std::vector<std::int32_t> annexed;
    // This copy is also needed after the annexation, when z and its list can no longer be reached.
    C(z).ownedprovinces.ForEach([&](std::int32_t id) { annexed.push_back(id); });
    ASSERT_FALSE(annexed.empty());
    CKVAnnexationEvent annex(_CKVEVT_EXEC_SET_ANNEXATION_, C(w).GetID(), w, z);
    EXPECT_EQ(C(w).HandleEvent(&annex), kEventTaken);
    ExpectGone(z);
    for (const std::int32_t id : annexed) EXPECT_EQ(GetProvince(id)->GetOwner(), &C(w)) << id;
    // x was the only attacker in one war and z the only defender in the other, so with both gone
    // neither war has two sides left.
    EXPECT_TRUE(GetWarList().IsEmpty());
}

}  // namespace
