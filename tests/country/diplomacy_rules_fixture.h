// What the tests of relations, alliances and wars share: the country
// records of CountryRecordsTest with live identity registries, controller
// kinds and a clean message record, and short ways to build wars and
// alliances and to hand events to countries.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "core/identity.h"
#include "country/country_factory.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/war_exits.h"
#include "country_records_fixture.h"
#include "game/diplomatic_lists.h"
#include "ui/message_types.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/owner_area.h"

namespace test {

class DiplomacyRulesTest : public CountryRecordsTest {
protected:
    void SetUp() override {
        CountryRecordsTest::SetUp();
        InitIdentityRegistries(kNullID);
        AllocateControllerKinds();
        ResetPostedMessages();
        ResetWarStateRefreshCounts();
    }
    void TearDown() override {
        // Changes of owner build owner areas; every area goes with the test.
        DestroyOwnerAreas();
        if (HasProvinceArray())
            for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
                if (CProvince* p = GetProvince(id)) p->SetCity(nullptr);
        UnlistCities(cities);
        cities.clear();
        ClearDiplomaticLists();
        countries.clear();
        FreeControllerKinds();
        FreeIdentityRegistries();
        ResetPostedMessages();
        CountryRecordsTest::TearDown();
    }

    CKVCountry& C(std::int32_t index) { return *GetCountryByIndex(index); }

    // A province with a full city (income 10: a peace value of 7) owned and
    // controlled by the country; the province array must exist.
    CProvince& City(std::int32_t id, std::int32_t owner) {
        CProvince* p = GetProvince(id);
        auto city = std::make_unique<CKVCity>();
        city->SetPopulation(50000.0f);
        p->SetCity(city.get());
        p->SetIncome(10);
        p->SetOwner(&C(owner));
        p->SetController(&C(owner));
        cities.push_back(std::move(city));
        return *p;
    }
    CKVDipRelation& Relation(std::int32_t from, std::int32_t to) { return C(from).diplomacy->relationrecords[to]; }

    // A war in the list with the sides' members; identities fresh.
    CKVWar* AddWar(std::initializer_list<std::int32_t> attackers, std::initializer_list<std::int32_t> defenders) {
        auto* war = new CKVWar();
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        for (const std::int32_t a : attackers) war->Attackers()->members.AddTail(a);
        for (const std::int32_t d : defenders) war->Defenders()->members.AddTail(d);
        GetWarList().AddTail(war);
        CKVDiplomacy::RecomputeAllFlags();
        return war;
    }

    CKVAlliance* AddAlliance(std::int32_t type, std::initializer_list<std::int32_t> members) {
        auto* alliance = new CKVAlliance(type, NewDynamicID());
        for (const std::int32_t m : members) alliance->members.AddTail(m);
        GetAllianceList().AddTail(alliance);
        CKVDiplomacy::RecomputeAllFlags();
        return alliance;
    }

    // A minor action of K aimed at C, handled by C.
    void Action(std::uint16_t type, std::int32_t k, std::int32_t c) {
        CKVTwoCountryEvent event(type, CKVID{kIdTypeCountry, c}, c, k);
        EXPECT_EQ(C(c).HandleEvent(&event), kEventTaken);
    }

    // An alliance event handled by the receiver.
    int AllianceEvent(std::uint16_t type, std::int32_t receiver, const CKVID& alliance, std::int32_t country) {
        CKVAllianceEvent event(type, CKVID{kIdTypeCountry, receiver}, alliance, country);
        return C(receiver).HandleEvent(&event);
    }

    std::size_t CasusBelliCount(std::int32_t from, std::int32_t to) {
        return static_cast<std::size_t>(Relation(from, to).casusbellilist.GetCount());
    }

    std::vector<std::unique_ptr<CKVCity>> cities;
};

}  // namespace test
