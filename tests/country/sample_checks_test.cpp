// Every can-do check of every country of the sample game, asked for every
// province and every country: nothing fails, and the answers make sense
// for the world the generator writes.
#include <gtest/gtest.h>

#include "country/country.h"
#include "country/countrydb.h"
#include "game/alliance.h"
#include "military/unit_order_checks.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/cot.h"
#include "world/goods.h"

namespace {

class SampleChecksTest : public test::SampleGameTest {};

// Results cast to void are asked for only to show that the check returns for ids in and out of
// range. The asserted answers are those that must hold whatever the country or province. The setup
// loop finishes for every country before the first check is asked, so the answers don't depend on
// which country comes first.
TEST_F(SampleChecksTest, EveryCheckOfEveryCountryAnswers) {
    // Each country knows its own provinces and their neighbours.
    for (const std::int32_t index : game.Countries()) {
        CKVCountry* c = GetCountryByIndex(index);
        ASSERT_NE(c, nullptr);
        for (auto it = c->ownedprovinces.Begin(); it.IsValid(); it.Advance()) {
            CProvince* p = GetProvince(it.Get());
            if (p == nullptr) continue;
            p->Discover(index);
            for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i)
                if (CProvince* n = GetProvince(p->GetNeighbour(i))) n->Discover(index);
        }
        // Money and envoys are handed out so that an empty treasury or pool is not what decides
        // the answers below.
        c->treasury = 1000.0f;
        c->diplomats = c->colonists = c->missionaries = c->merchants = 2.0f;
    }
    // These totals run across all countries and are tested at the end. Without them, a check that
    // always said no would pass every assertion in the loops.
    std::int32_t colonisable = 0, tradingPostSites = 0, shipyardTax = 0, tradeable = 0;
    for (const std::int32_t index : game.Countries()) {
        CKVCountry& c = *GetCountryByIndex(index);
        // The range runs two ids past the last province, so the checks also meet ids that name no
        // province. GetProvince can then give null, which is why p is tested before each use.
        for (std::int32_t id = 0; id <= kLastProvinceId + 2; ++id) {
            const CProvince* p = GetProvince(id);
            if (c.CanColoniseProvince(id)) {
                ++colonisable;
                // A yes for an id without a province ends the test here, before the next line
                // reads the owner through p.
                ASSERT_NE(p, nullptr);
                // Land held by another country must be refused. Unowned land and the country's own
                // provinces may both be accepted.
                EXPECT_TRUE(p->GetOwner() == nullptr || p->GetOwner() == &c) << id;
            }
            if (c.CanPlaceTradingPost(id)) ++tradingPostSites;
            (void)c.CanSendColonist(id);
            (void)c.CanSendTrader(id);
            (void)c.CanConvertProvince(id);
            (void)c.MaySendMissionary(id);
            // The bounds hold for every id, including those where no mission could be sent. Even
            // the best case stays below certainty, at 99.
            const std::int32_t chance = c.GetMissionaryChance(id);
            EXPECT_GE(chance, 0);
            EXPECT_LE(chance, 99);
            // The last argument alternates with f: true for 0, 2 and 4, false for 1, 3 and 5. Each
            // facility is therefore asked with one of the two values, not both.
            for (std::int32_t f = 0; f <= 5; ++f) (void)c.CanBuildFacility(id, f, f % 2 == 0);
            for (std::int32_t k = 0; k <= 6; ++k) (void)c.CanBuildManufactory(id, k);
            (void)c.CanExpandFortress(id);
            if (c.MayTradeInCOT(id)) {
                ++tradeable;
                ASSERT_NE(p, nullptr);
                EXPECT_NE(p->GetCOT(), nullptr) << id;
            }
            (void)c.MustCompeteInCOT(id);
            (void)c.CanSendMerchant(id);
            EXPECT_FALSE(c.CanDestroyTradingPost(id)) << "nobody is at war";
            (void)c.MayEnterProvince(id);
            (void)c.HasNationalClaimOn(id);
            EXPECT_GE(c.GetRecruitableMen(id), 0);
            EXPECT_GE(c.GetRecruitableArtillery(id), 0);
            EXPECT_GE(c.GetShipBuildCapacity(id), 0);
            (void)c.CanRaiseArmy(id, 1000, 1000, 10);
            (void)c.CanBuildFleet(id, 1, 1, 1);
            // The condition doesn't depend on the country, so one qualifying province is counted
            // once per country. Only whether the total is above zero matters.
            if (p != nullptr && p->IsLand() && p->IsCoastal() && p->GetIncome() >= 6) ++shipyardTax;
        }
        // The range starts below zero and ends past the country count, and nothing filters out the
        // asking country, so the checks must cope with bad indexes and with themselves.
        for (std::int32_t other = -1; other <= GetCountryCount() + 1; ++other) {
            (void)c.CanSendDiplomat(other);
            (void)c.CanInsult(other);
            (void)c.CanWarn(other);
            (void)c.CanGuarantee(other);
            (void)c.CanClaim(other);
            for (std::int32_t action = 17; action <= 21; ++action) (void)c.CanImproveRelation(other, action);
            (void)c.CanOfferTradeAgreement(other);
            (void)c.CanRefuseTrade(other);
            (void)c.CanAllowTrade(other);
            (void)c.CanRevokeMilitaryAccess(other);
            (void)c.CanCancelMilitaryAccess(other);
            (void)c.CanOfferVassalization(other);
            (void)c.CanCancelVassalization(other);
            (void)c.CanAnnex(other);
            (void)c.CanFormAlliance(other);
            (void)c.CanProposeDynasticAlliance(other);
            (void)c.CanInviteIntoOwnAlliance(other);
            (void)c.CanInviteToAlliance(other);
            (void)c.CanLeaveAlliance(other);
            (void)c.CanDemandAnnexation(other);
            (void)c.CanDemandConversion(other);
            EXPECT_FALSE(c.CanOfferPeace(other)) << "nobody is at war";
            // This fails only when a country may declare war on itself. With index 5 and other 7
            // the right side is false, so either answer passes, yet CanDeclareWar stands first and
            // is still called for each index.
            EXPECT_EQ(c.CanDeclareWar(other) && other == index, false);
        }
        (void)c.GetMaxFortressLevel();
        (void)c.CanBoostLand();
        (void)c.CanBoostStability();
        EXPECT_GE(c.GetLandUnitModel(), 1);
        EXPECT_GE(c.GetNavalUnitModel(), 1);
    }
    EXPECT_GT(colonisable, 0) << "some provinces can be colonised";
    EXPECT_GT(tradingPostSites, 0);
    EXPECT_GT(shipyardTax, 0) << "some coastal provinces have the base tax of a shipyard";
    EXPECT_GT(tradeable, 0) << "countries may trade in the centres they know";
}

// The sample world's centres of trade are seated in cities of countries in
// play, and some of its goods are minted into money where they are mined.
TEST_F(SampleChecksTest, OwnedSeatsAndInflationaryGoods) {
    const CKVCOTManager& centres = *GetCOTManager();
    // An empty manager would let the loop below pass without testing anything, so that case ends
    // the test.
    ASSERT_GT(centres.GetCount(), 0);
    for (std::int32_t i = 0; i < centres.GetCount(); ++i) {
        const CProvince* seat = GetProvince(centres.GetAt(i)->GetLocation());
        ASSERT_NE(seat, nullptr);
        EXPECT_NE(seat->GetOwner(), nullptr) << seat->GetId();
        EXPECT_TRUE(seat->HasCity()) << seat->GetId();
        // The link is checked from both ends: the centre's location led to this province, and the
        // province must in turn report that it is a seat.
        EXPECT_TRUE(seat->IsCOTSeat()) << seat->GetId();
    }
    // The first total counts goods in the list and the second counts owned provinces yielding one.
    // Both are needed, since a good could be listed and yet be found in no owned province.
    std::int32_t inflationary = 0, minted = 0;
    const CGoodsList& goods = GetGoodsList();
    for (std::int32_t i = 0; i < goods.GetCount(); ++i)
        if (goods.At(i) != nullptr && goods.At(i)->inflation != 0) ++inflationary;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        const CProvince* p = GetProvince(id);
        // The tests run left to right, so the province and its goods are known to exist before
        // inflation is read.
        if (p != nullptr && p->GetOwner() != nullptr && p->GetGoods() != nullptr && p->GetGoods()->inflation != 0)
            ++minted;
    }
    EXPECT_GT(inflationary, 0);
    EXPECT_GT(minted, 0) << "some owned provinces mine an inflationary good";
}

}  // namespace
