// The proposal popups on the sample game with a local player: the eleven
// popups' texts, kinds and answers, their life (folded and unfolded,
// expiry, the stack of icons, the keys), their validity rules, the peace
// terms and the loan falling due.
#include "windows/answer_popups.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_routes.h"
#include "core/timer.h"
#include "core/identity.h"
#include "core/new_text.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/ledger.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/peace_offer.h"
#include "game/war.h"
#include "shell/route_setup.h"
#include "shell/sound.h"
#include "support/recording_audio.h"
#include "support/interface_fixture.h"
#include "support/recording_server.h"
#include "support/sample_game_setup.h"
#include "support/scheduled_events.h"
#include "ui/interface.h"
#include "ui/message_settings.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "ui/widgets/button.h"
#include "world/Province.h"

namespace {

// Fixture for the popup tests: a sample game whose local country is the player, a recorder for
// server requests and a few foreign countries to make proposals. Tests build a proposal with the
// Add helpers, then create a popup with a bare new; the popup is in the player's list from then
// on, and that list is what closes it. The usual order is proposal, popup, Forget, the action
// under test, then Answers.
class ProposalPopupTest : public test::InterfaceTest {
public:
    // Routes and identity registries must stand before a test adds a proposal, since popups find
    // theirs by identity. The scheduler and the recorder are emptied last, so nothing queued
    // during setup reaches a test.
    ProposalPopupTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        ConnectEventRoutes();
        // Alliances, wars, offers and loans resolve by their identities.
        InitIdentityRegistries(kNullID);
        // The stack test derives the icon column from this width, as 800 - 40.
        Screen(800, 600);
        ResetMessageTypes();
        // The rest of the fixture dereferences player without a check, so the sample game's local
        // country must be a CKVPlayer.
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        SetCurrentDate(GameDate{0, 0, 1500});
        // Gathers at most four ordinary countries that have diplomacy, leaving out the player.
        // Tests index up to others[2], so the sample game must supply at least three.
        for (std::int32_t index : game.Countries()) {
            CKVCountry* c = GetCountryByIndex(index);
            if (c != nullptr && c != player && IsOrdinaryCountryIndex(index) && c->diplomacy != nullptr)
                others.push_back(index);
            if (others.size() == 4) break;
        }
        GetScheduler().Clear();
        test::ResetServerRequests();
    }
    // Popups go first, while the lists and registries their proposals resolve through still stand.
    // Alliances, wars, offers and loans follow, and the identity registries are freed only after
    // them. Message types and the date are shared beyond the fixture, so both are put back for the
    // next test.
    ~ProposalPopupTest() override {
        CloseAllPopups();
        GetScheduler().Clear();
        test::ResetServerRequests();
        ResetEventRoutes();
        ClearDiplomaticLists();
        player->loans.DeleteAll();
        FreeIdentityRegistries();
        ResetMessageTypes();
        SetCurrentDate(GameDate{});
    }

    // Every request and event the answers left: those waiting, and the
    // servers' requests once they ran.
    static std::set<int> Answers() {
        std::set<int> types;
        // Waiting events are noted before the scheduler runs, because the run consumes them; the
        // recorded requests are then added to the same set. The result holds types only, so it
        // can't tell how often, in which order or to whom something was sent.
        for (const test::WaitingEvent& e : test::WaitingEvents()) types.insert(e.type);
        GetScheduler().RunReadyEvents();
        for (const test::ServerRequest& r : test::GetServerRequests()) types.insert(r.type);
        // Reading the answers also drains them, so a second call would return an empty set.
        // Callers that check several types keep the returned set.
        GetScheduler().Clear();
        test::ResetServerRequests();
        return types;
    }
    // Deletes every open popup; each leaves the list as it goes, which
    // the busy list only marks.
    void CloseAllPopups() {
        // The list must be busy before DeleteAll, so that popups leaving it don't disturb the
        // walk. The purge has to come last, as it drops the entries that were only marked.
        player->GetPopups().SetBusy();
        player->GetPopups().DeleteAll();
        player->GetPopups().PurgeDeleted();
    }
    // Drops what is queued and recorded so far, so that the next Answers reports only what happens
    // after this call. Tests call it between building a proposal and acting on it.
    static void Forget() {
        GetScheduler().Clear();
        test::ResetServerRequests();
    }

    // Puts a new alliance into the global list and returns it for the popup's identity or a later
    // RemoveAlliance. Flags are recomputed because they are derived from the lists and would
    // otherwise miss the new entry.
    CKVAlliance* AddAlliance(std::int32_t type, std::initializer_list<std::int32_t> members) {
        auto* alliance = new CKVAlliance(type, NewDynamicID());
        for (std::int32_t m : members) alliance->members.AddTail(m);
        // A lone member stands for an alliance still being offered: {a} gets one pending offer,
        // while {player, b} gets none.
        if (alliance->members.GetCount() < 2) alliance->pendingoffers = 1;
        GetAllianceList().AddTail(alliance);
        CKVDiplomacy::RecomputeAllFlags();
        return alliance;
    }
    // Remove only unlinks, so the alliance is deleted by hand. The flags are recomputed after
    // that, when it no longer counts. The caller's pointer is dead afterwards.
    static void RemoveAlliance(CKVAlliance* alliance) {
        GetAllianceList().Remove(alliance);
        delete alliance;
        CKVDiplomacy::RecomputeAllFlags();
    }
    // Each side of a war is itself an alliance of the war side kind, owned by the war. The honour
    // and call to arms popups are given the attackers' identity along with the war's own.
    CKVWar* AddWar(std::initializer_list<std::int32_t> attackers, std::initializer_list<std::int32_t> defenders) {
        auto* war = new CKVWar(NewDynamicID());
        war->SetAttackers(std::make_unique<CKVAlliance>(kAllianceWarSide));
        war->SetDefenders(std::make_unique<CKVAlliance>(kAllianceWarSide));
        for (const std::int32_t a : attackers) war->Attackers()->members.AddTail(a);
        for (const std::int32_t d : defenders) war->Defenders()->members.AddTail(d);
        GetWarList().AddTail(war);
        CKVDiplomacy::RecomputeAllFlags();
        return war;
    }
    // Only the two parties are set; the terms keep their defaults, which is enough for popups
    // tested on their answers and validity. The returned reference stays good as long as the offer
    // is in the list.
    CKVPeaceOffer& AddOffer(std::int32_t from, std::int32_t to) {
        auto* offer = new CKVPeaceOffer(NewDynamicID());
        offer->from = from;
        offer->to = to;
        GetPeaceOfferList().AddTail(offer);
        return *offer;
    }
    // Adds a loan owed by the player that falls due on the current date. The lender is a parameter
    // because a bank's loan and a country's loan are declined with different requests.
    CKVLoan& AddLoan(const CKVID& lender, std::int32_t amount) {
        auto* loan = new CKVLoan(player->GetID());
        loan->SetID(NewDynamicID());
        loan->lender = lender;
        loan->amount = amount;
        loan->expirydate = GetCurrentDate();
        player->loans.AddTail(loan);
        return *loan;
    }

    // Hands one animation tick straight to the target, bypassing the scheduler. Sent to the
    // player, it reaches the open popups, which check their validity, expiry and pulse on it.
    static int AnimationTick(CKVObj& target) {
        CKVAnimTickEvent tick(1);
        return target.HandleEvent(&tick);
    }
    // The popup still in the player's list.
    bool IsOpen(const CPopupDialog* popup) const { return player->GetPopups().Contains(const_cast<CPopupDialog*>(popup)); }
    // Draws the player's popups as a frame does.
    void DrawPopups() {
        // The stacking position is reset before each draw, so the icons are laid out from the top
        // again instead of continuing below the previous frame's.
        player->ResetFoldedPopupY();
        player->GetPopups().Draw(2);
    }

    test::SampleGame game;
    test::RecordingServer server;
    // Belongs to the sample game and is never deleted here.
    CKVPlayer* player = nullptr;
    // Indices of foreign countries, none of them the player, used as senders, allies and enemies.
    std::vector<std::int32_t> others;
};

// ---- The eleven popups: kinds and answers ------------------------------------------------

struct AnswerCase {
    // Shown in the trace when a check fails, since all rows run inside one test.
    const char* name;
    std::int32_t messageType;
    std::int32_t strip;
    // On accept each of these must be sent and none of the decline set may be; on decline the
    // roles swap. Types in neither set pass unnoticed, and an empty set checks nothing.
    std::set<int> accept;
    std::set<int> decline;
    // Makes the popup with its proposal standing.
    std::function<CPopupDialog*(ProposalPopupTest&)> make;
};

// Fourteen rows cover the eleven window classes: the invitation window appears once for each of
// three alliance types, and the loan due window once for a bank and once for a country. Each row
// runs twice, with a fresh proposal and popup for the accept and the decline.
TEST_F(ProposalPopupTest, EachPopupHasItsKindAndSendsItsAnswers) {
    const std::int32_t a = others[0];
    const std::int32_t b = others[1];
    const std::int32_t c = others[2];
    CKVPlayer& p = *player;
    const std::vector<AnswerCase> cases = {
        {"military invitation", 53, 0, {243}, {248},
         [&](ProposalPopupTest& t) {
             // The alliance holds only the inviter, so it counts as an offer still pending, and
             // the player is in no other alliance that would make the invitation lapse.
             CKVAlliance* al = t.AddAlliance(kAllianceMilitary, {a});
             return new CKVAnswerInvitationWindow(p, al->GetIdentity(), a);
         }},
        {"royal marriage", 50, 2, {243}, {248},
         [&](ProposalPopupTest& t) {
             CKVAlliance* al = t.AddAlliance(kAllianceDynastic, {a});
             return new CKVAnswerInvitationWindow(p, al->GetIdentity(), a);
         }},
        {"vassalisation", 101, 9, {243}, {248},
         [&](ProposalPopupTest& t) {
             CKVAlliance* al = t.AddAlliance(kAllianceVassalization, {a});
             return new CKVAnswerInvitationWindow(p, al->GetIdentity(), a);
         }},
        {"join request", 59, 3, {243}, {249},
         [&](ProposalPopupTest& t) {
             // The roles are reversed from the invitation: the player is already a member and the
             // outsider a asks to come in.
             CKVAlliance* al = t.AddAlliance(kAllianceMilitary, {p.GetIndex(), b});
             return new CKVAnswerJoinWindow(p, al->GetIdentity(), a);
         }},
        {"honour", 62, 1, {255}, {254},
         [&](ProposalPopupTest& t) {
             // The ally a is the attacker and b the enemy. The popup takes the shared alliance,
             // the side to be joined, the war, and then enemy and ally in that order.
             CKVAlliance* al = t.AddAlliance(kAllianceMilitary, {p.GetIndex(), a});
             CKVWar* war = t.AddWar({a}, {b});
             return new CKVAnswerHonorWindow(p, al->GetIdentity(), war->Attackers()->GetIdentity(),
                                             war->GetIdentity(), b, a);
         }},
        {"call to arms", 61, 1, {_CKVEVT_REQUEST_HONOR_ALLIANCE_}, {},
         [&](ProposalPopupTest& t) {
             // Here the player is the one at war. Both a and c are members who are not yet
             // fighting b, so accepting has someone to call; the row lists no type for a decline.
             t.AddAlliance(kAllianceMilitary, {p.GetIndex(), a, c});
             CKVWar* war = t.AddWar({p.GetIndex()}, {b});
             return new CKVAnswerCallAlliesWindow(p, b, war->Attackers()->GetIdentity(), war->GetIdentity());
         }},
        {"peace", 40, 5, {250}, {251},
         [&](ProposalPopupTest& t) {
             // The war has to exist as well as the offer, because a peace popup whose war is gone
             // lapses.
             t.AddWar({a}, {p.GetIndex()});
             CKVPeaceOffer& offer = t.AddOffer(a, p.GetIndex());
             return new CKVAnswerOfferPeaceWindow(p, a, offer.GetIdentity());
         }},
        {"discoveries", 84, 6, {292}, {293},
         [&](ProposalPopupTest&) { return new CKVAnswerExchangeDiscoveriesWindow(p, a); }},
        {"bank loan due", 9, 7, {99}, {100},
         [&](ProposalPopupTest& t) { return new CKVExtendLoanWindow(p, t.AddLoan(GetPiratesID(), 10).GetID()); }},
        {"country's loan due", 9, 7, {99}, {98},
         [&](ProposalPopupTest& t) {
             // Same message type and same accept request as the bank's loan; only the decline
             // differs, 98 for a country against 100 for the bank.
             return new CKVExtendLoanWindow(p, t.AddLoan(CKVID{kIdTypeCountry, a}, 10).GetID());
         }},
        {"loan offered", 43, 8, {_CKVEVT_REQ_GETLOAN_, _CKVEVT_ACCEPTLOANMSG_}, {_CKVEVT_DECLINELOANMSG_},
         [&](ProposalPopupTest&) {
             // The popup is given a due date, not a length. It works out the span itself from the
             // current date, here 14 months.
             GameDate due = GetCurrentDate();
             AddMonthsToDate(due, 14);
             return new CKVAcceptLoanWindow(p, CKVID{kIdTypeCountry, a}, 300.0f, 6, due);
         }},
        {"annexation", 102, 10, {240}, {241},
         [&](ProposalPopupTest& t) {
             // Annexation is offered to a country already in a vassalisation alliance with the
             // player, so that alliance must stand first.
             t.AddAlliance(kAllianceVassalization, {a, p.GetIndex()});
             return new CKVAnswerOfferAnnexationWindow(p, a);
         }},
        {"trade agreement", 103, 11, {306}, {307},
         [&](ProposalPopupTest&) { return new CKVAnswerOfferTradeAgreementWindow(p, a); }},
        {"military access", 104, 12, {309}, {310},
         [&](ProposalPopupTest&) { return new CKVAnswerOfferMilitaryAccessWindow(p, a); }},
    };
    // Covers the loans of 10 in the table; a loan due popup disables its accept button when the
    // amount exceeds the treasury, and the click would then do nothing.
    p.treasury = 1000.0f;
    for (const AnswerCase& k : cases) {
        SCOPED_TRACE(k.name);
        for (const bool accept : {true, false}) {
            Forget();
            CPopupDialog* popup = k.make(*this);
            ASSERT_TRUE(IsOpen(popup));
            EXPECT_EQ(popup->GetMessageType(), k.messageType);
            EXPECT_EQ(popup->GetStripFrame(), k.strip);
            EXPECT_TRUE(popup->IsStillValid());
            EXPECT_NE(popup->GetBoxText(2), "") << "the first paragraph";
            EXPECT_NE(popup->RollOverText(), nullptr);
            // Making the proposal may have queued events of its own; without this they would be
            // counted as answers.
            Forget();
            // The answer by its button.
            CKVGenericButton& button = accept ? popup->GetAcceptButton() : popup->GetDeclineButton();
            ASSERT_FALSE(popup->IsFolded()) << "every answer type starts in a box";
            const Point at = button.GetScreenPosition();
            // The click aims at the middle of the button and goes in through the player, so the
            // whole route from player to popup to button is exercised, not just the Accept or
            // Decline call.
            Click(*player, at.x + button.GetWidth() / 2, at.y + button.GetHeight() / 2);
            EXPECT_FALSE(IsOpen(popup)) << "answered";
            const std::set<int> sent = Answers();
            for (const int type : accept ? k.accept : k.decline) EXPECT_TRUE(sent.count(type)) << type;
            for (const int type : accept ? k.decline : k.accept) EXPECT_FALSE(sent.count(type)) << type;
            // Takes the proposal away before the next pass. A leftover alliance with the player,
            // for example, would make a later row's invitation lapse at once.
            ClearDiplomaticLists();
            CKVDiplomacy::RecomputeAllFlags();
            player->loans.DeleteAll();
        }
    }
}

// Three members, one call: the player is the caller and the second member already fights the
// enemy, which leaves a single ally to be asked.
TEST_F(ProposalPopupTest, TheCallToArmsReachesOnlyMembersNotYetAtWarWithTheEnemy) {
    const std::int32_t ally = others[0];
    const std::int32_t fighting = others[1];
    const std::int32_t enemy = others[2];
    AddAlliance(kAllianceMilitary, {player->GetIndex(), ally, fighting});
    CKVWar* war = AddWar({player->GetIndex(), fighting}, {enemy});
    auto* popup = new CKVAnswerCallAlliesWindow(*player, enemy, war->Attackers()->GetIdentity(), war->GetIdentity());
    EXPECT_EQ(popup->GetBoxText(1), GetCountryDisplayName(player->GetIndex()));
    EXPECT_NE(popup->GetBoxText(5).find(GetCountryDisplayName(ally)), std::string::npos);
    EXPECT_EQ(popup->GetBoxText(5).find(GetCountryDisplayName(player->GetIndex())), std::string::npos)
        << "the other members only";
    Forget();
    popup->Accept();
    // The waiting events are read directly because the target matters here, and Answers keeps only
    // types.
    std::vector<CKVID> called;
    for (const test::WaitingEvent& e : test::WaitingEvents())
        if (e.type == _CKVEVT_REQUEST_HONOR_ALLIANCE_) called.push_back(e.target);
    ASSERT_EQ(called.size(), 1u);
    EXPECT_EQ(called[0], GetCountryByIndex(ally)->GetID());
}

// The offer keeps its length, not its date. Offered at month 0 for 14 months and accepted at month
// 1, it falls due at month 15, not at month 14.
TEST_F(ProposalPopupTest, ALoanOfferIsDueTheOfferedSpanAfterTheDayItIsAccepted) {
    // A plain format with amount, months and interest in that order, so the checks below can look
    // for the values in the finished paragraph.
    SetText("OFRLOAN4", "%d ducats for %d months at %s");
    GameDate due = GetCurrentDate();
    AddMonthsToDate(due, 14);
    auto* popup = new CKVAcceptLoanWindow(*player, CKVID{kIdTypeCountry, others[0]}, 300.0f, 6, due);
    // The span is a length held in a date type. Years and months are added up so the check holds
    // however the 14 months are split, such as 1 year and 2 months.
    EXPECT_EQ(popup->GetSpan().GetMonth() + 12 * popup->GetSpan().GetYear(), 14);
    EXPECT_NE(popup->GetBoxText(4).find("14"), std::string::npos) << popup->GetBoxText(4);
    // The text itself contains a backslash before the percent sign; the doubled one here is only
    // C++ escaping.
    EXPECT_NE(popup->GetBoxText(4).find("6\\%"), std::string::npos) << "the interest in the program's form";
    // A month later the popup is answered.
    GameDate later = GetCurrentDate();
    AddMonthsToDate(later, 1);
    SetCurrentDate(later);
    Forget();
    popup->Accept();
    bool found = false;
    // The return statements, and the one hidden in ASSERT_TRUE, leave only the lambda and not the
    // test. The found flag is what makes the test fail when no loan request is waiting.
    GetScheduler().ForEachEvent([&](CKVEvent* e) {
        if (e->GetType() != _CKVEVT_REQ_GETLOAN_) return;
        CKVLoanEventData data;
        ASSERT_TRUE(ReadEventAs(*e, data));
        GameDate expected = later;
        AddMonthsToDate(expected, 14);
        EXPECT_EQ(data.dueDate, expected);
        EXPECT_EQ(data.borrower, player->GetIndex());
        found = true;
    });
    EXPECT_TRUE(found);
    // Calling Accept directly leaves the popup alive, unlike a click routed through the player, so
    // it is deleted here.
    delete popup;
}

// ---- Life ------------------------------------------------------------------------------

class FoldedPopupTest : public ProposalPopupTest {
protected:
    // Clearing box for these types (invitation, discoveries, peace and trade) must happen before a
    // popup is made, because the popup takes its folded state at creation. The base destructor
    // resets the message types.
    FoldedPopupTest() {
        // The answer types in the log: their popups start folded.
        for (const std::int32_t type : {53, 84, 40, 103}) GetMessageType(type)->box = 0;
    }
};

TEST_F(FoldedPopupTest, AFoldedPopupWaitsTwoMonthsThenPulsesOutAndAnUnfoldedOneGetsThreeDays) {
    auto* folded = new CKVAnswerExchangeDiscoveriesWindow(*player, others[0]);
    EXPECT_TRUE(folded->IsFolded());
    // The expiry is fixed when the popup is made, counted from the date at that moment.
    GameDate expiry = GetCurrentDate();
    AddMonthsToDate(expiry, 2);
    EXPECT_EQ(folded->GetExpiry(), expiry);

    // On the expiry day nothing pulses.
    SetCurrentDate(expiry);
    // 400 ticks exceed the pulse limit of 320, so a popup that wrongly pulsed on the expiry day
    // itself would already be gone.
    for (int i = 0; i < 400; ++i) AnimationTick(*player);
    EXPECT_TRUE(IsOpen(folded));
    EXPECT_EQ(folded->GetPulse(), 0);
    // Past it, 320 animation ticks pulse; the next declines.
    GameDate after = expiry;
    AddDaysToDate(after, 1);
    SetCurrentDate(after);
    // The limit is inclusive: after tick 320 the popup is still open with its pulse at 320, and
    // tick 321 closes it and sends the decline.
    for (int i = 0; i < CPopupDialog::kPulseLimit; ++i) AnimationTick(*player);
    EXPECT_TRUE(IsOpen(folded));
    EXPECT_EQ(folded->GetPulse(), CPopupDialog::kPulseLimit);
    Forget();
    AnimationTick(*player);
    EXPECT_FALSE(IsOpen(folded));
    EXPECT_TRUE(Answers().count(_CKVEVT_DECLINE_SHARE_EXPLORATION_));

    // Unfolded: three days after the expiry, not before.
    SetCurrentDate(GameDate{0, 0, 1500});
    auto* open = new CKVAnswerExchangeDiscoveriesWindow(*player, others[0]);
    open->Unfold();
    GameDate grace = open->GetExpiry();
    AddDaysToDate(grace, 3);
    // Expiry plus three days still holds through 400 ticks. On the fourth day a single tick is
    // enough, as an unfolded popup has no pulsing phase before it declines.
    SetCurrentDate(grace);
    for (int i = 0; i < 400; ++i) AnimationTick(*player);
    EXPECT_TRUE(IsOpen(open));
    AddDaysToDate(grace, 1);
    SetCurrentDate(grace);
    Forget();
    AnimationTick(*player);
    EXPECT_FALSE(IsOpen(open));
    EXPECT_TRUE(Answers().count(_CKVEVT_DECLINE_SHARE_EXPLORATION_));
}

TEST_F(FoldedPopupTest, FoldedIconsStackAndOnlyALeftReleaseOnTheIconUnfoldsOne) {
    auto* first = new CKVAnswerExchangeDiscoveriesWindow(*player, others[0]);
    auto* second = new CKVAnswerExchangeDiscoveriesWindow(*player, others[1]);
    // Icons get their positions while drawing, so a draw has to come before any position is read.
    DrawPopups();
    const Point a = first->GetIconPosition();
    const Point b = second->GetIconPosition();
    EXPECT_EQ(a.x, 800 - 40);
    // The first icon sits one step below the stack top and the second two steps below it, in the
    // order the popups were made.
    EXPECT_EQ(a.y, CKVPlayer::kPopupStackTop + CPopupDialog::kStackStep);
    EXPECT_EQ(b.y - a.y, CPopupDialog::kStackStep);

    // A right release, a left press and a release beside the icon leave it.
    const std::int32_t x = b.x + 4;
    const std::int32_t y = b.y + 4;
    Offer(*player, _CKVEVT_MOUSERBUP_, x, y);
    Offer(*player, _CKVEVT_MOUSELBDOWN_, x, y);
    Offer(*player, _CKVEVT_MOUSELBUP_, b.x - 30, y);
    EXPECT_TRUE(second->IsFolded());
    EXPECT_NE(Up(*player, x, y), kEventNotTaken);
    EXPECT_FALSE(second->IsFolded());
    EXPECT_TRUE(first->IsFolded());
    // The tail of the list is the front, so unfolding also moves the popup to the end.
    EXPECT_EQ(player->GetPopups().GetTail()->item, second) << "to the front";

    // The unfolded one leaves the stack: the first is drawn at the top.
    DrawPopups();
    EXPECT_EQ(first->GetIconPosition().y, CKVPlayer::kPopupStackTop + CPopupDialog::kStackStep);
}

// The mouse over a folded icon shows that popup's hint; where its window
// would stand the folded popup shows none, nor does one whose proposal
// lapsed; once unfolded, its window shows the hint.
TEST_F(FoldedPopupTest, HoveringAFoldedIconShowsItsPopupsHint) {
    auto* discoveries = new CKVAnswerExchangeDiscoveriesWindow(*player, others[0]);
    auto* trade = new CKVAnswerOfferTradeAgreementWindow(*player, others[1]);
    ASSERT_TRUE(discoveries->IsFolded());
    ASSERT_TRUE(trade->IsFolded());
    // Copied into strings so that they can be compared by content with what the player shows
    // later.
    const std::string discoveriesHint = discoveries->RollOverText();
    const std::string tradeHint = trade->RollOverText();
    ASSERT_FALSE(discoveriesHint.empty());
    // The hints must differ, or the checks below couldn't tell which popup answered the cursor.
    ASSERT_NE(discoveriesHint, tradeHint);
    // One frame with the cursor at a point: draw to place the icons, move the cursor, tick so the
    // player looks up what lies beneath, then read the title shown.
    const auto hover = [&](Point at) {
        DrawPopups();
        MoveCursor(at.x, at.y);
        Tick(*player);
        return std::string(player->GetRollOverTitle());
    };
    DrawPopups();
    const Point first = discoveries->GetIconPosition();
    const Point second = trade->GetIconPosition();
    EXPECT_EQ(hover(Point{first.x + 4, first.y + 4}), discoveriesHint);
    EXPECT_EQ(hover(Point{second.x + 4, second.y + 4}), tradeHint);
    // x plus width minus 1 is the last column still inside. The width comes from the discoveries
    // icon, so the check relies on both icons being equally wide.
    EXPECT_EQ(hover(Point{second.x + discoveries->GetIcon().GetWidth() - 1, second.y + 1}), tradeHint)
        << "the icon's last column";
    EXPECT_NE(hover(Point{second.x - 2, second.y + 4}), tradeHint) << "beside the icon";
    // The window placed over the map, away from the interface.
    discoveries->SetPosition(300, 200);
    const Point window{300 + discoveries->GetWidth() / 2, 200 + discoveries->GetHeight() / 2};
    EXPECT_NE(hover(window), discoveriesHint) << "the folded popup's window is not shown";
    discoveries->Unfold();
    EXPECT_EQ(hover(window), discoveriesHint);

    // A popup whose proposal lapsed is not drawn and gives no hint.
    CKVAlliance* alliance = AddAlliance(kAllianceMilitary, {others[2]});
    auto* invitation = new CKVAnswerInvitationWindow(*player, alliance->GetIdentity(), others[2]);
    ASSERT_TRUE(invitation->IsFolded());
    const std::string invitationHint = invitation->RollOverText();
    DrawPopups();
    const Point icon = invitation->GetIconPosition();
    // The hint is seen first while the alliance stands, so its absence afterwards is due to the
    // lapse and not to a wrong position.
    EXPECT_EQ(hover(Point{icon.x + 4, icon.y + 4}), invitationHint);
    RemoveAlliance(alliance);
    // The hover helper would draw again first. Going without it shows that a lapsed popup gives no
    // hint even at the icon position kept from the last frame.
    MoveCursor(icon.x + 4, icon.y + 4);
    Tick(*player);
    EXPECT_NE(std::string(player->GetRollOverTitle()), invitationHint);
}

TEST_F(FoldedPopupTest, AFoldedStripRestsThenPulsesAsATriangle) {
    auto* popup = new CKVAnswerExchangeDiscoveriesWindow(*player, others[0]);
    DrawPopups();
    // Before the expiry the strip keeps this steady opacity; the pulse takes over only once it
    // starts counting.
    EXPECT_EQ(popup->GetStrip().GetOpacity(), 31);
    GameDate after = popup->GetExpiry();
    AddDaysToDate(after, 1);
    SetCurrentDate(after);
    // Pairs of pulse count and opacity. The opacity climbs by one per tick to 32, falls back to 0
    // at 64 and starts over: at 40 it is 64 - 40 = 24, and at 70 it is 70 - 64 = 6.
    const std::pair<int, int> cases[] = {{1, 1}, {32, 32}, {40, 24}, {64, 0}, {70, 6}};
    int ticks = 0;
    for (const auto& [pulse, opacity] : cases) {
        // The tick count runs on between cases, so only the difference is added: the step from 1
        // to 32 takes 31 more ticks.
        while (ticks < pulse) {
            AnimationTick(*player);
            ++ticks;
        }
        // The opacity is read after a draw, so the strip shows the pulse reached by the ticks
        // above.
        DrawPopups();
        EXPECT_EQ(popup->GetStrip().GetOpacity(), opacity) << pulse;
    }
}

TEST_F(FoldedPopupTest, EnterAndEscapeAnswerButEnterNeverAcceptsPeaceOrTrade) {
    const std::int32_t a = others[0];
    CKVAlliance* alliance = AddAlliance(kAllianceMilitary, {a});
    auto* invitation = new CKVAnswerInvitationWindow(*player, alliance->GetIdentity(), a);
    invitation->Unfold();
    Forget();
    Key(*player, 13);
    EXPECT_FALSE(IsOpen(invitation));
    EXPECT_TRUE(Answers().count(_CKVEVT_REQ_JOIN_ALLIANCE_));

    AddWar({a}, {player->GetIndex()});
    auto* peace = new CKVAnswerOfferPeaceWindow(*player, a, AddOffer(a, player->GetIndex()).GetIdentity());
    auto* trade = new CKVAnswerOfferTradeAgreementWindow(*player, others[1]);
    // The casts give the two window classes one common type for the list. Peace is answered while
    // trade is still folded, so the keys have a single open popup to act on.
    for (CPopupDialog* popup : {static_cast<CPopupDialog*>(peace), static_cast<CPopupDialog*>(trade)}) {
        popup->Unfold();
        Forget();
        Key(*player, 13);
        EXPECT_TRUE(IsOpen(popup)) << "Enter does not accept";
        Key(*player, 14);
        EXPECT_FALSE(IsOpen(popup)) << "Escape declines";
        // Read after both keys, so the set would also reveal an accept sent by Enter that left the
        // popup open.
        const std::set<int> sent = Answers();
        EXPECT_FALSE(sent.count(_CKVEVT_REQ_ACCEPT_PEACE_) || sent.count(_CKVEVT_REQ_ACCEPT_TRADE_AGREEMENT_));
        // Either decline will do, since the loop runs once for peace and once for trade.
        EXPECT_TRUE(sent.count(_CKVEVT_REQ_DECLINE_PEACE_) || sent.count(_CKVEVT_REQ_DECLINE_TRADE_AGREEMENT_));
    }
}

TEST_F(ProposalPopupTest, ARightReleaseOnAnOpenPopupOpensItsTypesSettings) {
    // The settings window opens among this interface's windows, so the interface must exist before
    // the right release.
    CInterface root;
    auto* popup = new CKVAnswerExchangeDiscoveriesWindow(*player, others[0]);
    ASSERT_FALSE(popup->IsFolded());
    const std::int32_t x = popup->GetX() + 20;
    const std::int32_t y = popup->GetY() + 20;
    EXPECT_EQ(Offer(*player, _CKVEVT_MOUSERBUP_, x, y), kEventTaken);
    EXPECT_TRUE(IsOpen(popup));
    CMessageProp* settings = nullptr;
    root.GetWindows().ForEach([&](CDrawable* w) {
        if (auto* prop = dynamic_cast<CMessageProp*>(w)) settings = prop;
    });
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetType(), 84);
    EXPECT_FALSE(root.GetWindows().Contains(popup)) << "the player's list holds the popup";
    // Closes the popup while the local interface still exists; the fixture's destructor would do
    // it only after root is gone.
    CloseAllPopups();
}

// ---- Validity ----------------------------------------------------------------------------

TEST_F(ProposalPopupTest, APopupWhoseProposalLapsesDeclinesSilentlyAtItsNextEvent) {
    const std::int32_t a = others[0];
    const std::int32_t b = others[1];
    struct Case {
        const char* name;
        // The request a lapsing popup must send. In the row that stays, the same type must not be
        // sent.
        int decline;
        // Makes the popup; then the change that ends (or keeps) it.
        std::function<CPopupDialog*()> make;
        std::function<void()> change;
        // True only for the row whose change does nothing, which guards against popups closing
        // without a cause.
        bool stays;
    };
    // Declared outside the table because one lambda of a row creates the object and the other
    // alters or deletes it; both capture these by reference.
    CKVAlliance* joined = nullptr;
    CKVWar* war = nullptr;
    CKVAlliance* asked = nullptr;
    const std::vector<Case> cases = {
        {"an invitation after the player joined another alliance", 248,
         [&] { return new CKVAnswerInvitationWindow(*player, AddAlliance(kAllianceMilitary, {a})->GetIdentity(), a); },
         [&] { joined = AddAlliance(kAllianceMilitary, {player->GetIndex(), b}); }, false},
        {"a join request while the alliance stands and the asker is in none", 249,
         [&] {
             asked = AddAlliance(kAllianceMilitary, {player->GetIndex(), b});
             return new CKVAnswerJoinWindow(*player, asked->GetIdentity(), a);
         },
         [] {}, true},
        {"a join request whose asker joined another alliance", 249,
         [&] {
             asked = AddAlliance(kAllianceMilitary, {player->GetIndex(), b});
             return new CKVAnswerJoinWindow(*player, asked->GetIdentity(), a);
         },
         [&] { AddAlliance(kAllianceMilitary, {a, others[2]}); }, false},
        {"a join request whose alliance was deleted", 249,
         [&] {
             asked = AddAlliance(kAllianceMilitary, {player->GetIndex(), b});
             return new CKVAnswerJoinWindow(*player, asked->GetIdentity(), a);
         },
         [&] { RemoveAlliance(asked); }, false},
        {"a peace offer whose war ended", 251,
         [&] {
             war = AddWar({a}, {player->GetIndex()});
             return new CKVAnswerOfferPeaceWindow(*player, a, AddOffer(a, player->GetIndex()).GetIdentity());
         },
         [&] {
             // The war owns its two sides, so they go with it. The peace offer stays in its list,
             // which shows that an offer without its war is not enough.
             GetWarList().Remove(war);
             delete war;
             CKVDiplomacy::RecomputeAllFlags();
         },
         false},
        {"a popup whose proposal was never found", 248,
         [&] { return new CKVAnswerInvitationWindow(*player, CKVID{9, 999}, a); }, [] {}, false},
        {"a popup whose sender's shield is hidden", 293,
         [&] { return new CKVAnswerExchangeDiscoveriesWindow(*player, a); },
         [&] { dynamic_cast<CPopupDialog*>(player->GetPopups().GetTail()->item)->GetShield()->SetHidden(true); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPopupDialog* popup = c.make();
        c.change();
        // Placed after the change, so that events from the change itself aren't taken for the
        // popup's answer.
        Forget();
        DrawPopups();
        if (!c.stays) {
            EXPECT_EQ(popup->GetIconPosition().x, -1000) << "never drawn";
        }
        // One tick is the next event: the popup finds its proposal gone, declines and closes.
        AnimationTick(*player);
        EXPECT_EQ(IsOpen(popup), c.stays);
        const std::set<int> sent = Answers();
        // The decline must be sent exactly when the popup goes, so both the missing and the
        // unwanted request fail.
        EXPECT_EQ(sent.count(c.decline) == 1, !c.stays);
        // The popup that stayed is closed before its alliance is cleared from the lists.
        if (c.stays) CloseAllPopups();
        ClearDiplomaticLists();
        CKVDiplomacy::RecomputeAllFlags();
    }
    (void)joined;
}

// ---- Peace terms -------------------------------------------------------------------------

TEST_F(ProposalPopupTest, PeaceTermsReadInTheirOrderWithThePartiesLine) {
    const struct {
        const char* key;
        const char* text;
    } texts[] = {{"ANSWERPEACEOFF", "off"}, {"ANSWERPEACEDEM", "dem"}, {"ANSWERPEACEWHI", "white"},
                 {"PEACECASH", "%d c"},      {"INVAND", "and"},          {"PEACEPROV", "P:%s"},
                 {"PEACETERM_PROV", "%s>%s"}, {"PEACE_ACCESS", "A."},     {"PEACE_VASSAL", "V."},
                 {"PEACE_DEMAND", "R."},      {"PONATION", "N(%s)"},      {"POLEADER", "L(%s)"},
                 {"PEACEBETTER", "!"}};
    for (const auto& t : texts) SetText(t.key, t.text);
    const std::int32_t a = others[0];
    const std::int32_t b = others[1];
    const std::int32_t me = player->GetIndex();
    const std::string nameA = GetCountryDisplayName(a);
    const std::string nameB = GetCountryDisplayName(b);
    const std::string nameMe = GetCountryDisplayName(me);
    const std::int32_t p1 = player->capital;
    const std::int32_t p2 = GetCountryByIndex(a)->capital;
    const std::string prov1 = GetProvince(p1)->GetName();
    const std::string prov2 = GetProvince(p2)->GetName();
    // The closing line names the sender first and the player second, each through the leader form.
    const std::string sides = "\n(L(" + nameA + ") / L(" + nameMe + "))";

    struct Case {
        const char* name;
        std::function<void(CKVPeaceOffer&)> terms;
        const char* header;
        std::string text;
    };
    // The first row sets cash to 0.5 and no other term, and that still reads as a white peace with
    // no cash part.
    const std::vector<Case> cases = {
        {"white peace", [](CKVPeaceOffer& o) { o.cash = 0.5f; }, "off", "white" + sides},
        {"one province given to the player",
         [&](CKVPeaceOffer& o) {
             // The province goes to the player, who is the reader, so it is named alone without a
             // new owner. The list of terms ends with a full stop and a space even when nothing
             // follows.
             o.cost = 8;
             o.provinces[0] = p2;
             o.newowners[0] = me;
             o.provincecount = 1;
         },
         "off", "P:" + prov2 + ". " + sides},
        {"a demand of cash and two provinces, one to an ally, and every term",
         [&](CKVPeaceOffer& o) {
             // The demanding flag selects the other header. Cash of 120.7 is cut to 120, and "and"
             // joins it to the provinces. Neither new owner is the player, so both provinces name
             // theirs. Access, vassal and religion follow in that fixed order, then the parties,
             // then the mark for a better offer.
             o.demanding = 1;
             o.cost = 90;
             o.cash = 120.7f;
             o.provinces[0] = p1;
             o.newowners[0] = a;
             o.provinces[1] = p2;
             o.newowners[1] = b;
             o.provincecount = 2;
             o.access = o.vassal = o.religion = 1;
             o.isbetter = 1;
         },
         "dem", "120 c and " + prov1 + ">" + nameA + " and " + prov2 + ">" + nameB + ". A.V.R." + sides + "!"},
        {"single countries and a province id out of range",
         [&](CKVPeaceOffer& o) {
             // The two separate flags switch each party from the leader form to the nation form.
             // Province 5000 doesn't exist and is passed over without a name or a full stop,
             // though provincecount still counts it.
             o.cost = 4;
             o.seperatefrom = o.seperateto = 1;
             o.provinces[0] = 5000;
             o.provincecount = 1;
             o.vassal = 1;
         },
         "off", "V.\n(N(" + nameA + ") / N(" + nameMe + "))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A local offer that is in no list: the description works from the object and the two
        // country indices alone.
        CKVPeaceOffer offer;
        c.terms(offer);
        const PeaceTermsText text = DescribePeaceTerms(offer, a, me);
        EXPECT_EQ(text.header, c.header);
        EXPECT_EQ(text.terms, c.text);
    }
}

// ---- Loan due and bounded texts ----------------------------------------------------------

TEST_F(ProposalPopupTest, TheLoanDuePopupCannotPayBeyondTheTreasuryAndGoesWithItsLoan) {
    // The popup is given the loan's identity and not its address, which lets it notice later that
    // the loan is gone.
    CKVLoan& loan = AddLoan(GetPiratesID(), 500);
    player->treasury = 499.0f;
    auto* popup = new CKVExtendLoanWindow(*player, loan.GetID());
    EXPECT_EQ(popup->GetBoxText(0), GetText("LOANEXPIRED1"));
    EXPECT_EQ(popup->GetCategory(), std::string("fin"));
    // The accept button is brought up to date on a tick, so each change of the treasury needs one
    // before the check. A treasury equal to the amount is enough: 499 disables the button and 500
    // enables it.
    AnimationTick(*player);
    EXPECT_NE(popup->GetAcceptButton().disabled, 0) << "500 > 499";
    player->treasury = 500.0f;
    AnimationTick(*player);
    EXPECT_EQ(popup->GetAcceptButton().disabled, 0);

    // The loan is paid elsewhere: the popup goes without an answer.
    player->loans.Remove(&loan);
    // The reference is dead from here on; the test must not touch loan again.
    delete &loan;
    Forget();
    AnimationTick(*player);
    EXPECT_FALSE(IsOpen(popup));
    const std::set<int> sent = Answers();
    // A vanished loan differs from the lapsed proposals above: the popup closes without sending
    // even its decline.
    EXPECT_FALSE(sent.count(_CKVEVT_REQ_EXTENDLOAN_) || sent.count(_CKVEVT_REQ_CANCELLOAN_));
}

TEST_F(ProposalPopupTest, TitledTextsAreCutAtTheirBuffersAndNamesAreNeverFormats) {
    // The 1500 letters overfill the key text's buffer, so the country name after them is never
    // reached. One character less than the buffer size remains, which leaves room for the
    // terminator.
    SetText("AOW_TRADE1", (std::string(1500, 'x') + "%s").c_str());
    // %t becomes the form of address set below and %s the country's name. The trailing %d and %n
    // have no values behind them, so the text can't simply be passed to a printf call, where %n
    // would write to memory.
    SetText("AOW_MILACC1", "%t asks: %s %d %n");
    SetText("MESS_MASTERCALL1", "Lord");
    auto* trade = new CKVAnswerOfferTradeAgreementWindow(*player, others[0]);
    EXPECT_EQ(trade->GetBoxText(2).size(), CPopupDialog::kKeyTextSize - 1) << "the key text's buffer";
    auto* access = new CKVAnswerOfferMilitaryAccessWindow(*player, others[0]);
    EXPECT_EQ(access->GetBoxText(2).rfind("Lord asks: ", 0), 0u) << access->GetBoxText(2);
    EXPECT_NE(access->GetBoxText(2).find(GetCountryDisplayName(others[0])), std::string::npos);
}

// The first event of a popup is heard.
TEST_F(ProposalPopupTest, TheFirstEventPlaysTheArrivalSound) {
    const std::string wav = test::ShortWavBytes();
    data.Write("sfx/wave/proposal.wav", wav);
    CSound& sound = *CreateSoundDevice();
    // Loaded with backslashes though written with slashes, as the sound loader accepts the game's
    // own path form.
    ASSERT_TRUE(sound.Load(CPopupDialog::kArrivalSound, "sfx\\wave\\proposal.wav", false));
    // Empties the record, so that the single play counted below can only come from the popup.
    audio.ClearPlays();
    // The pointer isn't kept, since the player's list holds the popup until CloseAllPopups.
    new CKVAnswerExchangeDiscoveriesWindow(*player, others[0]);
    EXPECT_TRUE(audio.Plays().empty()) << "not before its first event";
    // Two ticks and one expected play: the sound belongs to the first event only and isn't
    // repeated.
    AnimationTick(*player);
    AnimationTick(*player);
    ASSERT_EQ(audio.Plays().size(), 1u);
    EXPECT_NE(audio.Plays()[0].name.find("proposal"), std::string::npos);
    // The popup is closed while the sound device still exists; the device goes last.
    CloseAllPopups();
    DestroySoundDevice();
}

}  // namespace
