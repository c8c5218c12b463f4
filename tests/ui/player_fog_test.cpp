// The local player's map-mode stack and fog of war on a small map: an own
// province on a sea zone, an ally's province, a colony under way in a
// stranger's land and an army beside a second sea zone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "military/unit.h"
#include "support/small_technologies.h"
#include "ui/player.h"
#include "world/construction.h"
#include "world/incognita.h"
#include "world/map_fixture.h"
#include "world/technology.h"

namespace {

// Checks what the local player sees after a fog update and how saved map modes come back. The
// fixture links a few provinces and gives some of them to three countries; the tests then change a
// condition, such as the naval level, a blockade or the map mode, and look again. A changed
// condition does not show until UpdateFogOfWar has run, called directly, by a popped mode or by an
// event. The map mode and the no-fog switch live outside the fixture, so SetUp puts both in a
// known state.
constexpr std::int32_t kOwn = 1;         // ours, on the sea zone
constexpr std::int32_t kSea = 2;         // beside kOwn
constexpr std::int32_t kOwnNeighbour = 4;  // land beside kOwn
constexpr std::int32_t kAllied = 3;      // the ally's
constexpr std::int32_t kBesideAlly = 6;  // land beside the ally's
constexpr std::int32_t kColony = 7;      // a stranger's, where we found a colony
constexpr std::int32_t kArmyHere = 8;    // a stranger's, our army stands in it
constexpr std::int32_t kFarSea = 9;      // beside kArmyHere
constexpr std::int32_t kStranger = 5;    // a stranger's, beside kSea only

class PlayerFogTest : public test::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // The tables are written before they are loaded, and the order of these lines gives the
        // terrain numbers used below: plains is 0, ocean is 1.
        data.Write("db/map/terrains.txt", "plains = { type = land color = none }\nocean = { type = naval color = none }\n");
        test::WriteSmallTechnologyTables(data);
        LoadTerrains();
        LoadTechnologyTables();
        for (int id = 0; id < kProvinceArraySize; ++id) GetProvinceByIndex(id)->SetTerrain(0);
        GetProvince(kSea)->SetTerrain(1);
        GetProvince(kFarSea)->SetTerrain(1);
        // kColony is in no pair, so no neighbour can make it visible, and kStranger touches only
        // water.
        Join({{kOwn, kSea}, {kOwn, kOwnNeighbour}, {kAllied, kBesideAlly}, {kSea, kStranger}, {kArmyHere, kFarSea}});

        SetCountryTag(10, "AAA");
        SetCountryTag(11, "BBB");
        SetCountryTag(12, "CCC");
        me = std::make_unique<CKVPlayer>(10);
        ally = std::make_unique<CKVCountry>(11);
        stranger = std::make_unique<CKVCountry>(12);
        me->diplomacy->relationrecords[11].military = 1;
        GetProvince(kOwn)->SetOwner(me.get());
        GetProvince(kAllied)->SetOwner(ally.get());
        for (std::int32_t id : {kColony, kArmyHere, kStranger}) GetProvince(id)->SetOwner(stranger.get());
        SetNoFogOfWar(false);
        SetMapMode(10, kMapModeTerrain);
    }
    void TearDown() override {
        // Units leave the list before they are destroyed, and provinces lose their owner before
        // the countries are freed. Only our own list is emptied here, so a test that gives another
        // country an army must clear that list itself.
        for (auto& unit : armies) me->units.Remove(unit.get());
        armies.clear();
        for (int id = 0; id < kProvinceArraySize; ++id) GetProvinceByIndex(id)->SetOwner(nullptr);
        me.reset();
        ally.reset();
        stranger.reset();
        ResetCountryTags();
        FreeTechnologyTables();
        SetNoFogOfWar(false);
        MapFixture::TearDown();
    }
    // Both ways, each province's records in the order given.
    static void Join(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
        // Neighbours are gathered for the whole map first because a province's record count is set
        // before its records are filled. With the pairs from SetUp, kOwn gets 2 and 4, in that
        // order, and kSea gets 1 and 5.
        std::vector<std::vector<std::int32_t>> neighbours(kProvinceArraySize);
        for (const auto& [a, b] : pairs) {
            neighbours[static_cast<std::size_t>(a)].push_back(b);
            neighbours[static_cast<std::size_t>(b)].push_back(a);
        }
        for (int id = 0; id < kProvinceArraySize; ++id) {
            const auto& list = neighbours[static_cast<std::size_t>(id)];
            if (list.empty()) continue;
            const auto count = static_cast<std::int32_t>(list.size());
            GetProvince(id)->SetAdjacencyRecords(count, count);
            for (std::int32_t i = 0; i < count; ++i)
                GetProvince(id)->SetAdjacency(i, AdjacencyRecord{list[static_cast<std::size_t>(i)], 0, 0});
        }
    }
    CKVLandUnit& Army(CKVCountry& owner, std::int32_t province) {
        armies.push_back(std::make_unique<CKVLandUnit>(&owner));
        armies.back()->location = province;
        owner.units.AddTail(armies.back().get());
        return *armies.back();
    }
    static bool Shown(std::int32_t id) {
        const CProvince* p = GetProvince(id);
        // The two must be opposites: a visible province has bit 0x20 clear, a fogged one has it
        // set. A mismatch is reported without stopping the test.
        const bool shaded = (p->GetMapColour() & 0x20) != 0;
        EXPECT_NE(p->IsVisible(), shaded) << "the shade bit follows the visible byte of " << id;
        return p->IsVisible();
    }

    std::unique_ptr<CKVPlayer> me;
    std::unique_ptr<CKVCountry> ally, stranger;
    std::vector<std::unique_ptr<CKVLandUnit>> armies;
};

TEST_F(PlayerFogTest, OwnLandAlliesAndColoniesShowAndTheRestIsFogged) {
    // Level 0 lies below the threshold of 2, and the first check of the water depends on that.
    ASSERT_EQ(GetFeatureThreshold(kFeatureSightRange), 2);
    ASSERT_EQ(me->GetTechnology().naval.GetLevel(), 0);
    auto* colony = new CKVConstruction();
    // The tag is ours while the province stays the stranger's, so sight comes from the colony and
    // not from owning the land.
    colony->owner = 10;
    GetProvince(kColony)->constructions->AddTail(colony);
    me->UpdateFogOfWar();
    EXPECT_TRUE(Shown(kOwn));
    EXPECT_TRUE(Shown(kOwnNeighbour)) << "a land neighbour of our own";
    EXPECT_FALSE(Shown(kSea)) << "water beside our own, below the sight range";
    EXPECT_TRUE(Shown(kAllied)) << "an ally's province";
    EXPECT_FALSE(Shown(kBesideAlly)) << "but not its neighbours";
    EXPECT_TRUE(Shown(kColony)) << "a colony we are founding";
    EXPECT_FALSE(Shown(kStranger));
    EXPECT_FALSE(Shown(kArmyHere));
    EXPECT_FALSE(Shown(0));

    // Level 2 meets the threshold of 2 exactly, which is enough. Sight goes one step from our
    // land: kOwn opens kSea, but kSea does not pass it on to kStranger.
    me->GetTechnology().naval.SetLevel(2);
    me->UpdateFogOfWar();
    EXPECT_TRUE(Shown(kSea)) << "at the sight-range level the water shows";
    EXPECT_FALSE(Shown(kStranger)) << "the far side of the water does not";
}

TEST_F(PlayerFogTest, AnArmyInABlockadedProvinceSeesTheWaterBesideIt) {
    Army(*me, kArmyHere);
    me->UpdateFogOfWar();
    EXPECT_TRUE(Shown(kArmyHere));
    EXPECT_FALSE(Shown(kFarSea)) << "not blockaded, below the sight range";
    // The naval level is still 0, so it is this flag that opens the sea to the army.
    GetProvince(kArmyHere)->blockaded = 1;
    me->UpdateFogOfWar();
    EXPECT_TRUE(Shown(kFarSea));

    // A co-belligerent's army counts; another's does not.
    armies.clear();
    me->units.RemoveAll();
    Army(*stranger, kArmyHere);
    me->UpdateFogOfWar();
    EXPECT_FALSE(Shown(kArmyHere));
    // The blockade flag is still set from above, so the stranger's army now opens both its
    // province and the sea.
    me->diplomacy->relationrecords[12].cobelligerent = 1;
    me->UpdateFogOfWar();
    EXPECT_TRUE(Shown(kArmyHere));
    EXPECT_TRUE(Shown(kFarSea));
    stranger->units.RemoveAll();
}

TEST_F(PlayerFogTest, NoFogOrAModeAboveOneShowsEverything) {
    me->UpdateFogOfWar();
    ASSERT_FALSE(Shown(kStranger));
    SetNoFogOfWar(true);
    me->UpdateFogOfWar();
    for (std::int32_t id : {0, kStranger, kSea, kLastProvinceId}) EXPECT_TRUE(Shown(id)) << id;
    SetNoFogOfWar(false);
    SetMapMode(10, 2);
    me->UpdateFogOfWar();
    for (std::int32_t id : {0, kStranger, kSea, kLastProvinceId}) EXPECT_TRUE(Shown(id)) << id;
}

TEST_F(PlayerFogTest, PoppingGivesBackTheSavedModesForTheLocalCountry) {
    me->PopMapMode();
    EXPECT_EQ(GetCurrentMapMode(), kMapModeTerrain) << "an empty stack changes nothing";
    EXPECT_EQ(me->GetMapModeDepth(), 0);

    // The saved modes are alliances, then 2; religions is current but never pushed, so the first
    // pop discards it. The first push is made with 12 as the reference country, which lets the
    // last checks tell a restored 12 from the local 10.
    SetMapMode(12, kMapModeAlliances);
    me->PushMapMode();
    SetMapMode(10, 2);
    me->PushMapMode();
    SetMapMode(11, kMapModeReligions);
    EXPECT_EQ(me->GetMapModeDepth(), 2);

    me->PopMapMode();
    EXPECT_EQ(GetCurrentMapMode(), 2);
    me->PopMapMode();
    EXPECT_EQ(GetCurrentMapMode(), kMapModeAlliances);
    EXPECT_EQ(GetMapModeReferenceCountry(), 10) << "the local country, not the one of the push";
    // The test never calls UpdateFogOfWar, so this relies on the pop to do it.
    EXPECT_TRUE(Shown(kStranger)) << "the fog is worked out again for mode 5";
    EXPECT_EQ(me->GetMapModeDepth(), 0);
}

TEST_F(PlayerFogTest, ARefreshRequestIsServedByTheNextEvent) {
    ASSERT_FALSE(me->NeedsFogOfWarUpdate());
    me->RequestMapRefresh();
    EXPECT_TRUE(me->NeedsFogOfWarUpdate());
    // A request leaves the flag up until an event is handled; handling it works out the fog and
    // lowers the flag.
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    me->HandleEvent(&tick);
    EXPECT_FALSE(me->NeedsFogOfWarUpdate());
    EXPECT_TRUE(Shown(kOwn));
    EXPECT_FALSE(Shown(kStranger));
}

}  // namespace
