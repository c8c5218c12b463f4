// The diplomacy panel (panel 2) on the sample game with a local player: its
// action menus and their tests and prices, the actions and confirmations
// and the requests they leave waiting, the choice of the target, the two
// lists and their rows, the roll-overs, and what happens when the target or
// an alliance goes while the panel is open.
#include "windows/diplomacy_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/defines.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/diplomatic_actions.h"
#include "country/event_kinds_diplomacy.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/war.h"
#include "shell/font.h"
#include "shell/route_setup.h"
#include "support/interface_fixture.h"
#include "support/recording_server.h"
#include "support/sample_game_setup.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/slider.h"
#include "windows/diplomacy_entries.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/religion.h"

namespace {

// Negative, so it cannot be mistaken for an action code: the codes these tests expect in the menus
// run from 0 to 29.
constexpr std::int32_t kDivider = -1;

// The fixture of the tests below. GoogleTest builds a new one for each test, but the scheduler,
// the diplomatic lists, the map selection and the current date are global and outlive it, so the
// destructor has to put them back. It finds two foreign countries to act on, opens the panel as
// the map would, and turns clicks and queued events into results that can be compared.
class DiplomacyWindowTest : public test::InterfaceTest {
protected:
    // The base class is built first, so its data directory exists when the game loads from it, and
    // both the game and the recording server exist before the body runs and connects the routes.
    DiplomacyWindowTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        // Requests reach the servers, where the recording server notes them.
        ConnectEventRoutes();
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        // Enough diplomats and money that neither is the reason a line is grey. A test that wants
        // a failing check lowers the one it needs before it opens the panel.
        player->diplomats = 5.0f;
        player->treasury = 100000.0f;
        SetCurrentDate(GameDate{0, 0, 1500});
        // A foreign country with income whose capital the player knows.
        for (std::int32_t index : game.Countries()) {
            CKVCountry* c = GetCountryByIndex(index);
            if (c == nullptr || c == player || !IsOrdinaryCountryIndex(index) || c->GetCapitalProvince() == nullptr)
                continue;
            // The first country to pass these filters becomes the target and the next one the
            // second, after which the search stops. Either pointer stays null if the sample has
            // too few such countries, which is why the tests that use them assert them first.
            if (!(c->GetMonthlyProvinceIncome() > 0.0f)) continue;
            (target == nullptr ? target : second) = c;
            // Picking a country whose capital is unknown gives no target, so both capitals are
            // discovered here and no test has to do it before opening the panel.
            c->GetCapitalProvince()->Discover(player->GetIndex());
            if (second != nullptr) break;
        }
    }
    // The body runs before the members are destroyed, so the game and its countries are still
    // there while the global state is taken down. Queued events go first, so that none is left to
    // run against the lists cleared after it.
    ~DiplomacyWindowTest() override {
        GetScheduler().Clear();
        test::ResetServerRequests();
        ResetEventRoutes();
        ClearDiplomaticLists();
        // Freed only when WarOn created them, and after the lists are cleared, so that wars and
        // alliances holding identities leave their lists while the registries still exist.
        if (ownRegistries) FreeIdentityRegistries();
        CGameMapBase::ResetView();
        SetCurrentDate(GameDate{});
    }

    // Looked up afresh at each call and dereferenced without a check: the local player must have
    // the panel registered under kPanelDiplomacy and it must be of this type.
    CDiplomacyWindow& Window() { return *dynamic_cast<CDiplomacyWindow*>(player->GetSidebarPanels().Get(kPanelDiplomacy)); }

    // The panel opened with the country's capital selected (its own
    // province for the player).
    CDiplomacyWindow& OpenOn(CKVCountry* country, CDiplomacyWindow::View view = CDiplomacyWindow::kRelationView) {
        // The view and the map selection are set before the panel is shown, because opening it
        // takes the target from the selected province and builds the menu for the view in force.
        // With a null country the selection stays as it was.
        CDiplomacyWindow& window = Window();
        window.GetRadio().SetSelected(view);
        if (country != nullptr) CGameMapBase::SelectMapProvince(country->capital);
        player->ShowSidebarPanel(kPanelDiplomacy);
        return window;
    }

    // The menu's codes in order, kDivider for each divider.
    static std::vector<std::int32_t> Codes(CDiplomacyWindow& window) {
        std::vector<std::int32_t> codes;
        if (window.GetActionMenu() == nullptr) return codes;
        for (auto* node = window.GetActionMenu()->GetHead(); node != nullptr; node = node->next) {
            // A divider is not a CDiplomaticAction, so the cast gives null for it, and that is how
            // the two kinds of node are told apart.
            auto* line = dynamic_cast<CDiplomaticAction*>(node->item);
            codes.push_back(line != nullptr ? line->GetCode() : kDivider);
        }
        return codes;
    }
    // A left release in the middle of the line of the code.
    void ClickLine(CDiplomacyWindow& window, std::int32_t code) {
        CDRW* menu = window.GetActionMenu();
        // A fatal assertion leaves only this helper, not the test that called it. The test goes on
        // and its own later checks then run without a click having been made.
        ASSERT_NE(menu, nullptr);
        // The distance from the top of the menu to the top of the current line. Dividers add their
        // height too: with nodes 15, 5 and 15 pixels high, the third is clicked at 15 + 5 + 7 = 27
        // below the menu's top.
        std::int32_t running = 0;
        for (auto* node = menu->GetHead(); node != nullptr; node = node->next) {
            auto* line = dynamic_cast<CDiplomaticAction*>(node->item);
            if (line != nullptr && line->GetCode() == code) {
                Click(window, menu->x + 20, menu->y + running + line->GetHeight() / 2);
                return;
            }
            running += node->item->GetHeight();
        }
        FAIL() << "no line " << code;
    }
    // The position is read at the moment of the press, since the window moves its buttons about
    // with its mode: the back button, for one, stands off the screen while a confirmation is up.
    static void Press(CDiplomacyWindow& window, CKVBtn& button) {
        const Point at = button.GetPosition();
        Click(window, at.x + button.GetWidth() / 2, at.y + button.GetHeight() / 2);
    }

    // The types of the requests the servers were asked, in order.
    static std::vector<std::uint16_t> Waiting() {
        // A request is an event waiting in the scheduler until this runs, so without it the
        // recording server would have nothing to report. The record is not emptied here: types
        // from earlier steps come back again until ResetServerRequests is called.
        GetScheduler().RunReadyEvents();
        std::vector<std::uint16_t> types;
        for (const test::ServerRequest& request : test::GetServerRequests()) types.push_back(request.type);
        return types;
    }
    // Looks for the one type among all that were recorded, so other requests sent by the same
    // action do not disturb the result. Like Waiting, it runs the ready events first.
    static bool IsWaiting(std::uint16_t type) {
        const std::vector<std::uint16_t> types = Waiting();
        return std::find(types.begin(), types.end(), type) != types.end();
    }

    // Records have a direction: this is what the first country keeps about the second. Access in
    // Record(player, target) and access in Record(target, player) are two separate facts, and a
    // test that wants both must set both.
    CKVDipRelation& Record(CKVCountry* from, CKVCountry* to) {
        return from->GetDiplomacy()->relationrecords[to->GetIndex()];
    }
    // A war of the player against the country that resolves by its
    // identity (the peace panel stays open only then).
    bool ownRegistries = false;
    void WarOn(CKVCountry* enemy) {
        // Registries that already exist are used as they are. Only when this call makes them is
        // the flag set, so that the destructor does not free registries belonging to somebody
        // else.
        if (!IdentityRegistriesExist()) {
            InitIdentityRegistries(kNullID);
            ownRegistries = true;
        }
        auto* war = new CKVWar(NewDynamicID());
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->Attackers()->members.AddTail(player->GetIndex());
        war->Defenders()->members.AddTail(enemy->GetIndex());
        // From here the war is reached through the global list. It is allocated with new, and a
        // test that unlinks it with Remove deletes it itself.
        GetWarList().AddTail(war);
        // The flags in the relation records are worked out from the lists, so a change to a list
        // has no effect on them until this runs. AddAlliance ends the same way.
        CKVDiplomacy::RecomputeAllFlags();
    }
    // The order of the members carries meaning. In a vassalage the first is the lord: {player,
    // target} makes the target our vassal, {target, player} makes us theirs. The returned pointer
    // also stands in the global list, which is cleared after the test.
    CKVAlliance* AddAlliance(std::int32_t type, std::initializer_list<std::int32_t> members) {
        auto* alliance = new CKVAlliance(type, NewDynamicID());
        for (std::int32_t m : members) alliance->members.AddTail(m);
        GetAllianceList().AddTail(alliance);
        CKVDiplomacy::RecomputeAllFlags();
        return alliance;
    }
    // A temporary casus belli of the one against the other for a year.
    void AddCasusBelli(CKVCountry* holder, CKVCountry* against) {
        auto* cb = new CKVCasusBelli();
        cb->temporary = 1;
        // The expiry is counted from the current date, so the date must be set before this is
        // called. At the fixture's start of 1500 it falls twelve months later, at the start of
        // 1501.
        cb->expirydate = GetCurrentDate();
        AddMonthsToDate(cb->expirydate, 12);
        Record(holder, against).casusbellilist.AddTail(cb);
    }
    // Both countries take the first religion that is not annexable.
    void ShareReligion(CKVCountry* a, CKVCountry* b) {
        for (std::int32_t religion = 0; religion < GetReligionCount(); ++religion) {
            const ReligionRecord* record = GetReligionRecord(religion);
            // Numbers without a record are passed over as well. If no religion fits, both
            // countries keep what they had, so the caller has to check that they really share one.
            if (record == nullptr || record->annexable) continue;
            a->GetReligionState().SetStateReligion(religion);
            b->GetReligionState().SetStateReligion(religion);
            return;
        }
    }
    static std::vector<std::string> ListTexts(CNewListBox* box) {
        std::vector<std::string> texts;
        // No list counts as an empty list, so a comparison fails with a readable message instead
        // of a crash.
        if (box == nullptr) return texts;
        for (auto* node = box->GetHead(); node != nullptr; node = node->next) texts.push_back(node->item->GetText());
        return texts;
    }
    static std::string Joined(CNewListBox* box) {
        std::string all;
        // The bar after each row keeps neighbouring rows apart, so a search cannot find a word
        // made up of the end of one row and the start of the next.
        for (const std::string& line : ListTexts(box)) all += line + "|";
        return all;
    }

    // Members are destroyed in reverse order, so the recording server goes before the game. The
    // three country pointers below refer to objects the game holds and must not be deleted.
    test::SampleGame game;
    test::RecordingServer server;
    CKVPlayer* player = nullptr;
    CKVCountry* target = nullptr;
    CKVCountry* second = nullptr;
};

TEST_F(DiplomacyWindowTest, TheRelationMenuOffersItsSevenLinesWithTheirPrices) {
    ASSERT_NE(target, nullptr);
    for (const char* key : {"DIP_STATE_GIFT", "DIP_PERSONAL_GIFT", "DIP_INTRODUCTION", "DIP_WARNING", "DIP_INSULT",
                            "DIP_CLAIM", "DIP_GUARANTEE"})
        SetText(key, "price %d ducats");
    CDiplomacyWindow& window = OpenOn(target);
    ASSERT_EQ(window.GetTarget(), target) << "a foreign province whose owner's capital is known picks the owner";
    EXPECT_EQ(Codes(window), (std::vector<std::int32_t>{18, 19, 20, kDivider, 21, 22, 23, 24}));
    const float factor = player->GetDiplomaticCostFactor(target->GetIndex());
    const struct {
        std::int32_t code;
        float times;
    } kPrices[] = {{18, 250}, {19, 100}, {20, 25}, {21, 100}, {22, 10}, {23, 250}, {24, 100}};
    for (const auto& price : kPrices) {
        CDiplomaticAction* line = window.GetActionMenu()->FindLine(price.code);
        ASSERT_NE(line, nullptr);
        // The menu shows whole ducats with the fraction cut off, not rounded: with a factor of
        // 1.5, the 25 of code 20 gives 37.5 and the line must read 37.
        const std::string number = std::to_string(static_cast<int>(std::trunc(factor * price.times)));
        EXPECT_NE(std::string(line->GetText()).find(number), std::string::npos)
            << "line " << price.code << " reads " << line->GetText() << ", price " << number;
    }
}

TEST_F(DiplomacyWindowTest, TheAllianceMenuListsItsLinesInOrderWithTheirTwins) {
    ASSERT_NE(target, nullptr);
    CDiplomacyWindow& window = OpenOn(target, CDiplomacyWindow::kAllianceView);
    // The starting point with neither treaty nor war: fourteen lines in four groups. The second
    // list in this test is read against this one.
    EXPECT_EQ(Codes(window), (std::vector<std::int32_t>{6, kDivider, 0, 2, 5, 25, kDivider, 9, 12, 11, 8, 10,
                                                         kDivider, 16, 29, 13, 17}));
    // At war, married, the target our vassal holding access in us, we in
    // them, refusing trade with an agreement: every twin and both extras.
    Record(player, target).SetAtWar(true);
    AddAlliance(kAllianceDynastic, {player->GetIndex(), target->GetIndex()});
    AddAlliance(kAllianceVassalization, {player->GetIndex(), target->GetIndex()});
    // Set again because AddAlliance recomputes the flags from the lists, and there is no war in
    // the war list to back this one.
    Record(player, target).SetAtWar(true);
    Record(player, target).access = 1;
    Record(target, player).access = 1;
    Record(player, target).refusetrade = 1;
    Record(player, target).trade = 1;
    // The records were changed directly, so the menu is built again by hand instead of waiting for
    // the window to notice.
    window.BuildActionMenu(target);
    // Against the first list, 6 has become 7, 0 has become 1, 2 has become 3, 16 has become 15 and
    // 29 has become 28, while 27 and 26 stand where 25 was. Codes 5, 9, 12, 11, 8, 10, 13 and 17
    // keep their places in either state.
    EXPECT_EQ(Codes(window), (std::vector<std::int32_t>{7, kDivider, 1, 3, 5, 27, 26, kDivider, 9, 12, 11, 8, 10,
                                                         kDivider, 15, 28, 13, 17}));
    // The player the target's vassal: the extra line 4.
    ClearDiplomaticLists();
    // The same treaty with the members the other way round, which makes the target the lord.
    // AddAlliance also recomputes the flags that the clearing above left out of date.
    AddAlliance(kAllianceVassalization, {target->GetIndex(), player->GetIndex()});
    window.BuildActionMenu(target);
    const std::vector<std::int32_t> codes = Codes(window);
    EXPECT_NE(std::find(codes.begin(), codes.end(), 4), codes.end());
    EXPECT_EQ(std::find(codes.begin(), codes.end(), 14), codes.end()) << "code 14 never has a line";
}

TEST_F(DiplomacyWindowTest, AFailingCheckGreysTheLineAndItsClickSendsNothing) {
    ASSERT_NE(target, nullptr);
    // Lowered before the panel opens, so the line is already grey when the menu is first built.
    player->diplomats = 0.0f;
    CDiplomacyWindow& window = OpenOn(target);
    const CDiplomaticAction* gift = window.GetActionMenu()->FindLine(kDipStateGift);
    ASSERT_NE(gift, nullptr);
    EXPECT_FALSE(gift->IsEnabled());
    // Empties the record just before the click, so that nothing asked during the opening of the
    // panel can be taken for an answer to it.
    test::ResetServerRequests();
    ClickLine(window, kDipStateGift);
    EXPECT_FALSE(IsWaiting(_CKVEVT_REQ_RELATION_));
}

TEST_F(DiplomacyWindowTest, AStateGiftAsksTheServerForItsPriceAndTheMenuStays) {
    ASSERT_NE(target, nullptr);
    CDiplomacyWindow& window = OpenOn(target);
    ASSERT_TRUE(window.GetActionMenu()->FindLine(kDipStateGift)->IsEnabled());
    test::ResetServerRequests();
    ClickLine(window, kDipStateGift);
    bool found = false;
    GetScheduler().RunReadyEvents();
    for (const test::ServerRequest& request : test::GetServerRequests()) {
        if (request.type != _CKVEVT_REQ_RELATION_) continue;
        // The copy is zero-filled and at least kSize bytes long, so reading the event's fields
        // stays inside the block even when the recorded data is shorter than a full event.
        std::vector<std::uint8_t> block(std::max<std::size_t>(request.data.size(), CKVRelationEventData::kSize));
        std::copy(request.data.begin(), request.data.end(), block.begin());
        CKVRelationEventData data;
        data.ReadBlock(block.data(), block.size());
        EXPECT_EQ(data.action, 18);
        EXPECT_EQ(data.otherCountry, target->GetIndex());
        // The request carries the exact price as a float, while the menu line shows the same price
        // cut to a whole number.
        EXPECT_FLOAT_EQ(data.price, player->GetDiplomaticCostFactor(target->GetIndex()) * 250.0f);
        found = true;
    }
    EXPECT_TRUE(found);
    // A gift needs no confirmation: the request goes out at once and target, menu and panel stay,
    // so another action can follow straight away.
    EXPECT_EQ(window.GetTarget(), target);
    EXPECT_NE(window.GetActionMenu(), nullptr);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelDiplomacy);
}

TEST_F(DiplomacyWindowTest, WarAsksFirstAndOKDeclaresItWhileCancelSendsNothing) {
    ASSERT_NE(target, nullptr);
    CDiplomacyWindow& window = OpenOn(target, CDiplomacyWindow::kAllianceView);
    // Checked first because a grey line would send nothing either, and the check for an empty
    // queue before OK would then pass without proving anything.
    ASSERT_TRUE(window.IsActionEnabled(kDipDeclareWar, target));
    test::ResetServerRequests();
    ClickLine(window, kDipDeclareWar);
    ASSERT_EQ(window.GetMode(), CDiplomacyWindow::kConfirming);
    EXPECT_EQ(window.GetPendingAction(), 6);
    EXPECT_TRUE(Waiting().empty()) << "nothing is sent before OK";
    Press(window, window.GetCancel());
    EXPECT_EQ(window.GetMode(), CDiplomacyWindow::kNormal);
    EXPECT_TRUE(Waiting().empty());

    // The second round shows that Cancel gives back a working menu: the same line can be clicked
    // and confirmed without reopening the panel.
    ClickLine(window, kDipDeclareWar);
    ASSERT_EQ(window.GetMode(), CDiplomacyWindow::kConfirming);
    Press(window, window.GetOK());
    EXPECT_TRUE(IsWaiting(_CKVEVT_REQ_SETUP_WAR_));
    EXPECT_EQ(window.GetMode(), CDiplomacyWindow::kNormal);
}

TEST_F(DiplomacyWindowTest, WarCostsStabilityForEachTermAndACasusBelliAloneCostsNothing) {
    ASSERT_NE(target, nullptr);
    CDiplomacyWindow& window = OpenOn(target, CDiplomacyWindow::kAllianceView);
    // A coreligionist, married, no casus belli, in a truce, relation 160.
    ShareReligion(player, target);
    AddAlliance(kAllianceDynastic, {player->GetIndex(), target->GetIndex()});
    // A date equal to today puts the two countries in a truce; further down an empty date ends it
    // again.
    player->wardates[target->GetIndex()] = GetCurrentDate();
    Record(player, target).SetValue(160.0f);
    ASSERT_TRUE(player->IsCoreligionist(target->GetIndex()));
    // The five terms come to 11, the same number the confirmation must show below once its text
    // has a %d in it.
    EXPECT_EQ(player->GetWarStabilityCost(target->GetIndex()), 2 + 1 + 1 + 5 + 2);
    window.RunAction(kDipDeclareWar, target);
    ASSERT_EQ(window.GetMode(), CDiplomacyWindow::kConfirming);
    const std::string text = Joined(window.GetConfirmText());
    // One row for the question, one for the total and one for each term that applies. A relation
    // of 160 counts as very good, and the next loop checks that the weaker AWDWGOODREL row is not
    // added beside it.
    for (const char* key : {"AWDW1", "AWDWLS", "AWDWNOCB", "AWDWDYNASTIC", "AWDWRELIGION", "AWDWTRUCE", "AWDWVGOODREL"})
        EXPECT_NE(text.find(key), std::string::npos) << key << " in " << text;
    for (const char* key : {"AWDWMA", "AWDWVA", "AWDWGOODREL"}) EXPECT_EQ(text.find(key), std::string::npos) << key;
    // The rows on the screen were made with the old wording, so the confirmation has to be
    // cancelled and opened again before the number can be read.
    SetText("AWDWLS", "costs %d");
    window.RunAction(kDipNothing, target);  // nothing
    Press(window, window.GetCancel());
    window.RunAction(kDipDeclareWar, target);
    EXPECT_NE(Joined(window.GetConfirmText()).find("costs 11"), std::string::npos);
    Press(window, window.GetCancel());

    // A casus belli and no other term: no cost line at all.
    ClearDiplomaticLists();
    CKVDiplomacy::RecomputeAllFlags();
    // Takes the next religion and wraps round at the end: with five religions, 4 gives (4 + 1) % 5
    // = 0. With a single religion the result is the same one again, which the skip further down
    // catches.
    target->GetReligionState().SetStateReligion((player->GetReligion() + 1) % GetReligionCount());
    player->wardates[target->GetIndex()] = GameDate{};
    Record(player, target).SetValue(0.0f);
    AddCasusBelli(player, target);
    ASSERT_TRUE(player->GetDiplomacy()->HasCasusBelli(target->GetIndex()));
    if (player->IsCoreligionist(target->GetIndex())) GTEST_SKIP() << "one religion only";
    EXPECT_EQ(player->GetWarStabilityCost(target->GetIndex()), 0);
    window.RunAction(kDipDeclareWar, target);
    // A single row is left, the question itself, because a total of 0 adds neither a cost row nor
    // any reasons.
    EXPECT_EQ(ListTexts(window.GetConfirmText()).size(), 1u) << Joined(window.GetConfirmText());
}

TEST_F(DiplomacyWindowTest, AllianceActionsStoreTheirAllianceAndNoneMeansNothingHappens) {
    ASSERT_NE(target, nullptr);
    ASSERT_NE(second, nullptr);
    CDiplomacyWindow& window = OpenOn(target, CDiplomacyWindow::kAllianceView);
    // These four codes need an alliance to work on. With none in the list the action ends without
    // a confirmation, so no OK can be pressed with nothing stored behind it.
    for (std::int32_t code : {8, 10, 11, 12}) {
        window.RunAction(code, target);
        EXPECT_EQ(window.GetMode(), CDiplomacyWindow::kNormal) << "no alliance: code " << code;
    }
    CKVAlliance* ours = AddAlliance(kAllianceMilitary, {player->GetIndex(), second->GetIndex()});
    CKVAlliance* theirs = AddAlliance(kAllianceMilitary, {target->GetIndex()});
    theirs->pendingoffers = 1;
    for (std::int32_t code : {8, 11, 12}) {
        window.RunAction(code, target);
        ASSERT_EQ(window.GetMode(), CDiplomacyWindow::kConfirming) << code;
        // The window keeps the identity of the alliance and not a pointer, so it can find out at
        // OK whether the alliance still exists. Codes 8, 11 and 12 work on the player's alliance,
        // code 10 on the target's.
        EXPECT_EQ(window.GetStoredAlliance(), ours->GetIdentity()) << code;
        Press(window, window.GetCancel());
    }
    window.RunAction(kDipJoinAlliance, target);
    ASSERT_EQ(window.GetMode(), CDiplomacyWindow::kConfirming);
    EXPECT_EQ(window.GetStoredAlliance(), theirs->GetIdentity());
    // OK is disabled for a join while we are in a military alliance.
    Tick(window);
    // The state of OK is brought up to date when the window handles an event, hence the Tick
    // before this check. The confirmation itself still opens and can be cancelled.
    EXPECT_NE(window.GetOK().disabled, 0);
    Press(window, window.GetCancel());
}

TEST_F(DiplomacyWindowTest, LeavingAnAllianceAsksTheServerAndBlocksDiplomatsForAMonth) {
    ASSERT_NE(target, nullptr);
    ASSERT_NE(second, nullptr);
    // The target stands first and the player second, so the player leaves as an ordinary member
    // and not as the first of the alliance.
    AddAlliance(kAllianceMilitary, {target->GetIndex(), player->GetIndex(), second->GetIndex()});
    CDiplomacyWindow& window = OpenOn(target, CDiplomacyWindow::kAllianceView);
    test::ResetServerRequests();
    window.RunAction(kDipLeaveAlliance, target);
    ASSERT_EQ(window.GetMode(), CDiplomacyWindow::kConfirming);
    Press(window, window.GetOK());
    EXPECT_TRUE(IsWaiting(_CKVEVT_REQ_LEAVE_ALLIANCE_));
    // Worked out from today's date in the same way as the block: from the start of January 1500 it
    // reaches the start of February. Until then no diplomat can be sent to that country, even with
    // diplomats to spare.
    GameDate inAMonth = GetCurrentDate();
    AddMonthsToDate(inAMonth, 1);
    EXPECT_EQ(player->diplomaticdates[target->GetIndex()], inAMonth);
    EXPECT_FALSE(player->CanSendDiplomat(target->GetIndex()));
}

TEST_F(DiplomacyWindowTest, AnAllianceOrTargetGoneBetweenTwoEventsSendsNothing) {
    ASSERT_NE(target, nullptr);
    ASSERT_NE(second, nullptr);
    CKVAlliance* ours = AddAlliance(kAllianceMilitary, {player->GetIndex(), second->GetIndex()});
    CDiplomacyWindow& window = OpenOn(target, CDiplomacyWindow::kAllianceView);
    window.RunAction(kDipBanFromAlliance, target);
    ASSERT_EQ(window.GetMode(), CDiplomacyWindow::kConfirming);
    // Remove only unlinks the alliance, so it is deleted separately. The identity the window
    // stored now leads nowhere, and OK must go back to the normal mode without sending the ban.
    GetAllianceList().Remove(ours);
    delete ours;
    test::ResetServerRequests();
    Press(window, window.GetOK());
    EXPECT_EQ(window.GetMode(), CDiplomacyWindow::kNormal);
    EXPECT_FALSE(IsWaiting(_CKVEVT_REQ_BANNED_FROM_ALLIANCE_));

    // The target leaves play: the next event closes the menu.
    ASSERT_NE(window.GetActionMenu(), nullptr);
    // Marking the country is enough. The window checks its target when it handles the next event,
    // drops it with its menu and shows the player's own country instead.
    target->eliminated = 1;
    Tick(window);
    EXPECT_EQ(window.GetTarget(), nullptr);
    EXPECT_EQ(window.GetActionMenu(), nullptr);
    EXPECT_EQ(window.GetShownCountry(), player);
    // Put back so the country is in play again when the fixture takes the game down.
    target->eliminated = 0;
}

TEST_F(DiplomacyWindowTest, AnnexationClearsTheTargetAndSelectsOurCapitalPeaceAndLoansShowTheirPanels) {
    ASSERT_NE(target, nullptr);
    CDiplomacyWindow& window = OpenOn(target, CDiplomacyWindow::kAllianceView);
    // Noted before the action, so the two checks below can tell a changed selection from a changed
    // capital: the first must move to this province and the second must not move at all.
    const std::int32_t capital = player->capital;
    test::ResetServerRequests();
    window.RunAction(kDipAnnex, target);
    EXPECT_TRUE(IsWaiting(_CKVEVT_REQ_OFFER_ANNEXATION_));
    EXPECT_EQ(CGameMapBase::GetSelectedProvince(), capital);
    EXPECT_EQ(player->capital, capital);
    EXPECT_EQ(window.GetTarget(), nullptr);
    EXPECT_EQ(window.GetActionMenu(), nullptr);

    WarOn(target);
    // The annexation cleared the target and left our own capital selected, so the target's capital
    // has to be selected again before the peace offer.
    OpenOn(target, CDiplomacyWindow::kAllianceView);
    window.RunAction(kDipOfferPeace, target);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelPeaceOffer);
    // Ends the war and recomputes the flags, so the loan is offered in peace. The panel is then
    // reopened because the peace offer had taken its place.
    ClearDiplomaticLists();
    CKVDiplomacy::RecomputeAllFlags();
    OpenOn(target, CDiplomacyWindow::kAllianceView);
    window.RunAction(kDipOfferLoan, target);
    EXPECT_EQ(player->GetShownSidebarPanel(), kPanelLoans);
}

TEST_F(DiplomacyWindowTest, PickingOurOwnProvinceClearsTheTargetAndOpeningOnItChoosesNone) {
    ASSERT_NE(target, nullptr);
    // Our own capital is selected, and the player can be no target of their own diplomacy: there
    // is no menu, and the panel shows our own country.
    CDiplomacyWindow& window = OpenOn(player);
    EXPECT_EQ(window.GetTarget(), nullptr);
    EXPECT_EQ(window.GetActionMenu(), nullptr);
    EXPECT_EQ(window.GetShownCountry(), player);
    window.PickCountry(target);
    EXPECT_EQ(window.GetTarget(), target);
    EXPECT_EQ(window.GetShownCountry(), target);
    EXPECT_NE(window.GetActionMenu(), nullptr);
    window.PickCountry(player);
    EXPECT_EQ(window.GetTarget(), nullptr);
    EXPECT_EQ(window.GetActionMenu(), nullptr);
    EXPECT_EQ(window.GetShownCountry(), player);
    // A country whose capital we do not know is no target.
    target->GetCapitalProvince()->ClearDiscovery();
    // The panel is already open here, which shows that knowledge of the capital is checked at each
    // pick and not just on opening.
    window.PickCountry(target);
    EXPECT_EQ(window.GetTarget(), nullptr);
}

TEST_F(DiplomacyWindowTest, ShortcutButtonsRunTheirActionOnTheNextEvent) {
    ASSERT_NE(target, nullptr);
    // Several buttons may share one action: 29 to 32 all ask for war. Code 7 is the only one in
    // the table that needs a war to exist first.
    const struct {
        std::int32_t button;
        std::int32_t code;
    } kShortcuts[] = {{29, 6}, {30, 6}, {31, 6}, {32, 6}, {33, 7}, {34, 11}, {35, 0}, {36, 2}, {37, 9}, {39, 3}};
    for (const auto& shortcut : kShortcuts) {
        if (shortcut.code == 7) WarOn(target);
        // Opened again on each pass, because the action before may have left a confirmation on the
        // screen or put another panel in place of this one.
        CDiplomacyWindow& window = OpenOn(target, CDiplomacyWindow::kAllianceView);
        // The button only stores its action. It runs when the window handles its next event, so
        // between the two the target must still be there.
        window.OnButton(shortcut.button);
        EXPECT_TRUE(window.IsDeferred()) << shortcut.button;
        EXPECT_EQ(window.GetPendingAction(), shortcut.code) << shortcut.button;
        EXPECT_EQ(window.GetTarget(), target);
        Tick(window);
        EXPECT_FALSE(window.IsDeferred());
        if (shortcut.code == 6) {
            EXPECT_EQ(window.GetMode(), CDiplomacyWindow::kConfirming);
        }
        if (shortcut.code == 7) {
            EXPECT_EQ(player->GetShownSidebarPanel(), kPanelPeaceOffer);
            // The war is taken away again, so the shortcuts after this one start from peace as the
            // earlier ones did.
            ClearDiplomaticLists();
            CKVDiplomacy::RecomputeAllFlags();
        }
        test::ResetServerRequests();
    }
    // 38 goes to the player's own handler: nothing deferred.
    CDiplomacyWindow& window = OpenOn(target, CDiplomacyWindow::kAllianceView);
    window.OnButton(38);
    EXPECT_FALSE(window.IsDeferred());
}

TEST_F(DiplomacyWindowTest, TheRelationListHoldsKnownCountriesWithIncomeSelectableFirst) {
    ASSERT_NE(target, nullptr);
    CDiplomacyWindow& window = OpenOn(player);
    CNewListBox* list = window.GetCountryList();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> expected;
    // The expected names are gathered from the countries themselves: not the player, still in
    // play, with income and with a capital the player knows. Changing the list's own filter means
    // changing these conditions too.
    for (std::int32_t index : game.Countries()) {
        const CKVCountry* c = GetCountryByIndex(index);
        if (c == nullptr || c == player || c->eliminated != 0 || !(c->GetMonthlyProvinceIncome() > 0.0f)) continue;
        if (c->GetCapitalProvince() == nullptr || !c->GetCapitalProvince()->IsKnownTo(player->GetIndex())) continue;
        expected.push_back(GetCountryDisplayName(index));
    }
    std::vector<std::string> shown = ListTexts(list);
    // Sorted copies are compared, so this part checks which countries are listed and says nothing
    // about their order, which is tested below.
    std::vector<std::string> sortedShown = shown;
    std::sort(sortedShown.begin(), sortedShown.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedShown, expected);

    // Values: descending on opening, ascending after the first BTNREL.
    Record(player, target).SetValue(-150.0f);
    // The value was written straight into the record, so the rows keep the old number until the
    // list is built again.
    window.RebuildList();
    auto values = [&] {
        std::vector<std::int32_t> v;
        // Holds whether the row before was selectable. A selectable row after one that is not
        // breaks the rule; starting with true lets the first row be of either kind.
        bool selectableSeen = true;
        for (auto* node = window.GetCountryList()->GetHead(); node != nullptr; node = node->next) {
            auto* row = dynamic_cast<CKVIWRelationEntry*>(node->item);
            EXPECT_FALSE(row->IsSelectableNation() && !selectableSeen) << "selectable nations come first";
            selectableSeen = row->IsSelectableNation();
            v.push_back(row->GetValue());
        }
        return v;
    };
    const std::vector<std::int32_t> descending = values();
    EXPECT_TRUE(window.IsSortDescending());
    // Reading the values backwards turns a falling order into a rising one: 100, 0, -150 is read
    // as -150, 0, 100 and passes. Equal values are allowed.
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
    Press(window, window.GetSortRelation());
    EXPECT_FALSE(window.IsSortDescending());
    const std::vector<std::int32_t> ascending = values();
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
    // The value set above is the lowest, so it must lead the rising order. This also shows that
    // the rebuilt rows took the new value.
    EXPECT_EQ(ascending.front(), -150);
}

TEST_F(DiplomacyWindowTest, TheBadboyLevelFollowsItsRatio) {
    // Pairs such as 0.0099 and 0.01, or 0.99 and 1.0, pin a step between two levels from both
    // sides. The last entry shows that level 9 has no upper end.
    const struct {
        float ratio;
        const char* key;
    } kLevels[] = {{0.0f, "BADBOY0"},   {0.0099f, "BADBOY0"}, {0.01f, "BADBOY1"}, {0.1f, "BADBOY2"},
                   {0.39f, "BADBOY3"}, {0.5f, "BADBOY4"},    {0.79f, "BADBOY5"}, {0.99f, "BADBOY6"},
                   {1.0f, "BADBOY7"},  {1.3f, "BADBOY8"},    {1.4f, "BADBOY9"},  {5.0f, "BADBOY9"}};
    for (const auto& level : kLevels) EXPECT_STREQ(CDiplomacyWindow::BadboyKey(level.ratio), level.key) << level.ratio;
}

TEST_F(DiplomacyWindowTest, TheMenuExplainsMissingDiplomatsThenABlockThenTheAction) {
    ASSERT_NE(target, nullptr);
    CDiplomacyWindow& window = OpenOn(target);
    CDRW* menu = window.GetActionMenu();
    ASSERT_NE(menu, nullptr);
    // Twenty pixels in and three down lies inside the first line. The point stays the same
    // throughout, so the changing answers come from the player's state alone.
    const std::int32_t x = menu->x + 20;
    const std::int32_t y = menu->y + 3;
    const std::int32_t t = target->GetIndex();
    // No diplomats comes before every other reason, so this is the text shown although the line
    // under the pointer has an explanation of its own.
    player->diplomats = 0.0f;
    EXPECT_STREQ(window.RollOverText(x, y), "DIPROL_DIPS_INSTANT");
    EXPECT_STREQ(window.RollOverDescription(x, y), "DIPROL_DIPS_DELAYED");
    player->diplomats = 2.0f;
    GameDate later = GetCurrentDate();
    AddMonthsToDate(later, 2);
    // A date two months ahead blocks diplomats to this country. With two diplomats in hand the
    // first reason no longer applies, so the block is the one that shows.
    player->diplomaticdates[t] = later;
    EXPECT_STREQ(window.RollOverText(x, y), "DIPROL_NO_INSTANT");
    EXPECT_STREQ(window.RollOverDescription(x, y), "DIPROL_NO_DELAYED");
    player->diplomaticdates[t] = GameDate{};
    // With nothing in the way there is no instant text at all, and only the delayed description
    // speaks about the action.
    EXPECT_EQ(window.RollOverText(x, y), nullptr);
    EXPECT_STREQ(window.RollOverDescription(x, y), "DIPROL_R0") << "the state gift's line is first";
    // A few of the table's first fitting texts.
    EXPECT_STREQ(window.DescribeAction(22), "DIPROL_INSULT");
    EXPECT_STREQ(window.DescribeAction(15), "DIPROL_ALLT0");
    EXPECT_STREQ(window.DescribeAction(12), "DIPROL_BRKMIL0");
    EXPECT_EQ(window.DescribeAction(14), nullptr);
}

TEST_F(DiplomacyWindowTest, ThePointOverTheActionMenuIsOverTheInterface) {
    ASSERT_NE(target, nullptr);
    CDiplomacyWindow& window = OpenOn(player);
    // With no menu on the screen to ask for its place, the point is reckoned from the panel: 32 +
    // 40 = 72 pixels past its right edge and 72 + 40 = 112 below its top, inside the menu once
    // that appears.
    const std::int32_t x = window.GetPosition().x + window.GetWidth() + 32 + 40;
    const std::int32_t y = window.GetPosition().y + 72 + 40;
    EXPECT_FALSE(player->IsPointOverInterface(x, y)) << "no menu: the map";
    window.PickCountry(target);
    ASSERT_NE(window.GetActionMenu(), nullptr);
    EXPECT_TRUE(player->IsPointOverInterface(x, y));
    player->ShowSidebarPanel(kPanelNone);
    EXPECT_FALSE(player->IsPointOverInterface(x, y)) << "hidden, the menu is gone";
}

// ---- Rows and summary lines ---------------------------------------------------------------

TEST_F(DiplomacyWindowTest, RelationValuesTakeTheColourOfTheirBand) {
    // Each band is tested at both edges. The two sides are not mirror images: neutral runs from
    // -73 to 74, so 75 is already good while -74 is already bad.
    const struct {
        std::int32_t value;
        const char* key;
    } kBands[] = {{200, "iw_rel_max"},    {175, "iw_rel_max"},      {174, "iw_rel_very_good"}, {125, "iw_rel_very_good"},
                  {124, "iw_rel_good"},   {75, "iw_rel_good"},      {74, "iw_rel_neutral"},    {-73, "iw_rel_neutral"},
                  {-74, "iw_rel_bad"},    {-123, "iw_rel_bad"},     {-124, "iw_rel_very_bad"}, {-173, "iw_rel_very_bad"},
                  {-174, "iw_rel_min"},   {-200, "iw_rel_min"}};
    for (const auto& band : kBands) EXPECT_STREQ(RelationColourKey(band.value), band.key) << band.value;
}

TEST_F(DiplomacyWindowTest, SummaryLinesNameThePartnersAndTheEnemies) {
    ASSERT_NE(target, nullptr);
    ASSERT_NE(second, nullptr);
    SetText("DIMIL", "MIL ");
    SetText("DIAND", " AND ");
    SetText("DIWARALONE", "ALONE");
    SetText("DIAGAINST", " AGAINST ");
    const std::string a = GetCountryDisplayName(target->GetIndex());
    const std::string b = GetCountryDisplayName(second->GetIndex());
    CAllianceMenu box(player);
    CKVAlliance* alliance = AddAlliance(kAllianceMilitary, {player->GetIndex(), target->GetIndex(), second->GetIndex()});
    // A null enemy list leaves out the part about opponents. The player is a member too but is not
    // named, since the line is told from the player's side.
    AppendAllianceSummary(*player, *alliance, &box, nullptr);
    CAllianceMenu one(player);
    CKVAlliance* pair = AddAlliance(kAllianceMilitary, {player->GetIndex(), target->GetIndex()});
    AppendAllianceSummary(*player, *pair, &one, nullptr);
    // A side of one country against two.
    CKVAlliance side(kAllianceWarSide);
    // This side is a local object that never enters the alliance list, so the enemies have to be
    // handed over separately for the text to name them.
    side.members.AddTail(player->GetIndex());
    CList<std::int32_t> enemies;
    enemies.AddTail(target->GetIndex());
    enemies.AddTail(second->GetIndex());
    CAllianceMenu war(player);
    AppendAllianceSummary(*player, side, &war, &enemies);
    // Rows hold one line each: join them back.
    auto text = [](CNewListBox& list) {
        std::string all;
        for (auto* node = list.GetHead(); node != nullptr; node = node->next) all += node->item->GetText();
        return all;
    };
    // A line break may swallow or keep the space where it falls, and country names can hold spaces
    // themselves. Dropping them from both texts makes the comparison independent of where the rows
    // were wrapped.
    auto squash = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    };
    EXPECT_EQ(squash(text(box)), squash(std::string("MIL ").append(a).append(" AND ").append(b)));
    EXPECT_EQ(squash(text(one)), squash(std::string("MIL ").append(a)));
    EXPECT_EQ(squash(text(war)), squash(std::string("ALONE AGAINST ").append(a).append(" AND ").append(b)));
    // Not a member: nothing.
    CAllianceMenu none(player);
    // The pair holds the player and the target. Seen from the second country, which is no member,
    // it must add no row at all.
    AppendAllianceSummary(*second, *pair, &none, nullptr);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(DiplomacyWindowTest, AWrappedTextGivesOneRowALineAndOnlyTheFirstShowsThePicture) {
    CFont* font = Font("14.bmp");
    ASSERT_NE(font, nullptr);
    // Words until the text wraps into exactly three lines.
    std::string text;
    // The text grows by one word until the wrapping first gives three rows, so the test does not
    // depend on the widths in the font.
    for (int word = 0; CKVAllianceEntry::WrapText(font, text.c_str()).size() < 3; ++word)
        text += word == 0 ? "treaty" : " treaty";
    // A row may run over the wrap width by one space, the one left at its end where the text was
    // broken.
    for (const auto& line : CKVAllianceEntry::WrapText(font, text.c_str()))
        EXPECT_LE(font->MeasureText(line.get()), CKVAllianceEntry::kWrapWidth + font->MeasureText(" "));
    ASSERT_NE(target, nullptr);
    CKVAlliance* marriage = AddAlliance(kAllianceDynastic, {player->GetIndex(), target->GetIndex()});
    // Months count from 0, so 4 is May, which is why the roll-over asks for the text under MAY.
    marriage->expirydate = GameDate{0, 4, 1520};
    SetText("ALL_EXPIRE", "until %s %d");
    SetText("MAY", "May");
    CAllianceMenu box(player);
    // Add makes one row for each wrapped line and returns the first of them, the one that carries
    // the picture and the roll-over.
    CKVAllianceEntry* first = CKVAllianceEntry::Add(font, text.c_str(), CKVAllianceEntry::kMarriage, &box, marriage);
    ASSERT_EQ(box.GetCount(), 3);
    std::int32_t row = 0;
    for (auto* node = box.GetHead(); node != nullptr; node = node->next, ++row) {
        auto* entry = dynamic_cast<CKVAllianceEntry*>(node->item);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetFrame(), row == 0 ? CKVAllianceEntry::kMarriage : CKVAllianceEntry::kContinued);
        EXPECT_EQ(entry->GetRollOverText() != nullptr, row == 0);
    }
    EXPECT_STREQ(first->GetRollOverText(), "until May 1520");
    // The strip answers the roll-over, the text beside it does not.
    box.SetPosition(10, 10);
    // With the box at 10, 10 this point is 3 pixels in from its left edge, on the picture. The
    // next point is 70 pixels in, over the text, and gets no answer.
    EXPECT_STREQ(box.RollOver(13, 15), "until May 1520");
    EXPECT_EQ(box.RollOver(80, 15), nullptr);

    // Vassalage: its start and the whole years since.
    CKVAlliance* vassalage = AddAlliance(kAllianceVassalization, {player->GetIndex(), second->GetIndex()});
    vassalage->startdate = GameDate{0, 4, 1490};
    SetText("ALL_VASSAL", "since %s %d, %d years");
    // Month 3 is April, so the tenth year since May 1490 is not yet complete: 1500 - 1490 = 10,
    // less one, gives the 9 years expected below.
    SetCurrentDate(GameDate{0, 3, 1500});
    CAllianceMenu lord(player);
    AppendAllianceSummary(*player, *vassalage, &lord, nullptr);
    ASSERT_FALSE(lord.IsEmpty());
    EXPECT_STREQ(dynamic_cast<CKVAllianceEntry*>(lord.GetHead()->item)->GetRollOverText(), "since May 1490, 9 years");
}

TEST_F(DiplomacyWindowTest, GuaranteesLastUnder240MonthsAndNoTreatyShowsTheEmptyLine) {
    ASSERT_NE(target, nullptr);
    CDiplomacyWindow& window = OpenOn(player, CDiplomacyWindow::kAllianceView);
    ClearDiplomaticLists();
    CKVDiplomacy::RecomputeAllFlags();
    // The sample game brings treaties, truces and trade rules of its own, and any one of them
    // would add a row. They are wiped for every country so that the list can be truly empty.
    for (std::int32_t index = 1; index < GetDiplomacyCount(); ++index) {
        if (CKVCountry* c = GetCountryByIndex(index)) {
            for (std::int32_t other = 0; other < GetDiplomacyCount(); ++other) {
                CKVDipRelation& r = c->GetDiplomacy()->relationrecords[other];
                r.guaranteed = GameDate{};
                r.warned = GameDate{};
                r.access = r.trade = r.refusetrade = r.permanentcb = 0;
                r.casusbellilist.DeleteAll();
            }
            c->traderestrictions = 0;
            c->wardates[player->GetIndex()] = GameDate{};
        }
    }
    // A truce can stand in either country's dates. The loop above cleared what the others hold
    // against the player, and this clears what the player holds against them.
    for (std::int32_t other = 0; other < GetDiplomacyCount(); ++other) player->wardates[other] = GameDate{};
    window.RebuildList();
    EXPECT_TRUE(window.IsAllianceListEmpty()) << Joined(window.GetCountryList());

    SetText("DIGUAR", "GUAR ");
    GameDate given = GetCurrentDate();
    // From the start of 1500, 240 months back is the start of 1480, exactly the limit and so
    // already over.
    AddMonthsToDate(given, -240);
    Record(player, target).guaranteed = given;
    window.RebuildList();
    EXPECT_TRUE(window.IsAllianceListEmpty()) << "240 months back: gone";
    // One month later makes the guarantee 239 months old, the last age in whole months at which it
    // still counts. The record is given the new date separately.
    AddMonthsToDate(given, 1);
    Record(player, target).guaranteed = given;
    window.RebuildList();
    EXPECT_FALSE(window.IsAllianceListEmpty());
    EXPECT_NE(Joined(window.GetCountryList()).find("GUAR"), std::string::npos);
}

// The panel left open over a peace: the defender read "at war alone" a
// year later until the country was picked again.
TEST_F(DiplomacyWindowTest, TheOpenTreatyListFollowsAPeaceAndANewAllianceButIsNotRebuiltForNothing) {
    ASSERT_NE(target, nullptr);
    ASSERT_NE(second, nullptr);
    SetText("DIWARALONE", "ALONE");
    SetText("DIMIL", "MIL ");
    WarOn(target);
    CDiplomacyWindow& window = OpenOn(player, CDiplomacyWindow::kAllianceView);
    // The word must be there at the start, or its absence after the peace would prove nothing.
    ASSERT_NE(Joined(window.GetCountryList()).find("ALONE"), std::string::npos) << Joined(window.GetCountryList());
    // Frames with nothing changed keep the list (and where it was scrolled).
    const CNewListBox* built = window.GetCountryList();
    Tick(window);
    Tick(window);
    // Comparing the addresses shows that the same list is still in place. A rebuild would cost the
    // player the scroll position.
    EXPECT_EQ(window.GetCountryList(), built);

    // The peace removes the war while the panel stays open.
    CKVWar* war = GetWarList().GetHeadItem();
    GetWarList().Remove(war);
    delete war;
    // Deleting the war does not touch the flags in the records, so they are recomputed here, just
    // as they are after a war is added.
    CKVDiplomacy::RecomputeAllFlags();
    Tick(window);
    EXPECT_EQ(Joined(window.GetCountryList()).find("ALONE"), std::string::npos) << Joined(window.GetCountryList());

    // So does an alliance made meanwhile.
    AddAlliance(kAllianceMilitary, {player->GetIndex(), second->GetIndex()});
    // The new alliance is in the global list, but the rows still show the old state: the window
    // follows the change at its next event and not at the moment it happens.
    EXPECT_EQ(Joined(window.GetCountryList()).find("MIL"), std::string::npos);
    Tick(window);
    EXPECT_NE(Joined(window.GetCountryList()).find("MIL"), std::string::npos) << Joined(window.GetCountryList());
}

TEST_F(DiplomacyWindowTest, TreatyBuildersGiveTruceAccessWarningsCasusBelliAndTrade) {
    ASSERT_NE(target, nullptr);
    ASSERT_NE(second, nullptr);
    CDiplomacyWindow& window = OpenOn(target, CDiplomacyWindow::kAllianceView);
    // Each entry from here to the trade refusals feeds one of the rows looked for below. All of
    // them involve the target, the country whose treaties the open panel shows, and access and
    // refusal are set once in each direction.
    player->wardates[target->GetIndex()] = GetCurrentDate();
    Record(target, second).access = 1;
    Record(second, target).access = 1;
    GameDate lastYear = GetCurrentDate();
    AddMonthsToDate(lastYear, -12);
    Record(target, second).warned = lastYear;
    Record(target, second).permanentcb = 1;
    AddCasusBelli(target, second);
    Record(target, second).trade = 1;
    Record(target, player).refusetrade = 1;
    Record(second, target).refusetrade = 1;
    window.RebuildList();
    std::vector<std::int32_t> frames;
    for (auto* node = window.GetCountryList()->GetHead(); node != nullptr; node = node->next)
        if (auto* entry = dynamic_cast<CKVAllianceEntry*>(node->item); entry->GetFrame() != 0)
            frames.push_back(entry->GetFrame());
    // The order of the rows is left open; it is enough that each kind of treaty shows its picture
    // at least once.
    for (std::int32_t frame : {CKVAllianceEntry::kTruce, CKVAllianceEntry::kAccess, CKVAllianceEntry::kWarnedBy,
                               CKVAllianceEntry::kPermanentCB, CKVAllianceEntry::kTemporaryCB,
                               CKVAllianceEntry::kTradeAgreement, CKVAllianceEntry::kTradeRefused})
        EXPECT_NE(std::find(frames.begin(), frames.end(), frame), frames.end()) << "frame " << frame;
    EXPECT_EQ(std::count(frames.begin(), frames.end(), CKVAllianceEntry::kAccess), 2) << "held and given";
    EXPECT_EQ(std::count(frames.begin(), frames.end(), CKVAllianceEntry::kTradeRefused), 2) << "both ways";
}

TEST_F(DiplomacyWindowTest, CountryNamesJoinWithCommasAndTheLastAnd) {
    // A mark that cannot be confused with the comma shows exactly where the last joint falls.
    SetText("DIAND", "+");
    const std::string a = GetCountryDisplayName(game.Countries()[0]);
    const std::string b = GetCountryDisplayName(game.Countries()[1]);
    const std::string c = GetCountryDisplayName(game.Countries()[2]);
    const std::vector<std::int32_t> three{game.Countries()[0], game.Countries()[1], game.Countries()[2]};
    char buffer[256] = {};
    // The last argument names a country to leave out; -1 is no country's index, so all three names
    // appear.
    FormatCountryNames(three, buffer, sizeof buffer, -1);
    EXPECT_EQ(std::string(buffer), std::string(a).append(", ").append(b).append("+").append(c));
    buffer[0] = '\0';
    // Leaving out the middle country makes the third the second of two, so the comma goes and the
    // joint stands between those that remain.
    FormatCountryNames(three, buffer, sizeof buffer, game.Countries()[1]);
    EXPECT_EQ(std::string(buffer), std::string(a).append("+").append(c));
    // Cut at the buffer, never past it.
    char small[6] = {};
    FormatCountryNames(three, small, sizeof small, -1);
    // Six bytes hold five characters and the closing zero, so the text is cut short but still ends
    // properly.
    EXPECT_EQ(std::strlen(small), 5u);
}

}  // namespace

namespace {

// Drawn in every state: the panel, the action menu's lines and the
// confirmation each put pixels where they belong.
TEST_F(DiplomacyWindowTest, EachStateDrawsItsPartsOnTheScreen) {
    ASSERT_NE(target, nullptr);
    Screen(800, 600);
    // Counts the pixels that are not black in a rectangle of the back buffer. A result above zero
    // shows that something was drawn there, not that it looks right.
    auto lit = [](std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        const std::vector<std::uint16_t> pixels = test::RectPixels16(Back(), x, y, w, h);
        return std::count_if(pixels.begin(), pixels.end(), [](std::uint16_t p) { return p != 0; });
    };
    CDiplomacyWindow& window = OpenOn(target);
    window.Draw(0);
    const Point at = window.GetPosition();
    EXPECT_GT(lit(at.x, at.y, window.GetWidth(), window.GetHeight()), 0) << "the panel";
    CDRW* menu = window.GetActionMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_GT(lit(menu->x, menu->y, CDiplomacyWindow::kMenuWidth, 60), 0) << "the menu's lines";
    window.SetView(CDiplomacyWindow::kAllianceView);
    // The screen is set up anew before each further drawing, so pixels left by the state before
    // cannot make the next check pass.
    Screen(800, 600);
    window.Draw(0);
    // The menu is asked for again because changing the view gives the window another set of lines;
    // the pointer taken before the change is not used after it.
    EXPECT_GT(lit(window.GetActionMenu()->x, window.GetActionMenu()->y, CDiplomacyWindow::kMenuWidth, 60), 0);
    window.RunAction(kDipDeclareWar, target);
    ASSERT_EQ(window.GetMode(), CDiplomacyWindow::kConfirming);
    Screen(800, 600);
    window.Draw(0);
    const Point sprite = window.GetConfirmSprite().GetPosition();
    EXPECT_GT(lit(sprite.x, sprite.y, window.GetConfirmSprite().GetWidth(), window.GetConfirmSprite().GetHeight()), 0);
    // The button is moved to a negative x and not just left undrawn, so a click where it used to
    // be cannot reach it during a confirmation.
    EXPECT_EQ(window.GetBack().GetPosition().x < 0, true) << "the back button leaves while confirming";
}

}  // namespace
