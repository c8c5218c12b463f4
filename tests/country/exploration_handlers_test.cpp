// Learning another country's map, meeting a country and destroying a
// trading post.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "core/event_ids.h"
#include "core/scheduler.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/rulers.h"
#include "economy_fixture.h"
#include "world/areas.h"
#include "world/terrain.h"

namespace {

// Sends events straight to a country's HandleEvent and checks which provinces become known, who
// owns them and how relations move. SetUp writes the terrain and geography files and loads them,
// so Land and Sea can give a province its terrain and area by name. Links then adds the borders,
// which decide what a theft can reach. Provinces outlive the countries a test makes, so tests that
// rebuild their countries in a loop clear discovery themselves.
class ExplorationHandlersTest : public test::EconomyTest {
protected:
    void SetUp() override {
        test::EconomyTest::SetUp();
        data.Write("db/map/terrains.txt", "plains = { type = land }\nocean = { type = naval }\n");
        data.Write("db/natives.txt", "tribes = { }\n");
        data.Write("db/map/geography.txt",
                   "continent = { tag = north }\nregion = { tag = hills }\n"
                   "area = { tag = ground }\narea = { tag = deep type = sea }\n");
        // The loaders below read the files just written, so the writes have to come first.
        // TearDown undoes the steps in reverse, before the base fixture goes.
        CreateProvinceArray();
        LoadTerrains();
        CreateGeographyDB();
    }
    void TearDown() override {
        DestroyGeographyDB();
        DestroyTerrains();
        test::EconomyTest::TearDown();
    }

    void Land(std::int32_t id) {
        GetProvince(id)->SetTerrain(FindTerrainIndex("plains"));
        GetProvince(id)->SetGeography(0, 0, GetAreaIndex("ground"));
    }
    void Sea(std::int32_t id) {
        GetProvince(id)->SetTerrain(FindTerrainIndex("ocean"));
        GetProvince(id)->SetGeography(0, 0, GetAreaIndex("deep"));
    }
    // Every province its neighbours; call once all terrains are set.
    void Links(std::initializer_list<std::pair<std::int32_t, std::vector<std::int32_t>>> links) {
        // A border is written only on the province named, so a two-way border has to be listed
        // from both sides.
        for (const auto& [id, neighbours] : links) {
            CProvince* p = GetProvince(id);
            // The records are sized first because SetAdjacency fills them by index.
            p->SetAdjacencyRecords(static_cast<std::int32_t>(neighbours.size()),
                                   static_cast<std::int32_t>(neighbours.size()));
            for (std::size_t i = 0; i < neighbours.size(); ++i)
                p->SetAdjacency(static_cast<std::int32_t>(i), AdjacencyRecord{neighbours[i], 0, 0});
        }
    }
    // The event is addressed to the thief and carries the victim as its value; the thief handles
    // it before this returns.
    int Steal(CKVCountry& thief, std::int32_t victim) {
        CKVCountryEvent event(_CKVEVT_STEAL_EXPLORATION_, thief.GetID(), victim);
        return thief.HandleEvent(&event);
    }
};

TEST_F(ExplorationHandlersTest, AMapIsStolenOnlyWhereItTouchesWhatTheThiefKnows) {
    // Province 1 is the thief's; 2..21 are seas beside it; 22 is land beside
    // 1 but inland; 24 is a coast beside only the unknown sea 25.
    Land(1);
    // Twenty seas are more than the largest expected haul of 14, so the limit decides the result
    // and not the supply.
    for (std::int32_t id = 2; id <= 21; ++id) Sea(id);
    Land(22);
    Land(23);
    Land(24);
    Sea(25);
    Links({{1, {2, 3, 22}}, {22, {1, 23}}, {23, {22}}, {24, {25}}, {25, {24}}});
    // Each of these seas names province 1, but 1 names only 2 and 3 among them. For 4 to 21 the
    // contact therefore shows only in their own records.
    for (std::int32_t id = 2; id <= 21; ++id) Links({{id, {1}}});

    // With a ruler the expected count is ADM plus 5: 9 gives 14 and 4 gives 9. Without one it is
    // 8, the same as an ADM of 3 would give.
    const struct {
        std::int32_t adm;  // 0: no ruler
        std::int32_t stolen;
    } cases[] = {{0, 8}, {9, 14}, {4, 9}};
    for (const auto& c : cases) {
        // The provinces carry over from the last case, and what tag 1 learned then would otherwise
        // count again.
        for (std::int32_t id = 1; id <= 25; ++id) GetProvince(id)->ClearDiscovery();
        countries.clear();
        CKVCountry& thief = Make(1);
        CKVCountry& victim = Make(2);
        GetProvince(1)->Discover(1);
        // The three provinces that must stay unknown head the victim's list, so they are passed
        // over on their own account and not because the limit was used up before them.
        for (const std::int32_t id : {22, 24, 25}) victim.knownprovinces.AddTail(id);
        for (std::int32_t id = 2; id <= 21; ++id) victim.knownprovinces.AddTail(id);
        if (c.adm > 0) {
            auto* ruler = new CKVRandomMonarch();
            ruler->ADM = c.adm;
            thief.monarch = ruler;
        }
        EXPECT_EQ(Steal(thief, 2), kEventTaken);
        std::int32_t known = 0;
        for (std::int32_t id = 2; id <= 21; ++id) known += GetProvince(id)->IsKnownTo(1) ? 1 : 0;
        EXPECT_EQ(known, c.stolen) << c.adm;
        // The first in the victim's order go first.
        EXPECT_TRUE(GetProvince(2)->IsKnownTo(1));
        // With 14 stolen, provinces 2 to 15 are known and 16 is the first left out.
        EXPECT_EQ(GetProvince(1 + c.stolen)->IsKnownTo(1), true) << c.adm;
        EXPECT_FALSE(GetProvince(2 + c.stolen)->IsKnownTo(1)) << c.adm;
        for (const std::int32_t never : {22, 24, 25}) EXPECT_FALSE(GetProvince(never)->IsKnownTo(1)) << never;
        EXPECT_TRUE(thief.knownprovinces.Contains(2));
    }
    // A country outside the table or not in play: nothing.
    CKVCountry& thief = *countries[0];
    // 4000 lies beyond the table and 3 is a country that was not made here. Both are still
    // answered with kEventTaken, so that answer does not show that anything was stolen.
    EXPECT_EQ(Steal(thief, 4000), kEventTaken);
    EXPECT_EQ(Steal(thief, 3), kEventTaken);
}

// Every machine runs a theft: the owner of a stolen province is met on
// each, at once, so the thief knows its provinces in the same order on the
// authority and on a client, and nothing about it travels.
TEST_F(ExplorationHandlersTest, AStolenProvincesOwnerIsMetAtOnceOnEveryMachine) {
    // 51 and 52 are coasts of the sea 54, beside the thief's 50; 53 is the
    // capital of 51's owner.
    for (const std::int32_t id : {50, 51, 52, 53}) Land(id);
    Sea(54);
    Links({{50, {51, 52}}, {51, {50, 53, 54}}, {52, {50, 54}}, {53, {51}}, {54, {51, 52}}});
    for (const bool authority : {true, false}) {
        for (const std::int32_t id : {50, 51, 52, 53}) GetProvince(id)->ClearDiscovery();
        countries.clear();
        game.OpenSession(authority, 2, authority ? 0 : 1);
        CKVCountry& thief = Make(1);
        CKVCountry& victim = Make(2);
        CKVCountry& owner = Make(3);
        Own(owner, 51);
        owner.capital = 53;
        GetProvince(50)->Discover(1);
        for (const std::int32_t id : {51, 52}) victim.knownprovinces.AddTail(id);
        // Drops whatever the setup sent, so the check below sees the theft alone.
        game.sentToAll.clear();

        EXPECT_EQ(Steal(thief, 2), kEventTaken);
        // Pushes out anything still queued; without this an event waiting to be sent would escape
        // the empty check.
        GetScheduler().FlushOutgoingEvents();
        std::vector<std::int32_t> known;
        thief.knownprovinces.ForEach([&](std::int32_t id) { known.push_back(id); });
        // The order is the point: 51 is stolen, its owner is met and the capital 53 revealed, and
        // only then comes 52. A meeting put off until after the theft would give 50, 51, 52, 53.
        EXPECT_EQ(known, (std::vector<std::int32_t>{50, 51, 53, 52})) << "authority " << authority;
        EXPECT_TRUE(game.sentToAll.empty()) << "authority " << authority;
        // Province 51 lives on into the next pass, where countries.clear() removes this owner, so
        // its pointers are dropped here.
        GetProvince(51)->SetOwner(nullptr);
        GetProvince(51)->SetController(nullptr);
        game.CloseSession();
    }
}

TEST_F(ExplorationHandlersTest, MeetingACountryRevealsItsCapital) {
    Land(30);
    CKVCountry& k = Make(1);
    CKVCountry& other = Make(2);
    other.capital = 30;
    CKVCountryEvent meet(_CKVEVT_DISCOVERCOUNTRY_, k.GetID(), 2);
    EXPECT_EQ(k.HandleEvent(&meet), kEventTaken);
    EXPECT_TRUE(GetProvince(30)->IsKnownTo(1));
    // Meeting works one way: the capital is revealed to the country that handles the event, and
    // nothing is discovered for the country met.
    EXPECT_FALSE(GetProvince(30)->IsKnownTo(2));
    CKVCountryEvent stranger(_CKVEVT_DISCOVERCOUNTRY_, k.GetID(), -3);
    EXPECT_EQ(k.HandleEvent(&stranger), kEventTaken);
}

TEST_F(ExplorationHandlersTest, DestroyingATradingPostSoursTheControllerAndEmptiesTheProvince) {
    Land(40);
    CKVCountry& destroyer = Make(1);
    CKVCountry& holder = Make(2);
    Own(holder, 40);
    CKVProvEvent destroy(_CKVEVT_EXEC_DESTROY_TPOST_, destroyer.GetID(), 40);
    EXPECT_EQ(destroyer.HandleEvent(&destroy), kEventTaken);
    EXPECT_EQ(GetProvince(40)->GetOwner(), nullptr);
    EXPECT_EQ(GetProvince(40)->GetController(), nullptr);
    // The relation is kept once on each side, so both records have to fall by 20.
    EXPECT_FLOAT_EQ(destroyer.diplomacy->relationrecords[2].value, -20.0f);
    EXPECT_FLOAT_EQ(holder.diplomacy->relationrecords[1].value, -20.0f);
    // A province number out of range is also answered with kEventTaken.
    CKVProvEvent nowhere(_CKVEVT_EXEC_DESTROY_TPOST_, destroyer.GetID(), 70000);
    EXPECT_EQ(destroyer.HandleEvent(&nowhere), kEventTaken);
}

}  // namespace
