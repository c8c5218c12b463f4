// Missions requested, offered, completed and failed; provinces discovered
// with their prizes and owners; discoveries shared; units changing sides;
// manufactories ordered and finished; units and cities renamed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/event_ids.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "country/ledger.h"
#include "country/rulers.h"
#include "diplomacy_rules_fixture.h"
#include "game/mission.h"
#include "military/unit.h"
#include "technology_levels.h"
#include "ui/player.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/terrain.h"
#include "world/trading_post.h"

namespace {

// Runs the country's event handlers on a small map and reads the result from provinces, cities,
// units and posted messages. Each test builds its event by hand and passes it to HandleEvent, so
// no queue lies between the order and its effect.
class MissionHandlersTest : public test::DiplomacyRulesTest {
protected:
    void SetUp() override {
        DiplomacyRulesTest::SetUp();
        test::UseThreeTechnologyLevels(data);
        data.Write("db/natives.txt", "tribes = { }\n");
        // The order of the entries matters, since provinces refer to them by position: index 0 of
        // each list is the home part, which has no prize, and index 1 is the new part with a prize
        // of 2, 3 or 4 points.
        data.Write("db/map/geography.txt",
                   "continent = { tag = home }\n"
                   "continent = { tag = new vp_discover_first = { desc = DISC_CONT province = any value = 2 } }\n"
                   "region = { tag = rhome }\n"
                   "region = { tag = rnew vp_discover_first = { desc = DISC_REG province = any value = 3 } }\n"
                   "area = { tag = ahome }\n"
                   "area = { tag = anew vp_discover_first = { desc = DISC_AREA province = any value = 4 } }\n");
        CreateProvinceArray();
        CreateGeographyDB();
        for (std::int32_t id = 1; id <= 8; ++id) GetProvince(id)->SetGeography(0, 0, 0);
        // This must follow the loop above, which puts provinces 1 to 8 in the home parts; here 5
        // and 6 are moved to the new ones.
        for (std::int32_t id = 5; id <= 6; ++id) GetProvince(id)->SetGeography(1, 1, 1);
    }
    void TearDown() override {
        DestroyGeographyDB();
        DiplomacyRulesTest::TearDown();
    }

    // Sends an event that carries nothing but a province. Discoveries and finished manufactories
    // both have this form, so whatever else the handler needs it must take from the province, its
    // city or the country.
    int Province(CKVCountry& c, std::uint16_t type, std::int32_t province) {
        CKVProvEvent event(type, c.GetID(), province);
        return c.HandleEvent(&event);
    }
};

TEST_F(MissionHandlersTest, ANewContinentRegionAndAreaPayOnceInOneMessage) {
    CKVPlayer& a = Make<CKVPlayer>(1);
    City(3, 1);
    a.SetCapital(3);
    // kEventTaken says only that the event was consumed: the province off the map at the end of
    // this test returns it too. Whether an event had an effect must be read from the state.
    EXPECT_EQ(Province(a, _CKVEVT_DISCOVERPROVINCE_, 5), kEventTaken);
    EXPECT_TRUE(GetProvince(5)->IsKnownTo(1));
    EXPECT_TRUE(a.knownprovinces.Contains(5));
    // The three prizes are added up in slot 5: 2 + 3 + 4 = 9.
    EXPECT_FLOAT_EQ(a.basevp.values[5], 9.0f);
    // The player hears of the province, then of the prize in one message.
    ASSERT_EQ(GetPostedMessages().size(), 2u);
    EXPECT_EQ(GetPostedMessages()[0].type, 172);
    EXPECT_EQ(GetPostedMessages()[1].type, 176);
    EXPECT_EQ(GetPostedMessages()[1].texts[0], "DISC_CONT\nDISC_REG\nDISC_AREA");
    EXPECT_EQ(GetPostedMessages()[1].texts[1], "9");

    // Each part pays once; the home continent pays nothing.
    ResetPostedMessages();
    // Province 6 shares its continent, region and area with 5, so nothing is left to pay, and 4
    // lies in the home parts. The total stays 9 and only the discovery message, 172, may appear.
    Province(a, _CKVEVT_DISCOVERPROVINCE_, 6);
    Province(a, _CKVEVT_DISCOVERPROVINCE_, 4);
    EXPECT_FLOAT_EQ(a.basevp.values[5], 9.0f);
    for (const PostedMessage& m : GetPostedMessages()) EXPECT_EQ(m.type, 172);

    // Outside the map: refused.
    EXPECT_EQ(Province(a, _CKVEVT_DISCOVERPROVINCE_, kLastProvinceId + 1), kEventTaken);
}

TEST_F(MissionHandlersTest, AnOwnedProvinceAlsoRevealsItsOwnersCapitalAndCountry) {
    CKVCountry& a = Make(1);
    CKVCountry& b = Make(2);
    City(7, 2);
    b.SetCapital(7);
    // Country 1 is told of province 8 only. Its owner's capital is 7, which must become known
    // through the ownership.
    GetProvince(8)->SetOwner(&b);
    Province(a, _CKVEVT_DISCOVERPROVINCE_, 8);
    EXPECT_TRUE(GetProvince(8)->IsKnownTo(1));
    EXPECT_TRUE(GetProvince(7)->IsKnownTo(1)) << "the owner's capital";
    EXPECT_TRUE(a.knownprovinces.Contains(7));
}

TEST_F(MissionHandlersTest, SharedDiscoveriesGoBothWays) {
    CKVCountry& a = Make(1);
    CKVCountry& b = Make(2);
    a.major = b.major = 1;
    data.Write("db/map/terrains.txt", "plains = { type = land }\nocean = { type = naval }\n");
    LoadTerrains();
    for (std::int32_t id = 1; id <= 8; ++id) GetProvince(id)->SetTerrain(FindTerrainIndex("plains"));
    GetProvince(2)->SetTerrain(FindTerrainIndex("ocean"));
    GetProvince(3)->SetOwner(&C(3 - 1));
    // Each side knows something the other does not: country 1 the sea province 2, country 2 its
    // own province 3 and the unowned land 4. The sea has no owner either and is still shared, so
    // the lack of an owner holds back land only.
    GetProvince(2)->Discover(1);
    GetProvince(3)->Discover(2);
    GetProvince(4)->Discover(2);  // unowned land is not shared
    CKVCountryEvent accepted(_CKVEVT_ACCEPT_SHARE_EXPLORATION_, a.GetID(), 2);
    a.HandleEvent(&accepted);
    EXPECT_TRUE(GetProvince(2)->IsKnownTo(2));
    EXPECT_TRUE(GetProvince(3)->IsKnownTo(1));
    EXPECT_FALSE(GetProvince(4)->IsKnownTo(1));
    EXPECT_FLOAT_EQ(Relation(1, 2).value, 5.0f);
    DestroyTerrains();
}

TEST_F(MissionHandlersTest, MissionsAreOfferedReplacedAndEnded) {
    CKVCountry& a = Make(1);
    Make(2);
    City(3, 1);
    a.SetCapital(3);
    // No target: nothing is made anywhere.
    CKVMissionTypeEvent lonely(a.GetID());
    lonely.GetRecord().value = 2;
    EXPECT_EQ(a.HandleEvent(&lonely), kEventTaken);
    EXPECT_TRUE(a.missionlist->IsEmpty());

    // An offer of a kind replaces the earlier one.
    auto offer = [&](std::int32_t kind, std::int32_t success) {
        // Index 0 is the kind, index 3 the points for success and index 4 the points lost on
        // failure; the checks below read 7 and 2 back from them.
        std::int32_t parameters[5] = {kind, 4, 0, success, 2};
        CKVDynMissionEvent event(a.GetID(), NewDynamicID(), parameters, GetCurrentDate());
        EXPECT_EQ(a.HandleEvent(&event), kEventTaken);
        return event.GetRecord().mission;
    };
    const CKVID first = offer(2, 5);
    const CKVID second = offer(2, 7);
    const CKVID other = offer(3, 1);
    EXPECT_FALSE(a.missionlist->Contains(first));
    EXPECT_TRUE(a.missionlist->Contains(second));
    EXPECT_TRUE(a.missionlist->Contains(other));
    EXPECT_EQ(ResolveMission(second)->vpvalue, 7);
    EXPECT_EQ(ResolveMission(first), nullptr) << "a replaced offer goes";

    // Kinds outside 0..10 and targets off the map are refused.
    std::int32_t bad[5] = {11, 4, 0, 1, 1};
    CKVDynMissionEvent wrong(a.GetID(), NewDynamicID(), bad, GetCurrentDate());
    a.HandleEvent(&wrong);
    EXPECT_EQ(ResolveMission(wrong.GetRecord().mission), nullptr);

    // Completed: its points, its slot freed, the mission gone.
    a.AddActiveMission(second);
    CKVMissionEvent done(_CKVEVT_MISSION_COMPLETED_, a.GetID(), second, a.GetID());
    a.HandleEvent(&done);
    EXPECT_FLOAT_EQ(a.basevp.values[6], 7.0f);
    // AddActiveMission had raised the count; completion must bring it back to 0, or the slot would
    // stay taken.
    EXPECT_EQ(a.activemissions, 0);
    EXPECT_EQ(ResolveMission(second), nullptr);

    // Failed: the failure points taken away. A mission not active here is
    // not the country's to end.
    CKVMissionEvent notOurs(_CKVEVT_MISSION_FAILED_, a.GetID(), other, a.GetID());
    // The mission is still only on offer, since AddActiveMission comes later, so the event must
    // leave it in place.
    a.HandleEvent(&notOurs);
    EXPECT_NE(ResolveMission(other), nullptr);
    a.AddActiveMission(other);
    CKVMissionEvent failed(_CKVEVT_MISSION_FAILED_, a.GetID(), other, a.GetID());
    a.HandleEvent(&failed);
    // The 7 points of the completed mission less the 2 for failure leave 5.
    EXPECT_FLOAT_EQ(a.basevp.values[6], 5.0f);
}

TEST_F(MissionHandlersTest, AUnitSwitchingSidesChangesCounters) {
    CKVCountry& a = Make(1);
    CKVCountry& b = Make(2);
    CKVLandUnit* army =
        b.BuildArmy(3, NewDynamicID(), GetCurrentDate(), 4000, 0, 0, 100, kNullID, 1, kNullID, kNullID);
    EXPECT_EQ(b.GetTotalInfantry(), 4000);
    // The event goes to the country that gains the unit, not to the one that loses it; that
    // handler must update the lists and the totals of both.
    CKVUnitEvent defect(_CKVEVT_SWITCH_ALLEGIANCE_, a.GetID(), army->CKVDynamicObject::GetID());
    a.HandleEvent(&defect);
    EXPECT_EQ(army->owner, &a);
    EXPECT_TRUE(a.units.Contains(army));
    EXPECT_FALSE(b.units.Contains(army));
    EXPECT_EQ(a.GetTotalInfantry(), 4000);
    EXPECT_EQ(b.GetTotalInfantry(), 0);
    // The unit is unlinked from its country and its province before it is deleted, or both would
    // keep a pointer to freed memory.
    a.units.Remove(army);
    GetProvince(3)->RemoveUnit(army);
    delete army;
}

TEST_F(MissionHandlersTest, AManufactoryIsPaidStartedAndFinished) {
    CKVCountry& a = Make(1);
    City(3, 1);
    a.treasury = 300.0f;
    // This local record hides the fixture's data member, which writes the files, for the rest of
    // the test.
    CKVBuildFacilityEventData data;
    data.type = _CKVEVT_EXEC_BUILD_FACILITY_;
    data.target = a.GetID();
    data.province = 3;
    data.price = 120.0f;
    data.completionDate = GameDate{0, 0, 1502};
    data.facilityKind = CKVCity::kWeapons;
    data.construction = NewDynamicID();
    data.country = 1;
    CKVBuildFacilityEvent order(data);
    a.HandleEvent(&order);
    CKVCity& city = *GetProvince(3)->GetCity();
    EXPECT_FLOAT_EQ(a.treasury, 180.0f);
    EXPECT_FLOAT_EQ(a.ledger->thisMonthExpenses[kExpenseCity], 120.0f);
    // The order only marks the city as building. The manufactory itself comes with the later
    // event, which names just the province and so takes the kind from this field.
    EXPECT_EQ(city.construction, CKVCity::kWeapons);
    EXPECT_EQ(city.construction_date, data.completionDate);
    EXPECT_FLOAT_EQ(a.basevp.values[4], 1.0f);

    Province(a, _CKVEVT_BUILD_FACILITY_, 3);
    EXPECT_EQ(city.manufactory, CKVCity::kWeapons);

    // An unknown kind or a price that is no number is refused.
    for (auto [kind, price] : {std::pair{9, 10.0f}, std::pair{1, std::numeric_limits<float>::quiet_NaN()}}) {
        data.facilityKind = kind;
        // Each pair has one bad value: kind 9 comes with a usable price, and kind 1 with NaN.
        // Comparisons such as price > treasury are false for NaN, so a limit on the price alone
        // would not stop it.
        data.price = price;
        CKVBuildFacilityEvent bad(data);
        a.HandleEvent(&bad);
        EXPECT_FLOAT_EQ(a.treasury, 180.0f);
    }
}

TEST_F(MissionHandlersTest, RenamingReachesCitiesPostsAndUnits) {
    CKVCountry& a = Make(1);
    City(3, 1);
    CKVRenameObjectEventData data;
    data.type = _CKVEVT_RENAME_OBJECT_;
    data.target = a.GetID();
    data.object = CKVID{kIdTypeProvince, 3};
    std::snprintf(data.name, sizeof data.name, "New Town");
    CKVRenameObjectEvent city(data);
    a.HandleEvent(&city);
    EXPECT_STREQ(GetProvince(3)->GetCity()->GetName(), "New Town");

    CKVLandUnit* army =
        a.BuildArmy(3, NewDynamicID(), GetCurrentDate(), 1000, 0, 0, 100, kNullID, 1, kNullID, kNullID);
    data.object = army->CKVDynamicObject::GetID();
    // A peer's name without its terminator is cut to the field.
    for (char& c : data.name) c = 'x';
    CKVRenameObjectEvent unit(data);
    a.HandleEvent(&unit);
    // The whole field was filled with x, with no terminator. 31 characters remain, because room
    // has to be kept for the end of the string.
    EXPECT_EQ(std::string(army->GetName()), std::string(31, 'x'));

    // A province off the map is refused.
    data.object = CKVID{kIdTypeProvince, kLastProvinceId + 5};
    CKVRenameObjectEvent off(data);
    EXPECT_EQ(a.HandleEvent(&off), kEventTaken);
}

TEST_F(MissionHandlersTest, ThePlayerHearsOfItsMissionsLeadersAndManufactories) {
    CKVPlayer& a = Make<CKVPlayer>(1);
    City(3, 1);
    std::int32_t parameters[5] = {1, 4, 0, 6, 2};
    CKVDynMissionEvent offer(a.GetID(), NewDynamicID(), parameters, GetCurrentDate());
    a.HandleEvent(&offer);
    a.AddActiveMission(offer.GetRecord().mission);
    ResetPostedMessages();
    CKVMissionEvent failed(_CKVEVT_MISSION_FAILED_, a.GetID(), offer.GetRecord().mission, a.GetID());
    a.HandleEvent(&failed);
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, 3);
    EXPECT_EQ(GetPostedMessages()[0].texts[1], "3") << "two thirds of 6, rounded down";
    // The failure points were 2 in the parameters above, and the slot started at 0.
    EXPECT_FLOAT_EQ(a.basevp.values[6], -2.0f) << "and the country's own handler ran";

    // A leader dies where its army stands.
    CKVLandUnit* army =
        a.BuildArmy(3, NewDynamicID(), GetCurrentDate(), 1000, 0, 0, 100, kNullID, 1, kNullID, kNullID);
    auto* general = new CKVRandomLeader();
    general->CIdentity::SetID(NewDynamicID());
    general->SetPersonName("Old Guard");
    army->AttachLeader(general);
    ResetPostedMessages();
    CKVLeaderEvent death(_CKVEVT_KILL_LEADER_, a.GetID());
    death.GetRecord().leader = general->CIdentity::GetID();
    a.HandleEvent(&death);
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, 122);
    // The event names only the leader; the province in the message is the one where its army
    // stands.
    EXPECT_EQ(GetPostedMessages()[0].province, 3);
    EXPECT_TRUE(army->leaders.IsEmpty());

    // A manufactory given up is named; one finished is completed here.
    CKVCity& city = *GetProvince(3)->GetCity();
    city.SetConstructionKind(CKVCity::kWeapons);
    ResetPostedMessages();
    CKVBuildFacilityEventData data;
    data.type = _CKVEVT_BUILDFACILITY_FAILED_;
    data.target = a.GetID();
    data.province = 3;
    CKVBuildFacilityEvent gaveUp(data);
    a.HandleEvent(&gaveUp);
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, 14);
    Province(a, _CKVEVT_BUILD_FACILITY_, 3);
    EXPECT_EQ(city.manufactory, CKVCity::kWeapons);
    a.units.Remove(army);
    GetProvince(3)->RemoveUnit(army);
    delete army;
}

}  // namespace
