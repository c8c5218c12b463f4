// A game's timed work and close on the sample game: the rank messages, the
// autosave with its backup, the automatic merchants and the labels of the
// centres of trade, the victory check, the declared winner, the step to
// the end-of-game page and what the player hears of its colonists,
// traders and proposals.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/event_routes.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_economy.h"
#include "country/event_kinds_game.h"
#include "country/event_kinds_military.h"
#include "country/rulers.h"
#include "military/leader_server.h"
#include "frontend/config_record.h"
#include "frontend/new_front_end.h"
#include "game/game.h"
#include "game/global.h"
#include "game/scenario_information.h"
#include "game/victory_targets.h"
#include "shell/network.h"
#include "shell/sound.h"
#include "support/recording_audio.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "support/sample_game.h"
#include "ui/end_of_game_page.h"
#include "ui/interface.h"
#include "ui/interface_resources.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "ui/player_timed.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/cot.h"

// The player's timed work, reached as its event handler reaches it.
struct PlayerTimedWorkAccess {
    // Compares this month's points, vp[0], with last month's, vp[1], and then carries vp[0] over
    // into vp[1].
    static void Rank(CKVPlayer& p) { p.PostRankMessage(); }
    // Asks for an autosave when the countdown says one is due; a countdown of 0 with setting 1
    // makes it due at once.
    static void YearEnd(CKVPlayer& p) { p.RunAutosaveRule(); }
    // Brings the countdown in line with the current setting between year ends, which matters when
    // the setting is changed during a game.
    static void Tick(CKVPlayer& p) { p.ClipAutosaveCountdown(); }
    static void Victory(CKVPlayer& p) { p.CheckVictory(); }
    static void GameEnd(CKVPlayer& p) { p.DeclareWinner(); }
    static void Merchants(CKVPlayer& p) { p.PlaceMerchantsAutomatically(); }
    static void Labels(CKVPlayer& p) { p.UpdateCotLabels(); }
    // The flag stays set after a save request, so a test must clear it before it can see the next
    // one.
    static void ForgetAutosaveMessage(CKVPlayer& p) { p.saveMessageFlags_[0] = 0; }
    static void SetCountdown(CKVPlayer& p, std::int32_t value) { p.autosaveCountdown_ = value; }
};

namespace {

using Access = PlayerTimedWorkAccess;

// Builds the sample game with a local player and puts the process-wide state the tests touch
// (messages, victory targets, configuration, event queue) into a known condition before and after
// each test.
class GameFrameTest : public test::InterfaceTest {
protected:
    // data belongs to the base fixture, so the folder is ready before game, a member of this
    // class, is built from it.
    GameFrameTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        ResetPostedMessages();
        ResetVictoryTargets();
        saved = GetConfigRecord();
        // Events left over from building the game would otherwise be counted as the test's own.
        DrainQueue();
    }
    // The body runs before the members are destroyed, so the sample game still exists while its
    // events are drained and the session is closed.
    ~GameFrameTest() override {
        DrainQueue();
        GetScheduler().FlushOutgoingEvents();
        CNetwork::CloseSessionIfOpen();
        // Tests write the autosave setting straight into the shared record; without this the next
        // test would inherit it.
        GetConfigRecord() = saved;
        ResetVictoryTargets();
        ResetEndOfGamePage();
    }

    // Every queued event, taken off the queue.
    struct Queued {
        std::uint16_t type;
        std::int32_t value;
        bool send;
        bool local;
    };
    // Empties the queue in order and owns what it pops: the unique_ptr deletes each event at the
    // end of its round. Calling it also discards events, so a test that checks two types from one
    // batch must keep the returned vector.
    static std::vector<Queued> DrainQueue() {
        std::vector<Queued> events;
        while (CKVEvent* event = GetScheduler().PopReadyEvent()) {
            std::unique_ptr<CKVEvent> owned(event);
            CKVIntEventData data;
            // value has a meaning only for events that carry an integer, so the tests filter by
            // type with Of before they read it.
            ReadEventAs(*event, data);
            events.push_back({event->GetType(), data.value, event->GetSendFlag(), event->GetDeliverLocallyFlag()});
        }
        return events;
    }
    static std::vector<Queued> Of(const std::vector<Queued>& events, std::uint16_t type) {
        std::vector<Queued> found;
        for (const Queued& e : events)
            if (e.type == type) found.push_back(e);
        return found;
    }
    // Every country's points to 0, then the given ones.
    static void Points(std::initializer_list<std::pair<std::int32_t, float>> points) {
        // Indices without a country are skipped here, but the ones passed in points must exist.
        // Zeroing everyone first makes the given countries the only ones with a score.
        for (std::int32_t index = 0; index < GetCountryCount(); ++index)
            if (CKVCountry* c = GetCountryByIndex(index)) c->vp[0] = 0.0f;
        for (const auto& [index, value] : points) GetCountryByIndex(index)->vp[0] = value;
    }
    // The first n ordinary countries other than the local one.
    std::vector<std::int32_t> Others(std::size_t n) const {
        // Keeps the order of the sample game's list, which need not be by index, and may return
        // fewer than n.
        std::vector<std::int32_t> others;
        for (const std::int32_t index : game.Countries())
            if (index != player->GetIndex() && IsOrdinaryCountryIndex(index) && others.size() < n)
                others.push_back(index);
        return others;
    }

    test::SampleGame game;
    CKVPlayer* player = nullptr;
    ConfigRecord saved;
};

// ---- Rank messages -----------------------------------------------------------------

TEST_F(GameFrameTest, RankMessagesFollowTheHundredsOfThePoints) {
    struct Case {
        std::int32_t from, to, type;
        const char* key;
    };
    // The key's number is the new points' hundred plus one: 195 to 205 enters the 200s and gives
    // MESS_RANK3, 520 to 480 falls into the 400s and gives MESS_RANK5. 174 tells a rise and 175 a
    // fall. From 620 even a drop to 580 tells nothing. Below zero, -97 gives MESS_RANK0 while -3
    // gives no message yet.
    const Case cases[] = {
        {195, 205, 174, "MESS_RANK3"}, {305, 295, 175, "MESS_RANK3"}, {650, 720, 0, nullptr},
        {5, -97, 175, "MESS_RANK0"},   {5, -3, 0, nullptr},           {-150, -120, 0, nullptr},
        {480, 510, 174, "MESS_RANK6"}, {520, 480, 175, "MESS_RANK5"}, {620, 580, 0, nullptr},        {99, 100, 174, "MESS_RANK2"},
    };
    SetText("MESS_RANK3", "Great Power");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // Starts null so that a case without a message can show that no key was handed out.
        const char* key = nullptr;
        EXPECT_EQ(RankMessageFor(c.from, c.to, &key), c.type);
        if (c.key == nullptr) {
            EXPECT_EQ(key, nullptr);
        } else {
            EXPECT_STREQ(key, c.key);
        }
    }
    // Through the player: the text of the rank, and last month's points
    // follow this month's even when nothing is posted.
    player->vp[1] = 195.5f;
    // From 195.5 to 205.9 the points pass 200, so one rise is posted with the text of MESS_RANK3.
    player->vp[0] = 205.9f;
    Access::Rank(*player);
    ASSERT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_EQ(GetPostedMessages()[0].type, 174);
    EXPECT_EQ(GetPostedMessages()[0].texts.at(0), "Great Power");
    EXPECT_FLOAT_EQ(player->vp[1], 205.9f);
    // 205.9 to 230 stays within the same hundred. The message list is not reset, so a count still
    // at 1 means nothing was added.
    player->vp[0] = 230.0f;
    Access::Rank(*player);
    EXPECT_EQ(GetPostedMessages().size(), 1u);
    EXPECT_FLOAT_EQ(player->vp[1], 230.0f);
}

// ---- Autosave ------------------------------------------------------------------------

// The year ends (1, 2, ...) at which the player asked for an autosave, with
// a frame tick between year ends as the game runs them.
std::vector<int> SavingYears(CKVPlayer& player, CKVGame& game, int years) {
    // A year counts as a saving year when the message flag is set after its year end. The flag is
    // cleared each time, or each later year would look like a saving one too.
    std::vector<int> saved;
    for (int year = 1; year <= years; ++year) {
        Access::Tick(player);
        Access::YearEnd(player);
        if (player.GetSaveMessageFlags()[0] != 0) {
            saved.push_back(year);
            EXPECT_TRUE(game.IsSaveRequested());
            EXPECT_EQ(game.GetPath(), "scenarios\\save games\\autosave.kvs");
            Access::ForgetAutosaveMessage(player);
        }
    }
    return saved;
}

TEST_F(GameFrameTest, AutosaveComesAtTheYearEndsItsSettingAsksFor) {
    struct Case {
        std::int32_t setting;
        std::vector<int> years;
    };
    // Over ten year ends, setting 2 lets three pass, saves at the fourth and then at every third.
    // Setting 3 first saves at the sixth, and setting 0 not at all.
    const Case cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {2, {4, 7, 10}},
        {3, {6}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        GetConfigRecord().autosave = c.setting;
        // The same player serves all cases, so each one starts from the countdown of its own
        // setting and not from what the case before left behind.
        Access::SetCountdown(*player, AutosaveCountdownFromSetting(c.setting));
        EXPECT_EQ(SavingYears(*player, game.Game(), 10), c.years);
    }
    // Setting 0 after a positive countdown: never again.
    GetConfigRecord().autosave = 2;
    Access::SetCountdown(*player, 2);
    GetConfigRecord().autosave = 0;
    // Twelve year ends are twice the wait of setting 3, the longest in the table, so a save that
    // was merely postponed would show up.
    EXPECT_EQ(SavingYears(*player, game.Game(), 12), std::vector<int>{});
    // -1 is where the countdown rests once autosaving is off; the positive 2 set above does not
    // survive the change.
    EXPECT_EQ(player->GetAutosaveCountdown(), -1);
}

TEST_F(GameFrameTest, TheAutosaveKeepsOneBackupWrittenWhole) {
    GetConfigRecord().autosave = 1;
    // Stands in for the autosave of an earlier year, whose content must turn up in the backup.
    data.Write("scenarios/save games/autosave.kvs", "the year before");
    Access::SetCountdown(*player, 0);
    Access::YearEnd(*player);
    EXPECT_EQ(data.Read("scenarios/save games/oldautosave.kvs"), "the year before");
    // The backup goes through a .tmp file first, and a finished backup leaves none behind.
    EXPECT_FALSE(std::filesystem::exists(data.Root() / "scenarios/save games/oldautosave.kvs.tmp"));

    // A backup that cannot be written keeps the old one; the save goes on.
    data.Write("scenarios/save games/autosave.kvs", "this year");
    // A directory with something in it now occupies the temporary file's name: it cannot be opened
    // for writing as a file, nor removed as an empty directory could be.
    std::filesystem::create_directories(data.Root() / "scenarios/save games/oldautosave.kvs.tmp/blocked");
    data.StartModLog();
    // The first save left the flag at 1; without this the check that the second save goes ahead
    // would pass by itself.
    Access::ForgetAutosaveMessage(*player);
    Access::SetCountdown(*player, 0);
    Access::YearEnd(*player);
    EXPECT_NE(data.TakeModLog().find("Autosave backup"), std::string::npos);
    // The old backup keeps its full content: the failure came before anything replaced it.
    EXPECT_EQ(data.Read("scenarios/save games/oldautosave.kvs"), "the year before");
    EXPECT_EQ(player->GetSaveMessageFlags()[0], 1) << "the save itself goes ahead";
    EXPECT_TRUE(game.Game().IsSaveRequested());
}

TEST_F(GameFrameTest, ANetworkClientNeverAutosavesNorDeclaresAWinner) {
    // Makes this machine a client in a session; the fixture's destructor closes it again.
    test::OpenFakeSession(false, 2, 1);
    GetConfigRecord().autosave = 1;
    // Setting 1 with the countdown at 0 would save at this year end in a game without a session,
    // so only the client role can hold it back.
    Access::SetCountdown(*player, 0);
    Access::YearEnd(*player);
    EXPECT_EQ(player->GetSaveMessageFlags()[0], 0);
    EXPECT_FALSE(game.Game().IsSaveRequested());

    // No call here is given the header, so it can take effect only by being alive while the check
    // runs.
    CKVScenarioInformation header;
    header.gameType = 1;
    // 900 lies far above the target, so the missing event is not due to a lack of points.
    Points({{player->GetIndex(), 900.0f}});
    Access::Victory(*player);
    EXPECT_TRUE(Of(DrainQueue(), _CKVEVT_SHOW_END_BOX_).empty());
    EXPECT_FALSE(player->IsWinnerDeclared());
}

// ---- Merchants and labels --------------------------------------------------------------

TEST_F(GameFrameTest, WithoutMerchantsNoCentreIsScoredYetTheLabelsAreRefreshed) {
    CKVCOTManager* centres = GetCOTManager();
    ASSERT_NE(centres, nullptr);
    ASSERT_GT(centres->GetCount(), 0);
    CKVCOT* centre = centres->GetAt(0);
    // Clears any label already there, so the comparison at the end can pass only if
    // UpdateCotLabels wrote a new one.
    GetProvince(centre->GetLocation())->SetLabel(nullptr);
    player->merchants = 0.0f;
    // Drawing a number moves the generator's state, so an unchanged state shows that no centre was
    // given a random score.
    const std::uint64_t before = LocalRandom().GetState();
    Access::Merchants(*player);
    EXPECT_EQ(LocalRandom().GetState(), before) << "no score drawn";
    Access::Labels(*player);
    // Both numbers are cut, not rounded: a centre worth 152.7 in which the player has 20.9 is
    // labelled "152 (20)".
    const std::string expected = std::to_string(static_cast<int>(centre->value)) + " (" +
                                 std::to_string(static_cast<int>(GetMerchantValueOf(*centre, player->GetIndex()))) +
                                 ")";
    EXPECT_EQ(GetProvince(centre->GetLocation())->GetLabel(), expected);
}

TEST_F(GameFrameTest, AutomaticMerchantsDrawOnlyTheLocalGenerator) {
    player->merchants = 4.0f;
    // The game generator has to run alike on every machine of a session. Placing merchants is one
    // player's own business, so its draws must come from the local generator.
    const std::uint64_t gameBefore = GameRandom().GetState();
    Access::Merchants(*player);
    EXPECT_EQ(GameRandom().GetState(), gameBefore) << "a session's machines stay equal";
    // Posting nothing is fine as well; what matters is that no message of another type appears.
    for (const PostedMessage& m : GetPostedMessages()) EXPECT_EQ(m.type, 19);
}

// ---- Victory and the end -----------------------------------------------------------------

TEST_F(GameFrameTest, TheVictoryCheckNamesTheLowestIndexAmongEqualLeadersOnce) {
    CKVScenarioInformation header;
    header.gameType = 1;
    const std::vector<std::int32_t> others = Others(2);
    ASSERT_EQ(others.size(), 2u);
    // The points are cut to whole numbers before they are compared, so 499.9 counts as 499 and
    // does not reach the target.
    Points({{others[0], 499.9f}, {others[1], 499.0f}});
    Access::Victory(*player);
    EXPECT_TRUE(Of(DrainQueue(), _CKVEVT_SHOW_END_BOX_).empty()) << "499 is below the target";

    // Cut to whole numbers both have 650, a tie, so the 0.7 gives no advantage and the lower index
    // wins whichever of the two holds it.
    Points({{others[1], 650.0f}, {others[0], 650.7f}});
    Access::Victory(*player);
    const auto ends = Of(DrainQueue(), _CKVEVT_SHOW_END_BOX_);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].value, std::min(others[0], others[1]));
    EXPECT_TRUE(ends[0].send && ends[0].local) << "to every machine and here";
    EXPECT_TRUE(player->IsWinnerDeclared());
    // The points are unchanged and still above the target; only the declared flag keeps a second
    // event from being queued.
    Access::Victory(*player);
    EXPECT_TRUE(Of(DrainQueue(), _CKVEVT_SHOW_END_BOX_).empty()) << "once a game";

    // A deathmatch counts provinces against its own target.
    CKVScenarioInformation deathmatch;
    deathmatch.gameType = 2;
    // The default applies because the fixture has reset the victory targets.
    EXPECT_EQ(LeadingScoreTarget(2), kDefaultDeathmatchTarget);
    // Both countries still have 650 whole points, so it is the province count that puts this one
    // in front.
    GetCountryByIndex(others[1])->ownedprovincecount = 70;
    EXPECT_EQ(FindLeadingCountry(2), others[1]);
}

TEST_F(GameFrameTest, TheGameEndDeclaresNoWinnerAfterASurrenderOrBeforeTheEndDate) {
    // Creates a global record only when there is none; it registers itself on construction, and
    // the unique_ptr removes it when the test ends.
    std::unique_ptr<CKVGlobal> made;
    if (GetGlobalState() == nullptr) made = std::make_unique<CKVGlobal>();
    CKVGlobal* global = GetGlobalState();
    ASSERT_NE(global, nullptr);
    const std::vector<std::int32_t> others = Others(1);
    // 40 points are far below the victory target, which lets the last part show that the game's
    // end needs a leader but no target.
    Points({{others[0], 40.0f}});

    global->endDate = GetCurrentDate();
    // Five days are still to go, so the game was stopped early and its end carries -1, no winner.
    AddDaysToDate(global->endDate, 5);
    Access::GameEnd(*player);
    auto events = DrainQueue();
    ASSERT_EQ(Of(events, _CKVEVT_GAME_WINNER_).size(), 1u);
    EXPECT_EQ(Of(events, _CKVEVT_GAME_WINNER_)[0].value, -1) << "an end before the end date";
    EXPECT_TRUE(Of(events, _CKVEVT_SHOW_END_BOX_).empty());

    global->endDate = GetCurrentDate();
    // The end date is reached now, which leaves the surrender as the only reason for the -1.
    game.Game().SetSurrendered(true);
    Access::GameEnd(*player);
    events = DrainQueue();
    ASSERT_EQ(Of(events, _CKVEVT_GAME_WINNER_).size(), 1u);
    EXPECT_EQ(Of(events, _CKVEVT_GAME_WINNER_)[0].value, -1) << "a surrender";

    // With the date reached and no surrender, the leader is announced through the end box event in
    // place of the winner event used for the two cases above.
    game.Game().SetSurrendered(false);
    Access::GameEnd(*player);
    events = DrainQueue();
    ASSERT_EQ(Of(events, _CKVEVT_SHOW_END_BOX_).size(), 1u);
    EXPECT_EQ(Of(events, _CKVEVT_SHOW_END_BOX_)[0].value, others[0]) << "the leader, without a target";
    // The winner was declared by the call before, so this one still queues the end box event but
    // with -1 in it.
    Access::GameEnd(*player);
    EXPECT_EQ(Of(DrainQueue(), _CKVEVT_SHOW_END_BOX_)[0].value, -1) << "once declared, none again";
}

// A page that only says which id it was made for.
class NamedPage : public CFrontEndPageBase {
public:
    // The id is handed in by the page maker, so the front end's current page reveals which maker
    // was asked.
    explicit NamedPage(std::int32_t id) : CFrontEndPageBase(nullptr), id_(id) {}
    std::int32_t GetPageID() const override { return id_; }

private:
    std::int32_t id_;
};

TEST_F(GameFrameTest, TheEndOfGamePageTellsWinnerLoserAndSurrender) {
    CNewFrontEnd frontEnd;
    // Makers exist for the main menu, page 0, and for both end pages. Each lambda captures its own
    // id by value and so outlives the loop.
    for (const std::int32_t id : {0, kWinnerPageId, kLoserPageId})
        CNewFrontEnd::SetPageMaker(id, [id] { return std::make_unique<NamedPage>(id); });
    // The points fill %d and the outcome fills %s. The surrender text has neither, so a player who
    // gives up is shown no score.
    SetText("GAME_NORMAL", "%d points. %s");
    SetText("GAME_WON", "Won");
    SetText("GAME_LOST", "Lost");
    SetText("GAME_SURRENDER", "Given up");
    // Shown as 321: the fraction is cut off, where rounding would give 322.
    player->vp[0] = 321.8f;

    struct Case {
        const char* name;
        bool winner;
        bool surrendered;
        const char* text;
        std::int32_t page;
    };
    const Case cases[] = {
        {"the winner", true, false, "321 points. Won", kWinnerPageId},
        {"a loser", false, false, "321 points. Lost", kLoserPageId},
        {"a surrender", false, true, "Given up", kLoserPageId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Winner and surrender are both set in every case, since the game object keeps the values
        // of the case before. -1 means nobody won.
        game.Game().SetWinner(c.winner ? player->GetIndex() : -1);
        game.Game().SetSurrendered(c.surrendered);
        ShowEndOfGamePage();
        EXPECT_EQ(GetEndOfGameText(), c.text);
        EXPECT_EQ(GetEndOfGamePageId(), c.page);
        ASSERT_NE(frontEnd.GetCurrentPage(), nullptr);
        EXPECT_EQ(frontEnd.GetCurrentPage()->GetPageID(), c.page);
        EXPECT_TRUE(frontEnd.IsActive());
    }
    // Without the page the front end goes back to its main menu.
    CNewFrontEnd::SetPageMaker(kLoserPageId, nullptr);
    // The last case left the game surrendered, so the loser page is asked for, but its maker has
    // just been removed.
    ShowEndOfGamePage();
    ASSERT_NE(frontEnd.GetCurrentPage(), nullptr);
    EXPECT_EQ(frontEnd.GetCurrentPage()->GetPageID(), 0);
    // The makers are static and outlive frontEnd, so they have to be put back for later tests.
    CNewFrontEnd::ResetPageMakers();
}

// ---- The player's news -----------------------------------------------------------------------

TEST_F(GameFrameTest, ColonistsAndTradersTellThePlayerWhatBecameOfThem) {
    const std::vector<std::int32_t>& posts = game.TradingPostProvinces();
    ASSERT_FALSE(posts.empty());
    // A province with a trading post, and an empty one.
    const std::int32_t withPost = posts[0];
    // 0 means not found yet and also ends the search: the loop stops at the first land province
    // with neither owner nor settlement.
    std::int32_t empty = 0;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && empty == 0; ++id) {
        const CProvince* p = GetProvince(id);
        if (p->IsLand() && p->GetOwner() == nullptr && p->GetSettlement() == nullptr) empty = id;
    }
    ASSERT_NE(empty, 0);

    struct Case {
        const char* name;
        std::uint16_t type;
        std::int32_t province;
        std::int32_t message;
        float colonistsBack;
    };
    // For a failed post the message depends on the province as well as on the event: 170 where
    // none stood, 169 where one did. Only the two bounced cases give a colonist back; a failure
    // loses him.
    const Case cases[] = {
        {"a post founded where one stood", _CKVEVT_TRADEPOST_SUCCESS_, withPost, 168, 0.0f},
        {"a post that failed where none stood", _CKVEVT_TRADEPOST_FAILED_, empty, 170, 0.0f},
        {"a post that failed where one stood", _CKVEVT_TRADEPOST_FAILED_, withPost, 169, 0.0f},
        {"a bounced trader", _CKVEVT_TRADEPOST_BOUNCED_, empty, 171, 1.0f},
        {"a bounced colonist", _CKVEVT_COLONISATION_BOUNCED_, empty, 166, 1.0f},
        {"a failed colony", _CKVEVT_COLONISATION_FAILED_, empty, 165, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPostedMessages();
        // Starting from 0 makes the value read afterwards exactly what the event gave back.
        player->colonists = 0.0f;
        CKVColonisationEvent event(c.type, player->GetID(), c.province, kNullID);
        EXPECT_EQ(player->HandleEvent(&event), kEventTaken);
        ASSERT_FALSE(GetPostedMessages().empty());
        EXPECT_EQ(GetPostedMessages()[0].type, c.message);
        EXPECT_EQ(GetPostedMessages()[0].province, c.province);
        EXPECT_FLOAT_EQ(player->colonists, c.colonistsBack) << "one given back, the country's own handler not run";
    }
}

TEST_F(GameFrameTest, APeaceOfferToAHelplessPlayerIsAcceptedWithoutAPopup) {
    const std::int32_t other = Others(1)[0];
    CKVPeaceOfferEvent offer(_CKVEVT_OFFER_PEACE_, player->GetID(), CKVID{9, 77}, other);
    // A player with provinces of its own: the popup.
    ASSERT_FALSE(player->IsHelpless());
    // The offer is not used up by being handled; the same object is sent again below, so only the
    // player's situation differs between the two.
    player->HandleEvent(&offer);
    EXPECT_EQ(player->GetPopups().GetCount(), 1);

    // A player that controls nothing takes the peace.
    std::vector<std::int32_t> controlled;
    // The ids are copied before the list is emptied, because they are needed to restore it at the
    // end.
    for (auto* node = player->controlledprovinces.GetHead(); node != nullptr; node = node->next)
        controlled.push_back(node->item);
    player->controlledprovinces.RemoveAll();
    EXPECT_TRUE(player->IsHelpless());
    player->HandleEvent(&offer);
    // Still the one popup from the first offer, which was never closed; a second would make it 2.
    EXPECT_EQ(player->GetPopups().GetCount(), 1) << "no popup";
    // Puts the provinces back in their old order before the sample game is taken down.
    for (const std::int32_t id : controlled) player->controlledprovinces.AddTail(id);
}

// A proposal reaches the player as its event; only an exchange of
// discoveries opens a popup.
TEST_F(GameFrameTest, OnlyAnExchangeOfDiscoveriesIsAnsweredAmongProposals) {
    const std::int32_t other = Others(1)[0];
    // 7, the exchange of discoveries, has to come last: popups are not cleared between rounds, so
    // any kind after it would find a count of 1 and fail.
    for (const std::int32_t kind : {1, 6, 8, 7}) {
        CKVTwoCountryEvent proposal(_CKVEVT_PROPOSAL_, player->GetID(), kind, other);
        EXPECT_EQ(player->HandleEvent(&proposal), kEventTaken) << kind;
        EXPECT_EQ(player->GetPopups().GetCount(), kind == 7 ? 1 : 0) << kind;
    }
}

// A short sound (RIFF, PCM, one channel, 8 bits) written as the file and
// loaded in the slot of a new sound device.
void LoadShortSound(test::DataFolder& data, std::int32_t slot, const std::string& name) {
    // Creates a sound device which the caller has to destroy with DestroySoundDevice. The name
    // becomes part of the file name, and the tests look for it in the recorded plays to tell which
    // sound was heard.
    const std::string wav = test::ShortWavBytes();
    data.Write("sfx/wave/" + name + ".wav", wav);
    CSound& sound = *CreateSoundDevice();
    const std::string path = "sfx\\wave\\" + name + ".wav";
    // The file is written with forward slashes and loaded with backslashes; both paths must lead
    // to the same file for this to succeed.
    ASSERT_TRUE(sound.Load(slot, path.c_str(), false));
}
void LoadManufactorySound(test::DataFolder& data) { LoadShortSound(data, 54, "manufactory"); }

// The first of the player's provinces with a city.
std::int32_t FirstCityProvince(const CKVPlayer& player) {
    // Follows the order of the player's own list. 0 means that no province has a city, which
    // callers have to check before they use the result.
    for (auto* node = player.ownedprovinces.GetHead(); node != nullptr; node = node->next)
        if (GetProvince(node->item)->GetCity() != nullptr) return node->item;
    return 0;
}

// A manufactory finished while the clock stands still is heard (sound 54)
// and completed, not told.
TEST_F(GameFrameTest, AManufactoryFinishedWhileTheClockIsStoppedIsOnlyHeard) {
    LoadManufactorySound(data);
    const std::int32_t province = FirstCityProvince(*player);
    ASSERT_NE(province, 0);
    CKVCity* city = GetProvince(province)->GetCity();

    // The sample game's clock stands still (the game is held).
    ASSERT_TRUE(GetClock() == nullptr || !GetClock()->IsRunning());
    ResetPostedMessages();
    audio.ClearPlays();
    // No finished manufactory and a construction kind that is set: the state of a city whose
    // building is about to be completed by the event.
    city->ClearManufactory();
    city->SetConstructionKind(CKVCity::kLuxury);
    CKVProvEvent done(_CKVEVT_BUILD_FACILITY_, player->GetID(), province);
    EXPECT_EQ(player->HandleEvent(&done), kEventTaken);
    ASSERT_EQ(audio.Plays().size(), 1u);
    EXPECT_NE(audio.Plays()[0].name.find("manufactory"), std::string::npos);
    EXPECT_EQ(city->manufactory, CKVCity::kLuxury) << "completed all the same";
    // Messages of other types are allowed; only type 13 would mean that the player was told.
    for (const PostedMessage& m : GetPostedMessages()) EXPECT_NE(m.type, 13) << "nothing told";
    city->ClearManufactory();
    DestroySoundDevice();
}

// With the clock running the same manufactory is heard, told (MANUFINISH,
// type 13, naming the province) and completed.
TEST_F(GameFrameTest, AManufactoryFinishedWhileTheClockRunsIsHeardAndTold) {
    LoadManufactorySound(data);
    const std::int32_t province = FirstCityProvince(*player);
    ASSERT_NE(province, 0);
    CKVCity* city = GetProvince(province)->GetCity();

    // The sample game starts held. It must be running and not held, and the clock started and
    // resumed, before the handler sees time passing.
    game.Game().SetRunning(true);
    game.Game().SetHeld(false);
    ASSERT_TRUE(StartClock(kClockPeriodMs));
    ResumeClock();
    ASSERT_TRUE(GetClock()->IsRunning());
    ResetPostedMessages();
    audio.ClearPlays();
    city->ClearManufactory();
    city->SetConstructionKind(CKVCity::kLuxury);
    CKVProvEvent done(_CKVEVT_BUILD_FACILITY_, player->GetID(), province);
    EXPECT_EQ(player->HandleEvent(&done), kEventTaken);
    // Stopped right after the event and before the next ASSERT, so a failed check cannot leave the
    // clock running into other tests.
    StopClock();
    ASSERT_EQ(audio.Plays().size(), 1u);
    EXPECT_NE(audio.Plays()[0].name.find("manufactory"), std::string::npos);
    EXPECT_EQ(city->manufactory, CKVCity::kLuxury);
    // Counts the type 13 messages among whatever else was posted: exactly one must exist, and it
    // must name the province.
    std::int32_t told = 0;
    for (const PostedMessage& m : GetPostedMessages())
        if (m.type == 13) {
            ++told;
            EXPECT_EQ(m.province, province);
        }
    EXPECT_EQ(told, 1);
    city->ClearManufactory();
    DestroySoundDevice();
}

// A historical leader taking command in the game's first ten days is heard
// (sound 43) but not told; from the tenth day on he is told too
// (LEADERNEW, type 123).
TEST_F(GameFrameTest, AHistoricalLeaderInTheFirstTenDaysIsHeardButNotTold) {
    LoadShortSound(data, 43, "leader");
    // The sample game reads no leaders: the test's one is registered with
    // a leader server of its own.
    ASSERT_EQ(GetLeaderServer(), nullptr);
    CreateLeaderServer();
    // A guard whose destructor also runs when an ASSERT leaves the test early. The leaders are
    // deleted first, while the server that holds them still exists.
    struct ServerGoes {
        ~ServerGoes() {
            DeleteRegisteredLeaders();
            DestroyLeaderServer();
        }
    } serverGoes;
    // The game's start date as the global record keeps it.
    ASSERT_EQ(GetGlobalState(), nullptr);
    CKVGlobal global;
    global.startDate = GameDate{0, 0, 1419};
    const GameDate start = global.startDate;
    // The current date is shared by the whole process and is moved in every case below, so it is
    // kept here and set again at the end.
    const GameDate today = GetCurrentDate();
    // Searches down from the top of the leader table for an id that resolves to no leader, so the
    // new one cannot collide with a registered leader.
    std::int32_t id = kLeaderTableSize - 1;
    while (id > 0 && ResolveLeader(CKVID{kIdTypeLeader, id}) != nullptr) --id;
    auto* leader = new CKVHistoricalLeader();
    leader->CIdentity::SetID(CKVID{kIdTypeLeader, id});
    leader->category = CKVLeader::kGeneral;
    leader->country = player;
    leader->countryIndex = player->GetIndex();
    leader->startdate = start;
    leader->deathdate = start;
    // Thirty years of life keep him alive in every case, the latest being day 40. The sum is an
    // int, hence the cast back to the 16-bit year.
    leader->deathdate.year = static_cast<std::int16_t>(start.year + 30);
    leader->scheduled = 1;  // his arrival is the test's own
    ASSERT_TRUE(RegisterLeader(leader));  // the leader server owns him from here

    // Days 9 and 10 sit on either side of the limit: with day 0 as the start, the first ten days
    // are 0 to 9.
    const struct {
        std::int32_t days;
        bool told;
    } cases[] = {{0, false}, {9, false}, {10, true}, {40, true}};
    for (const auto& c : cases) {
        // Each date is counted afresh from the start, so the days in the table do not add up from
        // case to case.
        GameDate date = start;
        AddDaysToDate(date, c.days);
        SetCurrentDate(date);
        ResetPostedMessages();
        audio.ClearPlays();
        CKVActivateLeaderEvent activation(player->GetID());
        // The event names the leader by id only, so he must be registered for the handler to find
        // him.
        activation.GetRecord().leader = CKVID{kIdTypeLeader, id};
        player->HandleEvent(&activation);
        ASSERT_EQ(audio.Plays().size(), 1u) << "day " << c.days;
        EXPECT_NE(audio.Plays()[0].name.find("leader"), std::string::npos) << "day " << c.days;
        std::int32_t told = 0;
        // The sound is expected once in every case, while the number of type 123 messages is what
        // changes at day 10.
        for (const PostedMessage& m : GetPostedMessages()) told += m.type == 123 ? 1 : 0;
        EXPECT_EQ(told, c.told ? 1 : 0) << "day " << c.days;
    }
    SetCurrentDate(today);
    DestroySoundDevice();
}

}  // namespace
