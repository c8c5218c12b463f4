/*
 * Checks the life of a revolt on the sample game: the monthly roll, civil war, the rebel army,
 * countries that rise from rebel-held land, provinces that defect, and the revolt.txt records
 * behind them. The tests call the revolt functions directly and then read three places where
 * results land: the scheduler's queue, its outgoing events and the recorded server requests. Exact
 * draws are checked with a copy of the game's generator that is advanced by hand and compared with
 * the real one, so a change in the number or order of draws fails tests even when the outcome
 * looks the same. The scheduler, console switches and country table are shared state, so tests
 * that go on to a further case clear or restore what they changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "support/province_levers.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/identity.h"
#include "core/net_event.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/country_creation.h"
#include "country/country_block.h"
#include "country/diplomacy.h"
#include "country/countrydb.h"
#include "country/rulers.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_military.h"
#include "country/policy.h"
#include "country/revolts.h"
#include "country/special_country_world.h"
#include "game/country_creation_table.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "military/server.h"
#include "support/recording_server.h"
#include "military/unit.h"
#include "shell/route_setup.h"
#include "support/sample_game.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/religion.h"
#include "ui/console_switches.h"

namespace {

// What left this machine or waits in its queue, by type and target.
struct Sent {
    // Two entries are equal when both type and target match, which lets a test check the last
    // event sent with a single comparison.
    std::uint16_t type;
    CKVID target;
    bool operator==(const Sent&) const = default;
};

// Gives each test the sample game with the event routes connected, a fixed date and a fixed seed,
// so the same draws come on each run. The server requests are kept outside the fixture, hence the
// reset at both ends.
class RevoltTest : public test::SampleGameTest {
protected:
    RevoltTest() {
        ConnectEventRoutes();
        test::ResetServerRequests();
        SetCurrentDate(Date(1, 0, 1450));
        SeedGameRandom(77);
        rebels = GetRebelsCountry();
    }
    ~RevoltTest() override { test::ResetServerRequests(); }

    static GameDate Date(int day, int month, int year) {
        GameDate date;
        date.Set(day, month, year);
        return date;
    }

    // The first ordinary country with at least `size` provinces.
    CKVCountry& Landed(std::int32_t size = 3) {
        for (std::int32_t index : game.Countries()) {
            CKVCountry* country = GetCountryByIndex(index);
            if (IsOrdinaryCountryIndex(index) && country->ownedprovinces.GetCount() >= size) return *country;
        }
        // The failure is recorded but does not leave the function, and a reference has to be
        // returned, so the first country serves as a fallback.
        ADD_FAILURE() << "no country of " << size << " provinces";
        return *GetCountryByIndex(game.Countries().front());
    }

    // A copy of the ids, so that a caller can change controllers or owners while it walks through
    // them.
    static std::vector<std::int32_t> Provinces(const CKVCountry& country) {
        std::vector<std::int32_t> ids;
        for (auto it = country.ownedprovinces.Begin(); it.IsValid(); it.Advance()) ids.push_back(it.Get());
        return ids;
    }

    // Only the first `keep` provinces stay controlled by the country.
    void KeepControlOf(CKVCountry& country, std::size_t keep) {
        // Provinces past the first `keep` lose their controller but stay owned. With three
        // provinces and a `keep` of 2, only the third is left without one.
        const std::vector<std::int32_t> ids = Provinces(country);
        for (std::size_t i = keep; i < ids.size(); ++i) GetProvince(ids[i])->SetController(nullptr);
    }

    void SetRisk(CKVCountry& country, std::int32_t risk) {
        for (std::int32_t id : Provinces(country)) test::SetRevoltRiskTo(*GetProvince(id), risk);
    }

    static std::vector<std::int32_t> Provinces6(const CList<std::int32_t>& list) {
        std::vector<std::int32_t> ids;
        for (auto it = list.Begin(); it.IsValid(); it.Advance()) ids.push_back(it.Get());
        return ids;
    }

    static std::vector<Sent> Queued() {
        // Events still waiting in the scheduler. Outgoing() reads the separate list of events
        // meant for other machines, so a test that expects silence has to look at both.
        std::vector<Sent> sent;
        GetScheduler().ForEachEvent([&](CKVEvent* e) { sent.push_back({e->GetType(), e->GetTarget()}); });
        return sent;
    }

    static std::vector<Sent> Outgoing() {
        std::vector<Sent> sent;
        for (auto it = GetScheduler().GetOutgoingEvents().Begin(); it.IsValid(); it.Advance())
            sent.push_back({it.Get()->GetType(), it.Get()->GetTarget()});
        return sent;
    }

    static std::vector<CKVBuildArmyEventData> QueuedArmies() {
        std::vector<CKVBuildArmyEventData> armies;
        GetScheduler().ForEachEvent([&](CKVEvent* e) {
            // The type has to be checked before the cast, since the queue holds events of many
            // classes. The records are copied, so they stay valid after the scheduler is reset.
            if (e->GetType() == _CKVEVT_CREATE_ARMY_)
                armies.push_back(static_cast<CKVBuildArmyEvent*>(e)->GetRecord());
        });
        return armies;
    }

    static std::int32_t Count(const std::vector<Sent>& sent, std::uint16_t type) {
        return static_cast<std::int32_t>(
            std::count_if(sent.begin(), sent.end(), [type](const Sent& s) { return s.type == type; }));
    }

    // Records what is asked of the server. A test can set its onRequest to act at the moment a
    // request arrives.
    test::RecordingServer server;
    CKVCountry* rebels = nullptr;
};

// ----------------------------------------------------------- revolt roll

TEST_F(RevoltTest, OnlyACountryOfTwoOrMoreControlledProvincesRollsEachOfThem) {
    CKVCountry& country = Landed();
    country.GetTechnology().stability.SetLevel(3);  // no civil war
    SetRisk(country, 1);                             // a roll, and almost never a revolt
    for (auto [controlled, draws] : {std::pair{1u, 0}, std::pair{2u, 2}, std::pair{3u, 3}}) {
        // Control of all provinces goes back to the country first, because the case before took
        // some of it away.
        for (std::int32_t id : Provinces(country)) GetProvince(id)->SetController(&country);
        KeepControlOf(country, controlled);
        // A copy of the generator makes the expected number of draws. Equal states afterwards show
        // that CheckRevolts drew exactly that often: not at all for one controlled province, twice
        // for two, three times for three.
        XorShiftRandom mirror = GameRandom();
        bool revolt = false;
        // The || stops drawing after a hit, but then the assertion below ends the test. In a
        // passing run the copy has made all its draws, each of them 1 or more and so no revolt at
        // a risk of 1.
        for (int i = 0; i < draws; ++i) revolt = revolt || mirror.Below(1200) < 1;
        ASSERT_FALSE(revolt) << "pick another seed";
        CheckRevolts(country, 0);
        EXPECT_EQ(GameRandom().GetState(), mirror.GetState()) << controlled;
        EXPECT_TRUE(QueuedArmies().empty()) << controlled;
    }
}

// A broken truce and a claim on the throne make the country check for
// revolts, on the authority only: each of its two controlled provinces
// rolls once (a risk of 1 plus the bonus, far below the draws).
TEST_F(RevoltTest, ABrokenTruceAndAThroneClaimCheckRevoltsOnTheAuthority) {
    CKVCountry& country = Landed();
    KeepControlOf(country, 2);
    CKVCountry* other = nullptr;
    // Without a break the loop keeps the last match, so this is the last ordinary country of the
    // list other than the one under test.
    for (std::int32_t index : game.Countries())
        if (index != country.GetIndex() && IsOrdinaryCountryIndex(index)) other = GetCountryByIndex(index);
    ASSERT_NE(other, nullptr);
    // Runs an action and tells how often it drew: 0 for an unchanged generator, 2 for exactly the
    // two rolls the copy made, -1 for anything else. Both draws have to be at least 30, so that
    // the risk of 1 with its bonus raises no army and adds no further draws.
    const auto rolls = [&](const std::function<void()>& act) {
        XorShiftRandom mirror = GameRandom();
        const std::uint64_t before = GameRandom().GetState();
        EXPECT_GE(mirror.Below(1200), 30u) << "pick another seed";
        EXPECT_GE(mirror.Below(1200), 30u) << "pick another seed";
        act();
        EXPECT_TRUE(QueuedArmies().empty());
        ResetScheduler();
        if (GameRandom().GetState() == before) return 0;
        return GameRandom().GetState() == mirror.GetState() ? 2 : -1;
    };
    const auto claim = [&] {
        // Set anew for each call, because the action lowers stability and a low level would bring
        // in the civil war roll as well.
        country.GetTechnology().stability.SetLevel(3);
        SetRisk(country, 1);
        CKVTwoCountryEvent event(_CKVEVT_EXEC_CLAIM_, country.GetID(), country.GetIndex(), other->GetIndex());
        country.HandleEvent(&event);
    };
    // Joining a war against a country it made peace with this month.
    const auto breach = [&] {
        country.GetTechnology().stability.SetLevel(3);
        SetRisk(country, 1);
        // The other country is the only defender and the attackers' side is still empty; the join
        // event puts the country there. A peace dated today means that the truce still holds, so
        // joining breaks it.
        auto* war = new CKVWar();
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->Defenders()->members.AddTail(other->GetIndex());
        GetWarList().AddTail(war);
        country.wardates[other->GetIndex()] = GetCurrentDate();
        CKVWarEvent join(_CKVEVT_JOIN_WAR_, country.GetID(), war->GetIdentity(), war->Attackers()->GetIdentity(),
                         kNullID, country.GetIndex(), other->GetIndex());
        country.HandleEvent(&join);
        EXPECT_TRUE(war->IsAttacker(country.GetIndex()));
        EXPECT_LT(country.GetStability(), 3.0f) << "the truce was broken";
        // The war leaves the list before it is deleted, so the list keeps no pointer to it. Then
        // both countries' war flags are cleared and the derived flags computed again, so that the
        // next breach starts from peace.
        GetWarList().Remove(war);
        delete war;
        country.diplomacy->SetAtWar(other->GetIndex(), false);
        other->diplomacy->SetAtWar(country.GetIndex(), false);
        CKVDiplomacy::RecomputeAllFlags();
    };
    // The sample game's rules keep no registry of wars and alliances.
    const bool registries = !IdentityRegistriesExist();
    // The join event names the war and its side by identity only, so there has to be a registry to
    // find them in. It is made only when absent, and the same flag decides whether it is freed at
    // the end.
    if (registries) InitIdentityRegistries(kNullID);
    EXPECT_EQ(rolls(claim), 2);
    EXPECT_EQ(rolls(breach), 2);
    const auto authority = GetGameServices().isAuthority;
    GetGameServices().isAuthority = [] { return false; };
    EXPECT_EQ(rolls(claim), 0) << "a client leaves the check to the authority";
    EXPECT_EQ(rolls(breach), 0);
    GetGameServices().isAuthority = authority;
    if (registries) FreeIdentityRegistries();
}

TEST_F(RevoltTest, ARiskOfNothingDrawsNothingAndTwelveIsOnePercent) {
    CKVCountry& country = Landed();
    country.GetTechnology().stability.SetLevel(3);
    SetRisk(country, 0);
    // An unchanged state shows that a risk of 0 skips the roll altogether, rather than rolling and
    // failing. With a bonus of 12 the same provinces do roll, so the bonus is added before that
    // decision.
    const std::uint64_t state = GameRandom().GetState();
    CheckRevolts(country, 0);
    EXPECT_EQ(GameRandom().GetState(), state);
    // A bonus makes the same province roll.
    CheckRevolts(country, 12);
    EXPECT_NE(GameRandom().GetState(), state);

    // Risk 12: a revolt for 12 of every 1200 draws, seen over many seeds.
    SetRisk(country, 12);
    KeepControlOf(country, 2);
    int armies = 0;
    const int checks = 3000;
    // Each check has its own seed, so the total is the same on each run. The scheduler is emptied
    // after each check, or armies counted once would be counted again in the next.
    for (int seed = 1; seed <= checks; ++seed) {
        SeedGameRandom(static_cast<std::uint32_t>(seed));
        CheckRevolts(country, 0);
        armies += static_cast<int>(QueuedArmies().size());
        ResetScheduler();
    }
    // Two provinces a check: about 60 of 6000 rolls.
    EXPECT_GT(armies, 30);
    EXPECT_LT(armies, 95);
}

TEST_F(RevoltTest, CivilWarChanceFollowsStabilityProvincesAndCentralization) {
    CKVCountry& country = Landed();
    // The divisions drop the remainder, and the slider counts as 3 less the centralization. At
    // stability -3 with 16 provinces and a slider of 5 that gives 2 + 3 - 2 = 3; at -4 with 14
    // provinces and a slider of 10 it gives 2 + 4 - 7 = -1, which is raised to 1.
    struct Case {
        int stability;
        int provinces;
        int centralization;
        float badboyOver;
        int expected;
    } cases[] = {
        {0, 45, 5, 0.0f, 4},    // 45 / 10 + 2 + 3 - 5
        {-1, 45, 5, 0.0f, 5},   // 45 / 9 + 2 - 2
        {-2, 45, 3, 0.0f, 8},   // 45 / 9 + 3 + 0
        {-3, 16, 5, 0.0f, 3},   // 16 / 8 + 3 - 2
        {-4, 14, 10, 0.0f, 1},  // 14 / 7 + 4 - 7, at least 1
        {1, 45, 5, 0.0f, 1},    // any other level: 1, at least 1
        {0, 45, 5, 2.0f, 16},   // computer, difficulty 2: 3 × 2 × 2 + 4
    };
    for (const Case& c : cases) {
        country.GetTechnology().stability.SetLevel(c.stability);
        // Only the length of the list matters to the chance, so it is filled with plain numbers
        // and the provinces themselves keep their owners.
        country.ownedprovinces.RemoveAll();
        for (int i = 0; i < c.provinces; ++i) country.ownedprovinces.AddTail(i + 1);
        country.policy->sliders[CKVDomesticPolicy::kCentralization] = c.centralization;
        // A badboy value exactly at the limit adds nothing. Going 2 over it adds 3 × 2 × 2 = 12 to
        // the 4 of the first case, which makes 16.
        country.badboy = static_cast<float>(country.GetBadboyLimit()) + c.badboyOver;
        EXPECT_EQ(GetCivilWarChance(country), c.expected) << c.stability << " " << c.provinces;
    }
}

TEST_F(RevoltTest, ACivilWarHandsProvincesToTheRebelsAndTellsTheCountry) {
    CKVCountry& country = Landed(5);
    country.GetTechnology().stability.SetLevel(-4);
    // By the formula of the test above, the excess alone gives 3 × 2 × 5000 = 30,000, so the civil
    // war does not depend on the seed.
    country.badboy = static_cast<float>(country.GetBadboyLimit()) + 5000.0f;  // a chance beyond 20,000
    // With no revolt risk the provinces make no rolls of their own, so what is sent comes from the
    // civil war.
    SetRisk(country, 0);
    CheckRevolts(country, 0);
    const std::vector<Sent> sent = Outgoing();
    EXPECT_EQ(Count(sent, _CKVEVT_CIVIL_WAR_MESSAGE_), 1);
    for (const Sent& s : sent)
        if (s.type == _CKVEVT_PROVCHANGECONTROL_) {
            EXPECT_EQ(s.target.id, rebels->GetIndex());
        }
    // The message has to be the last event out, after the changes of control it reports.
    EXPECT_EQ(sent.back(), (Sent{_CKVEVT_CIVIL_WAR_MESSAGE_, country.GetID()}));
}

// ----------------------------------------------------------- revolt army

TEST_F(RevoltTest, ARevoltArmyHasItsFloorsFromTheCity) {
    CKVCountry& country = Landed();
    const std::int32_t id = Provinces(country)[1];
    CProvince& province = *GetProvince(id);
    test::SetRevoltRiskTo(province, 0);  // the rebels take no control: counts stay whole
    struct Case {
        float population;
        float fortress;
        std::int32_t atLeast;
        std::int32_t atMost;
    } cases[] = {
        {5.0f, 0.0f, 100, 100},                  // a small colony: 100, not its 5 people
        {1000000.0f, 2.0f, 11000, 1 << 30},     // a full city with a fortress of 2
    };
    // An income a packet pushed far out of range raises the largest army
    // there is, never an overflow.
    const std::int32_t income = province.GetIncome();
    std::unique_ptr<CKVCity> own;
    CKVCity* city = province.GetCity();
    // The province may have no city, and the army's size depends on one, so the test then places
    // its own and keeps it alive until the end.
    if (city == nullptr) {
        own = std::make_unique<CKVCity>();
        own->PlaceInProvince(id);
        city = own.get();
    }
    const float population = city->GetPopulation();
    const float fortress = city->GetFortress().GetLevel();
    for (const Case& c : cases) {
        city->SetPopulation(c.population);
        city->SetFortressLevel(c.fortress);
        RaiseRevoltArmy(country, id, rebels->GetIndex());
        const std::vector<CKVBuildArmyEventData> armies = QueuedArmies();
        // One rising queues exactly one army. The reset at the end of each round keeps this count
        // true for the next case.
        ASSERT_EQ(armies.size(), 1u);
        EXPECT_GE(armies[0].infantry, c.atLeast);
        EXPECT_LE(armies[0].infantry, c.atMost);
        EXPECT_EQ(armies[0].province, id);
        EXPECT_EQ(armies[0].extra, 100);
        ResetScheduler();
    }
    // The income is close to the largest 32-bit integer, 2,147,483,647, and the population is
    // beyond it. A sum that wrapped round would come out negative or small and fail the lower
    // limit of 1 << 30, which is 1,073,741,824.
    province.SetIncome(2000000000);
    city->SetPopulation(3.0e9f);
    city->SetFortressLevel(2.0f);
    RaiseRevoltArmy(country, id, rebels->GetIndex());
    const std::vector<CKVBuildArmyEventData> armies = QueuedArmies();
    ASSERT_EQ(armies.size(), 1u);
    EXPECT_GE(armies[0].infantry, 1 << 30);
    ResetScheduler();
    // The city may belong to the sample game, so income, population and fortress get their earlier
    // values back.
    province.SetIncome(income);
    city->SetPopulation(population);
    city->SetFortressLevel(fortress);
}

TEST_F(RevoltTest, NoArmyRisesWhereTheRebelsHoldOrInProvinceZero) {
    CKVCountry& country = Landed();
    const std::int32_t id = Provinces(country)[1];
    GetProvince(id)->SetController(rebels);
    // The generator has to stay untouched as well: both refusals come before the size of an army
    // is drawn, so a refused call does not shift later draws.
    const std::uint64_t state = GameRandom().GetState();
    RaiseRevoltArmy(country, id, rebels->GetIndex());
    RaiseRevoltArmy(country, 0, rebels->GetIndex());
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(GameRandom().GetState(), state);
}

TEST_F(RevoltTest, TheConsolesRebelsSwitchStopsRebelArmiesOnly) {
    CKVCountry& country = Landed();
    const std::int32_t id = Provinces(country)[1];
    SetConsoleSwitch(kSwitchNoRebels, true);
    RaiseRevoltArmy(country, id, rebels->GetIndex());
    EXPECT_TRUE(Queued().empty());
    // The switch looks at whom the army would belong to, the third argument, and not at the
    // province, so the same call in the country's own name still queues an army.
    RaiseRevoltArmy(country, id, country.GetIndex());
    EXPECT_EQ(QueuedArmies().size(), 1u) << "a country's own rising still comes";
    // The switch is global and would otherwise stay on for tests that run later.
    SetConsoleSwitch(kSwitchNoRebels, false);
    ResetScheduler();
    RaiseRevoltArmy(country, id, rebels->GetIndex());
    EXPECT_EQ(QueuedArmies().size(), 1u);
    ResetScheduler();
}

// ------------------------------------------------- creation records

TEST_F(RevoltTest, ARevoltCountryWaitsMonthsByCentralization) {
    CKVCountry& country = Landed();
    // The wait grows by 6 months for each 5 steps of the slider: 30 at 0, 36 at 5 and 42 at 10.
    for (auto [centralization, months] : {std::pair{0, 30}, std::pair{5, 36}, std::pair{10, 42}}) {
        country.policy->sliders[CKVDomesticPolicy::kCentralization] = centralization;
        EXPECT_EQ(GetRevolterMonths(country), months) << centralization;
    }
}

// Adds two countries that can rise to the fixture, both out of play, with records for them in a
// freshly written revolt.txt. Each has one of the host's provinces as its core, so a test opens a
// record by giving that province to the rebels.
class CreationRecordTest : public RevoltTest {
protected:
    CreationRecordTest() : host(Landed()) {
        // Two countries not in play may rise in the host's last provinces
        // (of its own, not those of its trading posts abroad).
        std::vector<std::int32_t> ids;
        // At least two provinces have to remain after trading posts are left out, since the last
        // two become the cores.
        for (const std::int32_t id : Provinces(host))
            if (!GetProvince(id)->mapFacts.hasTradingPost) ids.push_back(id);
        first = ids[ids.size() - 1];
        second = ids[ids.size() - 2];
        risingA = FreeIndex(0);
        risingB = FreeIndex(risingA);
        // The first record names the second country's core as its capital, a province outside its
        // own minimum, so it does not receive its capital when it rises. It has no date and is
        // open from the start; the other opens in 1400, before the fixture's date.
        std::string text = std::string(CountryTagFromIndex(risingA)) + " = { minimum = { " +
                           std::to_string(first) + " } capital = " + std::to_string(second) + " }\n" +
                           CountryTagFromIndex(risingB) + " = { minimum = { " + std::to_string(second) +
                           " } date = { day = 0 month = january year = 1400 } }\n";
        data.Write("db/revolt.txt", text);
        LoadRevoltFile();
    }

    ~CreationRecordTest() override {
        // The sample game's own country objects return to the table, replacing whatever a test let
        // rise in those slots.
        for (auto [index, country] : removed) SetCountryAtIndex(index, country);
    }

    // A landless country other than `other` taken out of play (the game
    // keeps the object; the table gets it back at the end).
    std::int32_t FreeIndex(std::int32_t other) {
        // Searches downwards and stops before index 0, so 0 can stand for failure. The slot found
        // becomes null, which also keeps a second call from choosing it again.
        for (std::int32_t i = GetCountryCount() - 1; i > 0; --i) {
            CKVCountry* c = GetCountryByIndex(i);
            if (i != other && c != nullptr && IsOrdinaryCountryIndex(i) && c->ownedprovinces.IsEmpty()) {
                SetCountryAtIndex(i, nullptr);
                removed.emplace_back(i, c);
                return i;
            }
        }
        ADD_FAILURE() << "no free index";
        return 0;
    }

    CKVCountry& host;
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t risingA = 0;
    std::int32_t risingB = 0;
    std::vector<std::pair<std::int32_t, CKVCountry*>> removed;
};

TEST_F(CreationRecordTest, RebelHeldCoreProvincesOpenTheRecordUnlessATradingPostStandsThere) {
    const CKVCountryCreationInfo& record = *GetCountryCreationInfo(risingA);
    EXPECT_TRUE(GetRevoltCountries(first).Contains(risingA));
    EXPECT_FALSE(record.CanRiseFromRebels(host));
    GetProvince(first)->SetController(rebels);
    EXPECT_TRUE(record.CanRiseFromRebels(host));
    // Rebel control alone has just opened the record, so the trading post is the only thing that
    // can close it here.
    GetProvince(first)->mapFacts.hasTradingPost = true;
    EXPECT_FALSE(record.CanRiseFromRebels(host));
}

TEST_F(CreationRecordTest, TheDateWindowAndTheYesAndNoListsOpenAndCloseTheRecord) {
    CKVCountryCreationInfo& record = *GetCountryCreationInfo(risingA);
    // The default expiry, 29 November 9999, is never passed.
    SetCurrentDate(Date(29, 11, 9999));
    // The current date equals the expiry date, so this also shows that the last day itself still
    // counts as open.
    EXPECT_TRUE(record.IsOpenTo(host));
    SetCurrentDate(Date(1, 0, 1450));
    // One day after today, so the record is not open yet. Further down, an expiry one day before
    // today closes it from the other side.
    record.date = Date(2, 0, 1450);
    EXPECT_FALSE(record.IsOpenTo(host));
    // Each limit is taken back before the next is tried, so each refusal has a single cause.
    record.date = GameDate{};
    record.expirydate = Date(0, 0, 1450);
    EXPECT_FALSE(record.IsOpenTo(host));
    record.expirydate.Set(29, 11, 9999);
    record.no.Add(host.GetIndex());
    EXPECT_FALSE(record.IsOpenTo(host));
    record.no.Clear();
    const std::int32_t other = Landed(1).GetIndex() == host.GetIndex() ? game.Countries().back() : Landed(1).GetIndex();
    // An empty yes list admits any country, but one entry is enough to shut out all that are not
    // on it. Adding the host next to the other country opens the record again.
    record.yes.Add(other);
    EXPECT_FALSE(record.IsOpenTo(host));
    record.yes.Add(host.GetIndex());
    EXPECT_TRUE(record.IsOpenTo(host));
}

TEST_F(CreationRecordTest, ACountryMayBeReleasedFromACityThatIsNoFullCity) {
    CKVCountryList list;
    std::unique_ptr<CKVCity> own;
    CKVCity* city = GetProvince(first)->GetCity();
    if (city == nullptr) {
        ListCreatableCountries(host, list);
        EXPECT_FALSE(list.Contains(risingA)) << "no city";
        own = std::make_unique<CKVCity>();
        own->PlaceInProvince(first);
        city = own.get();
    }
    const float population = city->GetPopulation();
    // A population of 1 keeps the city below a full city, which a vassal's seat has to be.
    city->SetPopulation(1.0f);
    ASSERT_FALSE(city->IsFullCity());
    EXPECT_TRUE(HasCreatableCountries(host));
    ListCreatableCountries(host, list);
    EXPECT_TRUE(list.Contains(risingA));
    EXPECT_FALSE(list.Contains(risingB));
    // Held by the rebels still counts; held by another country does not.
    GetProvince(first)->SetController(rebels);
    EXPECT_TRUE(HasCreatableCountries(host));
    GetProvince(first)->SetController(GetCountryByIndex(GetNativesCountryIndex()));
    EXPECT_FALSE(HasCreatableCountries(host));
    // Control returns to the host first, so the refusal that follows can come only from the
    // record's vassal flag.
    GetProvince(first)->SetController(&host);
    GetCountryCreationInfo(risingA)->vassal = 0;
    EXPECT_FALSE(HasCreatableCountries(host));
    // A full city is no vassal's seat.
    GetCountryCreationInfo(risingA)->vassal = 1;
    city->SetPopulation(1000000.0f);
    EXPECT_FALSE(HasCreatableCountries(host));
    city->SetPopulation(population);
}

TEST_F(CreationRecordTest, BreakingUpReleasesEveryRevoltCountryWithoutWarThenBreaksTheCountry) {
    GetProvince(first)->SetController(rebels);
    GetProvince(second)->SetController(rebels);
    // Both cores are in rebel hands, so both records are open and the break-up releases two
    // countries. The checks that follow show that it skips the diplomat, casus belli, war request
    // and army that a rising in war brings.
    BreakUpCountry(host);
    const std::vector<Sent> sent = Outgoing();
    EXPECT_EQ(Count(sent, _CKVEVT_CREATE_COUNTRY_), 2);
    EXPECT_EQ(Count(sent, _CKVEVT_GET_DIPLOMAT_), 0);
    EXPECT_EQ(Count(sent, _CKVEVT_GIVECB_), 0);
    EXPECT_EQ(Count(sent, _CKVEVT_PROVCHANGECONTROL_), 2);
    // The host is reported as broken only after the countries have been created from its land.
    EXPECT_EQ(sent.back(), (Sent{_CKVEVT_COUNTRY_BROKEN_, host.GetID()}));
    EXPECT_TRUE(test::GetServerRequests().empty());
    EXPECT_TRUE(QueuedArmies().empty());
}

TEST_F(CreationRecordTest, ACountryRisingInWarGetsADiplomatCasusBelliWarAndAnArmy) {
    GetProvince(first)->SetController(rebels);
    // Ten years before the fixture's date, well beyond the 42 months that the highest
    // centralization asks for.
    GetProvince(first)->control = Date(0, 0, 1440);  // long enough ago
    // The war it declares costs it stability, as the server's setup does.
    server.onRequest = [this](const test::ServerRequest& request) {
        if (request.type == _CKVEVT_REQ_SETUP_WAR_)
            if (CKVCountry* risen = GetCountryByIndex(risingA)) risen->GetTechnology().stability.SetLevel(1);
    };
    bool rose = false;
    // Even when the months have passed, a rising depends on a draw, so the call is repeated. The
    // loop ends at the first success, which is why the counts below are those of one rising.
    for (int tries = 0; tries < 40 && !rose; ++tries) rose = CheckRebelIndependence(host, false);
    ASSERT_TRUE(rose);
    const std::vector<Sent> sent = Outgoing();
    EXPECT_EQ(Count(sent, _CKVEVT_CREATE_COUNTRY_), 1);
    // It starts steady again, by steps every machine takes.
    EXPECT_EQ(Count(sent, _CKVEVT_INCREASE_STABILITY_), 2);
    EXPECT_EQ(GetCountryByIndex(risingA)->GetTechnology().stability.GetLevel(), 3);
    EXPECT_EQ(Count(sent, _CKVEVT_GET_DIPLOMAT_), 1);
    EXPECT_EQ(Count(sent, _CKVEVT_GIVECB_), 1);
    // The war is asked of the server rather than sent as an event, so it shows up among the
    // requests and not in the outgoing list.
    ASSERT_EQ(test::GetServerRequests().size(), 1u);
    EXPECT_EQ(test::GetServerRequests()[0].type, _CKVEVT_REQ_SETUP_WAR_);
    const std::vector<CKVBuildArmyEventData> armies = QueuedArmies();
    ASSERT_EQ(armies.size(), 1u);
    // At the new country's capital, for the new country: the record names
    // a capital the country does not get, so its one province is chosen.
    ASSERT_NE(GetCountryByIndex(risingA), nullptr);
    EXPECT_EQ(GetCountryByIndex(risingA)->capital, first);
    EXPECT_EQ(armies[0].province, first);
}

TEST_F(CreationRecordTest, NothingRisesBeforeItsMonths) {
    GetProvince(first)->SetController(rebels);
    // At a centralization of 0 the wait is 30 months, the shortest in the table tested above, so
    // the date set below lies exactly on the limit.
    host.policy->sliders[CKVDomesticPolicy::kCentralization] = 0;
    GameDate taken = GetCurrentDate();
    AddMonthsToDate(taken, -30);
    GetProvince(first)->control = taken;  // ready only after today
    // A rising also depends on chance, so one refusal would prove little; twenty in a row show
    // that the date is what holds it back.
    for (int tries = 0; tries < 20; ++tries) EXPECT_FALSE(CheckRebelIndependence(host, false));
    EXPECT_EQ(Count(Outgoing(), _CKVEVT_CREATE_COUNTRY_), 0);
}

// ------------------------------------------------------------ defection

TEST_F(RevoltTest, AProvinceHeldLongEnoughMayDefectToANeighbour) {
    CKVCountry& country = Landed();
    // A province of the country with a neighbour owned by another country.
    std::int32_t target = 0;
    CKVCountry* neighbour = nullptr;
    for (std::int32_t id : Provinces(country)) {
        const CProvince* p = GetProvince(id);
        for (std::int32_t i = 0; i < p->GetNeighbourCount() && target == 0; ++i) {
            CKVCountry* owner = GetProvince(p->GetNeighbour(i))->GetOwner();
            // The capital is passed over, and so are neighbours without an owner. The loop's
            // condition ends the search at the first match, so target and neighbour belong
            // together.
            if (owner != nullptr && owner != &country && id != country.capital) {
                target = id;
                neighbour = owner;
            }
        }
        if (target != 0) break;
    }
    if (target == 0) GTEST_SKIP() << "no border province";
    GetProvince(target)->SetController(rebels);
    // A country that has not discovered the province scores 0 for it and could not win it.
    GetProvince(target)->Discover(neighbour->GetIndex());
    neighbour->GetTechnology().stability.SetLevel(3);
    GameDate taken = GetCurrentDate();
    AddMonthsToDate(taken, -47);
    GetProvince(target)->control = taken;
    CheckProvinceDefection(country, target);
    EXPECT_EQ(Count(Outgoing(), _CKVEVT_PROVCHANGEOWNER_), 0) << "47 months are not enough";
    // One month more makes 48, the first age at which the province may go over. Since that still
    // depends on a draw, the check is then repeated up to 30 times.
    AddMonthsToDate(taken, -1);
    GetProvince(target)->control = taken;
    bool defected = false;
    for (int tries = 0; tries < 30 && !defected; ++tries) {
        CheckProvinceDefection(country, target);
        defected = Count(Outgoing(), _CKVEVT_PROVCHANGEOWNER_) > 0;
    }
    ASSERT_TRUE(defected);
    const std::vector<Sent> sent = Outgoing();
    // The defection also hands out one casus belli, and the loop above stops at the first success,
    // so more than one would be too many.
    EXPECT_EQ(Count(sent, _CKVEVT_GIVECB_), 1);
}

TEST_F(RevoltTest, TheDefectionScoreAddsStabilityCultureReligionAndCore) {
    CKVCountry& owner = Landed();
    CKVCountry* candidate = nullptr;
    for (std::int32_t index : game.Countries())
        if (IsOrdinaryCountryIndex(index) && index != owner.GetIndex()) candidate = GetCountryByIndex(index);
    const std::int32_t id = Provinces(owner)[1];
    CProvince& province = *GetProvince(id);
    // Without a candidate the score is 0, and the same holds for one that has not discovered the
    // province, even before stability, culture or religion are looked at.
    EXPECT_EQ(GetDefectionScore(nullptr, owner, id), 0);
    EXPECT_EQ(GetDefectionScore(candidate, owner, id), 0) << "the province is unknown to it";
    province.Discover(candidate->GetIndex());
    candidate->GetTechnology().stability.SetLevel(2);
    candidate->religion.SetStateReligion(province.GetReligion());
    std::vector<std::int32_t> cultures;
    // The ids are copied first, because the next line removes entries from the very list this loop
    // walks. Afterwards the province's culture is the only one the candidate has.
    for (auto it = candidate->GetCultures().GetList().Begin(); it.IsValid(); it.Advance()) cultures.push_back(it.Get());
    for (std::int32_t culture : cultures) candidate->GetCultures().RemoveCulture(culture);
    candidate->GetCultures().AddCulture(province.GetCulture());
    XorShiftRandom mirror = GameRandom();
    const std::int32_t roll = mirror.Below(10);
    // Stability 2 counts three times, the roll adds 0 to 9, and the shared culture and religion
    // add 30 each: a roll of 4 gives 6 + 4 + 60 = 70.
    EXPECT_EQ(GetDefectionScore(candidate, owner, id), 2 * 3 + roll + 30 + 30);
}


// ------------------------------------------------------------ revolt.txt

class RevoltFileTest : public RevoltTest {
protected:
    // Reads a file of one block for the first country; its record.
    const CKVCountryCreationInfo& Read(const std::string& body) {
        tag = CountryTagFromIndex(game.Countries().front());
        // The opening brace is written here but the closing one belongs to the body, so a test can
        // leave it out to cut the block short.
        data.Write("db/revolt.txt", tag + " = {\n" + body);
        LoadRevoltFile();
        return *GetCountryCreationInfo(game.Countries().front());
    }
    std::string tag;
};

TEST_F(RevoltFileTest, BadValuesAreReportedAndTakeTheirDefaults) {
    // Each body ends with its own closing brace and has one bad value, so the message looked for
    // can come only from that value.
    struct Case {
        const char* body;
        const char* message;  // in the parse-error box
    } cases[] = {
        {"religion = nosuchfaith }", "Illegal religion"},
        {"group = nosuchgroup }", "Illegal techgroup"},
        {"culture = none }", "Illegal culture"},
        {"culture = nosuchculture }", "Illegal culture"},
        {"colour = red }", "Unknown statement."},
        {"yes = 12 }", "Unknown rhs while parsing \"yes\""},
    };
    for (const Case& c : cases) {
        const CKVCountryCreationInfo& record = Read(c.body);
        EXPECT_NE(dialog.LastText().find(c.message), std::string::npos) << c.body << ": " << dialog.LastText();
        if (std::string(c.body).starts_with("religion")) {
            // An unknown religion becomes the last one in the list, while an unknown technology
            // group or culture becomes number 0.
            EXPECT_EQ(record.religion, GetReligionCount() - 1);
        }
        if (std::string(c.body).starts_with("group")) {
            EXPECT_EQ(record.group, 0);
        }
        if (std::string(c.body).starts_with("culture")) {
            EXPECT_EQ(record.culture, 0);
        }
    }
}

TEST_F(RevoltFileTest, AGoodBlockFillsTheRecordAndItsProvincesLists) {
    const std::int32_t other = game.Countries().back();
    const CKVCountryCreationInfo& record =
        Read("minimum = { 5 6 } extra = { 7 } capital = 5 revolt = no vassal = yes ai = \"mine.txt\"\n"
             "yes = { " + std::string(CountryTagFromIndex(other)) + " XQZ } no = " + CountryTagFromIndex(other) +
             "\ndate = { day = 2 month = march year = 1500 } expirydate = { day = 3 month = may year = 1600 } }\n");
    // The core provinces have to keep the order in which the file names them.
    EXPECT_EQ(std::vector<std::int32_t>(Provinces6(record.minimum)), (std::vector<std::int32_t>{5, 6}));
    EXPECT_EQ(record.extra.GetCount(), 1);
    EXPECT_EQ(record.capital, 5);
    EXPECT_EQ(record.revolt, 0);
    EXPECT_EQ(record.vassal, 1);
    EXPECT_EQ(record.ai, "mine.txt");
    EXPECT_EQ(record.yes.GetCount(), 1);  // the unknown tag is skipped
    EXPECT_TRUE(record.no.Contains(other));
    // Months count from 0, so march is stored as 2, and may, below, as 4. The day is stored as
    // written.
    EXPECT_EQ(record.date, Date(2, 2, 1500));
    EXPECT_EQ(record.expirydate, Date(3, 4, 1600));
    // The lookup by province covers the core only: 5 and 6 lead back to the country, while 7,
    // which is listed as extra land, does not.
    EXPECT_TRUE(GetRevoltCountries(5).Contains(game.Countries().front()));
    EXPECT_TRUE(GetRevoltCountries(6).Contains(game.Countries().front()));
    EXPECT_FALSE(GetRevoltCountries(7).Contains(game.Countries().front()));
}

TEST_F(RevoltFileTest, ProvincesOutsideTheMapAndUnknownTagsAreSkippedWithALogEntry) {
    data.StartModLog();
    // Of the core provinces 0, 5, 2020 and -3 only 5 is kept, and of the extra ones only 8. A
    // capital outside the map becomes 0, which also means that none is set.
    data.Write("db/revolt.txt", "XQZ = { minimum = { 5 } }\n" + std::string(CountryTagFromIndex(game.Countries().front())) +
                                    " = { minimum = { 0 5 2020 -3 } extra = { 99999 8 } capital = 4000 }\n");
    LoadRevoltFile();
    const std::string log = data.TakeModLog();
    const CKVCountryCreationInfo& record = *GetCountryCreationInfo(game.Countries().front());
    EXPECT_EQ(record.minimum.GetCount(), 1);
    EXPECT_EQ(record.extra.GetCount(), 1);
    EXPECT_EQ(record.capital, 0);
    EXPECT_NE(log.find("XQZ"), std::string::npos) << log;
    EXPECT_NE(log.find("2020"), std::string::npos) << log;
    EXPECT_NE(log.find("4000"), std::string::npos) << log;
    // The unknown tag's block went to no record.
    EXPECT_EQ(GetCountryCreationInfo(0)->minimum.GetCount(), 0);
}

TEST_F(RevoltFileTest, ABlockCutByTheEndOfTheFileEndsThere) {
    const CKVCountryCreationInfo& record = Read("minimum = { 5 6");
    EXPECT_EQ(record.minimum.GetCount(), 2);
    // Here the file ends inside a nested date block. Nothing is checked about the values; the read
    // only has to come to an end.
    Read("date = { day = 2");
    SUCCEED();
}

TEST_F(RevoltFileTest, TheSampleWorldReadsCleanly) {
    data.StartModLog();
    data.CopySampleWorld();
    LoadRevoltFile();
    // Apart from notes about files, the log has to be empty, and no error box may have been shown,
    // so a single skipped tag or province in the sample file fails here.
    EXPECT_EQ(test::WithoutFileNotes(data.TakeModLog()), "");
    EXPECT_EQ(dialog.ShownCount(), 0) << dialog.LastText();
    // Every landless country can rise somewhere.
    int landless = 0;
    for (std::int32_t index : game.Countries()) {
        if (!IsOrdinaryCountryIndex(index) || !GetCountryByIndex(index)->nationalprovinces.IsEmpty()) continue;
        ++landless;
        const CKVCountryCreationInfo& record = *GetCountryCreationInfo(index);
        EXPECT_GT(record.minimum.GetCount(), 0) << CountryTagFromIndex(index);
        EXPECT_NE(record.capital, 0) << CountryTagFromIndex(index);
        EXPECT_TRUE(record.minimum.Contains(record.capital));
        // A pocket of a larger country's land, never that country's capital.
        for (std::int32_t id : Provinces6(record.minimum)) {
            const CKVCountry* owner = GetProvince(id)->GetOwner();
            ASSERT_NE(owner, nullptr) << id;
            EXPECT_NE(owner->capital, id);
            // The owner holds more provinces than the record takes, so a rising leaves it with
            // land of its own.
            EXPECT_GT(owner->ownedprovinces.GetCount(), record.minimum.GetCount());
            EXPECT_TRUE(GetRevoltCountries(id).Contains(index));
        }
    }
    EXPECT_GT(landless, 0);
}

// ------------------------------------------------------ the authority

TEST_F(RevoltTest, AClientDrawsNothingAndAsksNothing) {
    GetGameServices().isAuthority = [] { return false; };
    CKVCountry& country = Landed(5);
    // A risk of 400 and a stability of -4 would make an authority draw at once, so the silence
    // checked below comes from the role and not from a quiet country.
    SetRisk(country, 400);
    country.GetTechnology().stability.SetLevel(-4);
    const std::uint64_t state = GameRandom().GetState();
    CheckRevolts(country, 50);
    RaiseRevoltArmy(country, Provinces(country)[1], rebels->GetIndex());
    // With a province in rebel hands the two calls that follow have something to release, and a
    // client still has to leave it alone.
    GetProvince(Provinces(country)[1])->SetController(rebels);
    CheckRebelIndependence(country, false);
    BreakUpCountry(country);
    EXPECT_EQ(GameRandom().GetState(), state);
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(Outgoing().empty());
    EXPECT_TRUE(test::GetServerRequests().empty());
}

}  // namespace

namespace {

// Every record of the sample world's db\revolt.txt whose capital the map
// holds comes into play from that capital's owner, with a capital city, a
// culture, a religion and a monarch. (A record of a country still in play
// rises only once that country is gone.)
TEST_F(RevoltTest, EveryRevoltCountryOfTheSampleWorldComesIntoPlay) {
    LoadRevoltFile();
    std::vector<std::pair<std::int32_t, CKVCountry*>> removed;
    std::int32_t made = 0;
    for (std::int32_t index = 1; index < GetCountryCount() && index < kCountryIndexCount; ++index) {
        const CKVCountryCreationInfo* record = GetCountryCreationInfo(index);
        if (record == nullptr || record->capital <= 0 || !IsOrdinaryCountryIndex(index)) continue;
        CProvince* seat = GetProvince(record->capital);
        ASSERT_NE(seat, nullptr) << CountryTagFromIndex(index);
        // The owner is looked up anew for each record. Countries made earlier in the loop stay in
        // play, so the giver can be one of them.
        CKVCountry* giver = seat->GetOwner();
        if (giver == nullptr || giver->GetIndex() == index) continue;
        SCOPED_TRACE(CountryTagFromIndex(index));
        // The record agrees with the map: its capital has a city and its
        // core is the giver's land.
        ASSERT_NE(seat->GetCity(), nullptr);
        EXPECT_TRUE(record->minimum.Contains(record->capital));
        std::vector<std::int32_t> provinces;
        record->minimum.ForEach([&](std::int32_t id) {
            EXPECT_EQ(GetProvince(id)->GetOwner(), giver) << id;
            provinces.push_back(id);
        });
        if (CKVCountry* old = GetCountryByIndex(index)) {
            // The old country may leave the table only when it owns nothing; otherwise its
            // provinces would point to a country that is no longer in play.
            ASSERT_TRUE(old->ownedprovinces.IsEmpty());
            SetCountryAtIndex(index, nullptr);
            removed.emplace_back(index, old);
        }
        // The event goes straight to the giver's handler with the record's core provinces as its
        // entries, so neither a draw nor the wait of a rebel rising is involved.
        CKVCreateCountryEvent create(giver->GetID());
        create.GetRecord().newCountry = index;
        create.GetRecord().fromCountry = giver->GetIndex();
        create.GetRecord().entries = provinces;
        EXPECT_EQ(giver->HandleEvent(&create), kEventTaken);
        CKVCountry* country = GetCountryByIndex(index);
        ASSERT_NE(country, nullptr);
        ++made;
        EXPECT_EQ(country->capital, record->capital);
        ASSERT_NE(seat->GetCity(), nullptr);
        EXPECT_TRUE(seat->GetCity()->IsCapital());
        EXPECT_EQ(seat->GetOwner(), country);
        // A culture of 0 is what an illegal name in the file turns into, so a primary culture has
        // to be above it. For religions 0 is an ordinary index.
        EXPECT_GT(country->GetCultures().GetPrimary(), 0);
        EXPECT_GE(country->GetReligion(), 0);
        EXPECT_LT(country->GetReligion(), GetReligionCount());
        EXPECT_EQ(country->GetReligion(), record->religion) << "the record's religion fits the land";
        EXPECT_EQ(country->GetCultures().GetPrimary(), record->culture);
        EXPECT_NE(country->monarch, nullptr);
    }
    // The loop skips many records, and if it skipped them all, none of the checks inside would
    // have run.
    EXPECT_GT(made, 0);
    for (auto [index, country] : removed) SetCountryAtIndex(index, country);
}

}  // namespace

namespace {

// A few countries of the sample world have leader and monarch files; each
// reads whole into the country's tables.
TEST_F(RevoltTest, TheSampleLeaderAndMonarchFilesRead) {
    std::int32_t leaders = 0, monarchs = 0;
    for (std::int32_t index = 1; index < GetCountryCount() && index < kCountryIndexCount; ++index) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        // The table may already hold leaders, so only the growth counts as read from the file.
        // Countries that gain none are skipped.
        const std::int32_t before = country->leadertable->records.GetCount();
        LoadLeaderFile(nullptr, *country);
        LoadMonarchFile(nullptr, *country);
        const std::int32_t read = country->leadertable->records.GetCount() - before;
        if (read == 0) continue;
        SCOPED_TRACE(CountryTagFromIndex(index));
        leaders += read;
        EXPECT_GT(country->monarchtable->records.GetCount(), 0);
        monarchs += country->monarchtable->records.GetCount();
        country->leadertable->records.ForEach([&](CKVLeader* leader) {
            EXPECT_EQ(leader->country, country);
            EXPECT_FALSE(IsDateBefore(leader->deathdate, leader->startdate));  // none dies before it comes
        });
    }
    // Lower limits over all countries together, so that files which are not found, or are read
    // only in part, do not pass unnoticed.
    EXPECT_GE(leaders, 12);
    EXPECT_GE(monarchs, 6);
}

}  // namespace
