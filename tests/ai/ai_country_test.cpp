// The computer-run country's own habits: the monthly bonus, the defender
// of the faith, missionaries, the change of religion, and the resources it
// books with its king.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "ai/ai_country.h"
#include "ai/king.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/event_record.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_game.h"
#include "frontend/config_record.h"
#include "support/agent_world.h"
#include "support/scheduled_events.h"
#include "world/religion.h"

namespace {

class AICountryTest : public test::AgentWorldTest {
protected:
    AICountryTest() : saved_(GetConfigRecord()) {}
    ~AICountryTest() override { GetConfigRecord() = saved_; }

    // The victory points the queued bonus events give this country.
    float QueuedBonus() const {
        float points = 0.0f;
        GetScheduler().ForEachInputEvent([&](CKVEvent* e) {
            if (e->GetType() != _CKVEVT_VICTORY_POINTS_ || e->GetTarget() != ai->GetID()) return;
            CKVVpData data;
            ReadEventAs(*e, data);
            EXPECT_EQ(data.category, 6);
            EXPECT_TRUE(e->GetSendFlag()) << "the bonus reaches every machine";
            points += data.points;
        });
        return points;
    }
    void DropQueuedBonus() { GetScheduler().DropInputEvents(); }

    ConfigRecord saved_;
};

TEST_F(AICountryTest, TheMonthlyBonusByTheDrawTheOptionsAndTheTable) {
    ASSERT_NE(ai, nullptr);
    ai->missionaries = 0.0f;
    struct Case {
        std::int32_t r, aggressiveness, difficulty, missions;
        float points;
    } cases[] = {
        {0, 0, 0, 1, 30.0f},        // 0 < 0 + 0 + 2: the bonus at 0 and 0
        {1, 0, 0, 1, 20.0f},        // index 1
        {2, 0, 0, 1, 0.0f},         // 2 is not below 2
        {1001, 0, 0, 1, 30.0f},     // 1001 mod 1000 = 1, 1001 mod 11 = 0
        {7, 4, 4, 1, 5.0f},         // 7 < 4 + 2 + 2
        {8, 4, 4, 1, 0.0f},         // 8 is not
        {0, 0, 0, 0, 0.0f},         // missions off
        {-5, 0, 0, 1, 0.0f},        // taken as 5
        {INT_MIN, 4, 4, 1, 0.0f},   // 2147483648: 648 mod 1000, never a negative index
    };
    for (const Case& c : cases) {
        GetConfigRecord().aiAggressiveness = c.aggressiveness;
        GetConfigRecord().difficulty = c.difficulty;
        GetConfigRecord().missions = c.missions;
        ai->RunMonthlyHabits(c.r);
        EXPECT_FLOAT_EQ(QueuedBonus(), c.points) << c.r;
        DropQueuedBonus();
    }
}

TEST_F(AICountryTest, TenProvincesNeverBidForDefenderOfTheFaith) {
    // The bid is a request to the domestic server; the draw 0 bids once
    // the country owns more than ten provinces.
    GetConfigRecord().missions = 0;
    ai->missionaries = 0.0f;
    ai->treasury = 1.0e6f;
    std::vector<std::int32_t> kept;
    ai->ownedprovinces.ForEach([&](std::int32_t id) { kept.push_back(id); });
    auto ownCount = [&](std::int32_t n) {
        ai->ownedprovinces.RemoveAll();
        for (std::int32_t i = 0; i < n; ++i) ai->ownedprovinces.AddTail(kept[static_cast<std::size_t>(i) % kept.size()]);
    };
    const bool madeFlags = !HasReligionFlags();
    if (madeFlags) CreateReligionFlags();
    CKVReligionFlags* flags = GetReligionFlags();
    ASSERT_NE(flags, nullptr);
    const bool defender = flags->defender;
    flags->defender = true;  // the game's switch for defenders of the faith
    const std::int32_t own = ai->GetReligion();
    std::int32_t religion = own;
    for (std::int32_t i = 0; i < GetReligionCount() && !CanReligionTakeDefender(religion); ++i) religion = i;
    ai->GetReligionState().SetStateReligion(religion);
    if (!CanReligionTakeDefender(religion)) {
        ai->GetReligionState().SetStateReligion(own);
        flags->defender = defender;
        if (madeFlags) DestroyReligionFlags();
        GTEST_SKIP() << "the country's religion takes no defender";
    }
    static std::int32_t bids = 0;
    bids = 0;
    auto* observe = GetEventRoutes().observeDelivery;
    GetEventRoutes().observeDelivery = [](const CKVEvent* e) {
        if (e->GetType() == _CKVEVT_REQ_DOF_) ++bids;
    };
    // The bid reaches the server at the start of the next frame.
    ownCount(10);
    ai->RunMonthlyHabits(0);
    GetScheduler().RunInputEvents();
    EXPECT_EQ(bids, 0) << "0 is not below 10 - 10";
    ownCount(11);
    ai->RunMonthlyHabits(0);
    EXPECT_EQ(bids, 0) << "not before the next frame";
    GetScheduler().RunInputEvents();
    EXPECT_EQ(bids, 1) << "eleven provinces bid at the draw 0";
    ai->RunMonthlyHabits(1);
    GetScheduler().RunInputEvents();
    EXPECT_EQ(bids, 1) << "1 is not below 11 - 10";
    GetEventRoutes().observeDelivery = observe;
    ai->ownedprovinces.RemoveAll();
    for (std::int32_t id : kept) ai->ownedprovinces.AddTail(id);
    ai->GetReligionState().SetStateReligion(own);
    flags->defender = defender;
    if (madeFlags) DestroyReligionFlags();
}

TEST(MissionaryScore, TheScoreOfAProvince) {
    struct Case {
        std::int32_t chance;
        bool otherContinent, favoured, unfit;
        std::int32_t score;
    } cases[] = {
        {25, false, false, false, 1},  // 8 - 5 - 2
        {25, true, false, false, 5},   // another continent
        {40, false, false, false, 3},  // 8 - 5
        {60, false, false, false, 8},
        {60, true, true, false, 14},
        {60, true, true, true, -2},    // a trading post, no city or a colony
    };
    for (const Case& c : cases)
        EXPECT_EQ(MissionaryScoreOf(c.chance, c.otherContinent, c.favoured, c.unfit), c.score) << c.chance;
}

TEST_F(AICountryTest, AtWarNoMissionaryIsSentAndNoReligionChangeIsWeighed) {
    GetConfigRecord().missions = 0;
    ai->diplomacy->atwarwithanyone = 1;
    ai->missionaries = 5.0f;
    ai->changedreligion.Clear();  // centuries ago
    const std::uint64_t before = GameRandom().GetState();
    ai->RunMonthlyHabits(5);
    ai->ConsiderReligionChange();
    EXPECT_FLOAT_EQ(ai->missionaries, 5.0f);
    EXPECT_EQ(GameRandom().GetState(), before) << "nothing was drawn";
    ai->diplomacy->atwarwithanyone = 0;
}

TEST_F(AICountryTest, NoReligionChangeWithinSixWholeYearsOfTheLast) {
    ai->diplomacy->atwarwithanyone = 0;
    struct Case {
        std::int32_t yearsAgo;
        bool draws;
    } cases[] = {{0, false}, {5, false}, {6, true}, {40, true}};
    for (const Case& c : cases) {
        GameDate last = GetCurrentDate();
        last.year = static_cast<std::int16_t>(last.year - c.yearsAgo);
        ai->changedreligion = last;
        const std::uint64_t before = GameRandom().GetState();
        ai->ConsiderReligionChange();
        EXPECT_EQ(GameRandom().GetState() != before, c.draws) << c.yearsAgo;
    }
}

// A faith that keeps its countries to their national provinces refuses a
// colony or a trading post elsewhere only under the global flags' switch
// (enable_tot) and only for a country whose database entry lists national
// provinces; otherwise the country's own test decides.
TEST_F(AICountryTest, ANationalFaithRefusesColoniesAndPostsOutsideTheNationalProvincesUnderTheSwitch) {
    std::int32_t national = -1, plain = -1;
    for (std::int32_t i = 0; i < GetReligionCount(); ++i) {
        const ReligionRecord* r = GetReligionRecord(i);
        if (r == nullptr) continue;
        if (r->aiNational && national < 0) national = i;
        if (!r->aiNational && plain < 0) plain = i;
    }
    ASSERT_GE(national, 0) << "the sample world has a national faith";
    ASSERT_GE(plain, 0);
    // Two empty coasts the country knows, one for each of its own tests.
    std::int32_t colony = 0, post = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && (colony == 0 || post == 0); ++id) {
        CProvince* p = GetProvince(id);
        if (p == nullptr || p->GetOwner() != nullptr || p->IsNationalProvinceOf(ai->GetIndex())) continue;
        if (!p->IsLand() || !p->IsCoastal() || p->HasCity()) continue;
        p->Discover(ai->GetIndex());
        if (colony == 0 && ai->CKVCountry::CanColoniseProvince(id)) colony = id;
        else if (post == 0 && ai->CKVCountry::CanPlaceTradingPost(id)) post = id;
    }
    ASSERT_NE(colony, 0);
    ASSERT_NE(post, 0);

    const bool madeFlags = !HasReligionFlags();
    if (madeFlags) CreateReligionFlags();
    CKVReligionFlags* flags = GetReligionFlags();
    ASSERT_NE(flags, nullptr);
    CountryRecord* record = GetCountryDB()->GetRecord(ai->GetIndex());
    ASSERT_NE(record, nullptr);
    const bool tot = flags->enableTot;
    const std::int32_t own = ai->GetReligion();
    std::vector<std::int32_t> listed;
    record->nationalProvinces.ForEach([&](std::int32_t id) { listed.push_back(id); });
    const std::int32_t home =
        ai->GetCapitalProvince() != nullptr ? ai->GetCapitalProvince()->GetId() : ai->ownedprovinces.GetHeadItem();

    struct Case {
        const char* what;
        bool tot, nationalFaith, entryLists, targetListed, refused;
    } cases[] = {
        {"switch on, national faith, listed elsewhere", true, true, true, false, true},
        {"switch off", false, true, true, false, false},
        {"a faith without the flag", true, false, true, false, false},
        {"an entry without national provinces", true, true, false, false, false},
        {"the target itself listed", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        flags->enableTot = c.tot;
        ai->GetReligionState().SetStateReligion(c.nationalFaith ? national : plain);
        record->nationalProvinces.RemoveAll();
        if (c.entryLists) record->nationalProvinces.AddTail(home);
        if (c.targetListed) {
            record->nationalProvinces.AddTail(colony);
            record->nationalProvinces.AddTail(post);
        }
        // The country's own tests, under the faith of the case.
        const bool baseColony = ai->CKVCountry::CanColoniseProvince(colony);
        const bool basePost = ai->CKVCountry::CanPlaceTradingPost(post);
        EXPECT_TRUE(baseColony && basePost) << c.what << ": the case needs provinces the country itself accepts";
        EXPECT_EQ(ai->CanColoniseProvince(colony), !c.refused && baseColony) << c.what;
        EXPECT_EQ(ai->CanPlaceTradingPost(post), !c.refused && basePost) << c.what;
    }
    record->nationalProvinces.RemoveAll();
    for (std::int32_t id : listed) record->nationalProvinces.AddTail(id);
    ai->GetReligionState().SetStateReligion(own);
    flags->enableTot = tot;
    if (madeFlags) DestroyReligionFlags();
}

TEST_F(AICountryTest, ResourcesAddedToTheCountryReachTheRunningKing) {
    ai->treasury = 500.0f;
    king->AddMoney(500.0f);  // the pool reaches the treasury
    const float money = king->GetMoney();
    ASSERT_FLOAT_EQ(money, 500.0f);
    ai->AddTreasury(20.0f, true);
    EXPECT_FLOAT_EQ(king->GetMoney(), money + 20.0f);
    ai->AddTreasury(-50.0f, true);
    EXPECT_FLOAT_EQ(king->GetMoney(), money - 30.0f);
    ai->AddTreasury(10.0f, false);  // not booked: the king's pool stays
    EXPECT_FLOAT_EQ(king->GetMoney(), money - 30.0f);

    ai->colonists = 0.0f;
    ai->AddColonists(1.0f);
    EXPECT_GT(ai->colonists, 0.0f);
    EXPECT_FLOAT_EQ(king->GetColonists(), ai->colonists) << "the net change, within the stock";
}

}  // namespace

namespace test {
namespace {

// The console's lines about a king: its money, the plans holding money
// (five named, in the holders' order of priority), the open money requests
// (seven named, with what they still ask) and the generals with their
// plans.
TEST_F(AICountryTest, TheConsoleNamesFiveMoneyHoldersAndSevenOpenRequests) {
    ASSERT_NE(king, nullptr);
    ai->treasury = 10000.0f;
    WithdrawEconomyRequests();
    king->TakeMoney(king->GetMoney());
    king->AddMoney(650.0f);
    for (int i = 0; i < 6; ++i) king->RequestMoney(MakePlan(6.0f - static_cast<float>(i)), 100.0f);
    king->ServeRequests(kRequestMoney);
    ASSERT_EQ(king->GetHolderList(kRequestMoney).GetCount(), 6);
    // Below every holder's priority, and nothing left to serve them with.
    king->TakeMoney(king->GetMoney());
    king->AddMoney(50.0f);
    for (int i = 0; i < 8; ++i) king->RequestMoney(MakePlan(0.5f), 60.0f + static_cast<float>(i));
    king->ServeRequests(kRequestMoney);

    const std::vector<std::string> lines = ai->DescribeKingForConsole();
    const std::string name = GetPlanTypeName(59);
    // The first new plan took the 50 ducats left: it holds money too, and
    // comes first (the holders go by ascending priority).
    std::vector<std::string> expected = {"%777AI King: 0 ducats\n", "%777AI Money Owners: 7 agents\n",
                                         "%666Prio 0.50 - " + name + " (50.00 ducats)\n"};
    for (const char* prio : {"1.00", "2.00", "3.00", "4.00"})
        expected.push_back(std::string("%666Prio ") + prio + " - " + name + " (100.00 ducats)\n");
    expected.emplace_back("%777AI Money Requests: 8 plans\n");
    // That first request still asks for 10.
    expected.push_back("%666Prio 0.50 - " + name + " (10.00 ducats)\n");
    for (int i = 1; i < 7; ++i)
        expected.push_back("%666Prio 0.50 - " + name + " (" + std::to_string(60 + i) + ".00 ducats)\n");
    expected.emplace_back("%6660 generals with 0 plans\n");
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace test
