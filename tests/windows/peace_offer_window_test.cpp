// The peace-offer panel (panel 16) on the sample game, the local player at
// war with a neighbour: the pages, the parties, the province list with its
// receivers and prices, the cash steps, sending and the meter.
#include "windows/peace_offer_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "frontend/config_record.h"
#include "country/event_kinds_diplomacy.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/peace_offer.h"
#include "game/war.h"
#include "military/server.h"
#include "shell/route_setup.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "ui/widgets/list_box.h"
#include "world/Province.h"
#include "world/religion.h"

namespace {

// The diplomacy server as a recorder of the offers asked for.
class OfferRecorder : public CKVServer {
public:
    // Records the data of each matching request in arrival order and lets other events pass. It
    // returns 0 in both cases.
    int HandleEvent(CKVEvent* event) override {
        if (auto* offer = dynamic_cast<CKVCreatePeaceOfferEvent*>(event))
            if (offer->GetType() == _CKVEVT_REQ_CREATE_PEACE_OFFER_) offers.push_back(offer->GetRecord());
        return 0;
    }
    std::vector<CKVCreatePeaceOfferEventData> offers;
};

class PeaceOfferWindowTest : public test::InterfaceTest {
public:
    // The sample game is loaded in the initializer list, before the body runs, so the body can
    // look up countries by index. The order in the body matters too: the routes and identity
    // registries are set up before a test makes wars with NewDynamicID().
    PeaceOfferWindowTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        ConnectEventRoutes();
        InitIdentityRegistries(kNullID);
        Screen(800, 600);
        SetCurrentDate(GameDate{0, 0, 1500});
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        // With no diplomats the window disables its sending buttons, as the annexation test shows,
        // so the player starts with some to spare.
        player->diplomats = 5.0f;
        for (std::int32_t index : game.Countries()) {
            CKVCountry* c = GetCountryByIndex(index);
            // At least three provinces are asked for so that two remain besides the capital;
            // EnemyProvince(0) and EnemyProvince(1) both depend on that. The first country that
            // passes becomes the enemy and the second the ally. Either pointer stays null when the
            // sample has too few such countries.
            if (c == nullptr || c == player || !IsOrdinaryCountryIndex(index) || c->ownedprovinces.GetCount() < 3 ||
                c->GetCapitalProvince() == nullptr)
                continue;
            (enemy == nullptr ? enemy : ally) = c;
            if (ally != nullptr) break;
        }
        // Drops whatever the set-up queued, so that a later RunReadyEvents() starts from an empty
        // queue.
        GetScheduler().Clear();
    }
    // Undoes the process-wide state of a test. The body runs before the members are destroyed, so
    // the sample game still exists while the panel is hidden, and the panel goes first, while the
    // routes, lists and registries it may use are still in place.
    ~PeaceOfferWindowTest() override {
        player->GetSidebarPanels().Show(kPanelNone, false);
        GetScheduler().Clear();
        ResetEventRoutes();
        ClearDiplomaticLists();
        FreeIdentityRegistries();
        SetCurrentDate(GameDate{});
    }

    // Builds a war from two lists of country indices and puts it in the global war list. The order
    // of the indices counts: the first on a side is its leader. A test that takes the war out of
    // the list deletes it itself, as the first test does.
    CKVWar* AddWar(std::initializer_list<std::int32_t> attackers, std::initializer_list<std::int32_t> defenders) {
        auto* war = new CKVWar(NewDynamicID());
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide, NewDynamicID()));
        for (const std::int32_t a : attackers) war->Attackers()->members.AddTail(a);
        for (const std::int32_t d : defenders) war->Defenders()->members.AddTail(d);
        GetWarList().AddTail(war);
        // The diplomatic flags are derived from the lists, so they have to be recomputed after a
        // war is added, and again after one is removed.
        CKVDiplomacy::RecomputeAllFlags();
        return war;
    }
    // The target is set before the panel is shown, because the panel opens for the player's
    // current diplomatic target. Opening it again yields the same window object, so a reference
    // from an earlier call can still be used.
    CPeaceOfferWindow& Open() {
        player->SetDiplomaticTarget(enemy->GetIndex());
        player->ShowSidebarPanel(kPanelPeaceOffer);
        return *dynamic_cast<CPeaceOfferWindow*>(player->GetSidebarPanels().Get(kPanelPeaceOffer));
    }
    // A province of the enemy other than its capital.
    CProvince* EnemyProvince(int which) {
        int seen = 0;
        for (auto* node = enemy->ownedprovinces.GetHead(); node != nullptr; node = node->next) {
            CProvince* p = GetProvince(node->item);
            if (p == nullptr || node->item == enemy->capital) continue;
            // The index counts from 0 over usable provinces only: the capital and ids without a
            // province do not use up a number. With the capital first and two others behind it, 0
            // gives the second entry and 1 the third.
            if (seen++ == which) return p;
        }
        return nullptr;
    }

    // The middle of the shown line of the box with the value; (-1, -1)
    // when it is scrolled out of sight.
    static Point LineOf(const CNewListBox& box, std::int32_t value) {
        std::int32_t running = 0;
        // No first visible entry means the list has not been scrolled, so lines count as shown
        // from the head on.
        bool shown = box.GetFirstVisible() == nullptr;
        // A line counts as shown when its top lies within the height of the box; the walk stops at
        // the first one that starts below it.
        for (auto* node = box.GetHead(); node != nullptr && running < box.height; node = node->next) {
            if (node->item == box.GetFirstVisible()) shown = true;
            if (!shown) continue;
            const std::int32_t h = node->item->GetHeight();
            const auto* line = dynamic_cast<const CSelectableListBoxString*>(node->item);
            // An entry that is not a selectable string can never match, but its height is still
            // added so that the lines below it are placed correctly.
            if (line != nullptr && line->value == value) return Point{box.x + 10, box.y + running + h / 2};
            running += h;
        }
        return Point{-1, -1};
    }
    // Falls back to the head for an unscrolled list. The list must not be empty in that case, as
    // the head is dereferenced.
    static const CNewListBoxEntry* FirstShown(const CNewListBox& box) {
        return box.GetFirstVisible() != nullptr ? box.GetFirstVisible() : box.GetHead()->item;
    }
    // Uses the width of one frame, not of the whole image, so the point lies on the sprite as
    // drawn. The result is in the coordinates that Click and RollOverText take.
    static Point Middle(const CSprite& sprite) {
        const Point at = sprite.GetPosition();
        return Point{at.x + sprite.GetFrameWidth() / 2, at.y + sprite.GetHeight() / 2};
    }
    // Clicks the box's down arrow until the line shows (at most a click a
    // line); its middle.
    Point ScrollTo(CPeaceOfferWindow& window, CNewListBox& box, std::int32_t value) {
        // The limit of 64 clicks ends the loop when the line never comes into sight. The caller
        // then gets (-1, -1) and must check x before clicking there.
        for (std::int32_t i = 0; i < 64 && LineOf(box, value).x < 0; ++i) {
            const Point arrow = Middle(*box.GetDownArrow());
            Click(window, arrow.x, arrow.y);
        }
        return LineOf(box, value);
    }

    test::SampleGame game;
    // Sent offers travel through the scheduler, so tests call RunReadyEvents() before they count
    // what arrived here.
    OfferRecorder server;
    // These three point at countries of the loaded game. They are filled in by the constructor
    // body and are not deleted here.
    CKVPlayer* player = nullptr;
    CKVCountry* enemy = nullptr;
    CKVCountry* ally = nullptr;
};

TEST_F(PeaceOfferWindowTest, OpensOnTheChoicePageWithWholeSidesAndLeavesWhenTheWarIsGone) {
    ASSERT_NE(enemy, nullptr);
    // The enemy is named first among the defenders and so leads them, which is why its party
    // starts as 0, the whole side, rather than as its own index.
    CKVWar* war = AddWar({player->GetIndex()}, {enemy->GetIndex(), ally->GetIndex()});
    CPeaceOfferWindow& window = Open();
    EXPECT_EQ(player->GetSidebarPanels().GetShownNumber(), kPanelPeaceOffer);
    EXPECT_EQ(window.GetPage(), CPeaceOfferWindow::kChoicePage);
    EXPECT_EQ(window.GetPlayerParty(), 0) << "the whole side";
    EXPECT_EQ(window.GetEnemyParty(), 0);
    Tick(window);
    EXPECT_EQ(player->GetSidebarPanels().GetShownNumber(), kPanelPeaceOffer) << "at war it stays open";

    // A country that does not lead its side speaks only for itself.
    war->Defenders()->members.RemoveAll();
    war->Defenders()->members.AddTail(ally->GetIndex());
    war->Defenders()->members.AddTail(enemy->GetIndex());
    // The members were changed directly, without reopening the panel; the window has to notice the
    // new leader during this tick.
    Tick(window);
    EXPECT_EQ(window.GetEnemyParty(), enemy->GetIndex());
    EXPECT_NE(window.GetEnemyShield().disabled, 0);
    window.SetEnemyWholeSide(true);
    EXPECT_EQ(window.GetEnemyParty(), enemy->GetIndex()) << "a disabled toggle stays released";

    // The war ends: the diplomacy panel takes over at the next event.
    GetWarList().Remove(war);
    // Deleted only after it has left the list, so the list never holds a dangling pointer. The
    // flags are recomputed before the tick, which is when the window finds the war gone.
    delete war;
    CKVDiplomacy::RecomputeAllFlags();
    Tick(window);
    EXPECT_EQ(player->GetSidebarPanels().GetShownNumber(), kPanelDiplomacy);
}

TEST_F(PeaceOfferWindowTest, TheProvinceListNamesReceiversAndPrices) {
    AddWar({player->GetIndex(), ally->GetIndex()}, {enemy->GetIndex()});
    CProvince* occupied = EnemyProvince(0);
    CProvince* byAlly = EnemyProvince(1);
    // Checking the second province is enough: EnemyProvince(1) can only find one when
    // EnemyProvince(0) has found one before it.
    ASSERT_NE(byAlly, nullptr);
    occupied->SetController(player);
    occupied->control = GetCurrentDate();
    byAlly->SetController(ally);
    byAlly->control = GetCurrentDate();
    CPeaceOfferWindow& window = Open();
    window.ChooseDemand();
    ASSERT_EQ(window.GetPage(), CPeaceOfferWindow::kTermsPage);
    struct Case {
        const char* name;
        CProvince* province;
        std::int32_t receiver;
        std::int32_t value;
    };
    // Each province is expected at twice its GetPeaceValue(), so one worth 3 is listed at 6. The
    // receiver is whoever controls it, as long as that country belongs to the receiving side.
    const Case cases[] = {
        {"held by the player", occupied, player->GetIndex(), 2 * occupied->GetPeaceValue()},
        {"held by a member of the receiving side", byAlly, ally->GetIndex(), 2 * byAlly->GetPeaceValue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& list = window.GetProvinceList();
        // Looks the province up by id, so the test does not depend on the order of the list.
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const CKVSpoil& s) { return s.province == c.province->GetId(); });
        ASSERT_NE(it, list.end());
        EXPECT_EQ(it->receiver, c.receiver);
        EXPECT_EQ(window.GetReceiver(c.province->GetId()), c.receiver);
        EXPECT_EQ(it->value, c.value);
    }
    // The player alone receives: the ally's province has no receiver.
    window.SetPlayerWholeSide(false);
    // No tick runs in this test, so the lists are rebuilt by hand after each change of party.
    window.BuildProvinceLists();
    EXPECT_EQ(window.GetReceiver(occupied->GetId()), player->GetIndex());

    // A picked province leaves the list (it cannot be added twice); its
    // chosen line removes it and it is offered again.
    window.SetPlayerWholeSide(true);
    window.BuildProvinceLists();
    // Fetches the list anew on each call, because picking and removing change its contents.
    auto listed = [&](std::int32_t id) {
        const auto& list = window.GetProvinceList();
        return std::any_of(list.begin(), list.end(), [&](const CKVSpoil& s) { return s.province == id; });
    };
    // The id and receiver are copied before the pick, since the entry at index 0 is gone or
    // replaced afterwards.
    const std::int32_t first = window.GetProvinceList().at(0).province;
    const std::int32_t receiver = window.GetProvinceList().at(0).receiver;
    window.PickProvince(0);
    EXPECT_EQ(window.GetOffer()->provincecount, 1);
    EXPECT_EQ(window.GetOffer()->provinces[0], first);
    EXPECT_EQ(window.GetOffer()->newowners[0], receiver) << "with its receiver";
    EXPECT_FALSE(listed(first));
    window.RemoveChosen(0);
    EXPECT_EQ(window.GetOffer()->provincecount, 0);
    EXPECT_TRUE(listed(first));
    occupied->SetController(enemy);
    byAlly->SetController(enemy);
}

TEST_F(PeaceOfferWindowTest, CashStepsByTheTreasuryShareWithinTheLimit) {
    AddWar({player->GetIndex()}, {enemy->GetIndex()});
    enemy->treasury = 1000.0f;
    CPeaceOfferWindow& window = Open();
    window.ChooseDemand();
    // The largest stepped result below is 310, so the limit must lie above it; otherwise the cases
    // would measure the cut and not the step.
    ASSERT_GE(window.GetCashLimit(), 400);
    struct Case {
        float from;
        bool plus;
        bool shift;
        bool ctrl;
        float to;
    };
    // Plus adds 25, with Shift 100 and with Ctrl 250: 60 becomes 85, 160 and 310. Minus does not
    // mirror this: from 60 it lands on 50, a multiple of 25, not on 35. Shift and Ctrl together go
    // straight to an end, 0 or the limit.
    const Case cases[] = {
        {60, false, false, false, 50}, {60, false, true, false, 0},   {60, true, false, true, 310},
        {60, true, false, false, 85},  {60, true, true, false, 160}, {60, false, true, true, 0},
        {0, true, true, true, static_cast<float>(window.GetCashLimit())},
    };
    for (const Case& c : cases) {
        // Set afresh for each case, so no case builds on the result of the one before.
        window.GetOffer()->cash = c.from;
        if (c.plus)
            window.PressPlus(c.shift, c.ctrl);
        else
            window.PressMinus(c.shift, c.ctrl);
        EXPECT_FLOAT_EQ(window.GetOffer()->cash, c.to) << c.from << (c.plus ? " plus" : " minus") << c.shift << c.ctrl;
    }
    // A cash term above the limit is cut by the first Send, sent by the
    // second.
    enemy->treasury = 100.0f;
    window.GetOffer()->cash = 300.0f;
    // The treasury has dropped to 100 while the offer still says 300. The first press only lowers
    // the cash to 100 and returns false, giving the player a chance to see the changed terms; the
    // second finds nothing to cut and sends.
    EXPECT_FALSE(window.PressSend());
    EXPECT_FLOAT_EQ(window.GetOffer()->cash, 100.0f);
    EXPECT_TRUE(server.offers.empty());
    EXPECT_TRUE(window.PressSend());
    GetScheduler().RunReadyEvents();
    ASSERT_EQ(server.offers.size(), 1u);
    EXPECT_FLOAT_EQ(server.offers[0].cash, 100.0f);
    // Set because the terms page was entered through ChooseDemand(); the tribute-free offer in the
    // next test carries 0 here.
    EXPECT_EQ(server.offers[0].demanding, 1);
}

TEST_F(PeaceOfferWindowTest, NoTributeSendsAWhitePeaceToTheSidesLeaderAndLeaves) {
    AddWar({player->GetIndex()}, {enemy->GetIndex(), ally->GetIndex()});
    CPeaceOfferWindow& window = Open();
    window.ChooseNoTribute();
    GetScheduler().RunReadyEvents();
    ASSERT_EQ(server.offers.size(), 1u);
    const CKVCreatePeaceOfferEventData& sent = server.offers[0];
    EXPECT_EQ(sent.toCountry, enemy->GetIndex()) << "the leader of the enemy's side";
    // 0 stands for the whole side, so the peace is not a separate one with a single member.
    EXPECT_EQ(sent.separateTo, 0);
    EXPECT_FLOAT_EQ(sent.cash, 0.0f);
    EXPECT_EQ(sent.demanding, 0);
    // Adding the four terms checks in one line that none of them is asked for.
    EXPECT_EQ(sent.vassal + sent.access + sent.religion + sent.annexation, 0);
    EXPECT_TRUE(sent.entries.empty());
    EXPECT_EQ(player->GetSidebarPanels().GetShownNumber(), kPanelDiplomacy);
}

TEST_F(PeaceOfferWindowTest, TheTermsBoxesOpenByTheMarginAndAnOfferHasNone) {
    CKVWar* war = AddWar({player->GetIndex()}, {enemy->GetIndex()});
    // Points for the player raise the war score, which is the margin that the terms are weighed
    // against.
    war->AddPoints(player->GetIndex(), enemy->GetIndex(), 60);
    CPeaceOfferWindow& window = Open();
    // The cash set further down is worth (score - 10) treasury shares. A score of at least 20
    // keeps that at 10 shares or more, enough to make a difference to the margin.
    ASSERT_GE(window.GetWarScore(), 20);
    window.ChooseDemand();
    window.UpdateTerms();
    EXPECT_NE(window.GetVassalBox().disabled, 0) << "the enemy's capital is not the player's";
    EXPECT_EQ(window.GetAccessBox().disabled, 0) << "margin " << window.GetWarScore();
    EXPECT_NE(window.GetSend().disabled, 0) << "terms worth nothing";
    // Cash that eats the margin closes the access box; a ticked box stays.
    window.GetOffer()->cash = static_cast<float>(PeaceTreasuryShare() * (window.GetWarScore() - 10));
    // At a score of 30 the cash comes to 20 shares, leaving 10 of the margin. UpdateTerms() has to
    // run after each direct change to the offer, as it recomputes the cost and the state of the
    // boxes.
    window.UpdateTerms();
    EXPECT_NE(window.GetAccessBox().disabled, 0);
    // Ticks the box through the offer; UpdateTerms() then carries the value over to the state of
    // the button.
    window.GetOffer()->access = 1;
    window.UpdateTerms();
    EXPECT_EQ(window.GetAccessBox().disabled, 0) << "the cost rule never closes a ticked box";
    EXPECT_EQ(window.GetAccessBox().state, 1);
    // Terms above 100 cannot be sent.
    window.GetOffer()->cash = static_cast<float>(PeaceTreasuryShare() * 120);
    window.UpdateTerms();
    EXPECT_GT(window.GetOffer()->cost, 100);
    EXPECT_NE(window.GetSend().disabled, 0);

    window.PressCancel();
    EXPECT_EQ(player->GetSidebarPanels().GetShownNumber(), kPanelDiplomacy) << "Cancel on the terms page leaves";
    // The panel has just been left, so the window is placed and refreshed by hand instead of being
    // opened through the sidebar again.
    window.SetPosition(0, 103);
    window.Refresh();
    window.ChooseOffer();
    window.UpdateTerms();
    for (CKVBtn* box : {&window.GetVassalBox(), &window.GetReligionBox(), &window.GetAccessBox()})
        EXPECT_NE(box->disabled, 0) << "an offer asks nothing";
}

TEST_F(PeaceOfferWindowTest, RollOversNameTheStepAndTheWar) {
    // Short formats replace the game's own texts, so the expected strings depend only on the
    // numbers filled in. The plus button puts 25 and the POROLLOFFER text into the first, giving
    // "+25 off", and the Shift and Ctrl steps into the third, giving "100/250".
    SetText("POROLLPLUS", "+%d %s");
    SetText("POROLLOFFER", "off");
    SetText("POROLLSHIFTCTRL", "%d/%d");
    AddWar({player->GetIndex()}, {enemy->GetIndex()});
    CPeaceOfferWindow& window = Open();
    const Point at = window.GetPosition();
    EXPECT_NE(window.RollOverText(at.x + 30, at.y + 120), nullptr) << "the meter describes the war";
    window.ChooseOffer();
    // Taken after ChooseOffer(), on the page where the button is in use; the test points two
    // pixels inside its corner.
    const Point plus = window.GetPlus().GetPosition();
    // The player asks for both before it copies either: the text stays
    // what it was once the description is asked for.
    const char* text = window.RollOverText(plus.x + 2, plus.y + 2);
    const char* description = window.RollOverDescription(plus.x + 2, plus.y + 2);
    EXPECT_STREQ(text, "+25 off");
    EXPECT_STREQ(description, "100/250");
}

TEST_F(PeaceOfferWindowTest, TheNeedleRunsFromTwentyToTwoHundredAndTwo) {
    AddWar({player->GetIndex()}, {enemy->GetIndex()});
    CPeaceOfferWindow& window = Open();
    const std::int32_t x = window.GetPosition().x;
    // The three positions lie on one straight line, 111 + 91 * score / 100 from the left edge of
    // the panel: 111 - 91 = 20 at one end and 111 + 91 = 202 at the other.
    EXPECT_EQ(window.NeedleX(-100), x + 20);
    EXPECT_EQ(window.NeedleX(0), x + 111);
    EXPECT_EQ(window.NeedleX(100), x + 202);
}

TEST_F(PeaceOfferWindowTest, TheListsScrollSoEveryProvinceCanBeSeenPickedAndRemoved) {
    // An enemy with more provinces than the lists show at once (it is
    // lent those of other countries), all held by the player.
    AddWar({player->GetIndex()}, {enemy->GetIndex()});
    std::vector<CProvince*> held;
    // Kept apart from the held provinces because each needs its own undoing: these ids must leave
    // the enemy's list again, while every held province must get its controller back.
    std::vector<std::int32_t> lent;
    auto occupy = [&](CProvince* p) {
        p->SetController(player);
        p->control = GetCurrentDate();
        held.push_back(p);
    };
    for (auto* node = enemy->ownedprovinces.GetHead(); node != nullptr; node = node->next)
        if (CProvince* p = GetProvince(node->item); p != nullptr && node->item != enemy->capital) occupy(p);
    for (std::int32_t index : game.Countries()) {
        CKVCountry* c = GetCountryByIndex(index);
        if (c == nullptr || c == player || c == enemy) continue;
        // Other countries' provinces are added only until 12 are held. The enemy's own are all
        // taken in the loop above, without a cap.
        for (auto* node = c->ownedprovinces.GetHead(); node != nullptr && held.size() < 12; node = node->next)
            if (CProvince* p = GetProvince(node->item); p != nullptr && node->item != c->capital) {
                lent.push_back(node->item);
                occupy(p);
            }
    }
    // Only the enemy's list changes here. The real owner stays recorded on the province, which the
    // clean-up at the end relies on.
    for (const std::int32_t id : lent) enemy->ownedprovinces.AddTail(id);
    CPeaceOfferWindow& window = Open();
    window.ChooseDemand();
    Tick(window);
    CNewListBox& provinces = window.GetProvinceListBox();
    const auto count = static_cast<std::int32_t>(window.GetProvinceList().size());
    // The test picks seven provinces in all, so eight leave one over, and they are more lines than
    // either list shows.
    ASSERT_GE(count, 8);
    const std::int32_t last = count - 1;
    // The value of a line is its index in GetProvinceList(), so 0 is the first line and count - 1
    // the last.
    EXPECT_GE(LineOf(provinces, 0).x, 0);
    EXPECT_LT(LineOf(provinces, last).x, 0) << "more lines than the list shows";

    // The arrow brings the last line into sight; a click on it picks it.
    const Point line = ScrollTo(window, provinces, last);
    ASSERT_GE(line.x, 0) << "the last line can be scrolled to";
    // Read before the click, because the picked province leaves the list.
    const std::int32_t lastProvince = window.GetProvinceList().at(static_cast<std::size_t>(last)).province;
    Click(window, line.x, line.y);
    ASSERT_EQ(window.GetOffer()->provincecount, 1);
    EXPECT_EQ(window.GetOffer()->provinces[0], lastProvince);
    // A demand worth something may go to the enemy's side (its capital
    // known, a diplomat at hand).
    enemy->GetCapitalProvince()->Discover(player->GetIndex());
    // The tick recomputes the cost and the state of Send. The cost has to lie between 1 and 100,
    // as Send is disabled for terms worth nothing and for terms above 100.
    Tick(window);
    ASSERT_GT(window.GetOffer()->cost, 0);
    ASSERT_LE(window.GetOffer()->cost, 100);
    EXPECT_EQ(window.GetSend().disabled, 0);
    EXPECT_NE(FirstShown(provinces), provinces.GetHead()->item) << "the list keeps its place after a pick";
    // The wheel over the list scrolls it back.
    const Point top{provinces.x + 10, provinces.y + 5};
    // One turn for each line is enough to reach the top, however far down the arrow clicks went;
    // further turns at the top change nothing.
    for (std::int32_t i = 0; i < count; ++i) Wheel(window, top.x, top.y, -1);
    EXPECT_EQ(FirstShown(provinces), provinces.GetHead()->item);

    // Chosen lines past the chosen list's height are reached and removed
    // the same way.
    while (window.GetOffer()->provincecount < 7) window.PickProvince(0);
    Tick(window);
    CNewListBox& chosen = window.GetChosenListBox();
    // The chosen lines are numbered like the offer's provinces: with 7 chosen the last is 6, and
    // after the removal the count equals that same 6.
    const std::int32_t lastChosen = window.GetOffer()->provincecount - 1;
    const std::int32_t removed = window.GetOffer()->provinces[static_cast<std::size_t>(lastChosen)];
    EXPECT_LT(LineOf(chosen, lastChosen).x, 0);
    const Point chosenLine = ScrollTo(window, chosen, lastChosen);
    ASSERT_GE(chosenLine.x, 0);
    Click(window, chosenLine.x, chosenLine.y);
    EXPECT_EQ(window.GetOffer()->provincecount, lastChosen);
    EXPECT_FALSE(window.GetOffer()->NamesProvince(removed));

    // The lent ids are taken out of the enemy's list, then every province goes back to its
    // recorded owner, which for a lent one is not the enemy.
    for (const std::int32_t id : lent) enemy->ownedprovinces.Remove(id);
    for (CProvince* p : held) p->SetController(p->GetOwner());
}

TEST_F(PeaceOfferWindowTest, AClickOnAShieldTogglesTheWholeSideAndRecomputesTheScore) {
    CKVWar* war = AddWar({player->GetIndex()}, {enemy->GetIndex(), ally->GetIndex()});
    war->AddPoints(player->GetIndex(), enemy->GetIndex(), 40);
    CPeaceOfferWindow& window = Open();
    Tick(window);
    ASSERT_EQ(window.GetEnemyParty(), 0);
    const Point shield = Middle(window.GetEnemyShield());
    Click(window, shield.x, shield.y);
    EXPECT_EQ(window.GetEnemyParty(), enemy->GetIndex()) << "released: the enemy alone";
    // The second and third arguments are the parties of the player and the enemy, where 0 means
    // the whole side. The window must show the same score as the war gives for the parties now
    // selected.
    EXPECT_EQ(window.GetWarScore(), war->GetWarScoreFor(player->GetIndex(), 0, enemy->GetIndex()));
    Click(window, shield.x, shield.y);
    EXPECT_EQ(window.GetEnemyParty(), 0) << "pressed again: the whole side";
    EXPECT_EQ(window.GetWarScore(), war->GetWarScoreFor(player->GetIndex(), 0, 0));
    const Point mine = Middle(window.GetPlayerShield());
    Click(window, mine.x, mine.y);
    EXPECT_EQ(window.GetPlayerParty(), player->GetIndex());
    EXPECT_EQ(window.GetWarScore(), war->GetWarScoreFor(player->GetIndex(), player->GetIndex(), 0));

    // A country that does not lead its side: its shield takes no click.
    war->Defenders()->members.RemoveAll();
    war->Defenders()->members.AddTail(ally->GetIndex());
    war->Defenders()->members.AddTail(enemy->GetIndex());
    Tick(window);
    // The enemy no longer leads its side, so the shield is disabled and the party stays the
    // enemy's own index, whatever is clicked.
    Click(window, shield.x, shield.y);
    EXPECT_EQ(window.GetEnemyParty(), enemy->GetIndex());
}

TEST_F(PeaceOfferWindowTest, AWhollyBeatenEnemyOpensOnTheAnnexationPageWhoseButtonSendsTheAnnexation) {
    SetText("PCAMSG", "%s/%s");
    CKVWar* war = AddWar({player->GetIndex()}, {enemy->GetIndex()});
    // The configuration record and the city count are shared state, so both old values are kept
    // and put back at the end.
    const std::int32_t conquer = GetConfigRecord().conquerCapital;
    GetConfigRecord().conquerCapital = 1;
    CProvince* capital = enemy->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    // Every province of the enemy held by the player: the war is won.
    std::vector<CProvince*> held;
    // Unlike EnemyProvince(), this takes the capital as well, since a whole victory leaves the
    // enemy in control of nothing.
    for (auto* node = enemy->ownedprovinces.GetHead(); node != nullptr; node = node->next)
        if (CProvince* p = GetProvince(node->item)) {
            p->SetController(player);
            held.push_back(p);
        }
    const std::int32_t cities = enemy->citycount;
    enemy->citycount = 1;
    capital->Discover(player->GetIndex());
    (void)war;
    // Checks the set-up itself: if the player could not demand annexation, the page tests below
    // would fail for a reason outside the window.
    ASSERT_TRUE(player->CanDemandAnnexation(enemy->GetIndex()));

    CPeaceOfferWindow& window = Open();
    EXPECT_EQ(window.GetPage(), CPeaceOfferWindow::kAnnexationPage);
    // rfind with position 0 is a prefix test: the message must begin with the enemy's name and the
    // slash from the format, whatever the second name is.
    EXPECT_EQ(window.GetMessage().rfind(std::string(GetCountryDisplayName(enemy->GetIndex())) + "/", 0), 0u)
        << window.GetMessage();
    // Cancel goes back to the choice page; a new showing is on page 2 again.
    window.PressCancel();
    EXPECT_EQ(window.GetPage(), CPeaceOfferWindow::kChoicePage);
    EXPECT_EQ(player->GetSidebarPanels().GetShownNumber(), kPanelPeaceOffer);
    Open();
    ASSERT_EQ(window.GetPage(), CPeaceOfferWindow::kAnnexationPage);

    // Without a diplomat no offer may go: the button is disabled.
    player->diplomats = 0.0f;
    // The window looks at the number of diplomats during a tick, so each change needs one before
    // the button is read.
    Tick(window);
    EXPECT_NE(window.GetAnnex().disabled, 0);
    player->diplomats = 5.0f;
    Tick(window);
    ASSERT_EQ(window.GetAnnex().disabled, 0);
    const Point annex = Middle(window.GetAnnex());
    Click(window, annex.x, annex.y);
    GetScheduler().RunReadyEvents();
    ASSERT_EQ(server.offers.size(), 1u);
    EXPECT_EQ(server.offers[0].annexation, 1);
    EXPECT_EQ(server.offers[0].demanding, 1);
    EXPECT_EQ(player->GetSidebarPanels().GetShownNumber(), kPanelDiplomacy);

    // Short of a whole victory the panel opens on the choice page.
    for (CProvince* p : held) p->SetController(enemy);
    Open();
    EXPECT_EQ(window.GetPage(), CPeaceOfferWindow::kChoicePage);
    enemy->citycount = cities;
    GetConfigRecord().conquerCapital = conquer;
}

TEST_F(PeaceOfferWindowTest, TheReligionBoxSaysWhyNoConversionMayBeDemanded) {
    SetText("POROLLCANTCONVERT", "alone %s");
    SetText("POROLLCANTCONVERTRLEADER", "leader %s");
    AddWar({player->GetIndex()}, {enemy->GetIndex()});
    // The war is won: every province of the enemy is held by the player.
    std::vector<CProvince*> held;
    for (auto* node = enemy->ownedprovinces.GetHead(); node != nullptr; node = node->next)
        if (CProvince* p = GetProvince(node->item)) {
            p->SetController(player);
            held.push_back(p);
        }
    // Faiths such that the player may force its own on the enemy.
    const std::int32_t faith = enemy->GetReligion();
    const std::int32_t ownFaith = player->GetReligion();
    std::int32_t other = -1;
    // Tries every pair of faiths until the player may force a conversion. Both loops stop as soon
    // as other is set, before another SetStateReligion() call, so the two countries keep the pair
    // that worked. If 1 and 2 fit, the player stays at 1 and the enemy at 2.
    for (std::int32_t mine = 0; mine < GetReligionCount() && other < 0; ++mine)
        for (std::int32_t r = 0; r < GetReligionCount() && other < 0; ++r) {
            player->religion.SetStateReligion(mine);
            enemy->religion.SetStateReligion(r);
            if (player->CanDemandConversion(enemy->GetIndex())) other = r;
        }
    ASSERT_GE(other, 0) << "the sample world has a faith the player may force on the enemy";
    const std::string name = GetCountryDisplayName(enemy->GetIndex());

    CPeaceOfferWindow& window = Open();
    window.ChooseDemand();
    Tick(window);
    const Point box = Middle(window.GetReligionBox());
    const char* text = window.RollOverText(box.x, box.y);
    // The text may be null, and a std::string cannot be built from a null pointer, so null is
    // turned into an empty string first.
    EXPECT_EQ(std::string(text != nullptr ? text : ""), std::string("alone ") + name) << "the whole side is asked";
    window.SetEnemyWholeSide(false);
    // No tick is needed after the change of party: the text is worked out when it is asked for.
    text = window.RollOverText(box.x, box.y);
    EXPECT_TRUE(text == nullptr || std::string(text).rfind("alone", 0) != 0) << "alone it may be asked";

    // A faith's leader never converts.
    CKVCountryDB& db = *GetCountryDB();
    // Makes the enemy the leader of the faith it now holds. With the whole side asked again, the
    // earlier reason would still apply, so this also shows that the leader's text comes first.
    db.religiousLeaders.push_back(ReligiousLeaderRecord{enemy->GetIndex(), other});
    window.SetEnemyWholeSide(true);
    text = window.RollOverText(box.x, box.y);
    EXPECT_EQ(std::string(text != nullptr ? text : ""), std::string("leader ") + name);
    // Removes the record added above, which is still the last one, before the faiths and
    // controllers are restored.
    db.religiousLeaders.pop_back();
    enemy->religion.SetStateReligion(faith);
    player->religion.SetStateReligion(ownFaith);
    for (CProvince* p : held) p->SetController(enemy);
}

}  // namespace
