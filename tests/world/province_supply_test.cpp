/*
 * Checks what supply a country draws from a province, how blockades and piracy reach a port, and
 * how attrition follows from a lack of supply. Each test builds its own few provinces with the
 * base fixture and then brings the stored results up to date itself. The blockade mark, the pirate
 * value and the supply network change through those updates or through a fleet's losses, while
 * supply and attrition are worked out when asked. The tests share two countries at war and the
 * pirates.
 */
#include <gtest/gtest.h>

#include "core/defines.h"
#include "military/combat.h"
#include "military/unit.h"
#include "world/province_rules_fixture.h"

namespace {

// Cuts a define down to a whole number, so that it can be added to the integer terms the queries
// return.
std::int32_t D(int entry) { return static_cast<std::int32_t>(GetDefine(entry)); }

class ProvinceSupplyTest : public test::ProvinceRulesTest {
protected:
    // The pirates are known by their country index, so the database entry has to match the index
    // given to the third country.
    ProvinceSupplyTest() {
        me = Country(10);
        enemy = Country(11);
        pirates = Country(12);
        GetCountryDB()->piratesCountry = 12;
        AtWar(me, enemy);
    }
    ~ProvinceSupplyTest() override { GetCountryDB()->piratesCountry = -1; }
    CKVCountry* me = nullptr;
    CKVCountry* enemy = nullptr;
    CKVCountry* pirates = nullptr;
};

TEST_F(ProvinceSupplyTest, SupplyTermsFollowOwnerControllerSiegeAndSeason) {
    CProvince* wild = Land(1, nullptr, 5);
    EXPECT_EQ(wild->GetSupply(me), 5) << "unowned land supplies its income to anyone";
    EXPECT_EQ(wild->GetSupply(enemy), 5);
    wild->SetWinter(true);
    EXPECT_EQ(wild->GetSupply(me), 5 + D(DEF_PROV_SUPPLY_WINTER)) << "winter without either bonus";

    CProvince* own = Land(2, me, 5);
    CKVCity* city = City(2, 6000.0f);
    city->SetFortressLevel(2.0f);
    city->improvements[CKVCity::kBarrack] = 1;
    // An income of 5 gives its holder 4 * 5 + 5 + 20 = 45 before the barrack's share is added.
    EXPECT_EQ(own->GetSupply(me), 4 * 5 + 5 + 20 + D(DEF_PROV_SUPPLY_BARRACK));
    own->SetWinter(true);
    EXPECT_EQ(own->GetSupply(me), 4 * 5 + 5 + 20 + D(DEF_PROV_SUPPLY_BARRACK) + D(DEF_PROV_SUPPLY_WINTER) +
                                      D(DEF_PROV_SUPPLY_WINTER_OWNED) + D(DEF_PROV_SUPPLY_WINTER_CONTROL))
        << "one's own winter province: the penalty and both bonuses";
    // Winter ends before the climate changes, so the tropical term is the only one added to the
    // enemy's 2 * 5 = 10.
    own->SetWinter(false);
    own->SetClimate(CProvince::kTropical);
    EXPECT_EQ(own->GetSupply(enemy), 2 * 5 + D(DEF_PROV_SUPPLY_TROPICAL)) << "the enemy gets only the land";

    // The enemy besieges the blockaded city.
    CKVUnit besieger(2, false);
    besieger.owner = enemy;
    CKVCombat siege(4);
    besieger.siege = &siege;
    // The unit is tied to the siege by hand, through both the pointer and its side.
    besieger.siegeSideIndex = 1;
    own->units->AddTail(&besieger);
    own->blockaded = 1;
    EXPECT_EQ(own->GetSupply(enemy), 2 * 5 + D(DEF_PROV_SUPPLY_BLOCKADE) + D(DEF_PROV_SUPPLY_TROPICAL));
    EXPECT_EQ(own->GetSupply(me), 4 * 5 + 5 + 20 + D(DEF_PROV_SUPPLY_BARRACK) + D(DEF_PROV_SUPPLY_TROPICAL))
        << "the defender's own controller gets no siege term";
    own->units->RemoveAll();
    // The siege is declared later and destroyed first, so the besieger must not keep pointing at
    // it.
    besieger.siege = nullptr;
}

TEST_F(ProvinceSupplyTest, PiratesBlockadeRegardlessOfWarAndOthersNeedWar) {
    CProvince* port = Land(1, me, 5);
    City(1, 6000.0f);
    port->SetPort(true);
    Sea(2);
    port->SetSeaAdjacency(2);
    Link(1, 2);
    CKVCountry* friendly = Country(13);
    struct Case {
        CKVCountry* owner;
        float warships;
        bool blockaded;
    };
    // Peace keeps even 20 warships from blockading. The pirates' limit lies just above 4: exactly
    // 4.0 is too few and 4.2 is enough. The enemy comes last, so its blockade is still in force
    // for the checks after the loop.
    for (const Case& k : {Case{friendly, 20.0f, false}, Case{pirates, 4.0f, false}, Case{pirates, 4.2f, true},
                          Case{enemy, 5.0f, true}}) {
        P(2)->units->RemoveAll();
        Fleet(2, k.owner, k.warships);
        port->UpdateBlockade();
        EXPECT_EQ(port->blockaded != 0, k.blockaded) << k.owner->GetIndex() << " " << k.warships;
    }
    EXPECT_FLOAT_EQ(me->blockadedshare, 1.0f) << "the owner's one home port is blockaded";
    // The zone still holds the enemy's 5 warships, and none of them adds to the piracy.
    port->UpdatePiracy();
    EXPECT_EQ(port->pirate_value, 0) << "only pirate warships count";
    Fleet(2, pirates, 2.5f);
    // The call is made on the sea zone, which passes the change on to the port next to it.
    P(2)->UpdatePiracyAround();
    EXPECT_EQ(port->pirate_value, 3) << "whole warships, rounded up";
    P(2)->units->RemoveAll();
    P(2)->UpdateNeighbourBlockades();
    EXPECT_EQ(port->blockaded, 0) << "the fleets are gone";
    EXPECT_FLOAT_EQ(me->blockadedshare, 0.0f);
}

// A fleet's losses lift its blockade and lower its piracy at once, taken
// count by count or as an amount spread over its ships.
TEST_F(ProvinceSupplyTest, AFleetsLossesRefreshTheBlockadeAndPiracyAroundIt) {
    CProvince* port = Land(1, me, 5);
    City(1, 6000.0f);
    port->SetPort(true);
    Sea(2);
    port->SetSeaAdjacency(2);
    Link(1, 2);
    const struct {
        const char* name;
        void (*lose)(CKVUnit&);
    } cases[] = {
        {"counts", [](CKVUnit& fleet) { fleet.ApplyLosses(1.0f, 0.0f, 0.0f, 0); }},
        {"amount", [](CKVUnit& fleet) { fleet.ApplyLossAmount(1.5f, 0); }},
    };
    for (const auto& c : cases) {
        P(2)->units->RemoveAll();
        CKVNavalUnit fleet(pirates);
        fleet.location = 2;
        fleet.counts[0] = 4.6f;
        P(2)->units->AddTail(&fleet);
        port->UpdateBlockade();
        P(2)->UpdatePiracyAround();
        ASSERT_EQ(port->blockaded, 1) << c.name;
        ASSERT_EQ(port->pirate_value, 5) << c.name;
        c.lose(fleet);
        EXPECT_LT(fleet.counts[0], 4.0f) << c.name;
        EXPECT_EQ(port->blockaded, 0) << c.name;
        EXPECT_EQ(port->pirate_value, 4) << c.name;
        // The fleet lives on the stack of this round, so the zone must let go of it before the
        // round ends.
        P(2)->units->RemoveAll();
    }
}

TEST_F(ProvinceSupplyTest, AttritionAddsNoSupplyOnLandOnly) {
    CProvince* sea = Sea(3);
    CProvince* land = Land(4, enemy, 3);
    land->SetClimate(CProvince::kDesertic);
    EXPECT_EQ(sea->GetAttrition(me), 0) << "the sea: the naval term alone";
    // The last 3 is not the income, which happens to be 3 here too: the network test finds the
    // same 3 on land with an income of 2.
    EXPECT_EQ(land->GetAttrition(me), D(DEF_PROV_ATTRITION_NOSUPPLY) + D(DEF_PROV_ATTRITION_DESERTIC) + 3);
    EXPECT_EQ(P(0)->GetAttrition(me) >= D(DEF_PROV_ATTRITION_NOSUPPLY), true) << "province 0 always lacks supply";
    EXPECT_FALSE(P(0)->IsInSupply(me));
    EXPECT_TRUE(sea->IsInSupply(me)) << "sea zones are always in supply";
}

TEST_F(ProvinceSupplyTest, TheNetworkSpreadsFromSourcesAndLeavesNoMarks) {
    // 1 - 2 - 3 owned by me, 3 a port city; 4 the enemy's, 5 mine again
    // beyond it.
    for (std::int32_t id : {1, 2, 3, 5}) Land(id, me, 2);
    Land(4, enemy, 2);
    Link(1, 2);
    Link(2, 3);
    Link(3, 4);
    Link(4, 5);
    City(3, 6000.0f);
    P(3)->SetPort(true);
    for (std::int32_t id : {1, 2, 3, 5}) me->controlledprovinces.AddTail(id);
    // The port city in 3 is the single source. Supply passes from it to 2 and then to 1, but stops
    // at the enemy's 4 and so never reaches 5.
    UpdateCountrySupply(me);
    for (std::int32_t id : {1, 2, 3}) {
        EXPECT_EQ(P(id)->supply_sources, 1) << id;
        EXPECT_TRUE(P(id)->IsInSupply(me)) << id;
    }
    EXPECT_FALSE(P(5)->IsInSupply(me)) << "cut off by the enemy's province";
    EXPECT_EQ(P(5)->GetAttrition(me), D(DEF_PROV_ATTRITION_NOSUPPLY) + 3);
    EXPECT_EQ(P(1)->GetAttrition(me), 3);
    // The spreading must leave this field at 0 in the whole array, including provinces it never
    // reached.
    for (std::int32_t id = 0; id < kProvinceArraySize; ++id) ASSERT_EQ(GetProvinceByIndex(id)->path_by_sea, 0) << id;
    // The enemy's besieged province passes supply for me once I besiege it.
    CKVUnit army(4, false);
    army.owner = me;
    CKVCombat siege(4);
    army.siege = &siege;
    army.siegeSideIndex = 1;
    City(4, 6000.0f);
    P(4)->units->AddTail(&army);
    // The siege opens the way through 4 only once the network is worked out again.
    UpdateCountrySupply(me);
    EXPECT_TRUE(P(5)->IsInSupply(me));
    P(4)->units->RemoveAll();
    // The army outlives the siege, which was declared after it, so the pointer is cleared first.
    army.siege = nullptr;
}

}  // namespace
