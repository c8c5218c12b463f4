/*
 * Checks which events leave a machine when a unit is disbanded or created or when envoys are
 * handed out. The senders are called directly, and their effect is read from the scheduler: its
 * outgoing list holds what was sent, its queue what waits to be handled. Both outlive a single
 * call, so the tests empty them between cases; otherwise the events of one case would count in the
 * next.
 */
#include "country/unit_senders.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "military/unit.h"
#include "support/engine_state.h"
#include "world/Province.h"

namespace {

class UnitSenderTest : public test::EngineStateTest {
protected:
    UnitSenderTest() {
        SetCountryTag(1, "AAA");
        CreateProvinceArray();
    }
    ~UnitSenderTest() override {
        DestroyProvinceArray();
        ResetCountryTags();
    }

    // Lists the types in sending order without removing anything, so the order of events can be
    // compared as well as their number.
    static std::vector<std::uint16_t> Sent() {
        std::vector<std::uint16_t> types;
        for (auto it = GetScheduler().GetOutgoingEvents().Begin(); it.IsValid(); it.Advance())
            types.push_back(it.Get()->GetType());
        return types;
    }
    static std::vector<std::uint16_t> Queued() {
        std::vector<std::uint16_t> types;
        GetScheduler().ForEachEvent([&](CKVEvent* e) { types.push_back(e->GetType()); });
        return types;
    }

    CKVCountry country{1};
};

TEST_F(UnitSenderTest, DisbandingUnderAHistoricalLeaderCutsTheUnitToItsLastRegiment) {
    struct Case {
        bool naval;
        bool historical;
        float counts[3];
        // Expected loss, leaving the last regiment standing: two of three ships go, and 3000
        // infantry with 500 cavalry make 3500 while the single gun stays.
        float losses;        // 0: no losses sent
        bool request;        // a disband request queued
    } cases[] = {
        {true, true, {3, 0, 0}, 2.0f, false},      // three ships: two go
        {true, true, {1, 0, 0}, 0.0f, false},      // one ship: nothing
        {false, true, {0, 0, 1000}, 0.0f, false},  // 1000 infantry: nothing
        {false, true, {1, 500, 3000}, 3500.0f, false},
        {false, false, {0, 0, 5000}, 0.0f, true},  // any other leader: the servers disband it
    };
    for (const Case& c : cases) {
        CKVUnit unit(c.naval);
        unit.owner = &country;
        unit.AssignNewID();
        for (int i = 0; i < 3; ++i) unit.counts[i] = c.counts[i];
        CKVHistoricalLeader leader;
        if (c.historical) unit.AttachLeader(&leader);
        DisbandUnit(unit);
        const std::vector<std::uint16_t> sent = Sent();
        if (c.losses > 0.0f) {
            ASSERT_EQ(sent, (std::vector<std::uint16_t>{_CKVEVT_UNITLOSSES_})) << c.counts[0];
            const auto* losses = GetScheduler().GetOutgoingEvents().GetHead()->item;
            // The record starts after the first 4 bytes of the packet.
            CKVUnitLossesEventData data = CKVUnitLossesEventData::ReadFrom(losses->GetPacket() + 4);
            EXPECT_EQ(data.amount, c.losses);
            EXPECT_EQ(data.cause, 2);
        } else {
            EXPECT_TRUE(sent.empty()) << c.counts[0];
        }
        EXPECT_EQ(Queued(), c.request ? std::vector<std::uint16_t>{_CKVEVT_REQUEST_DISBAND_UNIT_}
                                      : std::vector<std::uint16_t>{});
        // The leader is destroyed before the unit, as he is declared after it, so the link must be
        // cut while both exist. In the last row he was never attached.
        unit.DetachLeader(&leader);
        GetScheduler().FlushOutgoingEvents();
        // The row with a request leaves it in the queue, which flushing the outgoing list does not
        // empty.
        ResetScheduler();
    }
}

// Units are made by the authority alone: the discovery of a new unit's
// province goes out after it, so that every machine knows the province.
TEST_F(UnitSenderTest, ACreatedUnitsProvinceOfTheMapIsDiscoveredOnEveryMachine) {
    SendCreateArmy(country, 0, 1000, 0, 0, 100, CKVID{kIdTypeFirstPlayer, 77});
    EXPECT_EQ(Sent(), (std::vector<std::uint16_t>{_CKVEVT_CREATE_ARMY_})) << "province 0 is off the map";
    GetScheduler().FlushOutgoingEvents();
    SendCreateFleet(country, 12, 3, 0, 0, 100, CKVID{kIdTypeFirstPlayer, 78});
    EXPECT_EQ(Sent(), (std::vector<std::uint16_t>{_CKVEVT_CREATE_FLEET_, _CKVEVT_DISCOVERPROVINCE_}));
    GetScheduler().FlushOutgoingEvents();
    // Marked directly, so that the next creation finds province 12 known to the country and sends
    // no second discovery.
    GetProvince(12)->Discover(country.GetIndex());
    SendCreateFleet(country, 12, 3, 0, 0, 100, CKVID{kIdTypeFirstPlayer, 79});
    EXPECT_EQ(Sent(), (std::vector<std::uint16_t>{_CKVEVT_CREATE_FLEET_})) << "known already";
    GetScheduler().FlushOutgoingEvents();
}

TEST_F(UnitSenderTest, AtMostTenEnvoyEventsLeaveAtOnce) {
    // Zero and negative counts send nothing, 3 goes through unchanged and 25 is cut to 10.
    for (auto [count, sent] : {std::pair{0, 0}, std::pair{-3, 0}, std::pair{3, 3}, std::pair{25, 10}}) {
        ExecuteGenericEventTimes(count, country.GetID(), _CKVEVT_GET_DIPLOMAT_);
        EXPECT_EQ(static_cast<int>(Sent().size()), sent) << count;
        GetScheduler().FlushOutgoingEvents();
    }
}

}  // namespace
