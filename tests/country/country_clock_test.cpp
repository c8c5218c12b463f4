// A country's month and frame tick on the sample game.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/kvid.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/elimination.h"
#include "country/ledger.h"
#include "frontend/config_record.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "country/rulers.h"
#include "military/unit.h"
#include "shell/route_setup.h"
#include "support/recording_server.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/path.h"
#include "world/technology.h"

namespace test {
namespace {

// Each test hands month or tick events straight to countries of the sample game and reads the
// result from their fields or from the requests noted by the server. No clock runs, so dates move
// only where a test sets them.
class CountryClockTest : public SampleGameTest {
protected:
    // Difficulty and the request list are shared by the whole process, so they are set here and
    // again in the destructor. Otherwise a test that changes them would leak into the next one.
    CountryClockTest() {
        ConnectEventRoutes();
        GetConfigRecord().difficulty = 2;
        ResetServerRequests();
    }
    ~CountryClockTest() override {
        ClearDiplomaticLists();
        ResetServerRequests();
        GetConfigRecord().difficulty = 2;
    }

    // Here n is a position in the sample's country list, not a country index. A position past the
    // end throws from at().
    CKVCountry& Nth(std::size_t n) { return *GetCountryByIndex(game.Countries().at(n)); }

    // The event lives on the stack and is handled before the call returns. It carries the current
    // date but does not advance it, so repeated calls replay the same day.
    static int Month(CKVCountry& country) {
        CKVTimerEvent month(_CKVEVT_TIMER_MONTH_, country.GetID(), GetCurrentDate());
        return country.HandleEvent(&month);
    }
    static int Tick(CKVCountry& country) {
        CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, country.GetID());
        return country.HandleEvent(&tick);
    }
    // Counts from the fixture's last reset, so the figure is cumulative over all ticks in a test.
    static std::int32_t CountRequests(std::uint16_t type) {
        std::int32_t n = 0;
        for (const ServerRequest& request : GetServerRequests()) n += request.type == type ? 1 : 0;
        return n;
    }

    // A war of the two, its fighting dated daysAgo days back.
    static void StartWar(CKVCountry& a, CKVCountry& d, std::int32_t daysAgo) {
        auto* war = new CKVWar();
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->Attackers()->members.AddTail(a.GetIndex());
        war->Defenders()->members.AddTail(d.GetIndex());
        GameDate fought = GetCurrentDate();
        // The negative count moves the date back: with 34, the fighting ended 34 days before
        // today.
        AddDaysToDate(fought, -daysAgo);
        war->enddate = fought;
        GetWarList().AddTail(war);
        // Hostility is entered on both sides, and the war is already in the list, before the
        // recomputation. Recomputing first would work from a state without this war.
        a.GetDiplomacy()->SetAtWar(d.GetIndex(), true);
        d.GetDiplomacy()->SetAtWar(a.GetIndex(), true);
        CKVDiplomacy::RecomputeAllFlags();
        a.GetDiplomacy()->RecomputeAtWar();
        d.GetDiplomacy()->RecomputeAtWar();
    }

    // The authority's server router, which notes the requests and decides
    // none of them.
    RecordingServer server;
};

// Each case takes its own pair of countries, so a war started in one case cannot affect another.
// Four cases therefore need at least eight countries in the sample.
TEST_F(CountryClockTest, WarExhaustionMovesByPeaceAndRecentFighting) {
    struct Case {
        const char* what;
        std::int32_t difficulty;
        std::int32_t warDaysAgo;  // -1: at peace
        float expected;
    };
    // Peace lowers exhaustion by 0.25 times f: from 1.0 to 0.25 at f = 3, and to 0.75 at f = 1.
    // Fighting 34 days ago still raises it, by 1/36 divided by f, to about 1.0093. One day more
    // and it falls instead, by f/80, to 0.9625, so the two middle rows pin the boundary between 34
    // and 35 days.
    const Case cases[] = {
        {"peace, f = 3", 4, -1, 1.0f - 0.75f},
        {"fighting 34 days ago, f = 3", 4, 34, 1.0f + (1.0f / 36.0f) / 3.0f},
        {"fighting 35 days ago, f = 3", 4, 35, 1.0f - 3.0f / 80.0f},
        {"peace, f = 1", 0, -1, 1.0f - 0.25f},
    };
    std::size_t n = 0;
    for (const Case& c : cases) {
        CKVCountry& country = Nth(2 * n);
        CKVCountry& enemy = Nth(2 * n + 1);
        ++n;
        SetControllerKind(country.GetIndex(), kControllerComputer);
        GetConfigRecord().difficulty = c.difficulty;
        if (c.warDaysAgo >= 0) StartWar(country, enemy, c.warDaysAgo);
        // Set after the war is declared, so that nothing in the setup can shift the starting
        // value.
        country.warexhaustion = 1.0f;
        // The country does its monthly work yet reports the event as not taken, which leaves it
        // open to other receivers.
        EXPECT_EQ(Month(country), kEventNotTaken) << c.what;
        EXPECT_FLOAT_EQ(country.warexhaustion, c.expected) << c.what;
    }
}

TEST_F(CountryClockTest, AVassalSharesItsProvinceIncomeWithItsOverlord) {
    // _COUNTRY_VASSAL_INCOME_ = 30 over the sample world's defines.
    std::ifstream in(data.Root() / "db" / "defines.txt", std::ios::binary);
    // The whole existing file is kept and one block is appended, so the other defines stay as the
    // sample world has them. The assertion after the reload proves that the new value took effect.
    std::string defines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    data.Write("db/defines.txt", defines + "\ncountry = { _COUNTRY_VASSAL_INCOME_ = 30 }\n");
    InitDefines();
    ASSERT_EQ(GetDefine(DEF_COUNTRY_VASSAL_INCOME), 30.0f);

    CKVCountry& overlord = Nth(0);
    CKVCountry& vassal = Nth(1);
    auto* vassalization = new CKVAlliance(kAllianceVassalization, NewDynamicID());
    // The overlord joins first and the vassal second; the assertion below confirms that the
    // recomputed flags read the pair that way round.
    vassalization->members.AddTail(overlord.GetIndex());
    vassalization->members.AddTail(vassal.GetIndex());
    GetAllianceList().AddTail(vassalization);
    CKVDiplomacy::RecomputeAllFlags();
    ASSERT_EQ(vassal.GetDiplomacy()->GetOverlord(), &overlord);

    // The month's bookkeeping first, so its province income is known.
    vassal.UpdateBlockadedPortShare();
    vassal.UpdateRatings();
    vassal.UpdateCounters();
    const float p = vassal.GetMonthlyProvinceIncome();
    ASSERT_GT(p, 0.0f);
    Month(vassal);
    // With p = 10 the share is 3. The earlier check that p is positive keeps the comparisons from
    // passing on zeros.
    const float share = p * 30.0f / 100.0f;
    // Only the vassal receives the month event, so the overlord's books are summed over both
    // months and the payment counts in whichever one it was entered.
    EXPECT_FLOAT_EQ(overlord.ledger->lastMonthIncome[kIncomeVassal] + overlord.ledger->thisMonthIncome[kIncomeVassal],
                    share);
    // The vassal's own tax line for the closed month is expected to show this same 30 percent, not
    // the remaining 70.
    EXPECT_FLOAT_EQ(vassal.ledger->lastMonthIncome[kIncomeTax], share);
}

TEST_F(CountryClockTest, AComputerCountrysInflationIsHeldUnderItsCeiling) {
    // Year 100 of the game (the start year without a scenario is 1419).
    SetCurrentDate(GameDate{0, 0, 1519});
    CKVCountry* country = nullptr;
    for (const std::int32_t index : game.Countries()) {
        CKVCountry& c = *GetCountryByIndex(index);
        // A country with no inflation from goods is needed, because such growth would mix with the
        // reduction being measured. The first ordinary country that qualifies is used.
        if (c.GetInflationGoodsRate() == 0.0f && IsOrdinaryCountryIndex(index)) {
            country = &c;
            break;
        }
    }
    ASSERT_NE(country, nullptr);
    SetControllerKind(country->GetIndex(), kControllerComputer);
    struct Case {
        std::int32_t difficulty;
        float inflation;
        float cut;  // R / 100 + 0.001 (the strongest), R / 600 + 0.0005, ...
    };
    const float r = country->GetYearlyInflationReduction();
    // Cap 0.25 below difficulty 3: 0.6 is above twice the cap; 0.4 above 1.5
    // times; at difficulty 3 the cap is 0.125 and 0.3 is above twice it.
    const Case cases[] = {{2, 0.6f, r / 100.0f + 0.001f},
                          {0, 0.4f, r / 600.0f + 0.0005f},
                          {2, 0.3f, r / 1200.0f + 0.0001f},
                          {3, 0.3f, r / 100.0f + 0.001f}};
    for (const Case& c : cases) {
        GetConfigRecord().difficulty = c.difficulty;
        // The same country serves every case, so its inflation is set afresh before each month.
        country->inflation = c.inflation;
        Month(*country);
        // The tolerance is a tenth of the smallest fixed part, 0.0001, so a cut from the wrong
        // step still fails.
        EXPECT_NEAR(country->inflation, c.inflation - c.cut, 1e-5f) << c.difficulty << " " << c.inflation;
    }
}

TEST_F(CountryClockTest, ANegativeTreasuryAsksForALoanWhileOneIsAffordable) {
    CKVCountry& country = Nth(0);
    country.treasury = -10.0f;
    // Precondition for the loan branch: the test expects a request, not a bankruptcy, from a
    // country that is in debt but can still borrow.
    ASSERT_TRUE(country.CanAffordLoan());
    Tick(country);
    Tick(country);
    // The requests go with the next frame's input, as a player's do: asked
    // twice (the loan has not come yet), and not bankrupt.
    EXPECT_EQ(CountRequests(_CKVEVT_REQ_GETLOAN_), 0);
    GetScheduler().RunInputEvents();
    EXPECT_EQ(CountRequests(_CKVEVT_REQ_GETLOAN_), 2);
    EXPECT_FALSE(country.lastbankruptcy.IsDated());
    // The recording server grants nothing, so the debt must stand unchanged: asking alone brings
    // in no money.
    EXPECT_EQ(country.treasury, -10.0f);
}

TEST_F(CountryClockTest, ACountryWithoutProvincesLeavesAtItsNextTickAndTheOthersTickOn) {
    CKVCountry& gone = Nth(0);
    const std::int32_t index = gone.GetIndex();
    CKVCountry& heir = Nth(1);
    std::vector<std::int32_t> owned;
    // The ids are copied first because each transfer changes the very list being walked.
    gone.ownedprovinces.ForEach([&](std::int32_t id) { owned.push_back(id); });
    for (const std::int32_t id : owned) GetProvince(id)->TransferOwnership(&heir, true);
    // Bankrupt if the tick went on past the elimination.
    gone.treasury = -10.0f;
    CKVCountry& later = Nth(2);
    // An empty date here lets the last check show that the tick reached this country after the
    // elimination.
    later.lastpeace = GameDate{};

    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    EXPECT_EQ(game.Game().GetObjectList().OfferEvent(&tick), kEventNotTaken);
    // Removal is a separate step after the event has gone round the object list. From here on the
    // reference to the removed country is invalid, which is why its index was saved earlier.
    DeleteEliminatedCountries();
    EXPECT_EQ(GetCountryByIndex(index), nullptr);
    EXPECT_EQ(CountRequests(_CKVEVT_REQ_GETLOAN_), 0);
    EXPECT_EQ(later.lastpeace.DayNumber(), GetCurrentDate().DayNumber());
}

TEST_F(CountryClockTest, AFleetGoesHomeOnlyAfterMoreThanTwelveMonthsAtSea) {
    // A player's country (the computer's fleets are its own business) with
    // a port, its fleet on a sea no coast of its touches.
    ASSERT_FALSE(game.PortProvinces().empty());
    // The first index past the existing countries gives a fresh country without fleets or
    // provinces of its own. Its controller is set before it is created, and the assertion checks
    // that it is not run by the computer.
    const std::int32_t index = GetCountryDB()->GetCount();
    SetControllerKind(index, kControllerRemoteHuman);
    CreateCountry(index);
    CKVCountry& country = *GetCountryByIndex(index);
    ASSERT_FALSE(country.IsAIControlled());
    GetProvince(game.PortProvinces().front())->TransferOwnership(&country, true);
    game.RemoveFleets();
    // The naval levels' attrition.
    LoadTechnologyTables();
    auto* fleet = new CKVNavalUnit(&country);
    fleet->warships() = 5.0f;
    // An explorer sails seas its country has not seen.
    fleet->GetDefaultLeader().category = CKVLeader::kExplorer;
    CProvince& port = *GetProvince(game.PortProvinces().front());
    std::int32_t sea = 0;
    // Looks for the first sea that has neighbours, none of them owned by the country, and from
    // which the fleet can find a path to its port. Zero means none found yet and also ends the
    // loop. The fleet is placed on each candidate before the path search.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && sea == 0; ++id) {
        CProvince* p = GetProvince(id);
        if (!p->IsSea() || p->GetNeighbourCount() == 0) continue;
        bool ownCoast = false;
        for (std::int32_t i = 0; i < p->GetNeighbourCount(); ++i) {
            const CProvince* n = GetProvince(p->GetNeighbour(i));
            ownCoast = ownCoast || (n != nullptr && n->GetOwner() == &country);
        }
        fleet->location = id;
        CKVNavalPath path;
        if (!ownCoast && path.FindPath(fleet, *p, port)) sea = id;
    }
    ASSERT_NE(sea, 0);
    fleet->location = sea;
    // The fleet is entered in both the country's list and the sea's, and must leave both before it
    // is deleted at the end.
    country.units.AddTail(fleet);
    GetProvince(sea)->units->AddTail(fleet);
    GameDate putToSea = GetCurrentDate();
    // Exactly twelve months at sea must not send it home. Moving the date back one more day must,
    // so the limit is strict: on 15 March, a fleet out since 15 March last year stays and one out
    // since the 14th returns.
    AddMonthsToDate(putToSea, -12);
    fleet->putToSeaDate = putToSea;
    ASSERT_GT(fleet->GetAttritionRate(), 0.05f);
    Tick(country);
    EXPECT_EQ(CountRequests(_CKVEVT_UNITMOVE_ADD_DEST_), 0);
    AddDaysToDate(putToSea, -1);
    fleet->putToSeaDate = putToSea;
    Tick(country);
    EXPECT_EQ(CountRequests(_CKVEVT_UNITMOVE_ADD_DEST_), 1);

    country.units.Remove(fleet);
    GetProvince(sea)->units->Remove(fleet);
    delete fleet;
    FreeTechnologyTables();
}

}  // namespace
}  // namespace test
