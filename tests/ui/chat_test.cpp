// Chat between the players of a network game: the recipients the chat
// line's toggles and group buttons choose, what Enter sends and to whom,
// the received lines on screen and in the message log, and the keys while
// a line is typed. The game is the sample game with its local player; the
// session is a fake one of three players (this machine the host, slot 0).
#include "ui/chat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_catalogue.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kind_registry.h"
#include "country/event_kinds_game.h"
#include "shell/display_list.h"
#include "shell/network.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "support/sample_game.h"
#include "ui/interface.h"
#include "ui/message_boxes.h"
#include "ui/message_history_list.h"
#include "ui/message_log.h"
#include "ui/player.h"
#include "ui/widgets/button.h"

namespace {

// The codes as the key events carry them. Printable characters travel as their own byte value, as
// TypeLine sends them.
constexpr std::int32_t kEnter = 13;
constexpr std::int32_t kEscape = 14;
constexpr std::int32_t kTab = 267;

// A chat event that left this machine: to whom, for which country, what.
struct Sent {
    // QueuedHere leaves this at 0, since a local copy has no receiving player; SentOut fills it
    // in.
    std::uint32_t player = 0;
    std::int32_t country = -1;
    std::int32_t sender = -2;
    std::string text;
};

// A sent line has two outlets, and the tests read both: the fake session records the packets for
// other machines (SentOut), and the scheduler's queue holds this machine's copy (QueuedHere).
// Session, scheduler and game log are global, so the constructor and destructor leave them empty
// for the next test.
class ChatTest : public test::InterfaceTest {
protected:
    ChatTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        Screen(800, 600);
        // The event kinds are registered afresh so that SentOut can turn recorded packets back
        // into events.
        ResetEventBuilders();
        RegisterCoreEventKinds();
        RegisterEventKinds();
        ClearGameLog();
        // Belongs to the sample game, not to the fixture, so it is never deleted here.
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        root = std::make_unique<CInterface>();
        CreateMessageHistoryList();
        fake = &test::OpenFakeSession(true, 3, 0);
        // The first place takes the player's name and the second the country's, giving "Ann of
        // ...: " before a received text.
        SetText("CHAT_MSG", "%s of %s: ");
        // Slot 0 plays the local country, 1 an ally, 2 another country.
        for (const std::int32_t index : game.Countries())
            if (index != player->GetIndex() && IsOrdinaryCountryIndex(index) && others.size() < 2)
                others.push_back(index);
        Slot(0).country = player->GetIndex();
        Slot(1).country = others[0];
        Slot(2).country = others[1];
        Slot(2).name = "Ann";
        // Makes others[0] an ally, the one country the allies button should find; others[1] gets
        // no such record.
        player->GetDiplomacy()->relationrecords[others[0]].military = 1;
        // Throws away what the setup queued, so that QueuedHere reports the test's own events.
        Drain();
    }
    // The body runs before the members are destroyed, so the player's country still exists while
    // the chat box closes. The box and the history list go while the root is alive, and the
    // outgoing events are flushed while the session is still open.
    ~ChatTest() override {
        if (player != nullptr) player->CloseChatBox();
        DestroyMessageHistoryList();
        root->CloseAllWindows();
        root.reset();
        Drain();
        GetScheduler().FlushOutgoingEvents();
        CNetwork::CloseSessionIfOpen();
        ClearGameLog();
    }

    // A reference into the session's own array: writing to it changes the session directly.
    static NetPlayerSlot& Slot(std::int32_t i) { return CNetwork::GetSessionPlayers()[i]; }
    static void Drain() {
        while (CKVEvent* event = GetScheduler().PopReadyEvent()) delete event;
    }
    // The chat events queued here (this machine's own copies).
    static std::vector<Sent> QueuedHere() {
        // Reading empties the queue, and events of other kinds are deleted on the way. A second
        // call reports just what was queued since the first.
        std::vector<Sent> queued;
        while (CKVEvent* event = GetScheduler().PopReadyEvent()) {
            // A popped event belongs to the caller; the owner deletes it at the end of each pass,
            // after its text has been copied.
            std::unique_ptr<CKVEvent> owned(event);
            if (const auto* chat = dynamic_cast<const CKVChatEvent*>(event))
                queued.push_back({0, chat->GetTarget().id, chat->GetRecord().sender, std::string(chat->GetText())});
        }
        return queued;
    }
    // Decodes every recorded packet and keeps the chat events. Unlike QueuedHere it removes
    // nothing, so lines sent earlier in a test are reported again.
    std::vector<Sent> SentOut() const {
        std::vector<Sent> sent;
        for (const auto& [to, bytes] : fake->sentToPlayer) {
            std::unique_ptr<CKVEvent> event(EventFromPacket(bytes.data(), bytes.size(), nullptr));
            const auto* chat = dynamic_cast<const CKVChatEvent*>(event.get());
            // Null both for an event of another kind and for a packet that gave no event.
            if (chat != nullptr)
                sent.push_back({to, chat->GetTarget().id, chat->GetRecord().sender, std::string(chat->GetText())});
        }
        return sent;
    }
    // The reference lasts until the box closes, which both Enter and Escape bring about; after
    // that, call Open again.
    CChat& Open() {
        player->OpenChatBox();
        return *player->GetChatBox();
    }
    // A key-up as the root offers it to the open chat line.
    int ChatKey(std::int32_t code) {
        // Goes through the root rather than straight to the box, so the root's routing to the open
        // line is tested too.
        auto event = Input(_CKVEVT_KEYUP_, 0, 0, code);
        return root->HandleChatInput(event.get());
    }
    // The line typed letter by letter, as a player types it.
    void TypeLine(const std::string& text) {
        // The cast keeps characters past 127 positive: byte 0xE4 gives 228, not -28 where char is
        // signed.
        for (const char c : text) ChatKey(static_cast<unsigned char>(c));
    }
    // Clicks a button of the chat line where it stands.
    static int ClickOn(CChat& box, CKVBtn& button) {
        // Two pixels inside the button's corner. The click is offered to the box, which has to
        // pass it on to the button.
        const Point at = button.GetScreenPosition();
        return Click(box, at.x + 2, at.y + 2);
    }

    test::SampleGame game;
    CKVPlayer* player = nullptr;
    std::unique_ptr<CInterface> root;
    test::FakeSession* fake = nullptr;
    // At most two ordinary countries besides the local one: [0] is played by slot 1 and [1] by
    // slot 2.
    std::vector<std::int32_t> others;
};

// Until the player chooses, a line goes to every other player and never to
// this machine's own slot.
TEST_F(ChatTest, EveryOtherPlayerStartsChosenAndTheLocalSlotNever) {
    CChat& box = Open();
    EXPECT_EQ(Slot(0).chatRecipient, 0);
    EXPECT_EQ(box.GetPlayerButton(0)->state, 0) << "the local slot is not shown chosen";
    for (std::int32_t slot : {1, 2}) {
        EXPECT_EQ(Slot(slot).chatRecipient, 1) << slot;
        EXPECT_EQ(box.GetPlayerButton(slot)->state, 1) << slot;
    }
    TypeLine("hello");
    // The choices were never set in this test, so the two lines come from the starting state
    // alone.
    ChatKey(kEnter);
    EXPECT_EQ(SentOut().size(), 2u) << "one line to each other player";
}

TEST_F(ChatTest, TheAlliesButtonChoosesExactlyTheAlliesAndNeverTouchesTheLocalSlot) {
    Slot(0).chatRecipient = 0;
    // Chosen beforehand, so that the allies button has a player who is not an ally to take out.
    Slot(2).chatRecipient = 1;
    CChat& box = Open();
    ASSERT_NE(box.GetPlayerButton(2), nullptr);
    EXPECT_EQ(box.GetPlayerButton(2)->state, 1) << "a chosen slot starts pressed";
    EXPECT_NE(box.GetPlayerButton(0)->disabled, 0) << "the local human's own country cannot be chosen";

    // The group replaces the choice instead of adding to it: slot 2 goes from 1 to 0, and the
    // player buttons follow the slots.
    ClickOn(box, *box.GetGroupButton(ChatGroup::kAllies));
    EXPECT_EQ(Slot(1).chatRecipient, 1);
    EXPECT_EQ(Slot(2).chatRecipient, 0);
    EXPECT_EQ(Slot(0).chatRecipient, 0) << "the local slot never changes";
    EXPECT_EQ(box.GetPlayerButton(1)->state, 1);
    EXPECT_EQ(box.GetPlayerButton(2)->state, 0);
}

TEST_F(ChatTest, AllThenOnePlayersButtonLeavesEveryOtherPlayerChosen) {
    CChat& box = Open();
    ClickOn(box, *box.GetGroupButton(ChatGroup::kAll));
    EXPECT_EQ(Slot(1).chatRecipient, 1);
    EXPECT_EQ(Slot(2).chatRecipient, 1);
    // Slot 2 is already chosen through the All button, so this click takes it out and leaves slot
    // 1 as it was.
    EXPECT_EQ(ClickOn(box, *box.GetPlayerButton(2)), kEventTaken);
    EXPECT_EQ(Slot(1).chatRecipient, 1);
    EXPECT_EQ(Slot(2).chatRecipient, 0);
    ClickOn(box, *box.GetGroupButton(ChatGroup::kNone));
    EXPECT_EQ(Slot(1).chatRecipient, 0);
}

TEST_F(ChatTest, APlayerWhoseCountryIsGoneGetsNoButtonAndNoLine) {
    // A country index without a country (annexed), and one outside the list.
    std::int32_t gone = -1;
    // Stops at the first empty index. The search starts at 1 because 0 is what an index outside
    // the list turns into below.
    for (std::int32_t index = 1; index < GetCountryCount() && gone < 0; ++index)
        if (GetCountryByIndex(index) == nullptr) gone = index;
    ASSERT_GE(gone, 0);
    Slot(1).country = gone;
    // Set to 1 so that opening the box has a choice to clear.
    Slot(1).chatRecipient = 1;
    Slot(2).country = GetCountryCount() + 40;
    CChat& box = Open();
    EXPECT_EQ(box.GetPlayerButton(1), nullptr);
    EXPECT_EQ(Slot(1).chatRecipient, 0);
    EXPECT_EQ(Slot(2).country, 0) << "an index outside the list reads as 0";
    EXPECT_EQ(box.GetPlayerButton(2), nullptr);
    ClickOn(box, *box.GetGroupButton(ChatGroup::kAll));
    EXPECT_EQ(Slot(1).chatRecipient, 0) << "no group reaches him";

    TypeLine("anyone?");
    ChatKey(kEnter);
    EXPECT_TRUE(SentOut().empty());
    EXPECT_EQ(QueuedHere().size(), 1u) << "only this machine's own copy";
}

TEST_F(ChatTest, EscapeClosesTheLineWithoutSendingAndEnterSendsToTheChosenPlayersAndHere) {
    CChat& box = Open();
    EXPECT_EQ(root->GetSlot(InterfaceSlot::kChatBox), &box);
    TypeLine("no one hears this");
    EXPECT_EQ(ChatKey(kEscape), kEventTaken);
    // Escape has destroyed the box, so the reference from Open must not be used from here on.
    EXPECT_EQ(player->GetChatBox(), nullptr);
    EXPECT_EQ(root->GetSlot(InterfaceSlot::kChatBox), nullptr);
    EXPECT_TRUE(SentOut().empty());
    EXPECT_TRUE(QueuedHere().empty());

    // Both are set by hand, so the count below does not depend on what the first box left behind.
    Slot(1).chatRecipient = 1;
    Slot(2).chatRecipient = 1;
    Open();
    TypeLine("to all");
    ChatKey(kEnter);
    EXPECT_EQ(player->GetChatBox(), nullptr) << "a sent line closes the box";
    const std::vector<Sent> sent = SentOut();
    ASSERT_EQ(sent.size(), 2u) << "one event per chosen player";
    // The events leave in slot order, and each is addressed to the receiving player's own country.
    EXPECT_EQ(sent[0].player, Slot(1).playerId);
    EXPECT_EQ(sent[0].country, others[0]);
    EXPECT_EQ(sent[1].player, Slot(2).playerId);
    EXPECT_EQ(sent[1].country, others[1]);
    for (const Sent& s : sent) {
        EXPECT_EQ(s.text, "to all");
        EXPECT_EQ(s.sender, 0) << "from this machine's slot";
    }
    const std::vector<Sent> here = QueuedHere();
    // The local copy goes to the local country. The earlier QueuedHere call had already emptied
    // the queue, so this one entry comes from the sent line.
    ASSERT_EQ(here.size(), 1u);
    EXPECT_EQ(here[0].country, player->GetIndex());
}

TEST_F(ChatTest, TabOpensTheLineOnceAndTheMessageLogFoldsUntilTheLineIsSent) {
    CMessageHistoryList* log = GetMessageHistoryList();
    ASSERT_NE(log, nullptr);
    // Shown to begin with, so that folding and coming back can both be seen.
    log->SetShown(true);
    // Offered to the player, not through ChatKey: with no box open yet, it is the player who
    // answers Tab.
    EXPECT_EQ(Offer(*player, _CKVEVT_KEYUP_, 0, 0, kTab), kEventTaken);
    CChat* box = player->GetChatBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(log->IsShown());
    // Focus is taken away so that the second Tab has something to restore.
    box->SetFocus(false);
    Offer(*player, _CKVEVT_KEYUP_, 0, 0, kTab);
    EXPECT_EQ(player->GetChatBox(), box) << "a second Tab keeps the box";
    EXPECT_TRUE(box->IsFocused()) << "and gives it the focus";

    // While the line is typed, Enter and space act on no message box.
    EXPECT_EQ(MessageBoxHotkey(kEnter), -1);
    EXPECT_EQ(MessageBoxHotkey(' '), -1);

    TypeLine("hello");
    ChatKey(kEnter);
    EXPECT_TRUE(log->IsShown()) << "sending gives the log back";
    // With the line gone the key comes back unchanged instead of as -1.
    EXPECT_EQ(MessageBoxHotkey(kEnter), kEnter);
}

TEST_F(ChatTest, OutsideANetworkGameTabIsNotTaken) {
    CNetwork::CloseSessionIfOpen();
    EXPECT_EQ(Offer(*player, _CKVEVT_KEYUP_, 0, 0, kTab), 0);
    EXPECT_EQ(player->GetChatBox(), nullptr);
}

// ---- Received lines ---------------------------------------------------------------------

TEST_F(ChatTest, AReceivedLineNamesItsPlayerAndCountryAndLeavesTheScreenAfterAboutNineteenSeconds) {
    CChatShowText lines;
    CKVChatEvent fromAnn(CKVID{kIdTypeCountry, player->GetIndex()}, "hello", 2);
    // Not taken although the line is kept, so the event stays free for other handlers.
    EXPECT_EQ(lines.HandleEvent(&fromAnn), kEventNotTaken);
    const std::string expected = std::string("Ann of ") + GetCountryDisplayName(others[1]) + ": hello";
    ASSERT_EQ(lines.GetLines().size(), 1u);
    EXPECT_EQ(lines.GetLines()[0].text, expected);
    ASSERT_FALSE(GetGameLogEntries().empty());
    EXPECT_EQ(GetGameLogEntries().back().text, expected);

    // One tick event serves twice; the age of a line follows the clock that Ticks moves, not the
    // event.
    CKVAnimTickEvent tick(1);
    // The line lasts 18 * 70 = 1260 ticks: at 1259 it is still there, and the one tick below
    // removes it.
    Ticks(18 * 70 - 1);
    lines.HandleEvent(&tick);
    EXPECT_EQ(lines.GetLines().size(), 1u) << "still shown one tick before its end";
    Ticks(1);
    lines.HandleEvent(&tick);
    EXPECT_TRUE(lines.GetLines().empty());
    EXPECT_EQ(GetGameLogEntries().back().text, expected) << "the log keeps it";
}

TEST_F(ChatTest, ALineFromNoSlotIsTheTextAloneAndBadOrLongLinesAreBounded) {
    CChatShowText lines;
    const CKVID here{kIdTypeCountry, player->GetIndex()};
    struct Case {
        std::int32_t sender;
        std::string text;
        std::size_t lines;
        std::string shown;
    };
    const std::string longText(400, 'x');
    // -1 means no slot and shows the bare text, as does a slot without a name. Other senders
    // outside the slots, such as 32 and -5, give no line at all. The 400 characters are cut to
    // kLineSize - 1.
    const Case cases[] = {
        {-1, "The host left", 1, "The host left"},
        {1, "no name", 1, "no name"},  // slot 1's player has no name here
        {32, "outside", 0, ""},
        {-5, "outside", 0, ""},
        {-1, longText, 1, std::string(CChatShowText::kLineSize - 1, 'x')},
    };
    Slot(1).name.clear();
    for (const Case& c : cases) {
        // A new list for each case, so the count is that of a single event.
        CChatShowText fresh;
        CKVChatEvent event(here, c.text, c.sender);
        fresh.HandleEvent(&event);
        ASSERT_EQ(fresh.GetLines().size(), c.lines) << c.sender;
        if (c.lines == 1) {
            EXPECT_EQ(fresh.GetLines()[0].text, c.shown);
        }
    }
    for (int i = 0; i < 25; ++i) {
        CKVChatEvent event(here, "line " + std::to_string(i), -1);
        lines.HandleEvent(&event);
    }
    ASSERT_EQ(lines.GetLines().size(), CChatShowText::kMaxLines);
    EXPECT_EQ(lines.GetLines().front().text, "line 5") << "the oldest go first";
}

// The local player of a network game keeps the received lines.
class ChatPlayerTest : public test::InterfaceTest {
protected:
    // Opens no session, because the test needs a player built without one first.
    ChatPlayerTest() {
        Screen(800, 600);
        ClearGameLog();
        root = std::make_unique<CInterface>();
    }
    // The player goes before the root and the session it was built with.
    ~ChatPlayerTest() override {
        player.reset();
        root.reset();
        CNetwork::CloseSessionIfOpen();
        ClearGameLog();
    }
    CDisplayList displayList;
    std::unique_ptr<CInterface> root;
    std::unique_ptr<CKVPlayer> player;
};

TEST_F(ChatPlayerTest, OnlyTheLocalPlayerOfANetworkGameKeepsTheLinesItIsSent) {
    player = std::make_unique<CKVPlayer>(3);
    EXPECT_EQ(player->GetChatText(), nullptr) << "no chat without a session";
    player.reset();
    test::OpenFakeSession(true, 2, 0);
    // A second player is needed: the test compares one built without a session with one built
    // inside it.
    player = std::make_unique<CKVPlayer>(3);
    ASSERT_NE(player->GetChatText(), nullptr);
    // Addressed to country 3, the player's own, and sent by no slot, so the text stands without a
    // name.
    CKVChatEvent event(CKVID{kIdTypeCountry, 3}, "seen", -1);
    player->HandleEvent(&event);
    ASSERT_EQ(player->GetChatText()->GetLines().size(), 1u);
    EXPECT_EQ(player->GetChatText()->GetLines()[0].text, "seen");
}

}  // namespace
