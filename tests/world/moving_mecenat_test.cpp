// Travelling envoys: the timetable a journey plans, how the envoy moves
// along it and leaves its list, the local player's list, and the
// "mecenat" block with the arrival it sends again and the blocks it
// refuses.
#include "world/moving_mecenat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/game_services.h"
#include "core/keyword_text.h"
#include "core/scheduler.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "core/timer.h"
#include "platform/dialog.h"
#include "province_rules_fixture.h"
#include "shell/unit_sprite.h"
#include "support/scheduled_events.h"
#include "ui/player.h"
#include "world/path.h"

namespace {

// The local player's country has index 5, and country 6 is made only by the tests that need a
// second one. An envoy enters the local player's list from its own constructor, so a test calls
// MakePlayer before it makes an envoy it expects to find there.
class MovingMecenatTest : public test::ProvinceRulesTest {
protected:
    static constexpr std::int32_t kPlayer = 5;

    MovingMecenatTest() {
        platform::SetDialog(&dialog);
        BuildKeywordLookup();
        InitPathHeap();
        SetCountryTag(kPlayer, "PLY");
        SetCountryTag(6, "OTH");
    }
    // The body runs before the members are destroyed, so the countries are reset by hand here,
    // while the scheduler, path heap, sprite definitions and keyword lookup are still in place.
    // Left to the unique_ptrs, they would go after all of these. The dialog pointer is withdrawn
    // last, before the member it points at ends.
    ~MovingMecenatTest() override {
        player.reset();
        other.reset();
        GetScheduler().Clear();
        FreePathHeap();
        ResetUnitSpriteDefinitions();
        ResetKeywordLookup();
        platform::SetDialog(nullptr);
    }

    // A chain of land provinces 1 .. n + 1 that the country knows.
    void Chain(std::int32_t n, std::int32_t country) {
        // n counts the steps, not the provinces: Chain(3, ...) makes provinces 1 to 4 and the
        // three links 1-2, 2-3 and 3-4. Each link is made once the higher id exists.
        for (std::int32_t id = 1; id <= n + 1; ++id) {
            Land(id, nullptr);
            // Positions lie 100 apart in x, so a move along the chain shows in x alone.
            P(id)->SetArmyPosition(100 * id, 50);
            P(id)->SetCenterPosition(Point{100 * id, 60});
            // Discovery is kept for each country. A test that also sends envoys of country 6 along
            // the same chain must discover the provinces for it as well.
            P(id)->Discover(country);
            if (id > 1) Link(id - 1, id);
        }
    }
    void MakePlayer() { player = std::make_unique<CKVPlayer>(kPlayer); }
    CKVMovingMecenatList& List() { return player->GetMecenats(); }

    // Gives each entry as days after the current date, so the expected tables hold whatever date
    // the fixture starts with.
    static std::vector<std::int64_t> DaysFromToday(const CKVMovingMecenat& envoy) {
        std::vector<std::int64_t> days;
        const std::int64_t today = GetCurrentDate().DayNumber();
        for (const CKVPathEntry& entry : envoy.GetEntries()) days.push_back(entry.date.DayNumber() - today);
        return days;
    }

    // Reads a "mecenat" block from its "{".
    int ReadBlock(const std::string& text) {
        data.Write("mecenat.txt", text);
        ParseContext in("mecenat.txt", "r");
        // The first token, the opening brace, is taken here because the block reader starts after
        // it. The answer -99 marks an empty text and cannot be mistaken for the 0 and -2 the tests
        // expect from the reader.
        if (!in.lexer->NextToken()) return -99;
        return ReadMecenatBlock(&in);
    }

    platform::NonInteractiveDialog dialog;
    // Null until MakePlayer. List() goes through this pointer, so it may be called only after
    // that.
    std::unique_ptr<CKVPlayer> player;
    std::unique_ptr<CKVCountry> other;
};

// A route of n steps has n + 1 entries, and entry i falls i/n of the span after today: with 3
// steps and 90 days that is 0, 30, 60 and 90. A span of 0 days keeps all four entries, each dated
// today.
TEST_F(MovingMecenatTest, TimetableSharesTheDaysOverTheRoute) {
    const struct {
        std::int32_t provinces;
        std::int32_t days;
        std::vector<std::int64_t> expected;
    } cases[] = {
        {3, 90, {0, 30, 60, 90}},
        // 7 ÷ 10 and 9 ÷ 10 in single precision lie just below 0.7 and 0.9.
        {10, 100, {0, 10, 20, 30, 40, 50, 60, 69, 80, 89, 100}},
        {1, 45, {0, 45}},  // a neighbour: the start and the arrival
        {3, 0, {0, 0, 0, 0}},
    };
    MakePlayer();
    Chain(10, kPlayer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.provinces);
        GameDate span = DaysToDate(c.days);
        // The test never deletes the envoy, which has joined the player's list. No update is sent
        // here, so the envoys of all four cases are still listed at the end.
        auto* envoy = new CKVMovingMecenat(*player, 1, 1 + c.provinces, span, false);
        ASSERT_TRUE(envoy->IsListed());
        EXPECT_EQ(DaysFromToday(*envoy), c.expected);
        EXPECT_EQ(envoy->GetDate().DayNumber() - GetCurrentDate().DayNumber(), c.days);
        EXPECT_EQ(envoy->GetPosition().x, -1000) << "off the map until the first update";
        EXPECT_EQ(envoy->GetType(), CKVMovingMecenat::kPictureType);
    }
    EXPECT_EQ(List().GetCount(), 4);
}

TEST_F(MovingMecenatTest, AJourneyWithoutARouteEndsAtTheFirstUpdate) {
    MakePlayer();
    Chain(3, kPlayer);
    // Chain(3) covers provinces 1 to 4 only, so 9 is real land that no link reaches.
    P(9)->SetTerrain(FindTerrainIndex("plains"));  // known to nobody, joined to nothing
    const struct {
        const char* what;
        std::int32_t source, destination;
    } cases[] = {{"source and destination alike", 2, 2},
                 {"no source", 0, 3},
                 {"no destination", 1, 0},
                 {"a source outside the provinces", 5000, 3},
                 {"nothing joins them", 1, 9}};
    for (const auto& c : cases) {
        auto* envoy = new CKVMovingMecenat(*player, c.source, c.destination, GameDate{0, 1, 0}, true);
        EXPECT_TRUE(envoy->GetEntries().empty()) << c.what;
    }
    EXPECT_EQ(List().GetCount(), 5);
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    // One tick has to remove all five envoys, so the list must go on correctly after taking out
    // the one it has just updated.
    List().HandleEvent(&tick);
    EXPECT_EQ(List().GetCount(), 0);
}

TEST_F(MovingMecenatTest, TheEnvoyMovesWithTheDateAndLeavesAfterItsLastEntry) {
    MakePlayer();
    Chain(3, kPlayer);
    // Three months are 90 days here, so the four entries fall on days 0, 30, 60 and 90.
    auto* envoy = new CKVMovingMecenat(*player, 1, 4, GameDate{0, 3, 0}, false);
    ASSERT_EQ(envoy->GetEntries().size(), 4u);
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    const GameDate start = GetCurrentDate();

    List().HandleEvent(&tick);
    EXPECT_EQ(envoy->GetPosition().x, envoy->GetEntries()[0].position.x) << "at the start today";

    GameDate day = start;
    AddDaysToDate(day, 15);  // halfway to the first stop
    SetCurrentDate(day);
    List().HandleEvent(&tick);
    const std::int32_t x0 = envoy->GetEntries()[0].position.x;
    const std::int32_t x1 = envoy->GetEntries()[1].position.x;
    // Day 15 is half of the first 30-day leg. The expected x is taken from the entries themselves,
    // so the test does not depend on how an entry places the envoy within its province.
    EXPECT_EQ(envoy->GetPosition().x, x0 + (x1 - x0) / 2);
    EXPECT_EQ(envoy->GetCurrentEntry(), 0u);

    AddDaysToDate(day, 75);  // the arrival date: every entry passed, one by one
    SetCurrentDate(day);
    // An update passes at most one entry, however far the date has jumped: the current entry goes
    // from 0 to 1, 2 and 3 over these three ticks. The envoy stays listed on the last entry, and
    // the fourth tick removes it.
    for (int update = 0; update < 3; ++update) {
        List().HandleEvent(&tick);
        ASSERT_EQ(List().GetCount(), 1) << update;
    }
    EXPECT_EQ(envoy->GetCurrentEntry(), 3u);
    EXPECT_EQ(envoy->GetPosition().x, envoy->GetEntries()[3].position.x);
    List().HandleEvent(&tick);
    EXPECT_EQ(List().GetCount(), 0) << "removed at the update after the last entry";
}

TEST_F(MovingMecenatTest, WithoutALocalPlayerNothingIsListed) {
    other = std::make_unique<CKVCountry>(6);
    // The chain is known to country 6, so a route exists and the missing local player is the only
    // reason the envoy stays unlisted. That is also why it can live on the stack: no list holds
    // it.
    Chain(2, 6);
    CKVMovingMecenat envoy(*other, 1, 3, GameDate{0, 2, 0}, false);
    EXPECT_FALSE(envoy.IsListed());
    EXPECT_EQ(GetLocalMecenatList(), nullptr);
}

TEST_F(MovingMecenatTest, ListRemovesTheFirstEnvoyOfACountryForAProvince) {
    MakePlayer();
    other = std::make_unique<CKVCountry>(6);
    Chain(3, kPlayer);
    for (std::int32_t id = 1; id <= 4; ++id) P(id)->Discover(6);
    auto* mine = new CKVMovingMecenat(*player, 1, 4, GameDate{0, 2, 0}, false);
    new CKVMovingMecenat(*other, 1, 4, GameDate{0, 2, 0}, false);
    new CKVMovingMecenat(*player, 1, 3, GameDate{0, 2, 0}, false);
    new CKVMovingMecenat(*player, 1, 4, GameDate{0, 2, 0}, true);
    EXPECT_FALSE(List().RemoveFirstOf(kPlayer, 2));
    // Two envoys of the player head for 4, and only the first goes. Three remain, led by the envoy
    // of country 6. RemoveAllOf then takes the player's other two, the trader included, and leaves
    // one.
    EXPECT_TRUE(List().RemoveFirstOf(kPlayer, 4));
    ASSERT_EQ(List().GetCount(), 3);
    // Only the pointer's value is compared, because the envoy it named has left the list.
    EXPECT_NE(List().GetHeadItem(), mine);
    EXPECT_EQ(List().GetHeadItem()->GetCountryIndex(), 6);
    List().RemoveAllOf(kPlayer);
    EXPECT_EQ(List().GetCount(), 1);
}

TEST_F(MovingMecenatTest, TheBlockRoundTripsAndSendsTheArrivalAgain) {
    MakePlayer();
    other = std::make_unique<CKVCountry>(6);
    Chain(3, kPlayer);
    for (std::int32_t id = 1; id <= 4; ++id) P(id)->Discover(6);
    auto* envoy = new CKVMovingMecenat(*other, 2, 4, GameDate{0, 2, 0}, true);
    CLSList* block = envoy->Write();
    // The test holds its own reference while the block is written and gives it up afterwards.
    block->AddRef();
    {
        // The scope closes the output before the file is read back below.
        ParseContext out("saved.txt", "w");
        ASSERT_EQ(block->WriteText(&out, 0), 0);
    }
    block->Release();
    const std::string text = data.Read("saved.txt");
    EXPECT_NE(text.find("tag = OTH"), std::string::npos) << text;
    EXPECT_NE(text.find("traders = yes"), std::string::npos) << text;
    // The date is copied now because DeleteEnvoys removes the envoy. Emptying the list also makes
    // sure that the one found later came from the block.
    const GameDate arrival = envoy->GetDate();
    List().DeleteEnvoys();

    ASSERT_EQ(ReadBlock(text), 0);
    ASSERT_EQ(List().GetCount(), 1);
    const CKVMovingMecenat& read = *List().GetHeadItem();
    EXPECT_EQ(read.GetCountryIndex(), 6);
    EXPECT_EQ(read.GetSource(), 2);
    EXPECT_EQ(read.GetDestination(), 4);
    EXPECT_TRUE(read.IsTrader());
    EXPECT_EQ(read.GetDate(), arrival);
    EXPECT_EQ(read.GetEntries().size(), 3u) << "planned again from where it was saved";
    // Two envoys have been made by now, one by the test and one by the reader, yet one event
    // waits: the arrival is sent by reading the block, not by making an envoy.
    const auto waiting = test::WaitingEvents();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].type, _CKVEVT_TRADER_ARRIVED_);
    EXPECT_EQ(waiting[0].date, arrival);
    EXPECT_TRUE(waiting[0].sent);
    EXPECT_EQ(waiting[0].target, (CKVID{kIdTypeCountry, 6}));
}

TEST_F(MovingMecenatTest, BlocksOfNobodyOrNowhereMakeNoEnvoyAndNoArrival) {
    MakePlayer();
    Chain(3, kPlayer);
    // An answer of 0 means the block was read to its end, even when it yields no envoy. The answer
    // -2 covers an unknown key and a text that stops inside the block or inside its date, and then
    // nothing is listed or sent.
    const struct {
        const char* text;
        int answer;
        std::int32_t envoys;
        std::int32_t arrivals;
    } cases[] = {
        // Without a tag the envoy is the local player's; a colonist by default.
        {"{ source = 1 destination = 3 date = { day = 1 month = june year = 1500 } }", 0, 1, 1},
        {"{ tag = ZZZ source = 1 destination = 3 }", 0, 0, 0},
        {"{ tag = PLY source = 1 destination = 2020 }", 0, 0, 0},
        {"{ tag = PLY source = 1 }", 0, 0, 0},
        // A source outside the provinces plans no route; the arrival goes.
        {"{ tag = PLY source = 9999 destination = 3 }", 0, 1, 1},
        {"{ tag = PLY speed = 3 destination = 3 }", -2, 0, 0},
        {"{ tag = PLY destination = 3 date = { day = 1 ", -2, 0, 0},
        {"{ tag = PLY destination = 3", -2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadBlock(c.text), c.answer);
        EXPECT_EQ(List().GetCount(), c.envoys);
        const auto waiting = test::WaitingEvents();
        EXPECT_EQ(static_cast<std::int32_t>(waiting.size()), c.arrivals);
        if (!waiting.empty()) {
            EXPECT_EQ(waiting[0].type, _CKVEVT_COLONIST_ARRIVED_);
        }
        // Both are emptied after each row, so its counts start from zero.
        List().DeleteEnvoys();
        GetScheduler().Clear();
    }
}

TEST_F(MovingMecenatTest, ANetworkClientShowsTheSavedEnvoyButLeavesTheArrivalToTheHost) {
    MakePlayer();
    Chain(3, kPlayer);
    // The services are shared by the whole program, so they are copied first and put back before
    // any check runs.
    const GameServices saved = GetGameServices();
    GetGameServices().isAuthority = [] { return false; };
    const int answer = ReadBlock("{ tag = PLY source = 1 destination = 3 }");
    GetGameServices() = saved;
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(List().GetCount(), 1);
    EXPECT_TRUE(test::WaitingEvents().empty());
}

}  // namespace
