// Battles, sieges and provinces changing hands, as the countries concerned
// handle them: war scores, the war's end date, victory points, who ends up
// controlling a province, and what a fallen capital reveals.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/event_kinds.h"
#include "country/country_parts.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "diplomacy_rules_fixture.h"
#include "game/war.h"
#include "ui/player.h"
#include "ai/agent.h"
#include "support/recording_server.h"
#include "world/construction.h"
#include "world/port.h"
#include "core/identity.h"
#include "shell/route_setup.h"
#include "world/Province.h"
#include "world/city.h"

namespace {

// Sends battle, siege and province events directly to the country concerned and reads back the war
// score, victory points, controller, known provinces and messages. Tests first make countries,
// then place cities on provinces with City, relate the countries through AddWar or Relation where
// needed, and then send events with Won, Lost or ProvinceEvent. Provinces are given plain pointers
// to cities that belong to the fixture's vector. TearDown and Reset therefore detach the cities
// from their provinces before destroying them.
class ControlTest : public test::DiplomacyRulesTest {
protected:
    void SetUp() override {
        DiplomacyRulesTest::SetUp();
        CreateProvinceArray();
    }
    void TearDown() override {
        // Only provinces 1 to 19 are detached, here and in Reset, so tests must place their cities
        // on these ids; a city elsewhere would leave its province pointing at a destroyed object.
        for (std::int32_t id = 1; id < 20; ++id)
            if (CProvince* p = GetProvince(id)) p->SetCity(nullptr);
        test::UnlistCities(cities);
        cities.clear();
        DiplomacyRulesTest::TearDown();
    }

    // The owner must have been made before, and starts out as controller too. The returned
    // reference survives later calls: the vector may move its unique_ptrs, but the city itself
    // stays where it is.
    CKVCity& City(std::int32_t id, std::int32_t owner) {
        CProvince* p = GetProvince(id);
        auto city = std::make_unique<CKVCity>();
        city->SetPopulation(50000.0f);
        p->SetCity(city.get());
        p->SetOwner(&C(owner));
        p->SetController(&C(owner));
        cities.push_back(std::move(city));
        return *cities.back();
    }

    // The winner is both target and handler, and the losers travel in the entry list, so one event
    // can name several countries.
    int Won(std::uint16_t type, std::int32_t winner, std::int32_t province, bool major,
            std::vector<std::int32_t> losers) {
        CKVBattleWonEventData data;
        data.type = type;
        data.target = C(winner).GetID();
        data.province = province;
        data.combatKind = major ? 1 : 0;
        data.entries = std::move(losers);
        CKVBattleWonEvent event(data);
        return C(winner).HandleEvent(&event);
    }
    int Lost(std::uint16_t type, std::int32_t loser, std::int32_t province, bool major) {
        CKVBattleLostEventData data;
        data.type = type;
        data.target = C(loser).GetID();
        data.province = province;
        data.combatKind = major ? 1 : 0;
        CKVBattleLostEvent event(data);
        return C(loser).HandleEvent(&event);
    }
    int ProvinceEvent(std::uint16_t type, std::int32_t country, std::int32_t province) {
        CKVProvEvent event(type, C(country).GetID(), province);
        return C(country).HandleEvent(&event);
    }
    std::int32_t ControllerOf(std::int32_t id) {
        const CKVCountry* c = GetProvince(id)->GetController();
        return c != nullptr ? c->GetIndex() : 0;
    }

    // Back to an empty world between the cases of a table.
    void Reset() {
        // Order matters: provinces let go of countries and cities first, then the cities and the
        // diplomatic lists go, and the countries last. Clearing the discovery keeps a country of
        // the same index in the next case from already knowing the map.
        for (std::int32_t id = 1; id < 20; ++id) {
            CProvince* p = GetProvince(id);
            p->SetController(nullptr);
            p->SetOwner(nullptr);
            p->SetCity(nullptr);
            p->ClearDiscovery();
        }
        test::UnlistCities(cities);
        cities.clear();
        ClearDiplomaticLists();
        countries.clear();
    }

    std::vector<std::unique_ptr<CKVCity>> cities;
};

TEST_F(ControlTest, ABattleWonMovesTheScoreAndThePoints) {
    struct Case {
        const char* name;
        std::int32_t loser;
        bool war;
        bool major;
        std::int32_t score;
        float points;
    };
    // A minor battle is worth 1 score, a major one 3. Score needs a war and points do not; against
    // the rebels it is the points that drop out. In the last row there is no war to look at, so
    // its score of 0 is not compared.
    const Case cases[] = {
        {"minor battle", 2, true, false, 1, 0.5f},
        {"major battle", 2, true, true, 3, 4.0f},
        {"against the rebels: score, no points", test::kRebels, true, true, 3, 0.0f},
        {"no war: points only", 2, false, true, 0, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::int32_t i = 1; i <= 3; ++i) Make(i);
        Make(test::kRebels);
        City(1, 2);
        SetCurrentDate(GameDate{0, 0, 1500});
        CKVWar* war = c.war ? AddWar({1}, {c.loser}) : nullptr;
        // The end date is blanked and the current date then moved on, so finding the new date in
        // it can only come from the battle.
        if (war != nullptr) war->enddate = GameDate{};
        SetCurrentDate(GameDate{0, 3, 1500});
        EXPECT_EQ(Won(_CKVEVT_PROVBATTLEWON_, 1, 1, c.major, {c.loser}), kEventTaken);
        if (war != nullptr) {
            EXPECT_EQ(war->attackerscore.Get(1, c.loser), c.score);
            EXPECT_EQ(war->enddate, GetCurrentDate());
        }
        EXPECT_FLOAT_EQ(C(1).basevp.values[2], c.points);
        Reset();
    }
}

TEST_F(ControlTest, TenMajorBattlesGiveThirtyAndTheScoreStopsAt95) {
    for (std::int32_t i = 1; i <= 2; ++i) Make(i);
    City(1, 2);
    CKVWar* war = AddWar({1}, {2});
    for (int i = 0; i < 10; ++i) Won(_CKVEVT_PROVBATTLEWON_, 1, 1, true, {2});
    EXPECT_EQ(war->attackerscore.Get(1, 2), 30);
    // Forty sieges have to fill the 65 points left after the battles, and the score must then
    // stop.
    for (int i = 0; i < 40; ++i) Won(_CKVEVT_PROVSIEGEWON_, 1, 1, true, {2});
    EXPECT_EQ(war->attackerscore.Get(1, 2), 95);
    EXPECT_EQ(war->defenderscore.Get(2, 1), 0) << "only the winner's row moves";
}

TEST_F(ControlTest, SiegesScoreTheWinnerByCitySizeAndTheLoserByFortress) {
    for (std::int32_t i = 1; i <= 2; ++i) Make(i);
    CKVCity& city = City(1, 2);
    city.SetFortressLevel(3.0f);
    const float size = static_cast<float>(city.GetSizeClass());
    Won(_CKVEVT_PROVSIEGEWON_, 1, 1, false, {2});
    EXPECT_FLOAT_EQ(C(1).basevp.values[2], size + 1.0f);
    Lost(_CKVEVT_PROVSIEGELOST_, 2, 1, false);
    // Fortress level 3 and 1 more make a loss of 4; the major battle lost next takes another 3,
    // giving -7.
    EXPECT_FLOAT_EQ(C(2).basevp.values[2], -4.0f);
    Lost(_CKVEVT_PROVBATTLELOST_, 2, 1, true);
    EXPECT_FLOAT_EQ(C(2).basevp.values[2], -7.0f);
    // A siege of a province without a city counts as size and level 0.
    Won(_CKVEVT_PROVSIEGEWON_, 1, 2, false, {2});
    EXPECT_FLOAT_EQ(C(1).basevp.values[2], size + 2.0f);
}

TEST_F(ControlTest, WhoEndsUpControllingATakenProvince) {
    struct Case {
        const char* name;
        void (*relate)(CKVDipRelation&);
        std::int32_t expected;
    };
    // The first row leaves the relation between taker and owner as it is. Alliance or overlordship
    // alone returns the province, but in the last row the state of war outweighs the alliance.
    const Case cases[] = {
        {"an enemy keeps it", [](CKVDipRelation&) {}, 3},
        {"a military ally hands it back", [](CKVDipRelation& r) { r.military = 1; }, 1},
        {"a vassal hands it back", [](CKVDipRelation& r) { r.overlord = 1; }, 1},
        {"an ally at war with the owner keeps it", [](CKVDipRelation& r) { r.military = 1; r.SetAtWar(true); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::int32_t i = 1; i <= 3; ++i) Make(i);
        City(1, 1);
        // Country 2 occupies the province that 3 takes, so handing it back to owner 1 is a real
        // change. Were 1 already in control, those rows would pass even if nothing happened.
        GetProvince(1)->SetController(&C(2));
        c.relate(Relation(3, 1));
        EXPECT_EQ(ProvinceEvent(_CKVEVT_PROVCHANGECONTROL_, 3, 1), kEventTaken);
        EXPECT_EQ(ControllerOf(1), c.expected);
        // Whoever holds it knows it, as a save listing it would make them.
        EXPECT_TRUE(GetProvince(1)->IsKnownTo(c.expected));
        // Knowledge is recorded twice, on the province and in the country's own list, and a change
        // of control has to update both.
        EXPECT_TRUE(C(c.expected).knownprovinces.Contains(1));
        Reset();
    }
}

TEST_F(ControlTest, ATakenProvinceLosesItsWorksAndItsPortEmpties) {
    Make(1);
    Make(2);
    City(1, 1);
    AddWar({2}, {1});
    CProvince& p = *GetProvince(1);
    p.SetSeaAdjacency(9);
    CreateConstruction(*p.constructions, kConstructionFortress, 0, GameDate{0, 0, 1502}, 1, 1, 0, false, Point{});
    CKVPort port;
    p.SetPortLink(&port);
    CKVNavalUnit fleet(&C(1));
    fleet.AssignNewID();
    port.docked.AddTail(&fleet);
    struct Listener : CAIAgent {
        void OnProvinceControlChanged(CKVCountry* country, CProvince* province) override {
            heard.push_back({country, province});
        }
        std::vector<std::pair<CKVCountry*, CProvince*>> heard;
    } listener;
    listener.Subscribe(21);
    ConnectEventRoutes();
    // The recording server must exist and its list be empty before the event is sent, so that the
    // requests read afterwards come from the change of control and not from the set-up.
    test::RecordingServer server;
    test::ResetServerRequests();

    ProvinceEvent(_CKVEVT_PROVCHANGECONTROL_, 2, 1);
    std::vector<std::uint16_t> requests;
    for (const test::ServerRequest& r : test::GetServerRequests()) requests.push_back(r.type);
    EXPECT_NE(std::find(requests.begin(), requests.end(), _CKVEVT_REQUEST_CANCEL_CONSTRUCTION_), requests.end())
        << "the fortress works are given up";
    EXPECT_NE(std::find(requests.begin(), requests.end(), _CKVEVT_UNITMOVE_ADD_DEST_), requests.end())
        << "the fleet is sent to sea";
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].first, &C(2));
    EXPECT_EQ(listener.heard[0].second, &p);
    // Port and fleet are locals. The fleet is destroyed before the port, so it has to leave the
    // docked list first, and the province must not keep a link to a port that is gone.
    port.docked.RemoveAll();
    p.SetPortLink(nullptr);
    test::ResetServerRequests();
}

// Every machine hands the province over; only the authority asks for its
// works to be given up (its cancel reaches every machine). A client's own
// request would only go out to the authority behind it.
TEST_F(ControlTest, ANetworkClientAsksForNoCancelOfTheWorks) {
    Make(1);
    Make(2);
    City(1, 1);
    AddWar({2}, {1});
    CProvince& p = *GetProvince(1);
    CreateConstruction(*p.constructions, kConstructionFortress, 0, GameDate{0, 0, 1502}, 1, 1, 0, false, Point{});
    ConnectEventRoutes();
    test::RecordingServer server;
    test::ResetServerRequests();
    // The services outlive this test, so a copy is kept and put back right after the event;
    // otherwise later tests would also run as a client.
    const GameServices saved = GetGameServices();
    GetGameServices().isAuthority = [] { return false; };
    ProvinceEvent(_CKVEVT_PROVCHANGECONTROL_, 2, 1);
    GetGameServices() = saved;
    EXPECT_EQ(ControllerOf(1), 2);
    for (const test::ServerRequest& r : test::GetServerRequests())
        EXPECT_NE(r.type, _CKVEVT_REQUEST_CANCEL_CONSTRUCTION_);
    EXPECT_EQ(p.constructions->GetCount(), 1) << "the works wait for the authority's cancel";
    p.constructions->DeleteAll();
    test::ResetServerRequests();
}

TEST_F(ControlTest, TheRebelsLeaveAnOccupiedProvinceToItsOwner) {
    Make(1);
    Make(2);
    Make(test::kRebels);
    City(1, 1);
    GetProvince(1)->SetController(&C(2));
    ProvinceEvent(_CKVEVT_PROVCHANGECONTROL_, test::kRebels, 1);
    EXPECT_EQ(ControllerOf(1), 1);
}

TEST_F(ControlTest, TheLocalPlayerHearsItLostAProvinceAndTheOccupationIsDated) {
    Make<CKVPlayer>(1);
    Make(2);
    City(1, 1);
    AddWar({2}, {1});
    SetCurrentDate(GameDate{4, 5, 1501});
    ProvinceEvent(_CKVEVT_PROVCHANGECONTROL_, 2, 1);
    EXPECT_EQ(ControllerOf(1), 2);
    EXPECT_EQ(GetProvince(1)->control, GetCurrentDate());
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, 124);
    EXPECT_EQ(GetPostedMessages()[0].province, 1);
}

TEST_F(ControlTest, TakingACapitalRevealsWhatItsOwnerKnewWhenItsFaithSaysSo) {
    for (const bool reveals : {true, false}) {
        SCOPED_TRACE(reveals ? "revealing faith" : "silent faith");
        // The first text does not mention reveal_map, so revealing is the default and only the
        // explicit no on r1 stops it. Both files have to be written before the religion tables are
        // created from them.
        data.Write("db/religions/religions.txt", reveals ? "r0 = { group = g0 }\nr1 = { group = g1 }\n"
                                                         : "r0 = { group = g0 }\nr1 = { group = g1 reveal_map = no }\n");
        data.Write("db/religions/global_flags.txt", "flag_start = { enable_religion = { r0 r1 } }\n");
        CreateReligionDB();
        CreateReligionFlags();
        Make(1);
        Make(2);
        City(2, 2);
        C(2).SetCapital(2);
        C(2).GetReligionState().SetStateReligion(1);
        for (const std::int32_t id : {2, 3, 4}) {
            GetProvince(id)->Discover(2);
            C(2).knownprovinces.AddTail(id);
        }
        AddWar({1}, {2});
        ProvinceEvent(_CKVEVT_PROVCHANGECONTROL_, 1, 2);
        EXPECT_EQ(ControllerOf(2), 1);
        // Provinces 3 and 4 are tested because 2 itself changes hands and becomes known to its new
        // controller in either case.
        EXPECT_EQ(GetProvince(3)->IsKnownTo(1), reveals);
        EXPECT_EQ(GetProvince(4)->IsKnownTo(1), reveals);
        EXPECT_EQ(C(1).knownprovinces.Contains(4), reveals);
        Reset();
        DestroyReligionFlags();
        DestroyReligionDB();
    }
}

TEST_F(ControlTest, ADefectingProvinceGoesToItsNewOwner) {
    Make(1);
    Make<CKVPlayer>(2);
    Make(test::kRebels);
    City(1, 1);
    // The province starts in rebel hands with a revolt risk of 7, so the test shows that the event
    // clears the risk and works while owner and controller differ.
    GetProvince(1)->SetController(&C(test::kRebels));
    GetProvince(1)->province_revoltrisk = 7;
    EXPECT_EQ(ProvinceEvent(_CKVEVT_PROVCHANGEOWNER_, 2, 1), kEventTaken);
    EXPECT_EQ(GetProvince(1)->GetOwner(), &C(2));
    EXPECT_EQ(GetProvince(1)->province_revoltrisk, 0);
    EXPECT_TRUE(GetProvince(1)->IsKnownTo(2));
    EXPECT_TRUE(C(2).knownprovinces.Contains(1));
    EXPECT_FALSE(C(1).ownedprovinces.Contains(1));
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, 130);
}

TEST_F(ControlTest, EventsNamingAProvinceOffTheMapChangeNothing) {
    Make(1);
    Make(2);
    CKVWar* war = AddWar({1}, {2});
    for (const std::int32_t id : {0, -3, kLastProvinceId + 1}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Won(_CKVEVT_PROVBATTLEWON_, 1, id, true, {2}), kEventTaken);
        EXPECT_EQ(Won(_CKVEVT_PROVSIEGEWON_, 1, id, true, {2}), kEventTaken);
        EXPECT_EQ(Lost(_CKVEVT_PROVSIEGELOST_, 2, id, true), kEventTaken);
        EXPECT_EQ(ProvinceEvent(_CKVEVT_PROVCHANGECONTROL_, 1, id), kEventTaken);
        EXPECT_EQ(ProvinceEvent(_CKVEVT_PROVCHANGEOWNER_, 1, id), kEventTaken);
    }
    EXPECT_EQ(war->attackerscore.Get(1, 2), 0);
    EXPECT_FLOAT_EQ(C(1).basevp.values[2], 0.0f);
    EXPECT_FLOAT_EQ(C(2).basevp.values[2], 0.0f);
    // Losers outside the country table or without a country are skipped.
    City(1, 2);
    // The valid loser comes last, so a handler that gave up at the first bad entry would leave the
    // score at 0 instead of 3.
    EXPECT_EQ(Won(_CKVEVT_PROVBATTLEWON_, 1, 1, true, {-1, 5000, 4, 2}), kEventTaken);
    EXPECT_EQ(war->attackerscore.Get(1, 2), 3);
}

TEST_F(ControlTest, RevoltRiskModifiersRunForTheirSpanAndBadSpansAreRefused) {
    Make(1);
    SetCurrentDate(GameDate{10, 11, 1500});
    struct Case {
        GameDate span;
        bool kept;
        GameDate expiry;
    };
    // Dates are written as day, month counted from 0, and year. From {10, 11, 1500}, two months
    // give month 13, which becomes month 1 of 1501. With 25 days and 1 year, day 35 becomes day 5
    // of the next month, as months have 30 days, and that month 12 becomes month 0 of 1502.
    const Case cases[] = {
        {GameDate{0, 2, 0}, true, GameDate{10, 1, 1501}},
        {GameDate{25, 0, 1}, true, GameDate{5, 0, 1502}},
        {GameDate{-1, 0, 0}, false, {}},
        {GameDate{0, 0, 30000}, false, {}},
    };
    for (const Case& c : cases) {
        CKVChangeModifierEventData data;
        data.type = _CKVEVT_CHANGE_MODIFIER_;
        data.target = C(1).GetID();
        data.modifier = 3;
        data.expiryDate = c.span;
        CKVChangeModifierEvent event(data);
        // Kept modifiers pile up on the same country, so the count is compared with the one before
        // the event. A refused span is still taken as an event but adds nothing.
        const std::int32_t before = C(1).revoltrisk.GetCount();
        EXPECT_EQ(C(1).HandleEvent(&event), kEventTaken);
        ASSERT_EQ(C(1).revoltrisk.GetCount(), before + (c.kept ? 1 : 0)) << c.span.year;
        if (c.kept) {
            EXPECT_EQ(C(1).revoltrisk.GetTail()->item->expiry, c.expiry);
            EXPECT_EQ(C(1).revoltrisk.GetTail()->item->amount, 3);
        }
    }
}

TEST_F(ControlTest, LootingTakesTheManufactoryAndTheCivilWarIsAnnounced) {
    Make<CKVPlayer>(1);
    Make(2);
    CKVCity& city = City(1, 1);
    city.manufactory = CKVCity::kWeapons;
    EXPECT_EQ(ProvinceEvent(_CKVEVT_DESTROY_MANUFACTORY_, 1, 1), kEventTaken);
    EXPECT_EQ(city.manufactory, CKVCity::kNoManufactory);
    EXPECT_EQ(ProvinceEvent(_CKVEVT_DESTROY_MANUFACTORY_, 1, kLastProvinceId + 1), kEventTaken);

    CKVIntEvent civilWar(_CKVEVT_CIVIL_WAR_MESSAGE_, C(1).GetID(), 0);
    EXPECT_EQ(C(1).HandleEvent(&civilWar), kEventTaken);
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, 99);
    CKVIntEvent elsewhere(_CKVEVT_CIVIL_WAR_MESSAGE_, C(2).GetID(), 0);
    // Messages are not reset in between, so the count staying at 1 means this event added none.
    C(2).HandleEvent(&elsewhere);
    EXPECT_EQ(GetPostedMessages().size(), 1u) << "the player does not know where the other country lies";
}

}  // namespace
