// The natives server on the small unit map: the month's growth, the first
// contact, the attack roll, the native army raised and dispersed again,
// trading posts burnt, the event command's attack, and the routes to it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/countrydb.h"
#include "country/event_kind_registry.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_military.h"
#include "military/combat.h"
#include "military/natives.h"
#include "military/server.h"
#include "military/unit.h"
#include "support/sent_events.h"
#include "support/temp_folder.h"
#include "support/unit_world.h"
#include "ui/console_switches.h"
#include "world/cot.h"
#include "world/trading_post.h"

namespace {

using unit_world::UnitWorldTest;

// The id given to the natives' own country. SetUp tags it "NAT" and names it as nativesCountry in
// the country database, and the native armies raised in these tests are looked up in its unit
// list.
constexpr std::int32_t kNatives = 6;
// Province 2 lies in region "wild" (natives "tribes": growth 3, infantry
// 70 of 100, natives_death 10); province 5 in region "calm" (natives
// "herders": the defaults, natives_death 0).
constexpr std::int32_t kWild = 2;
constexpr std::int32_t kCalm = 5;

// Puts natives on the small unit map: two uncolonised provinces in regions with different natives,
// a country to own the risen armies, and a router that serves the requests. Most tests hand the
// server a request directly, then read the province, the scheduler, the sent events or the random
// generator's state to see what it decided.
class NativesTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        // The geography database is taken down and made anew around these writes, so that the
        // regions and natives used by the tests are the ones written here.
        DestroyGeographyDB();
        data.Write("db/natives.txt", "tribes = { regenerate = 3 infantry = 70 }\nherders = { }\n");
        data.Write("db/map/geography.txt",
                   "continent = { tag = c }\n"
                   "region = { tag = wild natives = tribes natives_death = 10 }\n"
                   "region = { tag = calm natives = herders }\n"
                   "area = { tag = land }\narea = { tag = sea type = sea }\n");
        CreateGeographyDB();
        // The second number picks the region by its order in geography.txt: 0 is "wild", 1 is
        // "calm".
        for (std::int32_t id : {1, 2, 4}) P(id).SetGeography(0, 0, 0);
        P(kCalm).SetGeography(0, 1, 0);
        // Nobody has colonised the natives' lands.
        for (std::int32_t id : {kWild, kCalm}) {
            P(id).SetOwner(nullptr);
            P(id).SetController(nullptr);
        }
        // Noted before the tag is set, because the database is used right after that. TearDown
        // destroys it only if there was none at this point.
        madeDatabase_ = GetCountryDB() == nullptr;
        SetCountryTag(kNatives, "NAT");
        GetCountryDB()->nativesCountry = kNatives;
        natives = std::make_unique<CKVCountry>(kNatives);
        RegisterEventKinds();
        GetEventRoutes().server = [] { return static_cast<CKVStaticObject*>(GetServer()); };
        // Events left over from setting up would otherwise be counted among those a test provokes.
        GetScheduler().FlushOutgoingEvents();
        ClearConsoleSwitches();
    }
    void TearDown() override {
        ClearConsoleSwitches();
        // These services are global, so a test's replacement would carry over into the next test.
        // The defaults here are an authority that plays no country in any slot.
        GetGameServices().isAuthority = [] { return true; };
        GetGameServices().slotCountry = [](std::int32_t) { return std::int32_t{-1}; };
        // Waiting events go first, while the natives' country and the databases still exist.
        GetScheduler().Clear();
        natives.reset();
        if (madeDatabase_) DestroyCountryDB();
        UnitWorldTest::TearDown();
    }

    // Writes the numbers straight into the province. This sends no event, so NativesSent() reports
    // only what the server changed.
    void Natives(std::int32_t province, std::int32_t n, std::int32_t most) {
        P(province).SetMaxNatives(most);
        P(province).SetNatives(n);
    }
    // The request is handled before this returns, so it can live on the stack. It carries no
    // sender slot, unlike the requests that the tests send on behalf of a player.
    static int Request(std::uint16_t type, std::int32_t province) {
        CKVProvEvent request(type, kNativesServerID, province);
        return InvokeDispatch(&request);
    }
    static std::vector<test::SentEvent> Sent() { return test::TakeSentEvents(); }
    // The natives numbers sent to provinces, in order.
    static std::vector<std::pair<std::int32_t, std::int32_t>> NativesSent() {
        // This drains the sent events of every type, so a test that also needs the others must not
        // call Sent() afterwards.
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (const test::SentEvent& s : Sent())
            if (s.type == _CKVEVT_SET_NATIVES_)
                out.emplace_back(s.target.id, static_cast<CKVNativesEvent*>(s.event.get())->GetRecord().value);
        return out;
    }
    // A generator state whose next draw of NextRandom() % m is r.
    static std::uint64_t StateDrawing(std::uint64_t r, std::uint64_t m) {
        // The search has no upper bound and ends only on a match, so r must be below m.
        for (std::uint64_t s = 1;; ++s)
            if (StepRandom(s) % m == r) return s;
    }
    // Events of the type waiting in the scheduler, dated or not.
    static int Waiting(std::uint16_t type) {
        int n = 0;
        GetScheduler().ForEachEvent([&](CKVEvent* e) { n += e->GetType() == type ? 1 : 0; });
        return n;
    }
    // Null when the natives' country has no unit, which the tests read as "not risen yet" or
    // "dispersed".
    CKVUnit* NativeArmy() { return natives->units.IsEmpty() ? nullptr : natives->units.GetHeadItem(); }
    // Moves the date in one jump and then runs whatever has fallen due. The date is not put back,
    // so calls add up: RunDays(4) followed by RunDays(1) reaches the fifth day.
    static void RunDays(std::int32_t days) {
        GameDate date = GetCurrentDate();
        AddDaysToDate(date, days);
        SetCurrentDate(date);
        GetScheduler().RunReadyEvents();
    }

    std::unique_ptr<CKVCountry> natives;
    CKVServer router;

private:
    bool madeDatabase_ = false;
};

// ---- Growth -----------------------------------------------------------------

TEST_F(NativesTest, TheMonthGrowsNativesBelowTheirMaximumByTheirGrowth) {
    // The field after is the expected number of natives. Where it differs from natives, exactly
    // one event must also have been sent.
    struct Case {
        const char* what;
        std::int32_t province, natives, most;
        bool colony;
        std::int32_t after;
    };
    // With growth 3, 10 natives become 13, while 49 would become 52 and are held at 50. Zero stays
    // zero although the maximum leaves room, and a city in the province stops the growth
    // altogether.
    const Case cases[] = {
        {"growth 3", kWild, 10, 50, false, 13},
        {"the default growth of 1", kCalm, 10, 50, false, 11},
        {"a step past the maximum stops there", kWild, 49, 50, false, 50},
        {"at their maximum", kWild, 50, 50, false, 50},
        {"none left never come back", kWild, 0, 50, false, 0},
        {"under a colony", kWild, 10, 50, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Natives(c.province, c.natives, c.most);
        CKVCity city;
        if (c.colony) P(c.province).SetCity(&city);
        CKVGenericEvent month(_CKVEVT_TIMER_MONTH_, kGlobalID);
        // The month is addressed to no single province: one event makes the server go over the
        // natives of the whole map.
        RouteServerEvent(&month);
        // The city lives on this iteration's stack, so the province must let go of its pointer
        // before the iteration ends.
        P(c.province).SetCity(nullptr);
        EXPECT_EQ(P(c.province).GetNatives(), c.after);
        const auto sent = NativesSent();
        EXPECT_EQ(sent.size(), c.after != c.natives ? 1u : 0u) << "every machine hears of a growth";
        // Emptied so that the next case's month does not grow this province too. The 13 natives
        // left in the wild by the first case would become 16 during the second and add a second
        // sent event.
        Natives(c.province, 0, 0);
    }

    // A network client leaves it to the authority.
    Natives(kWild, 10, 50);
    GetGameServices().isAuthority = [] { return false; };
    CKVGenericEvent month(_CKVEVT_TIMER_MONTH_, kGlobalID);
    RouteServerEvent(&month);
    EXPECT_EQ(P(kWild).GetNatives(), 10);
}

// ---- First contact ----------------------------------------------------------------

TEST_F(NativesTest, TheFirstArmyToArriveThinsTheNativesOnceAndAConquistadorMore) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, kWild).infantry() = 3000;
    Natives(kWild, 100, 100);
    // A copy of the game's generator yields the same next draw, so the expected loss can be worked
    // out without fixing a seed. It has to be taken before the request uses that draw.
    XorShiftRandom mirror = GameRandom();
    // The draw leaves c between 21 and 40. With natives_death 10, between 31 and 50 of the 100
    // natives stay; a remainder of 7, for example, gives c = 33 and leaves 43.
    const auto c = static_cast<std::int32_t>(40 - mirror.Next() % 20);
    Request(_CKVEVT_REQUEST_CONQUISTADOR_TEST_, kWild);
    EXPECT_EQ(P(kWild).GetNatives(), c + 10) << "(c + natives_death) in a hundred stay";
    // Equal states show that the server drew exactly once, as the copy did.
    EXPECT_EQ(GameRandom().GetState(), mirror.GetState());
    EXPECT_EQ(NativesSent(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kWild, c + 10}}));

    // A second army meets natives already met: no draw, no loss.
    Request(_CKVEVT_REQUEST_CONQUISTADOR_TEST_, kWild);
    EXPECT_EQ(P(kWild).GetNatives(), c + 10);
    EXPECT_EQ(GameRandom().GetState(), mirror.GetState());

    // Elsewhere the best-ranked conquistador adds his movement, fire and
    // shock; a better-ranked general does not count.
    std::unique_ptr<CKVLandUnit> explorer, general;
    Stand(explorer, a, kCalm).infantry() = 1000;
    Stand(general, a, kCalm).infantry() = 1000;
    auto* conquistador = new CKVLeader();
    conquistador->category = CKVLeader::kConquistador;
    // A lower number is a better rank, so the general's 5 beats this 40. His movement of 6 would
    // show in the result if the server picked by rank alone.
    conquistador->rank = 40;
    conquistador->movement = 4;
    conquistador->fire = 2;
    conquistador->shock = 3;
    explorer->AttachLeader(conquistador);
    auto* leader = new CKVLeader();
    leader->rank = 5;
    leader->movement = 6;
    general->AttachLeader(leader);
    Natives(kCalm, 40, 40);
    // The copy is still in step with the game's generator, since the second request drew nothing,
    // so it can foretell this draw as well.
    const auto d = static_cast<std::int32_t>(40 - mirror.Next() % 20);
    const std::int32_t skills = 4 + conquistador->GetFire() + conquistador->GetShock();
    Request(_CKVEVT_REQUEST_CONQUISTADOR_TEST_, kCalm);
    // This region's natives_death is 0, so only the leader's skills are added. The division drops
    // the fraction: 39 in a hundred of 40 natives is 15.6, and 15 stay.
    EXPECT_EQ(P(kCalm).GetNatives(), (d + skills) * 40 / 100);
}

// ---- The attack roll -------------------------------------------------------------------

TEST_F(NativesTest, TheAttackChanceWeighsTheArmiesTheirLeaderToleranceAndFerocity) {
    struct Case {
        const char* what;
        std::int32_t natives, tolerance;
        float ferocity;
        std::vector<std::pair<float, std::int32_t>> armies;  // men, leader rank (0: its own, rank 25 movement 2)
        bool conquistador;                                   // the ranked leader is one (movement 3)
        std::int32_t chance;
    };
    // b = 10 × tolerance − 10 × movement (− 30 for a conquistador);
    // chance = (men / 1000 + b − natives / 10 + 25) × ferocity.
    const Case cases[] = {
        {"an army under its own leader", 30, 2, 1.0f, {{5000, 0}}, false, 27},
        {"ferocity 0 never attacks", 30, 2, 0.0f, {{5000, 0}}, false, 0},
        {"a conquistador keeps them quiet", 30, 2, 1.0f, {{5000, 10}}, true, 0},
        {"both armies improve the rank in turn", 30, 2, 1.5f, {{5000, 0}, {3000, 10}}, false, 60},
        {"the second army's worse rank adds nothing", 30, 2, 1.5f, {{3000, 10}, {5000, 0}}, false, 52},
        {"no natives", 0, 9, 3.0f, {{5000, 0}}, false, 0},
    };
    // The first case gives 5 + (20 − 20) − 3 + 25 = 27. An army adds its men and its b only if its
    // leader betters the best rank so far: 5 + 0 and then 3 + 10 make (18 − 3 + 25) × 1.5 = 60. In
    // the other order the 5000 men under rank 25 are left out, and (13 − 3 + 25) × 1.5 = 52.5 is
    // cut to 52. Without natives the formula would still give 300, so that case shows that an
    // empty province is ruled out separately.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Natives(kWild, c.natives, 50);
        P(kWild).SetTolerance(c.tolerance);
        P(kWild).SetFerocity(c.ferocity);
        std::vector<std::unique_ptr<CKVLandUnit>> armies(c.armies.size());
        for (std::size_t i = 0; i < armies.size(); ++i) {
            Stand(armies[i], a, kWild).infantry() = c.armies[i].first;
            if (c.armies[i].second == 0) continue;
            auto* leader = new CKVLeader();
            leader->rank = c.armies[i].second;
            leader->category = c.conquistador ? CKVLeader::kConquistador : CKVLeader::kGeneral;
            leader->movement = c.conquistador ? 3 : 1;
            armies[i]->AttachLeader(leader);
        }
        if (c.chance <= 0) {
            // The state is an arbitrary mark: finding it unchanged proves that a chance of zero or
            // less is settled without touching the generator.
            GameRandom().SetState(77);
            EXPECT_FALSE(RollNativeAttack(kWild));
            EXPECT_EQ(GameRandom().GetState(), 77u) << "no draw";
        } else {
            // Tests both sides of the limit: with a chance of 27, a draw of 26 starts the attack
            // and a draw of 27 does not.
            for (std::int32_t r : {c.chance - 1, c.chance}) {
                GameRandom().SetState(StateDrawing(static_cast<std::uint64_t>(r), 100));
                EXPECT_EQ(RollNativeAttack(kWild), r < c.chance) << "draw " << r;
            }
        }
        // The province lists the armies by pointer, and they die with this iteration. Left in the
        // list, they would also count in the next case's roll.
        for (auto& army : armies) P(kWild).units->Remove(army.get());
    }
}

TEST_F(NativesTest, AnArrivingArmyMayProvokeARisingUnlessTheNativesSleep) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, kWild).infantry() = 5000;
    P(kWild).SetTolerance(2);
    P(kWild).SetFerocity(1.0f);  // a chance of 27
    // A draw of 0 is below any positive chance, so this state makes the natives rise whenever the
    // roll is made at all.
    const std::uint64_t attack = StateDrawing(0, 100);

    SetConsoleSwitch(kSwitchNativesAsleep, true);
    Natives(kWild, 30, 50);
    GameRandom().SetState(attack);
    Request(_CKVEVT_REQUEST_PERHAPS_NATIVE_ATTACK_, kWild);
    EXPECT_EQ(P(kWild).GetNatives(), 30);
    EXPECT_EQ(GameRandom().GetState(), attack) << "asleep, nothing is drawn";

    SetConsoleSwitch(kSwitchNativesAsleep, false);
    // The sleeping natives left the generator alone, so this request meets the same winning draw.
    // Only the switch differs between the two.
    Request(_CKVEVT_REQUEST_PERHAPS_NATIVE_ATTACK_, kWild);
    EXPECT_EQ(P(kWild).GetNatives(), 0);
    // The rising empties the province at once, but the army is still just a waiting event and
    // stands there only after the scheduler has run.
    EXPECT_EQ(Waiting(_CKVEVT_CREATE_ARMY_), 1);
}

// ---- The native army ------------------------------------------------------------------------

TEST_F(NativesTest, ThirtyNativesRiseAsTwoThousandOneHundredFootAndNineHundredHorseAndComeBackFiveDaysLater) {
    // Each native stands for 100 men: 30 make 3000, of whom 70 in a hundred (2100) go on foot and
    // the other 900 ride.
    Natives(kWild, 30, 50);
    Request(_CKVEVT_REQUEST_NATIVE_ATTACK_, kWild);
    EXPECT_EQ(P(kWild).GetNatives(), 0);
    EXPECT_EQ(NativesSent(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{kWild, 0}}));

    GetScheduler().RunReadyEvents();
    CKVUnit* army = NativeArmy();
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->location, kWild);
    EXPECT_EQ(army->GetInfantryOrTransports(), 2100);
    EXPECT_EQ(army->GetCavalryOrGalleys(), 900);
    EXPECT_EQ(army->GetArtilleryOrWarships(), 0);
    EXPECT_EQ(army->isNativeArmy, 1);
    EXPECT_EQ(army->GetLeader(), &army->GetDefaultLeader()) << "no leader";

    // The fourth day is checked as well, to show that the army does not disperse early.
    RunDays(4);
    EXPECT_EQ(NativeArmy(), army);
    RunDays(1);
    EXPECT_EQ(NativeArmy(), nullptr) << "dispersed";
    EXPECT_EQ(P(kWild).GetNatives(), 30);

    // Natives of the defaults' entry rise all on foot; none rise from none.
    Natives(kCalm, 12, 50);
    // Raises the army directly, without a request to the server. With infantry at its default, all
    // 12 × 100 men are foot.
    SpawnNativeArmy(kCalm);
    GetScheduler().RunReadyEvents();
    army = NativeArmy();
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->GetInfantryOrTransports(), 1200);
    EXPECT_EQ(army->GetCavalryOrGalleys(), 0);
    RunDays(5);
    EXPECT_EQ(NativeArmy(), nullptr);
    EXPECT_EQ(P(kCalm).GetNatives(), 12);
    Natives(kCalm, 0, 50);
    SpawnNativeArmy(kCalm);
    // With no natives not even an empty army is ordered: the scheduler holds nothing.
    EXPECT_EQ(GetScheduler().Count(), 0);
}

// Risen natives come back when they disperse, but not around a city that
// has grown past the colonial size meanwhile (a loaded game clears those).
TEST_F(NativesTest, NativesDispersingAroundACityPastColonialSizeDoNotComeBack) {
    const std::int32_t colonial = static_cast<std::int32_t>(GetDefine(DEF_PROV_COLONIAL_CITY_POP));
    struct Case {
        float population;
        std::int32_t after;
    } cases[] = {{static_cast<float>(colonial - 1), 20}, {static_cast<float>(colonial), 0}};
    // The two populations lie on either side of the limit. One below it the 20 natives return;
    // exactly at it they are lost, though the army disperses in both cases.
    for (const Case& c : cases) {
        Natives(kWild, 20, 50);
        SpawnNativeArmy(kWild);
        GetScheduler().RunReadyEvents();
        ASSERT_NE(NativeArmy(), nullptr);
        CKVCity city;
        city.SetPopulation(c.population);
        // The city appears only after the natives have risen, so it is their return that meets it
        // and not the rising.
        P(kWild).SetCity(&city);
        RunDays(5);
        P(kWild).SetCity(nullptr);
        EXPECT_EQ(NativeArmy(), nullptr) << c.population;
        EXPECT_EQ(P(kWild).GetNatives(), c.after) << c.population;
        Natives(kWild, 0, 0);
    }
}

TEST_F(NativesTest, ANativeArmyFightingWhenItIsToDisperseStaysUntilItLeavesTheFight) {
    Natives(kWild, 20, 50);
    SpawnNativeArmy(kWild);
    GetScheduler().RunReadyEvents();
    CKVUnit* army = NativeArmy();
    ASSERT_NE(army, nullptr);
    CKVCombat battle(1);
    // Puts the army on side 1 of the battle, the side it is taken off again below.
    Fight(*army, battle, 1);
    RunDays(5);
    EXPECT_EQ(NativeArmy(), army) << "in a battle";
    // While the army stands, its natives are not counted in the province. They return only when it
    // disperses.
    EXPECT_EQ(P(kWild).GetNatives(), 0);

    // Out of the fight it is told to disperse again two days later.
    battle.GetSide(1).units.Remove(army);
    army->LeaveCombat(&battle);
    RunDays(2);
    EXPECT_EQ(NativeArmy(), nullptr);
    EXPECT_EQ(P(kWild).GetNatives(), 20);

    // An order naming no native army does nothing.
    Sent();
    std::unique_ptr<CKVLandUnit> settlers;
    Stand(settlers, a, kWild).infantry() = 3000;
    CKVUnitEvent pacify(_CKVEVT_PACIFY_NATIVE_, kNativesServerID, settlers->CKVDynamicObject::GetID());
    InvokeDispatch(&pacify);
    GetScheduler().RunReadyEvents();
    EXPECT_EQ(settlers->removed, 0);
    EXPECT_TRUE(Sent().empty());
}

// ---- Trading posts and the event command ------------------------------------------------------

TEST_F(NativesTest, ATradingPostBurnsForItsOwnerUnlessItIsTheSeatOfItsCentre) {
    struct Case {
        const char* what;
        std::int32_t province;
        bool post, seat;
        bool burns;
    };
    const Case cases[] = {
        {"an owned post", 1, true, false, true},
        {"no post", 1, false, false, false},
        {"the seat of its own centre of trade", 1, true, true, false},
        {"a post without an owner", 10, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CKVTradingPost> post;
        if (c.post) {
            post = std::make_unique<CKVTradingPost>();
            post->PlaceInProvince(c.province);
        }
        std::unique_ptr<CKVCOT> centre;
        if (c.seat) {
            centre = std::make_unique<CKVCOT>();
            centre->SetLocation(c.province);
        }
        Request(_CKVEVT_REQ_DESTROY_TPOST_, c.province);
        // For a province without an owner this is the null id, so an order sent out to nobody
        // would be counted too and fail the case.
        const CKVID owner = P(c.province).GetOwner() != nullptr ? P(c.province).GetOwner()->GetID() : kNullID;
        EXPECT_EQ(Queued(_CKVEVT_EXEC_DESTROY_TPOST_,
                         [&](CKVEvent* e) {
                             return e->GetTarget() == owner &&
                                    static_cast<CKVProvEvent*>(e)->GetProvince() == c.province;
                         }),
                  c.burns ? 1 : 0);
        // The order to burn is counted but not carried out, because the post still belongs to this
        // test.
        GetScheduler().Clear();
    }

    // A player may burn only a post of the country it plays.
    CKVTradingPost post;
    post.PlaceInProvince(1);
    // Slot 2 plays country 3, which owns province 1. Slot 1 plays another country, and slot 7 gets
    // −1 because it plays none.
    GetGameServices().slotCountry = [](std::int32_t slot) { return slot == 1 ? 4 : slot == 2 ? 3 : -1; };
    for (const auto& [slot, burns] : std::vector<std::pair<std::int32_t, bool>>{{1, false}, {7, false}, {2, true}}) {
        CKVProvEvent request(_CKVEVT_REQ_DESTROY_TPOST_, kNativesServerID, 1);
        request.SetSenderSlot(slot);
        InvokeDispatch(&request);
        EXPECT_EQ(Waiting(_CKVEVT_EXEC_DESTROY_TPOST_), burns ? 1 : 0) << "slot " << slot;
        GetScheduler().Clear();
    }
}

TEST_F(NativesTest, TheEventCommandAddsTwentyNativesAndAsksForAnAttack) {
    // 10 natives and the 20 added would make 30, so the maximum of 25 cuts the addition short.
    Natives(kWild, 10, 25);
    RequestNativeAttack(kWild);
    EXPECT_EQ(P(kWild).GetNatives(), 25) << "within their maximum";
    // The command itself only adds the natives and queues the request. The attack comes when the
    // scheduler runs.
    EXPECT_EQ(Queued(_CKVEVT_REQUEST_NATIVE_ATTACK_, [](CKVEvent* e) { return e->GetTarget() == kNativesServerID; }),
              1);
    GetScheduler().RunReadyEvents();
    EXPECT_EQ(P(kWild).GetNatives(), 0) << "the attack came";
    ASSERT_NE(NativeArmy(), nullptr);
    // All 25 natives rise: 2500 men, of whom 70 in a hundred are foot.
    EXPECT_EQ(NativeArmy()->GetInfantryOrTransports(), 1750);
    // Lets the army disperse, so that its dated event is gone before the scheduler is expected to
    // be empty below.
    RunDays(5);

    // Outside the map nothing happens.
    RequestNativeAttack(0);
    RequestNativeAttack(kLastProvinceId + 1);
    EXPECT_EQ(GetScheduler().Count(), 0);
}

TEST_F(NativesTest, APlayerStirsTheNativesOnlyWhereAnArmyOfItsCountryStands) {
    std::unique_ptr<CKVLandUnit> army;
    Stand(army, a, kWild).infantry() = 3000;
    // Slot 1 plays country 4, slot 2 country 3 (the army's owner).
    GetGameServices().slotCountry = [](std::int32_t slot) { return slot == 1 ? 4 : slot == 2 ? 3 : -1; };
    // The log is recorded because a refusal changes nothing in the game, and the message tells a
    // refused request from one that went unnoticed.
    data.StartModLog();
    for (const auto& [slot, served] : std::vector<std::pair<std::int32_t, bool>>{{1, false}, {7, false}, {2, true}}) {
        Natives(kWild, 30, 50);
        CKVProvEvent request(_CKVEVT_REQUEST_NATIVE_ATTACK_, kNativesServerID, kWild);
        request.SetSenderSlot(slot);
        InvokeDispatch(&request);
        EXPECT_EQ(P(kWild).GetNatives(), served ? 0 : 30) << "slot " << slot;
        // Drops the army ordered for the slot that was served before it can appear.
        GetScheduler().Clear();
    }
    // One refusal each for slot 1, whose country has no army there, and slot 7, which plays no
    // country.
    EXPECT_EQ(test::CountOf(data.TakeModLog(), "has no army there"), 2u);
}

TEST_F(NativesTest, OnlyTheAuthorityServesTheNativesWhetherAskedAloneOrWithEveryServer) {
    Natives(kWild, 30, 50);
    CKVProvEvent all(_CKVEVT_REQUEST_NATIVE_ATTACK_, kAllServersID, kWild);
    GetGameServices().isAuthority = [] { return false; };
    // The event stays usable after being dispatched, so the same one is sent again below once the
    // machine is the authority.
    InvokeDispatch(&all);
    Request(_CKVEVT_REQUEST_NATIVE_ATTACK_, kWild);
    EXPECT_EQ(P(kWild).GetNatives(), 30);
    EXPECT_EQ(GetScheduler().Count(), 0);

    GetGameServices().isAuthority = [] { return true; };
    InvokeDispatch(&all);
    EXPECT_EQ(P(kWild).GetNatives(), 0);
    // Requests naming a province outside the map are passed over.
    for (std::int32_t province : {-1, 0, kLastProvinceId + 1}) {
        // One request of each kind for a province just below, at and just above the ends of the
        // map, to show that every handler checks the range before it looks up the province.
        Request(_CKVEVT_REQUEST_NATIVE_ATTACK_, province);
        Request(_CKVEVT_REQUEST_CONQUISTADOR_TEST_, province);
        Request(_CKVEVT_REQ_DESTROY_TPOST_, province);
    }
    GetScheduler().RunReadyEvents();
    RunDays(5);
    // The army raised by the one valid request has come and gone within the five days, and the
    // requests outside the map have raised no other.
    EXPECT_EQ(NativeArmy(), nullptr);
}

}  // namespace
