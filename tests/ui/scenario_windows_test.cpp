// The windows that frame a game on the sample game: the start box with its
// texts and its button, the end box with its countries, the info box and
// the hints window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/scheduler.h"
#include "country/countrydb.h"
#include "country/event_kinds_game.h"
#include "frontend/config_record.h"
#include "game/game.h"
#include "game/global.h"
#include "game/scenario_information.h"
#include "shell/network.h"
#include "shell/shell_text.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "support/sample_game.h"
#include "ui/end_box.h"
#include "ui/hints.h"
#include "ui/info_box.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/startup_box.h"
#include "ui/widgets/button.h"
#include "world/map_modes.h"

namespace {

// Each box here answers this key with kEventRemoveAndDelete, so a test can press the button
// without knowing where it lies.
constexpr std::int32_t kScenarioWindowsEnter = 13;

// Gives each test a sample game with a local player and a root interface whose window list the
// boxes join. Boxes made with new or by an Open call belong to that list, while boxes on the stack
// belong to their test.
class ScenarioWindowsTest : public test::InterfaceTest {
protected:
    // The base class already holds data, so the game can be built from its folder. The drain comes
    // last because the tests expect exact event counts, and events left from the set-up would
    // spoil them.
    ScenarioWindowsTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        Screen(800, 600);
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        root = std::make_unique<CInterface>();
        saved = GetConfigRecord();
        Drain();
    }
    // The windows close while root is still alive, and the drain after it removes what their
    // closing queued. The record is shared by the whole process, so without the last step a test's
    // showHints or nextHint would reach the next test.
    ~ScenarioWindowsTest() override {
        root->CloseAllWindows();
        root.reset();
        Drain();
        GetScheduler().FlushOutgoingEvents();
        CNetwork::CloseSessionIfOpen();
        GetConfigRecord() = saved;
    }

    // A copy of the fields the tests compare, since the event itself is deleted as soon as it is
    // read.
    struct Queued {
        std::uint16_t type;
        std::int32_t value;
        bool send;
        bool local;
    };
    // Pops until the scheduler has nothing ready and deletes each event. The queue is left empty,
    // so a second call reports just what was queued in between.
    static std::vector<Queued> Drain() {
        std::vector<Queued> events;
        while (CKVEvent* event = GetScheduler().PopReadyEvent()) {
            std::unique_ptr<CKVEvent> owned(event);
            CKVIntEventData data;
            ReadEventAs(*event, data);
            events.push_back({event->GetType(), data.value, event->GetSendFlag(), event->GetDeliverLocallyFlag()});
        }
        return events;
    }
    // Filters root's list by dynamic type. The pointers are borrowed and go stale once Close has
    // deleted a window.
    template <typename T>
    std::vector<T*> Windows() const {
        std::vector<T*> found;
        root->GetWindows().ForEach([&](CDrawable* w) {
            if (auto* t = dynamic_cast<T*>(w)) found.push_back(t);
        });
        return found;
    }
    // Closes a window the way the window list does when it answers 1.
    void Close(CDrawable* window) {
        // The window is deleted only if the list gave it up; after that the caller's pointer or
        // reference must not be used.
        if (root->RemoveWindow(window)) delete window;
    }
    // All points are cleared first, so a score from the sample game cannot slip into the top rows.
    // The indices passed in must name existing countries, because the second loop does not check
    // for null.
    static void Points(std::initializer_list<std::pair<std::int32_t, float>> points) {
        for (std::int32_t index = 0; index < GetCountryCount(); ++index)
            if (CKVCountry* c = GetCountryByIndex(index)) c->vp[0] = 0.0f;
        for (const auto& [index, value] : points) GetCountryByIndex(index)->vp[0] = value;
    }
    // Takes the first n ordinary countries besides the local one, in the game's order. It may
    // return fewer, so the caller has to check the size.
    std::vector<std::int32_t> Others(std::size_t n) const {
        std::vector<std::int32_t> others;
        for (const std::int32_t index : game.Countries())
            if (index != player->GetIndex() && IsOrdinaryCountryIndex(index) && others.size() < n)
                others.push_back(index);
        return others;
    }

    // Declared before root, so the countries outlive the interface.
    test::SampleGame game;
    // Borrowed from the game; the cast gives null if the local country is no CKVPlayer.
    CKVPlayer* player = nullptr;
    std::unique_ptr<CInterface> root;
    ConfigRecord saved;
};

// ---- Start box ----------------------------------------------------------------------

TEST_F(ScenarioWindowsTest, TheStartButtonStartsTheClockOrTellsTheHost) {
    struct Case {
        const char* name;
        int session;  // 0 none, 1 client, 2 host
        std::uint16_t type;
        bool send;
    };
    const Case cases[] = {
        {"single player", 0, _CKVEVT_START_GAME_TIMER_, false},
        {"a client", 1, _CKVEVT_PLAYER_START_, true},
        {"the host", 2, _CKVEVT_PLAYER_START_, false},
    };
    // Off, so that pressing start opens no hints window during the three cases.
    GetConfigRecord().showHints = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The client row opens the session with (false, 2, 1) and the host row with (true, 2, 0);
        // single player opens none.
        if (c.session != 0) test::OpenFakeSession(c.session == 2, 2, c.session == 2 ? 0 : 1);
        auto* box = new CStartupBox(player->GetIndex());
        box->SetTexts("STANDARDGAME");
        box->Build();
        ASSERT_EQ(Windows<CStartupBox>().size(), 1u) << "in the window list once";
        EXPECT_EQ(Key(*box, kScenarioWindowsEnter), kEventRemoveAndDelete);
        Close(box);
        // Both the key press and the deletion have happened by now, so one event in total also
        // rules out a second one sent on closing.
        const std::vector<Queued> events = Drain();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, c.type);
        EXPECT_EQ(events[0].send, c.send);
        EXPECT_TRUE(events[0].local);
        // Ends the session before the next row, or the host would start on top of the client's.
        CNetwork::CloseSessionIfOpen();
    }
    // With the hints setting on, the hints open after the start.
    GetConfigRecord().showHints = 1;
    // This box is never built: PressStart alone has to open the hints, which stay in root's list
    // until the fixture closes them.
    CStartupBox box(player->GetIndex());
    box.PressStart();
    EXPECT_EQ(Windows<CHints>().size(), 1u);
}

TEST_F(ScenarioWindowsTest, TheStartTextsStopAtTheFirstEmptyLineAndNameTheDayBeforeTheEnd) {
    SetText("STANDARDGAME_HEADER", "Head");
    SetText("STANDARDGAME_1", "One");
    SetText("STANDARDGAME_2", "Two");
    // There is no STANDARDGAME_3, so reading ends after "Two" and this line must not appear.
    SetText("STANDARDGAME_4", "Four");
    SetText("SCENARIO_STANDSUP_INFO1", "Until %s");
    // The expected text below holds with both of these settings at 0.
    GetConfigRecord().missions = 0;
    GetConfigRecord().baseVP = 0;
    // Makes a global state only if there is none yet. Constructing one is enough for
    // GetGlobalState to find it, and it goes away with the test.
    std::unique_ptr<CKVGlobal> made;
    if (GetGlobalState() == nullptr) made = std::make_unique<CKVGlobal>();
    ASSERT_NE(GetGlobalState(), nullptr);
    // One day earlier falls in 1820, so a box that printed the end date itself would show the
    // wrong year.
    GetGlobalState()->endDate = GameDate{0, 0, 1821};
    GameDate before{0, 0, 1821};
    AddDaysToDate(before, -1);
    ASSERT_EQ(before.year, 1820);
    char date[kShortStringSize];
    FormatDate(date, before);

    CStartupBox box(player->GetIndex());
    box.SetTexts("STANDARDGAME");
    // The pieces are joined by semicolons, and the %s of the last one takes the date.
    EXPECT_EQ(box.GetText(), std::string("Head;One;Two;Until ") + date + "\n\n");
    // Counted from the header as 0, "One" is 1 and "Two" is 2.
    EXPECT_EQ(box.GetBoxText(2), "Two");
    EXPECT_EQ(box.GetText().find("Four"), std::string::npos);
}

// The texts end above the button, with a title of one line and with one
// that wraps and pushes them down.
TEST_F(ScenarioWindowsTest, TheStartTextsEndAboveTheButtonWhateverTheTitlesLength) {
    SetText("STANDARDGAME_HEADER", "Campaign");
    SetText("STANDARDGAME_2", "Lead your country from the late middle ages into the age of revolutions.");
    for (const char* title : {"Onward", "Four centuries of history lie before you, and more besides."}) {
        SCOPED_TRACE(title);
        SetText("STANDARDGAME_1", title);
        // A fresh box for each title, made after SetText so that SetTexts picks up the new title.
        CStartupBox box(player->GetIndex());
        box.SetTexts("STANDARDGAME");
        box.Build();
        ASSERT_NE(box.GetButton(), nullptr);
        // The text may touch the button's top edge but not run below it.
        EXPECT_LE(box.GetTextBottom(), box.GetButton()->GetPosition().y);
        EXPECT_GE(box.GetHeight(), box.GetTextHeight());
    }
}

// ---- End box -------------------------------------------------------------------------

TEST_F(ScenarioWindowsTest, TheEndBoxListsTheTopFiveWithTheLocalCountryLast) {
    std::vector<std::int32_t> o = Others(6);
    ASSERT_EQ(o.size(), 6u);
    // Sorted so that o[2] comes before o[3] by index, which the tie at 300 points depends on.
    std::sort(o.begin(), o.end());
    // By points alone the order is o[1] 600, o[4] 500, o[2] and o[3] 300, then o[5] 200. The local
    // country has 0, yet it takes the fifth row and pushes o[5] out.
    Points({{o[0], 100}, {o[1], 600}, {o[2], 300}, {o[3], 300}, {o[4], 500}, {o[5], 200}});
    CEndBox& box = CEndBox::Open(player->GetIndex(), o[1]);
    EXPECT_EQ(box.GetListedCountries(), (std::vector<std::int32_t>{o[1], o[4], o[2], o[3], player->GetIndex()}))
        << "equal points keep index order; the local country takes the fifth row";
    EXPECT_EQ(Windows<CEndBox>().size(), 1u);
    // Each row writes its score and name in the info colour onto the box,
    // right of its shield, every frame the box is drawn.
    const std::uint16_t info = static_cast<std::uint16_t>(GetInterfaceColour(kColourInfo));
    for (int frame = 0; frame < 2; ++frame) {
        // Sets the screen up again, so that ink from the first frame cannot pass for the second's.
        Screen(800, 600);
        root->Draw(kWindowListPass);
        for (int row = 0; row < 5; ++row) {
            int ink = 0;
            // Rows are 30 pixels high: row 2 starts 60 below the top of the list. Counting begins
            // at column 72, past the shield.
            const int top = box.GetY() + box.GetListY() + 30 * row;
            for (int y = top; y < top + 30; ++y)
                for (int x = box.GetX() + 72; x < box.GetX() + CScenarioWindow::kWidth; ++x)
                    ink += test::Pixel16(Back(), x, y) == info ? 1 : 0;
            // More than a few stray pixels are needed, so an empty row fails even if something
            // else touches the colour.
            EXPECT_GT(ink, 20) << "frame " << frame << ", row " << row;
        }
    }

    // Its button hands the winner on and closes the box.
    EXPECT_EQ(Key(box, kScenarioWindowsEnter), kEventRemoveAndDelete);
    // box dangles from here on; the checks below use o[1] instead.
    Close(&box);
    const std::vector<Queued> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, _CKVEVT_GAME_WINNER_);
    EXPECT_EQ(events[0].value, o[1]);
}

TEST_F(ScenarioWindowsTest, ADeathmatchEndBoxListsEveryMajorCountry) {
    // Nothing hands this header to the box, so it must exist with its type set before Open runs.
    CKVScenarioInformation header;
    header.gameType = 2;
    std::int32_t majors = 0;
    // The first nine existing countries become major. The counter goes on rising after that, so
    // majors ends as the number of countries, and the assertion below proves that nine were
    // marked.
    for (const std::int32_t index : game.Countries())
        if (CKVCountry* c = GetCountryByIndex(index); c != nullptr && ++majors <= 9) c->major = 1;
    ASSERT_GE(majors, 9);
    CEndBox& box = CEndBox::Open(player->GetIndex(), -1);
    EXPECT_EQ(box.GetListedCountries(), MajorCountries());
    // Nine is more than the five rows of the ordinary end box; at least, because other countries
    // may already be major.
    EXPECT_GE(box.GetListedCountries().size(), 9u);
}

// ---- Info box ------------------------------------------------------------------------

TEST_F(ScenarioWindowsTest, TheInfoBoxOpensOnceAndGivesTheMapModeBack) {
    SetMapMode(player->GetIndex(), kMapModeReligions);
    player->ShowInfoBox();
    player->ShowInfoBox();
    ASSERT_EQ(Windows<CInfoBox>().size(), 1u) << "the key does nothing while the box is open";
    CInfoBox* box = player->GetOpenInfoBox();
    ASSERT_NE(box, nullptr);
    // Changes the mode while the box is open, so that finding religions again after closing proves
    // a restore and not merely an untouched mode.
    SetMapMode(player->GetIndex(), kMapModeAlliances);
    EXPECT_EQ(Key(*box, kScenarioWindowsEnter), kEventRemoveAndDelete);
    Close(box);
    EXPECT_EQ(GetCurrentMapMode(), kMapModeReligions);
    // The player must forget the deleted box, or the next ShowInfoBox would take it for open.
    EXPECT_EQ(player->GetOpenInfoBox(), nullptr);
    player->ShowInfoBox();
    EXPECT_EQ(Windows<CInfoBox>().size(), 1u) << "opens again once closed";
}

TEST_F(ScenarioWindowsTest, RebelsAndNativesAreListedByTheEndBoxButNotTheInfoBox) {
    const std::int32_t rebels = GetRebelsCountryIndex();
    ASSERT_NE(GetCountryByIndex(rebels), nullptr);
    // With everyone else at 0 the rebels lead the ranking, so their absence from the info box
    // cannot be due to a low score.
    Points({{rebels, 900.0f}});
    CInfoBox info(player->GetIndex());
    info.SetTexts("STANDARDGAME_INFO");
    info.Build();
    const auto infoRows = info.GetListedCountries();
    EXPECT_EQ(std::count(infoRows.begin(), infoRows.end(), rebels), 0);
    // The end box does not filter them: with 900 points they take the first row.
    CEndBox& end = CEndBox::Open(player->GetIndex(), rebels);
    EXPECT_EQ(end.GetListedCountries().front(), rebels);
}

TEST_F(ScenarioWindowsTest, AVictoryGameInfoWithoutItsFifthLineStaysUnformatted) {
    CKVScenarioInformation header;
    header.gameType = 1;
    for (const char* key : {"VICTORYGAME_INFO_HEADER", "VICTORYGAME_INFO_1", "VICTORYGAME_INFO_3",
                            "VICTORYGAME_INFO_4"})
        SetText(key, "x");
    // The only line with a placeholder. It stays as typed while VICTORYGAME_INFO_5 has no text.
    SetText("VICTORYGAME_INFO_2", "Reach %d");
    CInfoBox unformatted(player->GetIndex());
    unformatted.SetTexts("VICTORYGAME_INFO");
    EXPECT_NE(unformatted.GetText().find("Reach %d"), std::string::npos);
    SetText("VICTORYGAME_INFO_5", "y");
    // A second box, because the first one gathered its text before the fifth line existed. Now the
    // %d becomes 500.
    CInfoBox formatted(player->GetIndex());
    formatted.SetTexts("VICTORYGAME_INFO");
    EXPECT_NE(formatted.GetText().find("Reach 500"), std::string::npos);
}

// ---- Hints ---------------------------------------------------------------------------

class HintsTest : public ScenarioWindowsTest {
protected:
    // Gives text to HINT_1 up to HINT_count, so Hints(5) ends with "hint 5" and higher numbers
    // have none.
    void Hints(std::int32_t count) {
        for (std::int32_t n = 1; n <= count; ++n)
            SetText(("HINT_" + std::to_string(n)).c_str(), ("hint " + std::to_string(n)).c_str());
    }
};

TEST_F(HintsTest, NextAndPreviousWalkTheHintsAndWrapAround) {
    Hints(5);
    // Lies past the five hints, so opening has to fall back to hint 1 and store 2 as the next.
    GetConfigRecord().nextHint = 9;
    CHints* hints = OpenHints();
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->GetShownText(), "hint 1") << "a next number without text";
    EXPECT_EQ(GetConfigRecord().nextHint, 2);
    // Two steps, from hint 1 through 2 to 3.
    hints->ShowNextHint();
    hints->ShowNextHint();
    EXPECT_EQ(hints->GetCurrentHint(), 3);
    hints->ShowPreviousHint();
    EXPECT_EQ(hints->GetShownText(), "hint 2");
    hints->ShowNextHint();
    EXPECT_EQ(hints->GetShownText(), "hint 3") << "next shows n again";
    // Back from hint 3 to 2 and then to 1, ready for the wrap.
    hints->ShowPreviousHint();
    hints->ShowPreviousHint();
    EXPECT_EQ(hints->GetCurrentHint(), 1);
    hints->ShowPreviousHint();
    EXPECT_EQ(hints->GetShownText(), "hint 5") << "from hint 1 to the highest not above 100";
}

// No hint has text here, so the backward search finds nothing and must still end, with number 0
// and an empty text. The window opens all the same.
TEST_F(HintsTest, WithoutAnyHintPreviousStopsAtNothing) {
    GetConfigRecord().nextHint = 1;
    CHints* hints = OpenHints();
    ASSERT_NE(hints, nullptr);
    hints->ShowPreviousHint();
    EXPECT_EQ(hints->GetCurrentHint(), 0);
    EXPECT_EQ(hints->GetShownText(), "");
}

TEST_F(HintsTest, ClosingWithTheBoxUpStoresItAndWritesTheOptions) {
    Hints(2);
    GetConfigRecord().showHints = 1;
    CHints* hints = OpenHints();
    ASSERT_NE(hints, nullptr);
    CKVBtn& box = hints->GetCheckBox();
    EXPECT_EQ(box.state, 1);
    // Set directly instead of by a click, since the test is about what closing reads from the box.
    box.state = 0;
    EXPECT_EQ(Key(*hints, kScenarioWindowsEnter), kEventRemoveAndDelete);
    // hints and box are both gone after this, so the checks turn to the record and the file.
    Close(hints);
    EXPECT_EQ(GetConfigRecord().showHints, 0);
    EXPECT_TRUE(std::filesystem::exists(data.Root() / "config.zrk"));
}

}  // namespace
