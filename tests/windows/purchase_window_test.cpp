// The purchase panels (11 and 12) on the sample game with a local player:
// the steps of the order, OK and Cancel, the order that stays the panel's
// own, the player's count of its troops in a province, the barrack and
// shipyard buttons, the mercenaries and the roll-over texts.
#include "windows/purchase_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/event_catalogue.h"
#include "core/event_kinds.h"
#include "core/identity.h"
#include "core/net_event.h"
#include "core/new_text.h"
#include "core/input.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kind_registry.h"
#include "country/event_kinds_military.h"
#include "country/special_countries.h"
#include "military/unit.h"
#include "shell/route_setup.h"
#include "shell/sound.h"
#include "shell/sound_slots.h"
#include "shell/unit_sprite.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "support/player_interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/confirm_dialog.h"
#include "ui/console_switches.h"
#include "ui/interface.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/player.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/areas.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/technology.h"

namespace {

// Both numbers index the player's sidebar panel table. The same number goes to Show and to Get,
// and Army() and Navy() cast the entry found there to its window class, so number and class have
// to stay paired.
constexpr std::int32_t kPurchaseArmyPanel = 11;
constexpr std::int32_t kPurchaseNavyPanel = 12;

class PurchaseWindowTest : public test::InterfaceTest {
protected:
    // The game is built from the base fixture's data folder, which exists by then because base
    // classes are constructed first. The player is looked up in the body, once the game can name
    // its local country; the cast gives null if that country is not a CKVPlayer.
    PurchaseWindowTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        // Requests are carried out by the country they are addressed to.
        ConnectEventRoutes();
        // Switches and queued events are reached through free functions and do not belong to the
        // fixture. Clearing them here and again in the destructor keeps one test's switch or event
        // out of the next test's counts.
        ClearConsoleSwitches();
        GetScheduler().Clear();
    }
    // This body runs before the members are destroyed, so the game still exists while its events
    // are dropped, the routes are reset and the map view is put back.
    ~PurchaseWindowTest() override {
        ClearConsoleSwitches();
        GetScheduler().Clear();
        ResetEventRoutes();
        CGameMapBase::ResetView();
    }

    CSidebarPanels& Panels() { return player->GetSidebarPanels(); }
    // The window is dereferenced without a null check and comes from the table whether or not it
    // is the panel shown. One test relies on that to add to a hidden army panel's order.
    CPurchaseArmyWindow& Army() { return *dynamic_cast<CPurchaseArmyWindow*>(Panels().Get(kPurchaseArmyPanel)); }
    CPurchaseNavyWindow& Navy() { return *dynamic_cast<CPurchaseNavyWindow*>(Panels().Get(kPurchaseNavyPanel)); }

    // Selects the province and shows the panel, as the player does.
    void Show(std::int32_t province, std::int32_t panel) {
        // The province is selected before the panel is shown, and a province that is already
        // selected is not selected again. ASSERT_TRUE returns from this helper alone, so after a
        // failed selection the panel is not shown but the calling test runs on.
        if (CGameMapBase::GetSelectedProvince() != province) {
            ASSERT_TRUE(CGameMapBase::SelectMapProvince(province));
        }
        Panels().Show(panel, true);
    }

    // Every kind of troops and ship allowed, a full treasury and men to
    // spare.
    void Rich() {
        // Levels count from 0, so the highest is the level count less one: with 40 levels the
        // branch is set to 39. Tests call Rich() again to undo a lowered technology or an emptied
        // treasury; it leaves buildings, controllers and units as they are.
        player->GetTechnology().GetBranch(TechBranch::Land).SetLevel(GetTechnologyLevelCount(TechBranch::Land) - 1);
        player->GetTechnology().GetBranch(TechBranch::Naval).SetLevel(GetTechnologyLevelCount(TechBranch::Naval) - 1);
        player->whiteman = 5;
        player->treasury = 1.0e6f;
        player->manpower = 1000.0f;
    }

    // An own city (no colony, not besieged) that may raise three thousand
    // men; with port, one with a port that may build a ship.
    std::int32_t OwnCity(bool port = false) const {
        // The search goes by rising id and gives the first match. 0 means that nothing fits, so
        // tests check for it before they use the result.
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* p = GetProvince(id);
            if (!p->IsLand() || p->GetOwner() != player || p->GetController() != player || !p->HasCity()) continue;
            if (p->GetCity()->IsColony() || p->GetCity()->IsBesieged() || (port && !p->HasPort())) continue;
            // With port set, only the ship capacity decides and the recruitable men are not looked
            // at. A port returned here may therefore have fewer than three thousand men to raise.
            if (port ? player->GetShipBuildCapacity(id) >= 1 : player->GetRecruitableMen(id) >= 3000) return id;
        }
        return 0;
    }

    static Point Middle(CSprite& sprite) {
        // The point is worked out from where the sprite stands at the moment of the call: one at
        // 20,300 measuring 60 by 18 gives 50,309. Call it once the panel is shown and its sprites
        // are in place.
        const Point at = sprite.GetPosition();
        return Point{at.x + sprite.GetFrameWidth() / 2, at.y + sprite.GetHeight() / 2};
    }
    // The unit of the country's units being raised with the identity (the
    // test's game keeps no identity registry to resolve it through).
    CKVUnit* InProduction(const CKVID& id) const {
        CKVUnit* found = nullptr;
        // Empty entries of the list are passed over. The result stays null when no unit carries
        // the identity, which the callers take to mean that the order was not raised.
        player->unitsinproduction.ForEach([&](CKVUnit* unit) {
            if (unit != nullptr && unit->GetID() == id) found = unit;
        });
        return found;
    }
    static std::int32_t CountEvents(std::uint16_t type) {
        std::int32_t n = 0;
        // Only events still waiting in the scheduler are seen here; one that has already been
        // carried out and removed no longer adds to the count.
        GetScheduler().ForEachEvent([&](CKVEvent* event) { n += event->GetType() == type ? 1 : 0; });
        return n;
    }
    // A unit of the country standing in the province (it leaves the
    // province's list when it goes).
    static std::unique_ptr<CKVUnit> Place(CKVCountry* owner, std::int32_t province, bool naval, float a, float b,
                                          float c) {
        std::unique_ptr<CKVUnit> unit;
        if (naval)
            unit = std::make_unique<CKVNavalUnit>(owner);
        else
            unit = std::make_unique<CKVLandUnit>(owner);
        // Slot 0 holds the artillery of a land unit: 5 there, with 1000 and 2000 in the other two
        // slots, makes 3500 in the troop count test, since each piece weighs 100.
        unit->counts[0] = a, unit->counts[1] = b, unit->counts[2] = c;
        unit->location = province;
        // The unit goes on the province's list but not on the owner's list of units. The list
        // holds a plain pointer while the caller owns the unit, so the returned pointer's scope
        // decides how long the troops stand there.
        GetProvinceUnits(province)->AddTail(unit.get());
        return unit;
    }

    // Declared ahead of the game so that it is destroyed after it: members go in reverse order,
    // and the sprite definitions are reset only once the game and its units are gone.
    struct UnitSpriteDefinitions {
        ~UnitSpriteDefinitions() { ResetUnitSpriteDefinitions(); }
    } definitions;
    test::SampleGame game;
    // A plain pointer to the game's own country; the fixture does not delete it.
    CKVPlayer* player = nullptr;
};

TEST_F(PurchaseWindowTest, BothPanelsAreRealWindowsOfThePanelTable) {
    ASSERT_NE(player, nullptr);

    EXPECT_NE(dynamic_cast<CPurchaseArmyWindow*>(Panels().Get(kPurchaseArmyPanel)), nullptr);
    EXPECT_NE(dynamic_cast<CPurchaseNavyWindow*>(Panels().Get(kPurchaseNavyPanel)), nullptr);
}

// ---- The steps of the order ---------------------------------------------------------

TEST_F(PurchaseWindowTest, ArmyStepsAreAThousandMenOrTenGunsAndStopAtTheMenAndTheTreasury) {
    Rich();
    const std::int32_t city = OwnCity();
    ASSERT_NE(city, 0);
    Show(city, kPurchaseArmyPanel);
    CPurchaseArmyWindow& window = Army();
    // The pointer is fetched once and read after each step, which works because AddOne and
    // RemoveOne change the same order in place.
    auto* order = dynamic_cast<CKVLandUnit*>(window.GetOrder());
    ASSERT_NE(order, nullptr);

    struct Case {
        std::int32_t kind;
        bool add;
        std::int32_t infantry, cavalry, artillery;
    };
    // All rows run on one order, so each expected triple builds on the row before. After four
    // additions it stands at 2000, 1000 and 10; the removals then take 1000 men or 10 guns at a
    // time, and the repeated rows try to go below 0.
    const Case cases[] = {
        {CPurchaseArmyWindow::kInfantry, true, 1000, 0, 0},  {CPurchaseArmyWindow::kInfantry, true, 2000, 0, 0},
        {CPurchaseArmyWindow::kCavalry, true, 2000, 1000, 0}, {CPurchaseArmyWindow::kArtillery, true, 2000, 1000, 10},
        {CPurchaseArmyWindow::kInfantry, false, 1000, 1000, 10}, {CPurchaseArmyWindow::kArtillery, false, 1000, 1000, 0},
        {CPurchaseArmyWindow::kArtillery, false, 1000, 1000, 0},  // at 0 it stays 0
        {CPurchaseArmyWindow::kCavalry, false, 1000, 0, 0},       {CPurchaseArmyWindow::kCavalry, false, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        if (c.add)
            window.AddOne(1, c.kind);
        else
            window.RemoveOne(1, c.kind);
        EXPECT_EQ(order->GetInfantry(), c.infantry);
        EXPECT_EQ(order->GetCavalry(), c.cavalry);
        EXPECT_EQ(order->GetArtillery(), c.artillery);
    }

    // The men that may be recruited there end the infantry's steps.
    const std::int32_t men = player->GetRecruitableMen(city);
    // The cases leave 1000 infantry and nothing else, so the infantry can use up all the men. With
    // 7400 recruitable, 12 more steps are tried and the order stops at 7000, because the last 400
    // do not make a full step.
    for (std::int32_t i = 0; i < men / 1000 + 5; ++i) window.AddOne(1, CPurchaseArmyWindow::kInfantry);
    EXPECT_EQ(order->GetInfantry(), men / 1000 * 1000);
    EXPECT_FALSE(window.MayAddOne(CPurchaseArmyWindow::kInfantry));

    // A treasury that pays exactly the order so far takes no further step.
    window.Refresh();
    // Refresh starts the order afresh, so the pointer is fetched again. The new order is empty:
    // after one step it holds 1000 cavalry, which the used-up men of the old order would not have
    // allowed.
    order = dynamic_cast<CKVLandUnit*>(window.GetOrder());
    window.AddOne(1, CPurchaseArmyWindow::kCavalry);
    // With the treasury equal to the price, the two checks part: MayAddOne refuses because one
    // more step would cost more than there is, while MayOrder accepts because the limit itself is
    // still payable.
    player->treasury = static_cast<float>(order->GetPurchasePrice());
    EXPECT_FALSE(window.MayAddOne(CPurchaseArmyWindow::kCavalry)) << "the treasury covers only what is ordered";
    window.AddOne(1, CPurchaseArmyWindow::kCavalry);
    EXPECT_EQ(order->GetCavalry(), 1000);
    EXPECT_TRUE(window.MayOrder()) << "what is ordered is paid for";

    // Without the technology no step of the kind.
    player->treasury = 1.0e6f;
    player->GetTechnology().GetBranch(TechBranch::Land).SetLevel(0);
    // The sample data may allow artillery even at level 0, so the refusal is tested only where the
    // country says it cannot build any. The order holds no guns since the refresh, so 0 means that
    // the step was refused.
    if (!player->CanBuildArtillery(city)) {
        window.AddOne(1, CPurchaseArmyWindow::kArtillery);
        EXPECT_EQ(order->GetArtillery(), 0);
    }
}

// An up arrow that adds nothing says why in its roll-over, as the greyed
// lines do; one that adds says nothing of refusal.
TEST_F(PurchaseWindowTest, AnArrowThatAddsNothingSaysWhy) {
    Rich();
    const std::int32_t city = OwnCity();
    ASSERT_NE(city, 0);
    Show(city, kPurchaseArmyPanel);
    CPurchaseArmyWindow& window = Army();
    // Asks for the text at the middle of the kind's up arrow. A null text becomes an empty string,
    // so no text and an empty text compare alike.
    const auto rollOver = [&](std::int32_t kind) {
        const Point at = Middle(window.GetUpArrow(kind));
        const char* text = window.RollOverText(at.x, at.y);
        return std::string(text != nullptr ? text : "");
    };
    EXPECT_EQ(rollOver(CPurchaseArmyWindow::kCavalry), "") << "cavalry may be added";

    // Every man the province has, ordered as cavalry.
    const std::int32_t men = player->GetRecruitableMen(city);
    // Every full thousand is ordered: with 3400 men three steps fit and the last 400 are too few
    // for another. Technology and treasury are ample after Rich(), which leaves the men as the
    // reason for the refusal.
    for (std::int32_t i = 0; i < men / 1000; ++i) window.AddOne(1, CPurchaseArmyWindow::kCavalry);
    EXPECT_EQ(rollOver(CPurchaseArmyWindow::kCavalry), GetText("PURCHASE_NO_MEN"));

    // Emptying the order frees the men again. Without this the shortage of men would still hold
    // when the treasury is set to 0, and the test could not tell which of the two reasons is
    // given.
    window.Refresh();
    player->treasury = 0.0f;
    EXPECT_EQ(rollOver(CPurchaseArmyWindow::kCavalry), GetText("PURCHASE_NO_MONEY"));

    // The money comes back before the technology is taken away, so that only one reason for
    // refusal is left.
    player->treasury = 1.0e6f;
    player->GetTechnology().GetBranch(TechBranch::Land).SetLevel(0);
    if (!player->CanBuildArtillery(city)) {
        EXPECT_EQ(rollOver(CPurchaseArmyWindow::kArtillery), GetText("PURCHASE_NOT_ALLOWED"));
    }
}

TEST_F(PurchaseWindowTest, ShipsComeOneAtATimeWithinTheBuildCapacity) {
    Rich();
    const std::int32_t port = OwnCity(true);
    ASSERT_NE(port, 0);
    Show(port, kPurchaseNavyPanel);
    CPurchaseNavyWindow& window = Navy();
    CKVUnit* order = window.GetOrder();
    ASSERT_NE(order, nullptr);
    ASSERT_TRUE(order->IsNavalUnit());

    // One ship a step, unlike the thousands of the army panel. The transport ordered here stays in
    // the order while the warships are filled up below.
    window.AddOne(1, CPurchaseNavyWindow::kWarships);
    window.AddOne(1, CPurchaseNavyWindow::kTransports);
    EXPECT_EQ(order->GetArtilleryOrWarships(), 1);
    EXPECT_EQ(order->GetInfantryOrTransports(), 1);
    window.RemoveOne(1, CPurchaseNavyWindow::kGalleys);
    EXPECT_EQ(order->GetCavalryOrGalleys(), 0) << "removing at 0 leaves 0";
    const std::int32_t capacity = player->GetShipBuildCapacity(port);
    // The capacity limits each kind by itself and not the sum. With a capacity of 4 and one
    // warship ordered, seven more tries stop at 4 warships although a transport is in the order
    // too.
    for (std::int32_t i = 0; i < capacity + 3; ++i) window.AddOne(1, CPurchaseNavyWindow::kWarships);
    EXPECT_EQ(order->GetArtilleryOrWarships(), capacity);
    EXPECT_FALSE(window.MayAddOne(CPurchaseNavyWindow::kWarships));

    // A land province without a port builds nothing.
    std::int32_t inland = 0;
    // Takes the first own city without a port. The loop ends as soon as inland is set, and if the
    // game has no such city the check is left out.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && inland == 0; ++id) {
        const CProvince* p = GetProvince(id);
        if (p->IsLand() && p->GetOwner() == player && p->HasCity() && !p->HasPort()) inland = id;
    }
    if (inland != 0) {
        Show(inland, kPurchaseNavyPanel);
        for (std::int32_t kind = 0; kind < CPurchaseWindow::kKindCount; ++kind)
            EXPECT_FALSE(Navy().MayAddOne(kind)) << "kind " << kind;
    }
}

// ---- OK and Cancel --------------------------------------------------------------------

TEST_F(PurchaseWindowTest, OkIsDisabledForNoOrderAnOrderPastTheTreasuryAndOtherTroopsThere) {
    Rich();
    const std::int32_t city = OwnCity();
    ASSERT_NE(city, 0);
    Show(city, kPurchaseArmyPanel);
    CPurchaseArmyWindow& window = Army();
    // The disabled state of OK is worked out in the tick. That is why each change of order,
    // treasury or troops in this test is followed by a Tick before the button is read.
    Tick(window);
    EXPECT_NE(window.GetOK().disabled, 0) << "nothing ordered";

    window.AddOne(1, CPurchaseArmyWindow::kInfantry);
    Tick(window);
    EXPECT_EQ(window.GetOK().disabled, 0);

    const float price = static_cast<float>(window.GetOrder()->GetPurchasePrice());
    // One below the price is the nearest whole amount that cannot pay. The treasury is filled up
    // again right after the check, so that the troops there are the only thing that can disable OK
    // in the next steps.
    player->treasury = price - 1.0f;
    Tick(window);
    EXPECT_NE(window.GetOK().disabled, 0) << "the treasury cannot pay the order";
    player->treasury = 1.0e6f;

    // An army of the player standing there, or a fleet in the sea zone.
    {
        // The army lives only to the end of this block. It then leaves the province's list, so the
        // check with the foreign army starts without any of the player's troops there.
        auto army = Place(player, city, false, 0.0f, 0.0f, 1000.0f);
        Tick(window);
        EXPECT_NE(window.GetOK().disabled, 0) << "the player has troops there";
        SetConsoleSwitch(kSwitchNoTroopLimits, true);
        Tick(window);
        EXPECT_EQ(window.GetOK().disabled, 0) << "the console's switch lifts the limit";
        SetConsoleSwitch(kSwitchNoTroopLimits, false);
    }
    // Another country's army there does not count.
    CKVCountry* other = GetCountryByIndex(game.Countries().front() == player->GetIndex() ? game.Countries()[1]
                                                                                          : game.Countries().front());
    auto foreign = Place(other, city, false, 0.0f, 0.0f, 5000.0f);
    Tick(window);
    EXPECT_EQ(window.GetOK().disabled, 0);
}

TEST_F(PurchaseWindowTest, OkPlaysTheOrderSoundSendsOneBuildRequestAndShowsTheProvince) {
    Rich();
    const std::int32_t city = OwnCity();
    ASSERT_NE(city, 0);
    // The order's sound is loaded into its slot before the click, so that OK has something to play
    // and the name of the file played can be compared.
    ASSERT_TRUE(CreateSoundDevice()->Load(CPurchaseArmyWindow::kSoundOrder,
                                          (std::string("sfx\\wave\\") + kSoundSlotFiles[10]).c_str(), false));
    Show(city, kPurchaseArmyPanel);
    CPurchaseArmyWindow& window = Army();
    window.AddOne(1, CPurchaseArmyWindow::kInfantry);
    window.AddOne(1, CPurchaseArmyWindow::kInfantry);
    window.AddOne(1, CPurchaseArmyWindow::kArtillery);
    // Price and treasury are read before the click, because OK gives up the order and GetOrder()
    // returns null afterwards.
    const float price = static_cast<float>(window.GetOrder()->GetPurchasePrice());
    const float before = player->treasury;
    // Drops the plays recorded so far, so that the single play expected below can come only from
    // OK.
    audio.ClearPlays();
    // New identities count upwards, so drawing one here foretells the next: if the probe has id
    // 41, the raised unit must have 42. Any other identity drawn between this line and the click
    // would upset the lookup.
    const CKVID probe = NewDynamicID();

    // The tick enables OK for the order just made; a click on a disabled button would do nothing.
    Tick(window);
    const Point ok = Middle(window.GetOK());
    Click(window, ok.x, ok.y);

    EXPECT_EQ(window.GetOrder(), nullptr) << "the order goes with OK";
    ASSERT_EQ(audio.Plays().size(), 1u);
    EXPECT_NE(audio.Plays()[0].name.find(kSoundSlotFiles[10]), std::string::npos);
    EXPECT_FLOAT_EQ(player->treasury, before - price);
    // The unit is already in production when the click returns, although the test never runs the
    // scheduler. That depends on the event routes connected in the fixture's constructor.
    CKVUnit* raised = InProduction(CKVID{probe.type, probe.id + 1});
    ASSERT_NE(raised, nullptr) << "the request named a new identity";
    EXPECT_EQ(raised->owner, player);
    EXPECT_EQ(raised->location, city);
    ASSERT_NE(raised->AsLandUnit(), nullptr);
    EXPECT_EQ(raised->AsLandUnit()->GetInfantry(), 2000);
    EXPECT_EQ(raised->AsLandUnit()->GetArtillery(), 10);
    // The own-province panel (which hands an owned province on to panel 10).
    const std::int32_t shown = Panels().GetShownNumber();
    EXPECT_TRUE(shown == 9 || shown == 10) << shown;
    DestroySoundDevice();
}

TEST_F(PurchaseWindowTest, OkOnTheNavyPanelBuildsTheFleetAndCancelSendsNothing) {
    Rich();
    const std::int32_t port = OwnCity(true);
    ASSERT_NE(port, 0);
    Show(port, kPurchaseNavyPanel);
    Navy().AddOne(1, CPurchaseNavyWindow::kWarships);
    const float before = player->treasury;
    // Both lists are added up, so a unit would be noticed whether it were standing ready or still
    // being raised.
    const std::int32_t units = player->units.GetCount() + player->unitsinproduction.GetCount();
    Tick(Navy());
    const Point cancel = Middle(Navy().GetCancel());
    Click(Navy(), cancel.x, cancel.y);
    EXPECT_FLOAT_EQ(player->treasury, before);
    EXPECT_EQ(player->units.GetCount() + player->unitsinproduction.GetCount(), units);
    // An empty scheduler shows that Cancel left no request waiting, which the unchanged treasury
    // and unit count alone would not prove.
    EXPECT_EQ(GetScheduler().Count(), 0);
    EXPECT_NE(Panels().GetShownNumber(), kPurchaseNavyPanel);

    Show(port, kPurchaseNavyPanel);
    // The order begins again at nothing after Cancel: one step here leads to a fleet with exactly
    // one warship, so the cancelled ship was not carried over.
    Navy().AddOne(1, CPurchaseNavyWindow::kWarships);
    const float price = static_cast<float>(Navy().GetOrder()->GetPurchasePrice());
    // As with the army, the next identity after the probe is the one that the new fleet must have.
    const CKVID probe = NewDynamicID();
    Tick(Navy());
    const Point ok = Middle(Navy().GetOK());
    Click(Navy(), ok.x, ok.y);
    EXPECT_FLOAT_EQ(player->treasury, before - price);
    CKVUnit* fleet = InProduction(CKVID{probe.type, probe.id + 1});
    ASSERT_NE(fleet, nullptr);
    EXPECT_TRUE(fleet->IsNavalUnit());
    EXPECT_EQ(fleet->GetArtilleryOrWarships(), 1);
}

TEST_F(PurchaseWindowTest, OnANetworkClientTheBuildRequestIsSentToTheOtherMachines) {
    ResetEventBuilders();
    // The kinds of event have to be registered before EventFromPacket can turn the sent bytes back
    // into events. The registrations are reset before and after, so that this test starts from
    // none and leaves none behind.
    RegisterCoreEventKinds();
    RegisterEventKinds();
    Rich();
    const std::int32_t city = OwnCity();
    ASSERT_NE(city, 0);
    // The session is opened before the order is given, so that the request made by the click goes
    // out through it and is kept in sentToAll.
    test::FakeSession& session = test::OpenFakeSession(false, 2, 1);
    Show(city, kPurchaseArmyPanel);
    Army().AddOne(1, CPurchaseArmyWindow::kCavalry);
    Tick(Army());
    const Point ok = Middle(Army().GetOK());
    Click(Army(), ok.x, ok.y);
    // Outgoing events wait until they are flushed, so the flush has to come before the sent
    // packets are looked at.
    GetScheduler().FlushOutgoingEvents();
    std::int32_t requests = 0;
    for (const auto& bytes : session.sentToAll) {
        // The rebuilt event is owned by this loop. Packets that give no event, or one of another
        // type, are passed over, since other traffic may have been sent as well.
        std::unique_ptr<CKVEvent> event(EventFromPacket(bytes.data(), bytes.size()));
        if (event == nullptr || event->GetType() != _CKVEVT_BUILD_ARMY_) continue;
        ++requests;
        CKVBuildArmyEventData data;
        ReadEventAs(*event, data);
        EXPECT_EQ(data.province, city);
        EXPECT_EQ(data.cavalry, 1000);
        EXPECT_EQ(data.infantry, 0);
    }
    // Exactly one: none would mean that the order stayed on this machine, and two would have the
    // army raised twice.
    EXPECT_EQ(requests, 1);
    ResetEventBuilders();
}

// ---- The order stays the panel's own ----------------------------------------------------

TEST_F(PurchaseWindowTest, TheOrderJoinsNoListTakesNoIdentityAndLeavesTheGameStateAlone) {
    Rich();
    const std::int32_t port = OwnCity(true);
    ASSERT_NE(port, 0);
    // The hash is taken after Rich(), whose changes to technology and treasury are not what is
    // being tested. Everything between here and the comparison at the end has to leave the hashed
    // state as it was.
    const std::uint64_t hash = test::HashGameState();
    const std::int32_t countryUnits = player->units.GetCount();
    const std::int32_t provinceUnits = GetProvinceUnits(port)->GetCount();
    // The test itself draws an identity here and another at the end. The second must follow
    // directly on the first; a gap would show that putting together an order had used one up.
    const CKVID first = NewDynamicID();

    for (std::int32_t panel : {kPurchaseArmyPanel, kPurchaseNavyPanel}) {
        Show(port, panel);
        auto& window = *dynamic_cast<CPurchaseWindow*>(Panels().Get(panel));
        // Every kind is tried, whether or not the panel allows it. The draw and the refresh then
        // cover the other ways in which an order might slip into the game, and the step after the
        // refresh makes sure that the new order is checked as well.
        for (std::int32_t kind = 0; kind < CPurchaseWindow::kKindCount; ++kind) window.AddOne(1, kind);
        Tick(window);
        window.Draw(0);
        window.Refresh();
        window.AddOne(1, 0);
        ASSERT_NE(window.GetOrder(), nullptr);
        EXPECT_EQ(window.GetOrder()->GetID(), kNullID);
        EXPECT_FALSE(player->units.Contains(window.GetOrder()));
        EXPECT_FALSE(GetProvinceUnits(port)->Contains(window.GetOrder()));
    }
    // The panel is hidden before the final comparison, so leaving an unfinished order is covered
    // too.
    Panels().Show(kPanelNone, false);

    EXPECT_EQ(NewDynamicID().id, first.id + 1) << "no identity was drawn";
    EXPECT_EQ(player->units.GetCount(), countryUnits);
    EXPECT_EQ(GetProvinceUnits(port)->GetCount(), provinceUnits);
    EXPECT_EQ(GetScheduler().Count(), 0) << "no event was sent";
    EXPECT_EQ(test::HashGameState(), hash);
}

// ---- The player's troops in a province --------------------------------------------------

TEST_F(PurchaseWindowTest, ThePlayerCountsItsTroopsThereAndInTheSeaZoneWithTheShownOrder) {
    Rich();
    const std::int32_t port = OwnCity(true);
    ASSERT_NE(port, 0);
    // The sea zone next to the port; 0 means that there is none. The player's count takes in the
    // fleets standing there.
    const std::int32_t sea = GetProvince(port)->GetSeaAdjacency();
    ASSERT_NE(sea, 0);
    CKVCountry* other = GetCountryByIndex(game.Countries().front() == player->GetIndex() ? game.Countries()[1]
                                                                                          : game.Countries().front());
    // Fleets of the sample game in that zone would add to the count. With them gone and no panel
    // showing an order, the count starts at 0 and the sums below can be written as plain numbers.
    game.RemoveFleets();
    Panels().Show(kPanelNone, false);
    const std::int32_t base = player->GetArmySizeInProvince(port);
    EXPECT_EQ(base, 0) << "the fixture's fleets were taken off";

    auto army = Place(player, port, false, 5.0f, 1000.0f, 2000.0f);
    // The men count one each, 1000 and 2000, and the 5 guns make 500.
    EXPECT_EQ(player->GetArmySizeInProvince(port), 3000 + 500) << "a piece of artillery weighs 100";
    // Two ships, one in slot 0 and one in slot 2, add 2 times 5000 and bring the total to 13500.
    auto fleet = Place(player, sea, true, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(player->GetArmySizeInProvince(port), 3500 + 10000) << "5,000 a ship, transports too";
    // The qualified name calls the country's own version and goes round the player's override,
    // which is the one that adds the fleets and the shown order.
    EXPECT_EQ(player->CKVCountry::GetArmySizeInProvince(port), 3500) << "the country counts the province alone";
    auto foreign = Place(other, port, false, 0.0f, 0.0f, 9000.0f);
    EXPECT_EQ(player->GetArmySizeInProvince(port), 13500) << "another country's troops do not count";

    Show(port, kPurchaseArmyPanel);
    Army().AddOne(1, CPurchaseArmyWindow::kInfantry);
    // 13500 already there and the 1000 infantry being ordered.
    EXPECT_EQ(player->GetArmySizeInProvince(port), 14500) << "the army panel's order";
    std::int32_t elsewhere = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && elsewhere == 0; ++id)
        if (id != port && id != sea && GetProvince(id)->IsLand()) elsewhere = id;
    // Comparing with the country's count avoids a fixed number, since this province may hold
    // troops from the sample game. The two agree only if the player adds nothing of the order
    // here.
    EXPECT_EQ(player->GetArmySizeInProvince(elsewhere), player->CKVCountry::GetArmySizeInProvince(elsewhere))
        << "the order counts only where it is put together";

    Show(port, kPurchaseNavyPanel);
    Navy().AddOne(1, CPurchaseNavyWindow::kWarships);
    // 13500 and 5000 for the one warship. The army panel's 1000 infantry have dropped out, because
    // that panel is no longer the one shown.
    EXPECT_EQ(player->GetArmySizeInProvince(port), 18500) << "the navy panel's order";
    Army().AddOne(1, CPurchaseArmyWindow::kInfantry);
    EXPECT_EQ(player->GetArmySizeInProvince(port), 18500) << "a hidden panel's order does not count";

    SetConsoleSwitch(kSwitchNoTroopLimits, true);
    // The switch turns the whole count to 0, with army, fleet and order all still in place.
    EXPECT_EQ(player->GetArmySizeInProvince(port), 0);
}

// ---- Barrack and shipyard --------------------------------------------------------------

TEST_F(PurchaseWindowTest, TheBarrackButtonAsksWithNamePriceAndMonthsInAConfirmationOfKind8) {
    Rich();
    const std::int32_t capital = player->capital;
    // Removes any barrack that the sample game gave the capital, as a city that has one cannot be
    // asked to build it. The check that follows makes sure nothing else stands in the way.
    GetProvince(capital)->GetCity()->improvements[CKVCity::kBarrack] = 0;
    ASSERT_TRUE(player->CanBuildFacility(capital, CKVCity::kBarrack, false));
    // Bare patterns take the place of the real sentences, so that the question shows just its
    // three arguments. A price of 500 and 6 months would read as the province's name followed by
    // |500|6.
    SetText("CONFIRMBARRACKS", "%s|%d|%d");
    SetText("CONFIRMSHIPYARD", "%s|%d|%d");
    Show(capital, kPurchaseArmyPanel);
    CPurchaseArmyWindow& window = Army();
    Tick(window);
    ASSERT_EQ(window.GetBarrackButton().disabled, 0);
    const Point at = Middle(window.GetBarrackButton());
    Click(window, at.x, at.y);
    auto* dialog = dynamic_cast<CConfirmDialog*>(player->GetConfirmDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetKind(), 8);
    // The dialog carries the province as its value, so the answer can be tied to the right city
    // whatever is selected by then.
    EXPECT_EQ(dialog->GetValue(), capital);
    const std::string expected = std::string(GetProvince(capital)->GetName()) + "|" +
                                 std::to_string(player->GetBarracksPrice()) + "|" +
                                 std::to_string(static_cast<int>(GetDefine(DEF_BUILD_BARRACK_MONTHS)));
    EXPECT_EQ(std::string(GetConfirmQuestion()), expected);
    // The dialog is taken away so that the null check after the next click can show that no new
    // one was opened.
    player->SetConfirmDialog(nullptr);

    // Without the price the button is disabled and a click asks nothing.
    player->treasury = 0.0f;
    Tick(window);
    EXPECT_NE(window.GetBarrackButton().disabled, 0);
    // The same point as before is clicked; only the empty treasury has changed, so the missing
    // dialog is due to the disabled button.
    Click(window, at.x, at.y);
    EXPECT_EQ(player->GetConfirmDialog(), nullptr);

    // The shipyard in a port: kind 9.
    Rich();
    const std::int32_t port = OwnCity(true);
    ASSERT_NE(port, 0);
    GetProvince(port)->GetCity()->improvements[CKVCity::kShipyard] = 0;
    // Clearing the shipyard does not guarantee that the port may have one, because other
    // conditions come from the sample game. The question is tested only when the country agrees
    // that it can be built.
    if (player->CanBuildFacility(port, CKVCity::kShipyard, false)) {
        Show(port, kPurchaseNavyPanel);
        Tick(Navy());
        const Point yard = Middle(Navy().GetShipyardButton());
        Click(Navy(), yard.x, yard.y);
        auto* asked = dynamic_cast<CConfirmDialog*>(player->GetConfirmDialog());
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->GetKind(), 9);
        EXPECT_EQ(asked->GetValue(), port);
        EXPECT_EQ(std::string(GetConfirmQuestion()),
                  std::string(GetProvince(port)->GetName()) + "|" + std::to_string(player->GetShipyardPrice()) + "|" +
                      std::to_string(static_cast<int>(GetDefine(DEF_BUILD_SHIPYARD_MONTHS))));
        player->SetConfirmDialog(nullptr);
    }
}

TEST_F(PurchaseWindowTest, TheBarrackRollOverGivesThePriceOrTheFirstReason) {
    SetText("PURCHASEBAR_I1", "I1 %d");
    SetText("PURCHASEBAR_IF1", "IF1 %s");
    SetText("PURCHASEBAR_IF2", "IF2 %d");
    SetText("PURCHASEBAR_IF3", "IF3 %d");
    const std::int32_t capital = player->capital;
    CProvince& province = *GetProvince(capital);
    CKVCity& city = *province.GetCity();
    std::int32_t threshold = GetFeatureThreshold(kFeatureConscriptionCenters);
    // Read once, before Rich() changes the technology and the treasury, and then expected in every
    // case. The test therefore counts on the barrack price being the same before and after.
    const std::string price = std::to_string(player->GetBarracksPrice());
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture anything. They work through the
        // two references, which is why the controller case finds its province again by the
        // player's capital.
        void (*set)(CKVPlayer&, CKVCity&);
        std::string expected;
    };
    // Each row sets up one reason on top of a state in which the barrack may be built. IF5 is
    // given no text of its own, so the expected string is the key itself, which is what an unset
    // text returns.
    const std::vector<Case> cases = {
        {"may be built", [](CKVPlayer&, CKVCity&) {}, "I1 " + price},
        {"has one", [](CKVPlayer&, CKVCity& c) { c.improvements[CKVCity::kBarrack] = 1; },
         std::string("IF1 ") + province.GetName()},
        {"technology",
         [](CKVPlayer& p, CKVCity&) { p.GetTechnology().GetBranch(TechBranch::Land).SetLevel(0); },
         "IF2 " + std::to_string(threshold)},
        {"not the owner's",
         [](CKVPlayer& p, CKVCity&) { GetProvince(p.capital)->SetController(nullptr); }, "PURCHASEBAR_IF5"},
        {"treasury", [](CKVPlayer& p, CKVCity&) { p.treasury = 0.0f; }, "IF3 " + price},
    };
    for (const Case& c : cases) {
        // Every pass first undoes what the one before may have changed: technology and treasury
        // through Rich(), then the barrack, then the controller. The row's own change comes last,
        // or it would be overwritten.
        Rich();
        city.improvements[CKVCity::kBarrack] = 0;
        province.SetController(player);
        c.set(*player, city);
        // A threshold of 0 is met even at level 0, so lowering the technology would give no reason
        // to report.
        if (std::string(c.name) == "technology" && threshold <= 0) continue;
        Show(capital, kPurchaseArmyPanel);
        const Point at = Middle(Army().GetBarrackButton());
        const char* text = Army().RollOverText(at.x, at.y);
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_EQ(std::string(text), c.expected) << c.name;
        EXPECT_STREQ(Army().RollOverDescription(at.x, at.y), "PURCHASEBAR_D");
        Panels().Show(kPanelNone, false);
    }
    // The last passes may leave the province changed; the search below compares other provinces
    // with the capital and should start from a proper one.
    province.SetController(player);
    city.improvements[CKVCity::kBarrack] = 0;

    // An own city off the capital's area and continent.
    Rich();
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        CProvince* p = GetProvince(id);
        // Leaves out cities that would give another reason first, such as one with a barrack, one
        // where something is being built, or a colony. What remains differs from the capital only
        // in area and continent, the reason being tested.
        if (!p->IsLand() || !p->HasCity() || p->GetCity()->IsColony() || p->GetCity()->IsBesieged() ||
            p->GetContinent() == province.GetContinent() || p->GetLandArea() == province.GetLandArea() ||
            ProvinceHasBuildingInProgress(id) || p->GetCity()->HasBuilding(CKVCity::kBarrack))
            continue;
        CKVCountry* owner = p->GetOwner();
        CKVCountry* controller = p->GetController();
        // The first fitting city is lent to the player and handed back after the check. Both owner
        // and controller are set, because a city held by someone else would give the controller's
        // reason instead.
        p->SetOwner(player);
        p->SetController(player);
        Show(id, kPurchaseArmyPanel);
        const Point at = Middle(Army().GetBarrackButton());
        EXPECT_STREQ(Army().RollOverText(at.x, at.y), "PURCHASEBAR_IF4");
        Panels().Show(kPanelNone, false);
        p->SetOwner(owner);
        p->SetController(controller);
        break;
    }
}

TEST_F(PurchaseWindowTest, TheKindPicturesAndTheShipyardExplainThemselves) {
    Rich();
    const std::int32_t port = OwnCity(true);
    ASSERT_NE(port, 0);
    Show(port, kPurchaseArmyPanel);
    // No texts are set for these keys, so each one comes back unchanged and can be compared
    // directly. The position in the array is the kind passed to GetKindPicture.
    static constexpr const char* kArmyKeys[3] = {"PURCHASEINF", "PURCHASECAV", "PURCHASEART"};
    for (std::int32_t k = 0; k < 3; ++k) {
        const Point at = Middle(Army().GetKindPicture(k));
        EXPECT_STREQ(Army().RollOverText(at.x, at.y), kArmyKeys[k]);
        EXPECT_EQ(Army().RollOverDescription(at.x, at.y), nullptr);
    }
    EXPECT_STREQ(player->GetStatusTitle(), "HEAD_ARC");
    EXPECT_STREQ(player->GetStatusInfo(), GetProvince(port)->GetName());

    Show(port, kPurchaseNavyPanel);
    static constexpr const char* kNavyKeys[3] = {"PURCHASEW", "PURCHASEG", "PURCHASET"};
    for (std::int32_t k = 0; k < 3; ++k) {
        const Point at = Middle(Navy().GetKindPicture(k));
        EXPECT_STREQ(Navy().RollOverText(at.x, at.y), kNavyKeys[k]);
    }
    EXPECT_STREQ(player->GetStatusTitle(), "HEAD_NAC");

    SetText("PURCHASESHIP_IF1", "IF1 %s");
    SetText("PURCHASESHIP_IF5", "IF5 %d");
    SetText("PURCHASESHIP_I1", "I1 %d");
    SetText("PURCHASESHIP_IF3", "IF3 %d");
    CKVCity& city = *GetProvince(port)->GetCity();
    // The position is taken once and used for all the checks below. The roll-over text is worked
    // out anew at each call, so changes to the city, treasury or technology show without a tick.
    const Point yard = Middle(Navy().GetShipyardButton());
    city.improvements[CKVCity::kShipyard] = 1;
    EXPECT_EQ(std::string(Navy().RollOverText(yard.x, yard.y)), std::string("IF1 ") + GetProvince(port)->GetName());
    EXPECT_STREQ(Navy().RollOverDescription(yard.x, yard.y), "PURCHASESHIP_D");
    city.improvements[CKVCity::kShipyard] = 0;
    // The price and the missing money are tested only where the country can build the shipyard;
    // otherwise another reason would be given.
    if (player->CanBuildFacility(port, CKVCity::kShipyard, false)) {
        EXPECT_EQ(std::string(Navy().RollOverText(yard.x, yard.y)), "I1 " + std::to_string(player->GetShipyardPrice()));
        player->treasury = 0.0f;
        EXPECT_EQ(std::string(Navy().RollOverText(yard.x, yard.y)),
                  "IF3 " + std::to_string(player->GetShipyardPrice()));
    }
    // If the part above ran, the treasury is still empty here, and the expected IF5 then shows
    // that missing technology is named before missing money. A threshold of 0 cannot be missed and
    // is left out.
    if (const std::int32_t level = GetFeatureThreshold(kFeatureShipyards); level > 0) {
        player->GetTechnology().GetBranch(TechBranch::Naval).SetLevel(0);
        EXPECT_EQ(std::string(Navy().RollOverText(yard.x, yard.y)), "IF5 " + std::to_string(level));
    }
}

// ---- Mercenaries --------------------------------------------------------------------------

TEST_F(PurchaseWindowTest, TheMercenaryButtonFollowsTheArmyForHireItsPriceAndTheContinent) {
    CKVCountry* mercenaries = GetCountryByIndex(GetMercenariesCountryIndex());
    ASSERT_NE(mercenaries, nullptr) << "the sample game has a mercenary country";
    SetText("RAISEMERC_I1", "I1 %d");
    SetText("RAISEMERC_I3", "I3 %d %d %d %d");
    Rich();
    const std::int32_t city = player->capital;
    ContinentRecord* continent = GetGeographyDB()->GetContinent(GetProvince(city)->GetContinent());
    ASSERT_NE(continent, nullptr);
    // The continent's flag belongs to the game and is changed by every row below, so its value is
    // kept and put back at the end.
    const bool offered = continent->available_mercenaries;

    auto hire = std::make_unique<CKVLandUnit>(mercenaries);
    hire->infantry() = 3000.0f, hire->cavalry() = 1000.0f, hire->artillery() = 20.0f;
    // The pool stays as the game left it but for this army.
    std::vector<CKVUnit*> pool;
    // The units are copied out first and removed in a second loop, so that the list is not changed
    // while it is being walked. With the pool empty, the army made here is the only one that can
    // be on offer.
    mercenaries->units.ForEach([&](CKVUnit* unit) { pool.push_back(unit); });
    for (CKVUnit* unit : pool) mercenaries->units.Remove(unit);

    struct Case {
        const char* name;
        bool army;
        float treasury;
        bool continentOffers;
        bool enabled;
        const char* text;  // null: the affordable text
    };
    // The price depends on who hires, so the player is passed along. It is cut to a whole number,
    // and the row that is too dear has one less than that in the treasury.
    const std::int32_t price = static_cast<std::int32_t>(GetMercenaryArmyPrice(hire.get(), *player));
    // Each of the other rows changes one thing against the affordable one: no army, too little
    // money, or a continent without mercenaries. The text column gives the key returned, with null
    // and I1 standing for texts that need the price filled in.
    const Case cases[] = {
        {"none for hire", false, 1.0e6f, true, false, "RAISEMERC_I2"},
        {"affordable", true, 1.0e6f, true, true, nullptr},
        {"too dear", true, static_cast<float>(price) - 1.0f, true, false, "I1"},
        {"none on the continent", true, 1.0e6f, false, false, "RAISEMERC_I4"},
    };
    for (const Case& c : cases) {
        // The army is taken off before it is perhaps added again. Three rows in turn want it
        // there, and without the removal it would stand in the list more than once.
        mercenaries->units.Remove(hire.get());
        if (c.army) mercenaries->units.AddTail(hire.get());
        player->treasury = c.treasury;
        continent->available_mercenaries = c.continentOffers;
        Show(city, kPurchaseArmyPanel);
        Tick(Army());
        // This holds in every row, even with the button disabled: a mercenary country is enough
        // for the panel to offer the button, while hiring also needs an army, the money and the
        // continent.
        EXPECT_TRUE(Army().OffersMercenaries());
        EXPECT_EQ(Army().GetMercenaryButton().disabled == 0, c.enabled) << c.name;
        const Point at = Middle(Army().GetMercenaryButton());
        const std::string text = Army().RollOverText(at.x, at.y);
        if (c.text == nullptr) {
            // The order of the numbers is price, infantry, cavalry, artillery, matching the
            // amounts given to the army above.
            EXPECT_EQ(text, "I3 " + std::to_string(price) + " 3000 1000 20") << c.name;
        } else if (std::string(c.text) == "I1") {
            EXPECT_EQ(text, "I1 " + std::to_string(price)) << c.name;
        } else {
            EXPECT_EQ(text, c.text) << c.name;
        }
        Panels().Show(kPanelNone, false);
    }
    continent->available_mercenaries = true;

    // A province on another continent than the capital's.
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
        // Only the first land province on another continent is tried. It need not belong to the
        // player, as the text about the continent is expected either way.
        if (!GetProvince(id)->IsLand() || GetProvince(id)->GetContinent() == GetProvince(city)->GetContinent()) continue;
        Show(id, kPurchaseArmyPanel);
        Tick(Army());
        EXPECT_NE(Army().GetMercenaryButton().disabled, 0);
        const Point at = Middle(Army().GetMercenaryButton());
        EXPECT_STREQ(Army().RollOverText(at.x, at.y), "RAISEMERC_I4");
        Panels().Show(kPanelNone, false);
        break;
    }

    // A click hires the army into the province and shows the empty panel.
    Show(city, kPurchaseArmyPanel);
    Tick(Army());
    const Point at = Middle(Army().GetMercenaryButton());
    Click(Army(), at.x, at.y);
    // What is checked is the request waiting in the scheduler. The hiring itself is not carried
    // out in this test, so the army can still be taken off the list below.
    EXPECT_EQ(CountEvents(_CKVEVT_HIRE_MERCENARIES_), 1);
    EXPECT_EQ(Panels().GetShownNumber(), kPanelNone);

    // The local army has to leave the list before its owner goes out of scope, or the country
    // would keep a pointer to a destroyed unit. The pool then returns in the order in which it was
    // collected.
    mercenaries->units.Remove(hire.get());
    for (CKVUnit* unit : pool) mercenaries->units.AddTail(unit);
    continent->available_mercenaries = offered;
}

TEST_F(PurchaseWindowTest, WithoutAMercenaryCountryTheButtonIsAbsent) {
    CKVCountryDB& db = *GetCountryDB();
    // The index is kept in the country database, so it is saved and put back; -1 there stands for
    // having no mercenary country.
    const std::int32_t saved = db.mercenariesCountry;
    db.mercenariesCountry = -1;
    Rich();
    Show(player->capital, kPurchaseArmyPanel);
    Tick(Army());
    EXPECT_FALSE(Army().OffersMercenaries());
    const Point at = Middle(Army().GetMercenaryButton());
    const char* text = Army().RollOverText(at.x, at.y);
    // Calling rfind with position 0 tests whether the text starts with RAISEMERC. The spot may
    // have no text or that of something else, just none about mercenaries.
    EXPECT_TRUE(text == nullptr || std::string(text).rfind("RAISEMERC", 0) != 0);
    db.mercenariesCountry = saved;
}

// ---- Pictures -------------------------------------------------------------------------------

TEST_F(PurchaseWindowTest, AUnitPictureNumberWithoutAPictureShowsTheEmptyPicture) {
    struct Case {
        std::int32_t kind;
        std::int32_t number;
        bool found;
    };
    // The failing rows cover a number too high, a negative number and a kind outside the three,
    // each of which must fall back to the empty picture. For the others only the folder name is
    // compared, not the exact file.
    const Case cases[] = {{0, 5, true}, {1, 2, true}, {2, 4, true}, {0, 99, false}, {1, -3, false}, {7, 5, false}};
    for (const Case& c : cases) {
        const std::string path = CPurchaseArmyWindow::KindPicturePath(c.kind, c.number);
        if (c.found) {
            EXPECT_NE(path.find("reorganisation"), std::string::npos) << c.kind << " " << c.number;
        } else {
            EXPECT_EQ(path, "gfx\\empty.bmp") << c.kind << " " << c.number;
        }
    }
}

}  // namespace

// ---- The panels as the player meets them ------------------------------------------------------

// The panels through the interface root with the side bar and its
// main-interface buttons, as a player meets them.
class PurchasePanelClicksTest : public test::PlayerInterfaceTest {
protected:
    // Gives the player the same means as Rich() in the other fixture, but once in the constructor,
    // as these tests never take any of it away.
    PurchasePanelClicksTest() {
        player->GetTechnology().GetBranch(TechBranch::Land).SetLevel(GetTechnologyLevelCount(TechBranch::Land) - 1);
        player->GetTechnology().GetBranch(TechBranch::Naval).SetLevel(GetTechnologyLevelCount(TechBranch::Naval) - 1);
        player->whiteman = 5;
        player->treasury = 1.0e6f;
        player->manpower = 1000.0f;
    }

    CSidebarPanels& Panels() { return player->GetSidebarPanels(); }
    CPurchaseWindow& Shown(std::int32_t province, std::int32_t panel) {
        if (CGameMapBase::GetSelectedProvince() != province) {
            // EXPECT is used because ASSERT can only return from a void function and this one has
            // to return a window.
            EXPECT_TRUE(CGameMapBase::SelectMapProvince(province));
        }
        Panels().Show(panel, true);
        auto* window = dynamic_cast<CPurchaseWindow*>(Panels().Get(panel));
        // The whole interface is ticked, not the panel alone, so that button states are up to date
        // before the mouse is used.
        Tick(*player);
        return *window;
    }
    // An own city that may raise men, or (port) an own port that may
    // build a ship.
    std::int32_t OwnCity(bool port) const {
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* p = GetProvince(id);
            if (!p->IsLand() || p->GetOwner() != player || p->GetController() != player || !p->HasCity()) continue;
            if (p->GetCity()->IsColony() || p->GetCity()->IsBesieged() || (port && !p->HasPort())) continue;
            if (port ? player->GetShipBuildCapacity(id) >= 1 : player->GetRecruitableMen(id) >= 3000) return id;
        }
        return 0;
    }
};

// Each button of the panels lies wholly above the side bar's lower part
// and under none of the main-interface buttons, which take clicks first.
TEST_F(PurchasePanelClicksTest, EveryButtonOfThePanelsStandsClearOfTheSideBarsLowerPart) {
    std::vector<const CKVInterfaceBaseBtn*> sideBar;
    for (std::int32_t id = 0; id < kInterfaceButtonCount; ++id)
        if (const CKVInterfaceBaseBtn* button = player->GetButtonSet()->Get(id);
            button != nullptr && button->GetPosition().x >= 0 && button->GetPosition().x < 224)
            sideBar.push_back(button);
    ASSERT_FALSE(sideBar.empty());
    for (const std::int32_t panel : {kPurchaseArmyPanel, kPurchaseNavyPanel}) {
        CPurchaseWindow& window = Shown(OwnCity(panel == kPurchaseNavyPanel), panel);
        std::vector<std::pair<const char*, CSprite*>> buttons = {{"OK", &window.GetOK()},
                                                                 {"Cancel", &window.GetCancel()},
                                                                 {"facility", window.GetFacilityButton()}};
        // Only the army panel has a mercenary button, so the cast decides whether it joins the
        // list.
        if (auto* army = dynamic_cast<CPurchaseArmyWindow*>(&window))
            buttons.emplace_back("mercenaries", &army->GetMercenaryButton());
        for (const auto& [name, button] : buttons) {
            ASSERT_NE(button, nullptr) << name;
            const Point at = button->GetPosition();
            const std::int32_t right = at.x + button->GetFrameWidth();
            const std::int32_t bottom = at.y + button->GetHeight();
            EXPECT_LE(bottom, kSidebarBottomY) << "panel " << panel << " " << name;
            for (const CKVInterfaceBaseBtn* other : sideBar) {
                const Point o = other->GetPosition();
                // Right and bottom are the first pixels past the button, so touching edges do not
                // overlap. A button from 20 with a width of 60 has its right edge at 80, and a
                // neighbour starting at 80 passes since 80 is not less than 80.
                const bool overlaps = at.x < o.x + other->GetFrameWidth() && o.x < right &&
                                      at.y < o.y + other->GetHeight() && o.y < bottom;
                EXPECT_FALSE(overlaps) << "panel " << panel << " " << name << " under the button at " << o.x << ","
                                       << o.y;
            }
        }
        // The rows keep their order: the facility above OK and Cancel.
        EXPECT_LT(window.GetFacilityButton()->GetPosition().y + window.GetFacilityButton()->GetHeight(),
                  window.GetOK().GetPosition().y);
        // On the army panel the rows run from top to bottom as mercenaries, facility, then OK,
        // with space between them because the comparison is strict.
        if (auto* army = dynamic_cast<CPurchaseArmyWindow*>(&window)) {
            EXPECT_LT(army->GetMercenaryButton().GetPosition().y + army->GetMercenaryButton().GetHeight(),
                      window.GetFacilityButton()->GetPosition().y);
        }
    }
}

// An order made and left by mouse through the interface: Cancel sends
// nothing and goes back to the province; OK plays the order's sound, pays
// and raises the order, and goes back to the province.
TEST_F(PurchasePanelClicksTest, OkAndCancelDoTheirWorkByMouse) {
    ASSERT_TRUE(CreateSoundDevice()->Load(CPurchaseArmyWindow::kSoundOrder,
                                          (std::string("sfx\\wave\\") + kSoundSlotFiles[10]).c_str(), false));
    for (const std::int32_t panel : {kPurchaseArmyPanel, kPurchaseNavyPanel}) {
        SCOPED_TRACE(panel);
        const std::int32_t province = OwnCity(panel == kPurchaseNavyPanel);
        ASSERT_NE(province, 0);
        // Units and treasury are read anew for each panel, since the army raised in the first pass
        // has already changed both.
        const std::int32_t units = player->units.GetCount() + player->unitsinproduction.GetCount();
        const float before = player->treasury;

        CPurchaseWindow* window = &Shown(province, panel);
        ClickOn(window->GetUpArrow(0));
        ASSERT_NE(window->GetOrder(), nullptr);
        EXPECT_GT(window->GetOrder()->GetWeightedSize(), 0) << "the arrow ordered one step";
        ClickOn(window->GetCancel());
        EXPECT_EQ(player->GetShownSidebarPanel() == kPanelOwnProvince || player->GetShownSidebarPanel() == kPanelProvince, true)
            << "Cancel went back to the province, not to panel " << player->GetShownSidebarPanel();
        EXPECT_EQ(GetScheduler().Count(), 0) << "Cancel sends nothing";
        EXPECT_FLOAT_EQ(player->treasury, before);
        EXPECT_EQ(player->units.GetCount() + player->unitsinproduction.GetCount(), units);

        // The panel is opened a second time because Cancel left it, and the order is made again
        // from its first step.
        window = &Shown(province, panel);
        ClickOn(window->GetUpArrow(0));
        ASSERT_NE(window->GetOrder(), nullptr);
        // Read before OK, which pays for the order and gives it up.
        const float price = static_cast<float>(window->GetOrder()->GetPurchasePrice());
        ASSERT_GT(price, 0.0f);
        audio.ClearPlays();
        ClickOn(window->GetOK());
        const std::int32_t shown = player->GetShownSidebarPanel();
        EXPECT_TRUE(shown == 9 || shown == 10) << "OK went back to the province, not to panel " << shown;
        EXPECT_FLOAT_EQ(player->treasury, before - price);
        // One more unit over both lists together, so it does not matter whether the order is still
        // being raised or already stands ready.
        EXPECT_EQ(player->units.GetCount() + player->unitsinproduction.GetCount(), units + 1);
        ASSERT_EQ(audio.Plays().size(), 1u);
        EXPECT_NE(audio.Plays()[0].name.find(kSoundSlotFiles[10]), std::string::npos);
        // Drops whatever the OK of this pass left waiting, because the next pass expects an empty
        // scheduler after its Cancel.
        GetScheduler().Clear();
    }
    DestroySoundDevice();
}
