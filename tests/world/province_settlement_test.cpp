// The province's side of its settlement on the sample game: a city taking
// over a trading post, the improvement and fortress queries, ports and
// their docked fleets, sieges, the stance of units toward a country, the
// threat value, emptying at game end, travel times and overseas provinces.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ai/preferences.h"
#include "core/defines.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "military/combat.h"
#include "military/unit.h"
#include "support/sample_game.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/construction.h"
#include "world/path.h"
#include "world/port.h"
#include "world/trading_post.h"

namespace {

// Runs on the sample game and takes its first two countries as the opposing sides. Armies made by
// a test are owned here, while the provinces hold plain pointers to them, so a unit has to leave
// its province's list before it is destroyed.
class ProvinceSettlement : public test::SampleGameTest {
protected:
    // The feature flags are set through a static call and would carry over into the next test, so
    // they are put back to 0 here.
    ~ProvinceSettlement() override { CGameMapBase::SetMapModeFeatureFlags(0); }

    CKVCountry& First() { return *GetCountryByIndex(game.Countries()[0]); }
    CKVCountry& Second() { return *GetCountryByIndex(game.Countries()[1]); }

    // The first city of the country matching the test.
    template <typename Pred>
    CKVCity* FindCity(CKVCountry& country, Pred pred) {
        // The search goes through the city lists of all the game's countries and decides by
        // GetOwner, not by whose list the city is in. ForEach is not stopped early; the null check
        // keeps the first match and spares later cities the predicate. Without a match the result
        // is null, which callers must check.
        CKVCity* found = nullptr;
        for (const std::int32_t index : game.Countries()) {
            GetCountryByIndex(index)->cities.ForEach([&](CKVObj* object) {
                auto* city = static_cast<CKVCity*>(object);
                if (found == nullptr && city->GetOwner() == &country && pred(*city)) found = city;
            });
        }
        return found;
    }

    // Each country keeps its own record of the other, so a war or a peace has to be written on
    // both sides.
    static void SetWar(CKVCountry& a, CKVCountry& b, bool war) {
        a.diplomacy->SetAtWar(b.GetIndex(), war);
        b.diplomacy->SetAtWar(a.GetIndex(), war);
    }

    // An army of the country standing in the province (taken out again by
    // the test's end through Leave).
    CKVLandUnit& Army(CKVCountry& country, std::int32_t province, float infantry) {
        // The province gets a raw pointer and armies_ keeps the ownership. The location must be
        // set as well, because Leave uses it to find the list the unit has to come out of.
        auto unit = std::make_unique<CKVLandUnit>(&country);
        unit->infantry() = infantry;
        unit->location = province;
        GetProvince(province)->units->AddTail(unit.get());
        armies_.push_back(std::move(unit));
        return *armies_.back();
    }
    // Takes the units out of the provinces first and destroys them afterwards; the other way round
    // the provinces would be left with dangling pointers.
    void Leave() {
        for (const auto& unit : armies_) GetProvince(unit->location)->units->Remove(unit.get());
        armies_.clear();
    }

    std::vector<std::unique_ptr<CKVLandUnit>> armies_;
};

TEST_F(ProvinceSettlement, ACityTakesOverATradingPostAndItsPeople) {
    const std::int32_t id = game.TradingPostProvinces().front();
    CProvince& province = *GetProvince(id);
    CKVTradingPost* post = province.GetTradingPost();
    ASSERT_NE(post, nullptr);
    CKVCountry* owner = post->GetOwner();
    ASSERT_NE(owner, nullptr);
    // Level and post count are read now because placing the city deletes the post; after that
    // neither the pointer nor its values may be used.
    const float level = post->GetLevel();
    EXPECT_EQ(province.GetSettlement(), post);
    EXPECT_FALSE(province.IsColony()) << "a trading post is no colony";
    const std::int32_t posts = owner->tradingposts.GetCount();

    auto* city = new CKVCity();
    city->SetPopulation(500.0f);
    city->PlaceInProvince(id);
    owner->cities.AddTail(city);
    // The settlers of the post join the city in proportion to its level: a level 3 post adds three
    // times the define to the 500 people already there.
    EXPECT_FLOAT_EQ(city->GetPopulation(), 500.0f + GetDefine(DEF_PROV_TP_POP) * level);
    EXPECT_EQ(province.GetTradingPost(), nullptr);
    EXPECT_FALSE(province.mapFacts.hasTradingPost);
    EXPECT_EQ(owner->tradingposts.GetCount(), posts - 1) << "the post leaves its country and is deleted";
    EXPECT_EQ(province.GetSettlement(), city);
    EXPECT_TRUE(province.IsColony()) << "now a colony of 500 + people";

    // Without a settlement a province is a colony and no capital.
    owner->cities.Remove(city);
    delete city;
    EXPECT_EQ(province.GetSettlement(), nullptr);
    EXPECT_TRUE(province.IsColony());
    EXPECT_FALSE(province.IsCapital());
}

TEST_F(ProvinceSettlement, ImprovementAndFortressQueriesReadTheCity) {
    CKVCity* city = FindCity(First(), [](const CKVCity&) { return true; });
    ASSERT_NE(city, nullptr);
    CProvince& province = *GetProvince(city->GetLocation());
    using Query = bool (CProvince::*)() const;
    // The order here has to match the improvement indices of CKVCity, since the same number picks
    // both the flag and the query. The loops run up to kImprovementCount, so a new improvement
    // needs an entry here too, or the array is read past its end.
    const Query queries[] = {&CProvince::HasShipyard, &CProvince::HasBarrack, &CProvince::HasBailiff,
                             &CProvince::HasCityRights, &CProvince::HasCourthouse};
    for (std::int32_t built = 0; built < CKVCity::kImprovementCount; ++built) {
        // Exactly one flag is set in each round, so a query that reads its neighbour's flag fails.
        // With only flag 1 set, for instance, HasBarrack has to be true and the other four false.
        for (std::uint8_t& flag : city->improvements) flag = 0;
        city->improvements[built] = 1;
        for (std::int32_t asked = 0; asked < CKVCity::kImprovementCount; ++asked)
            EXPECT_EQ((province.*queries[asked])(), asked == built) << built << " " << asked;
    }
    // The level is cut down to a whole number, not rounded: 3.7 gives 3.
    city->SetFortressLevel(3.7f);
    EXPECT_EQ(province.GetFortressLevel(), 3);
    EXPECT_EQ(province.HasCapitalCity(), city->IsCapital());

    // A province with a trading post has a settlement but no city, and the queries must answer for
    // it without one.
    const CProvince& bare = *GetProvince(game.TradingPostProvinces().front());
    for (const Query query : queries) EXPECT_FALSE((bare.*query)());
    EXPECT_EQ(bare.GetFortressLevel(), 0);
}

TEST_F(ProvinceSettlement, CoastalCitiesHaveLinkedPortsWhereFleetsDock) {
    // A sea adjacency of 0 means that the province has no sea zone, so any other value marks a
    // coastal city.
    CKVCity* coastal = FindCity(First(), [](const CKVCity& c) {
        return GetProvince(c.GetLocation())->GetSeaAdjacency() != 0;
    });
    ASSERT_NE(coastal, nullptr);
    CProvince& province = *GetProvince(coastal->GetLocation());
    CKVPort* port = coastal->GetPort();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(province.GetPortLink(), port);
    EXPECT_TRUE(province.HasPort());
    EXPECT_EQ(port->sea_zone, province.GetSeaAdjacency());
    EXPECT_EQ(province.GetPortSeaZone(), province.GetSeaAdjacency());
    EXPECT_EQ(port->GetLevel(), CKVPort::kEmptyLevel);
    EXPECT_EQ(port->GetFamily(), CKVPort::kHarbourFamily);

    // The sample game need not give this country an inland city, so the check is left out when
    // none is found.
    CKVCity* inland = FindCity(First(), [](const CKVCity& c) {
        return GetProvince(c.GetLocation())->GetSeaAdjacency() == 0;
    });
    if (inland != nullptr) {
        EXPECT_EQ(inland->GetPort(), nullptr);
        EXPECT_FALSE(GetProvince(inland->GetLocation())->HasPort());
    }

    // Two fleets: level 1 while either lies there, 2 once both have left.
    CGameMapBase::SetMapModeFeatureFlags(1);
    province.SetVisible(true);
    // The port keeps plain pointers to docked fleets, so these two stack objects are undocked
    // again below. They are removed in the order they came, which also takes one out from behind
    // the head of the list.
    CKVNavalUnit a(&First()), b(&First());
    port->AddFleet(&a);
    EXPECT_EQ(port->GetLevel(), CKVPort::kFleetsLevel);
    port->AddFleet(&b);
    EXPECT_EQ(port->docked.GetHeadItem(), &b) << "the newest first";
    port->RemoveFleet(&a);
    EXPECT_EQ(port->GetLevel(), CKVPort::kFleetsLevel);
    port->RemoveFleet(&b);
    EXPECT_EQ(port->GetLevel(), CKVPort::kEmptyLevel);

    // A shipyard turns the picture's family, and it stays.
    coastal->improvements[CKVCity::kShipyard] = 1;
    // With shown at 0 the update returns 0 and leaves the port undrawn, but it still works out the
    // new family.
    port->shown = 0;
    EXPECT_EQ(port->Update(), 0);
    EXPECT_FALSE(port->WasDrawn());
    EXPECT_EQ(port->GetFamily(), CKVPort::kShipyardFamily);
    // Taking the shipyard away again proves that the family is not simply read anew from the
    // improvement at each update.
    coastal->improvements[CKVCity::kShipyard] = 0;
    port->Update();
    EXPECT_EQ(port->GetFamily(), CKVPort::kShipyardFamily);

    // The owner's ports dock the fleets standing in their provinces anew
    // (after a country is read), and the picture shows them.
    auto* fleet = new CKVNavalUnit(&First());
    // RefreshPortSprites has to find the fleet by itself, so the fleet needs both its place in the
    // country's unit list and the port's province as its location. AddFleet is not called here.
    fleet->location = province.GetId();
    First().units.AddTail(fleet);
    First().RefreshPortSprites();
    ASSERT_EQ(port->docked.GetCount(), 1);
    EXPECT_EQ(port->docked.GetHeadItem(), fleet);
    CGameMapBase::SetMapModeFeatureFlags(1);
    province.SetVisible(true);
    // The second refresh meets a fleet that is already docked; the count has to stay at 1 and not
    // grow to 2.
    First().RefreshPortSprites();
    EXPECT_EQ(port->docked.GetCount(), 1) << "docked once";
    EXPECT_EQ(port->GetLevel(), CKVPort::kFleetsLevel);
    province.ClearContents();
    EXPECT_TRUE(port->docked.IsEmpty()) << "game end lets the fleets go";

    // A blockade shows on the harbour's picture while it lasts.
    province.blockaded = 1;
    // The port takes the blockade from the province when it is updated, so each change of the
    // field needs an Update before the action is read.
    port->Update();
    EXPECT_EQ(port->GetAction(), CKVPort::kBlockadedAction);
    province.blockaded = 0;
    port->Update();
    EXPECT_EQ(port->GetAction(), CKVPort::kQuietAction);

    // The map's pass updates the port under the settlements' flag; without
    // the map's pictures nothing is drawn.
    province.SetKnown(true);
    port->shown = 1;
    // Neither flags value draws a picture, so both calls return 0. The pass with 0x10 is the one
    // that includes the settlements and reaches the port.
    EXPECT_EQ(province.DrawOnMap(0), 0);
    EXPECT_EQ(province.DrawOnMap(0x10), 0);
    EXPECT_TRUE(port->WasDrawn());

    // A city that goes takes its port with it.
    const std::int32_t id = coastal->GetLocation();
    // The location was copied before this point because the city cannot be asked for it once it is
    // deleted.
    coastal->GetOwner()->cities.Remove(coastal);
    delete coastal;
    EXPECT_EQ(GetProvince(id)->GetPortLink(), nullptr);
    EXPECT_FALSE(GetProvince(id)->HasPort());
}

TEST_F(ProvinceSettlement, ASiegeCountsWhileItsBesiegersStand) {
    // The registries have to exist before AssignNewID is called, and they are freed only after the
    // siege is gone and the city has dropped its ID.
    InitIdentityRegistries(kNullID);
    CKVCity* city = FindCity(First(), [](const CKVCity&) { return true; });
    ASSERT_NE(city, nullptr);
    CProvince& province = *GetProvince(city->GetLocation());
    EXPECT_FALSE(province.IsBesieged());
    {
        // The inner block ends the siege's life while the city still holds its ID. The city refers
        // to the combat by ID and not by pointer, so the later query can find out that it no
        // longer exists.
        CKVCombat siege(4);
        siege.AssignNewID();
        city->SetSiegeCombat(siege.CKVDynamicObject::GetID());
        EXPECT_FALSE(province.IsBesieged()) << "no besieger stands";
        CKVLandUnit besieger(&Second());
        siege.sides[0].units.AddTail(&besieger);
        EXPECT_TRUE(province.IsBesieged());
        EXPECT_EQ(province.GetBesieger(), &Second());
        // The besieger is declared after the siege and so is destroyed first; the side's list must
        // be empty by then.
        siege.sides[0].units.RemoveAll();
    }
    EXPECT_FALSE(province.IsBesieged()) << "a siege that is gone no longer counts";
    EXPECT_EQ(province.GetBesieger(), nullptr);
    city->ClearSiegeCombat();
    FreeIdentityRegistries();
}

TEST_F(ProvinceSettlement, UnitsStandTowardACountryByItsWarsAndAlliances) {
    CKVCountry& us = First();
    CKVCountry& them = Second();
    CKVCountry* pirates = GetCountryByIndex(GetPiratesCountryIndex());
    const std::int32_t id = us.capital;
    CProvince& province = *GetProvince(id);
    // Undiscovered land is not accessible, so without this the accessibility checks below would
    // say nothing about the units.
    province.Discover(us.GetIndex());

    Army(us, id, 3000.0f);
    Army(them, id, 2000.0f);
    EXPECT_FALSE(province.HasHostileUnits(us.GetIndex()));
    EXPECT_FALSE(province.HasEnemyUnits(us.GetIndex()));
    EXPECT_TRUE(province.IsAccessibleTo(us.GetIndex()));
    std::int32_t hostile = 0, neutral = 0, own = 0;
    // In peace the other country's 2000 men count as neutral. Once war is declared the same men
    // move to the hostile sum, while the country's own 3000 stay where they are.
    province.SumUnitSizesByStance(us.GetIndex(), hostile, neutral, own);
    EXPECT_EQ(hostile, 0);
    EXPECT_EQ(neutral, 2000);
    EXPECT_EQ(own, 3000);

    SetWar(us, them, true);
    EXPECT_TRUE(province.HasHostileUnits(us.GetIndex()));
    EXPECT_TRUE(province.HasEnemyUnits(us.GetIndex()));
    EXPECT_FALSE(province.IsAccessibleTo(us.GetIndex())) << "hostile units stand there";
    hostile = neutral = own = 0;
    province.SumUnitSizesByStance(us.GetIndex(), hostile, neutral, own);
    EXPECT_EQ(hostile, 2000);
    EXPECT_EQ(own, 3000);
    // The fortress stands in our own capital, so during the war it is hostile to them and never to
    // us.
    province.GetCity()->SetFortressLevel(2.0f);
    EXPECT_TRUE(province.HasHostileFortress(them.GetIndex()));
    EXPECT_FALSE(province.HasHostileFortress(us.GetIndex()));
    // Peace has to return before the checks that follow, so that neither the pirates' hostility
    // nor the access to their land is decided by this war.
    SetWar(us, them, false);

    if (pirates != nullptr) {
        // The earlier armies leave first, so the 500 pirates are the only men the test has
        // standing here. No war with them is declared, and they still count as hostile.
        Leave();
        Army(*pirates, id, 500.0f);
        EXPECT_TRUE(province.HasHostileUnits(us.GetIndex())) << "the pirates are everyone's enemy";
        EXPECT_TRUE(province.HasEnemyUnits(us.GetIndex()));
    }
    Leave();

    // Water, undiscovered land and land another country holds are not
    // accessible; a co-belligerent's land is.
    const std::int32_t theirs = them.capital;
    // With the land discovered, the refusal that follows comes from who holds it and not from it
    // being unknown.
    GetProvince(theirs)->Discover(us.GetIndex());
    EXPECT_FALSE(GetProvince(theirs)->IsAccessibleTo(us.GetIndex()));
    // Only our own record of them is marked, and that is enough to open their land to us.
    us.diplomacy->relationrecords[them.GetIndex()].cobelligerent = 1;
    EXPECT_TRUE(GetProvince(theirs)->IsAccessibleTo(us.GetIndex()));
    us.diplomacy->relationrecords[them.GetIndex()].cobelligerent = 0;
    // One sea zone is enough, so the loop ends at the first. It is discovered beforehand to leave
    // being water as the reason for the refusal.
    for (std::int32_t p = kFirstProvinceId; p <= kLastProvinceId; ++p) {
        CProvince& water = *GetProvince(p);
        if (!water.IsSea()) continue;
        water.Discover(us.GetIndex());
        EXPECT_FALSE(water.IsAccessibleTo(us.GetIndex()));
        break;
    }
}

TEST_F(ProvinceSettlement, ThreatGrowsWithForeignFortressesNextDoor) {
    // An owned land province with a neighbour of another controller.
    std::int32_t id = 0, foreign = 0;
    // The outer loop stops as soon as id is set. The neighbour must have a city as well as another
    // controller, because the test changes that city's fortress level.
    for (std::int32_t p = kFirstProvinceId; p <= kLastProvinceId && id == 0; ++p) {
        const CProvince& province = *GetProvince(p);
        if (!province.IsLand() || province.GetOwner() == nullptr) continue;
        for (std::int32_t i = 0; i < province.GetAdjacencyTotal(); ++i) {
            const CProvince* other = GetProvince(province.GetNeighbour(i));
            if (other->GetCity() != nullptr && other->GetController() != province.GetController()) {
                id = p;
                foreign = other->GetId();
                break;
            }
        }
    }
    ASSERT_NE(id, 0) << "the sample world has two countries side by side";
    CProvince& province = *GetProvince(id);
    CKVCity& wall = *GetProvince(foreign)->GetCity();
    // Level 0 gives a base that still holds the share of all the other neighbours, so the later
    // difference belongs to this one fortress.
    wall.SetFortressLevel(0.0f);
    province.UpdateThreatValue();
    const std::int32_t base = province.GetThreatValue();
    // The bound uses whole-number division: a province with five neighbours has to reach at least
    // 5 / 2 + 1 = 3.
    EXPECT_GE(base, province.GetAdjacencyTotal() / 2 + 1);
    wall.SetFortressLevel(3.0f);
    province.UpdateThreatValue();
    // Three fortress levels raise the threat by 6, so each level next door counts double.
    EXPECT_EQ(province.GetThreatValue(), base + 6);

    // Water and unowned land carry no threat.
    for (std::int32_t p = kFirstProvinceId; p <= kLastProvinceId; ++p) {
        CProvince& other = *GetProvince(p);
        if (other.IsLand() && other.GetOwner() != nullptr) continue;
        other.UpdateThreatValue();
        EXPECT_EQ(other.GetThreatValue(), 0) << p;
    }
}

TEST_F(ProvinceSettlement, GameEndDeletesConstructionsAndLetsUnitsGo) {
    const std::int32_t id = First().capital;
    CProvince& province = *GetProvince(id);
    CreateConstruction(*province.constructions, kConstructionFortress, 1, GameDate{0, 0, 1700}, id,
                       First().GetIndex(), 0, true, Point{0, 0});
    // The army belongs to armies_ and the province only lists it, which is why it can still be
    // read after ClearContents.
    CKVLandUnit& army = Army(First(), id, 1000.0f);
    province.ClearContents();
    EXPECT_TRUE(province.constructions->IsEmpty());
    EXPECT_TRUE(province.units->IsEmpty());
    EXPECT_FLOAT_EQ(army.infantry(), 1000.0f) << "the unit itself lives on";
    // The province's list is already empty, so the units are destroyed directly without going
    // through Leave.
    armies_.clear();
}

TEST_F(ProvinceSettlement, TravelTimesAndOverseasProvinces) {
    CKVCountry& us = First();
    const CProvince& home = *GetProvince(us.capital);
    std::int32_t abroad = 0;
    // A continent below 0 means none is set, and such land would not be a fair example of an
    // overseas province.
    for (std::int32_t p = kFirstProvinceId; p <= kLastProvinceId && abroad == 0; ++p)
        if (GetProvince(p)->IsLand() && GetProvince(p)->GetContinent() >= 0 &&
            GetProvince(p)->GetContinent() != home.GetContinent())
            abroad = p;
    ASSERT_NE(abroad, 0);
    EXPECT_TRUE(us.IsOverseas(abroad));
    EXPECT_FALSE(us.IsOverseas(us.capital));

    const CProvince& far = *GetProvince(abroad);
    const float distance = GetProvinceDistance(home, far);
    // Speeds below 1 count as 1, so 0 and -5 give the same time as 1 and there is no division by
    // zero.
    for (const std::int32_t speed : {1, 3, 7, 0, -5}) {
        const GameDate span = GetTravelTime(home.GetId(), far.GetId(), speed);
        // The fraction of a day is dropped. A distance of 10 at speed 3 takes 100 days, which the
        // span holds as 3 months and 10 days, with months of 30 days and years of 12 months.
        const auto days = static_cast<std::int32_t>(distance * 30.0f / static_cast<float>(speed < 1 ? 1 : speed));
        EXPECT_EQ(span.year * 360 + span.month * 30 + span.day, days) << speed;
        EXPECT_LT(span.month, 12);
        EXPECT_LT(span.day, 30);
    }
    EXPECT_EQ(GetTravelTime(home.GetId(), home.GetId(), 5), GameDate{}) << "no way to go";
}

TEST_F(ProvinceSettlement, TheFlagIsTheControllersAndTheShieldTheOwners) {
    CKVCity* city = FindCity(First(), [](const CKVCity&) { return true; });
    ASSERT_NE(city, nullptr);
    CProvince& province = *GetProvince(city->GetLocation());
    const std::string us = First().tag, them = Second().tag;
    EXPECT_EQ(city->GetFlagPicture(), "gfx\\map\\flags\\flag_" + us + ".bmp") << "set when placed";
    EXPECT_EQ(city->GetShieldPicture(), "gfx\\map\\shields\\classic\\small\\smallshield_" + us + ".bmp");

    province.SetController(&Second());
    // The flag name is written after the change of controller, so the pictures have to be updated
    // after both. It goes between the tag and the file ending of the flag; the shield still
    // follows the owner.
    std::snprintf(Second().flagname, sizeof Second().flagname, "b");
    city->UpdateFlagSprite();
    city->UpdateShieldSprite();
    EXPECT_EQ(city->GetFlagPicture(), "gfx\\map\\flags\\flag_" + them + "b.bmp");
    EXPECT_EQ(city->GetShieldPicture(), "gfx\\map\\shields\\classic\\small\\smallshield_" + us + ".bmp");

    // An emperor in control shows the empire's flag unless it asks not to.
    SetEmperorIndex(Second().GetIndex());
    city->UpdateFlagSprite();
    EXPECT_EQ(city->GetFlagPicture(), kEmpireFlagPicture);
    Second().preferences->flags.SetFlag("[ZRK_no_HREflag]");
    city->UpdateFlagSprite();
    EXPECT_EQ(city->GetFlagPicture(), "gfx\\map\\flags\\flag_" + them + "b.bmp");
    // The emperor is set globally and not in this city, so it is put back before the remaining
    // checks.
    SetEmperorIndex(0);

    // Without a controller or an owner the pictures stay as they were.
    province.SetController(nullptr);
    province.SetOwner(nullptr);
    city->UpdateFlagSprite();
    city->UpdateShieldSprite();
    EXPECT_EQ(city->GetFlagPicture(), "gfx\\map\\flags\\flag_" + them + "b.bmp");
    EXPECT_EQ(city->GetShieldPicture(), "gfx\\map\\shields\\classic\\small\\smallshield_" + us + ".bmp");

    const CKVTradingPost* post = GetProvince(game.TradingPostProvinces().front())->GetTradingPost();
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->GetFlagPicture(), GetFlagPicturePath(post->GetOwner()->GetIndex())) << "a post shows one too";
}

TEST_F(ProvinceSettlement, TheCityPictureShowsSizeAndFortress) {
    CKVCity* city = FindCity(First(), [](const CKVCity&) { return true; });
    ASSERT_NE(city, nullptr);
    // The fortress decides action and frame: none gives 3 and 1, levels 1 to 3 give 4 and 2,
    // levels 4 and 6 give 5 and 3. The population decides the level: 350 and 900 give 4, the rows
    // from 2000 up give 3.
    const struct {
        float population, fortress;
        std::int32_t action, level, frame;
    } cases[] = {
        {350, 0, 3, 4, 1},     {900, 2, 4, 4, 2},     {2000, 0, 3, 3, 1},   {6000, 3, 4, 3, 2},
        {50000, 4, 5, 3, 3},   {50000, 6, 5, 3, 3},   {5000, 1, 4, 3, 2},
    };
    for (const auto& c : cases) {
        city->SetPopulation(c.population);
        city->SetFortressLevel(c.fortress);
        const CKVCity::PictureLook look = city->GetPictureLook();
        EXPECT_EQ(look.action, c.action) << c.population << " " << c.fortress;
        EXPECT_EQ(look.level, c.level) << c.population;
        EXPECT_EQ(look.frame, c.frame) << c.population;
    }
    // The last row left 5000 people and fortress 1, which gave level 3 and frame 2. Losing the
    // owner alone overrides both with 4 and 1.
    GetProvince(city->GetLocation())->SetOwner(nullptr);
    EXPECT_EQ(city->GetPictureLook().level, 4) << "the natives' village";
    EXPECT_EQ(city->GetPictureLook().frame, 1);

    // The table is indexed by the manufactory kind and its numbers do not rise evenly, so a new
    // kind needs its own entry at the matching place.
    const std::int32_t actions[] = {0, 19, 20, 22, 21, 18};
    for (std::int32_t kind = CKVCity::kNoManufactory; kind <= CKVCity::kGoods; ++kind) {
        city->manufactory = kind;
        EXPECT_EQ(city->GetManufactoryAction(), actions[kind]) << kind;
    }
}

}  // namespace
