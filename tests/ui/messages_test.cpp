// Posting messages, the message log, the message boxes with the question
// box, and the display settings of the message types.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/scheduler.h"
#include "frontend/config_record.h"
#include "game/game.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/shell_text.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "support/pixels.h"
#include "support/scheduled_events.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/message_boxes.h"
#include "ui/message_history_list.h"
#include "ui/message_log.h"
#include "ui/message_settings.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "ui/question_box.h"
#include "ui/widgets/button.h"
#include "ui/widgets/slider.h"
#include "ui/widgets/widget_support.h"
#include "ui/widgets/window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"

namespace {

// A part of the screen that takes nothing (an open chat box).
class Quiet : public CInputable {
public:
    // Answers 0, the value the tests below read as "not taken", so a key offered while this sits
    // in the chat slot is not used up by it.
    int HandleInput(CKVEvent* /*event*/) override { return 0; }
};

// The message types, the posted calls, the game log and the history list are reached through free
// functions and would outlive a test, so the constructor puts them in a known state. The root
// interface is a member with an initialiser: it exists before the constructor's body runs and is
// destroyed after the destructor's body.
class MessagesTest : public test::InterfaceTest {
protected:
    MessagesTest() {
        ResetMessageTypes();
        ResetPostedMessages();
        ClearGameLog();
        // Sets the shape of a log line, date first and then the message. Dated() builds the same
        // shape by hand, so the two must change together.
        SetText("HISTORYLOG", "%s: %s");
        CreateMessageHistoryList();
    }
    ~MessagesTest() override {
        // The windows close first, while the history list and the message types they were opened
        // from are still there.
        root->CloseAllWindows();
        DestroyMessageHistoryList();
        CNiceMsgBoxBasePause::ResetPausingWindows();
        ResetMessageTypes();
        ClearGameLog();
        ResetScheduler();
    }

    // The texts of a type's box: header, lines 1 to 6, log and buttons.
    static void SetTypeTexts(const char* base, std::vector<const char*> lines, const char* log) {
        const std::string b = base;
        SetText((b + "_HEADER").c_str(), "Head");
        for (std::size_t i = 0; i < 6; ++i)
            SetText((b + "_" + std::to_string(i + 1)).c_str(), i < lines.size() ? lines[i] : "");
        SetText((b + "_LOG").c_str(), log);
        SetText((b + "_BTN1").c_str(), "OK");
        SetText((b + "_BTN2").c_str(), "More");
    }
    // What a log line must read for a message posted on the current date. The date is read here
    // and not at the posting, so the comparison holds only while the test leaves the date alone.
    static std::string Dated(const char* text) {
        char date[kShortStringSize];
        FormatDate(date, GetCurrentDate());
        return std::string(date) + ": " + text;
    }
    // The open windows but the local player's top bar (a plain window).
    std::vector<CDrawable*> Windows() const {
        std::vector<CDrawable*> windows;
        // typeid compares the exact class, so only a plain CWindow is left out. A dynamic_cast to
        // CWindow would also drop windows of classes derived from it.
        root->GetWindows().ForEach([&](CDrawable* w) {
            if (typeid(*w) != typeid(CWindow)) windows.push_back(w);
        });
        return windows;
    }
    template <typename T>
    T* Top() const {
        // The list runs from the oldest window to the newest, so the last one is the one just
        // opened. The result is null both when no window is open and when the newest is of another
        // class, which is why a test checks it before use.
        const auto windows = Windows();
        return windows.empty() ? nullptr : dynamic_cast<T*>(windows.back());
    }
    // Joins the entries of one text box, so that a text wrapped over several entries compares as
    // one string. Index 0 is the header and index 1 the message text.
    static std::string Piece(CNiceMsgBoxBase& box, int index) {
        std::string text;
        box.GetTextBox(index).ForEach([&](CNewListBoxEntry* entry) { text += entry->GetText(); });
        return text;
    }

    // Offers a released key to the whole window list and not to one box. Key() on a box returns
    // the box's own answer, such as kEventRemoveAndDelete; through the root the list acts on that
    // answer, the box is gone afterwards and the caller sees kEventTaken.
    int OfferToWindowsKey(std::int32_t code) {
        auto event = Input(_CKVEVT_KEYUP_, 0, 0, code);
        return root->OfferToWindows(event.get());
    }

    std::unique_ptr<CInterface> root = std::make_unique<CInterface>();
};

// ------------------------------------------------------------------ posting

TEST_F(MessagesTest, ABoxTypeLogsItsLineAndOpensItsBoxWithTheLeadInFront) {
    // The two templates show which texts go where. The box gets the lead first and then the name,
    // so "%s|%s" becomes "Lead|Anna"; the log gets no lead, so its single place takes the name and
    // the line reads "Crowned Anna".
    SetTypeTexts("NEWMON", {"%s|%s"}, "Crowned %s");
    PostGameMessageOneArg(0, 3, "Anna", "Lead");
    ASSERT_EQ(GetGameLogEntries().size(), 1u);
    EXPECT_EQ(GetGameLogEntries()[0].text, Dated("Crowned Anna"));
    EXPECT_EQ(GetGameLogEntries()[0].value, 0);
    EXPECT_TRUE(GetGameLogEntries()[0].history);
    ASSERT_EQ(GetMessageHistoryList()->GetCount(), 1);
    auto* box = Top<CMessageBoxNormal>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Piece(*box, 0), "Head");
    EXPECT_EQ(Piece(*box, 1), "Lead|Anna");
    EXPECT_STREQ(box->GetCategory(), "mon");
    EXPECT_EQ(box->GetCountry(), 3);
    EXPECT_EQ(GetMessageType(0)->box, 1) << "the box flag is set again after the log line";

    // Answered in a proposal: the line, no box.
    SetTypeTexts("PEACEPROP", {"Offer"}, "Peace offered");
    PostGameMessageOneArg(40, 3, "Bert", "");
    EXPECT_EQ(GetGameLogEntries().back().text, Dated("Peace offered"));
    // Still the one box of the first message: the proposal has added a log line and no window.
    EXPECT_EQ(Windows().size(), 1u);

    // Not shown: nothing at all, though the call is on record.
    ClearGameLog();
    GetMessageType(0)->enabled = 0;
    PostGameMessageOneArg(0, 3, "Cleo", "");
    EXPECT_TRUE(GetGameLogEntries().empty());
    EXPECT_EQ(Windows().size(), 1u);
    // Counts calls, not lines or boxes: type 0, type 40, and type 0 again after it was switched
    // off.
    EXPECT_EQ(GetPostedMessages().size(), 3u);
}

TEST_F(MessagesTest, TheBoxTextJoinsLinesUpToTheFirstEmptyOne) {
    struct Case {
        std::vector<const char*> lines;
        const char* joined;
    };
    const Case cases[] = {
        {{"one", "two", "", "four"}, "Head;one;two"},
        {{"", "two"}, "Head;;two"},
        {{"one", "two", "three", "four", "five", "six"}, "Head;one;two;three;four;five;six"},
        {{}, "Head;"},
    };
    for (const Case& c : cases) {
        SetTypeTexts("NEWMON", c.lines, "log");
        ASSERT_TRUE(LoadMessageTemplate(0));
        EXPECT_STREQ(GetMessageTemplate(), c.joined);
    }
    // With the box flag off the same call loads the log text in place of the joined box text.
    GetMessageType(0)->box = 0;
    ASSERT_TRUE(LoadMessageTemplate(0));
    EXPECT_STREQ(GetMessageTemplate(), "log");
    // A type that is switched off loads no template, and the call says so with false. The indices
    // 179 and -1 are refused in the same way.
    GetMessageType(0)->enabled = 0;
    EXPECT_FALSE(LoadMessageTemplate(0));
    EXPECT_FALSE(LoadMessageTemplate(179));
    EXPECT_FALSE(LoadMessageTemplate(-1));
}

TEST_F(MessagesTest, TheyStartedABattleSwapsTheLogTextsOnly) {
    // The posting gives "Anna" and then "Lyon". The box fills its places with the empty lead, Anna
    // and Lyon. The log template names the place first, so its texts have to be swapped: Lyon,
    // then Anna. Swapping for the box as well would give "Lyon attack at Anna".
    SetTypeTexts("THEYSLCOM", {"%s%s attack at %s"}, "At %s: %s attacks");
    GetMessageType(151)->box = 1;
    PostGameMessageTwoArgsAt(151, 3, "Anna", "Lyon", "", 7);
    EXPECT_EQ(GetGameLogEntries().back().text, Dated("At Lyon: Anna attacks"));
    auto* box = Top<CMessageBoxGoto>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Piece(*box, 1), "Anna attack at Lyon");
    EXPECT_EQ(box->GetProvince(), 7);
    // The history list was empty at the start of the test, so record 0 is this message. The last
    // argument of the posting is the province, and it has to reach both the box and the record.
    EXPECT_EQ(GetMessageHistoryList()->GetRecord(0).province, 7);
}

TEST_F(MessagesTest, TemplatesFillOnlyTheirTextPlacesAndStayInTheirBuffers) {
    // Used as written: the "%%" and the "%s" stay.
    SetTypeTexts("STABDROP", {}, "100%% sure %s %d");
    GetMessageType(15)->enabled = 1;
    // Takes the country first and the type second, the other way round from PostGameMessage. It
    // passes no texts, and its template goes into the log unfilled.
    PostStabilityMessage(3, 15);
    EXPECT_EQ(GetGameLogEntries().back().text, Dated("100%% sure %s %d"));
    EXPECT_EQ(GetMessageHistoryList()->GetRecord(0).panel, kPanelTreasury);
    // Filled: "%%" is a percent sign, other escapes show as written,
    // missing texts are empty.
    SetTypeTexts("MANULOAN", {}, "%s and %s at 5%% %d");
    // The first place gets "Anna". No text is left for the second, which becomes empty and leaves
    // the two spaces in a row. "%%" shrinks to one sign, and "%d" is not a text place, so it
    // stays.
    PostGameMessageOneArg(12, 3, "Anna", "");
    EXPECT_EQ(GetGameLogEntries().back().text, Dated("Anna and  at 5% %d"));
    // Long templates, texts and lines are cut.
    const std::string huge(5000, 'x');
    SetTypeTexts("MANULOAN", {}, (huge + "%s").c_str());
    // Makes LoadMessageTemplate load the log text, the long one here, and not the box text.
    GetMessageType(12)->box = 0;
    ASSERT_TRUE(LoadMessageTemplate(12));
    // One less than the buffer's size, because the last character holds the terminating zero. The
    // log line below keeps to the same rule with its own size, and its date counts towards the
    // length.
    EXPECT_EQ(std::string(GetMessageTemplate()).size(), kMessageTextSize - 1);
    PostGameMessageOneArg(12, 3, huge.c_str(), "");
    EXPECT_EQ(GetGameLogEntries().back().text.size(), kLogLineSize - 1);
}

TEST_F(MessagesTest, TitlesFollowTheVictoryPointsAndAreReplacedInOnePass) {
    // The title texts contain the tag "%t" themselves. A replacement that looked through its own
    // output again would find another tag in each title it puts in and would not come to an end.
    for (int i = 1; i <= 6; ++i)
        SetText((std::string("MESS_MASTERCALL") + std::to_string(i)).c_str(),
                (std::string("T") + std::to_string(i) + " %t").c_str());
    CKVPlayer player(3);
    struct Case {
        float points;
        const char* title;
    };
    // A title covers a hundred points: the hundreds plus one, held between 1 and 6. So 99.9 gives
    // T1 and 100 gives T2, 499.9 gives T5 and 500 gives T6, while -20 stays at T1 and 12345 at T6.
    const Case cases[] = {{499.9F, "T5 %t"}, {-20.0F, "T1 %t"}, {99.9F, "T1 %t"}, {100.0F, "T2 %t"},
                          {500.0F, "T6 %t"}, {12345.0F, "T6 %t"}};
    for (const Case& c : cases) {
        player.vp[0] = c.points;
        char text[64] = "%t, hail %t!";
        ReplaceTitleTags(text, sizeof text);
        EXPECT_EQ(std::string(text), std::string(c.title) + ", hail " + c.title + "!") << c.points;
    }
    // The player still has the 12345 points of the last case, so the title is "T6 %t", five
    // characters. The array has eight places: one whole title, two characters of the second, and
    // the terminating zero.
    char small[8] = "%t%t%t";
    ReplaceTitleTags(small, sizeof small);
    EXPECT_STREQ(small, "T6 %tT6") << "cut at the buffer's end";
}

// ------------------------------------------------------------------ the log

TEST_F(MessagesTest, TheStripSitsRightOfTheSideBarOnlyOnNarrowScreens) {
    struct Case {
        int width;
        int height;
        std::int32_t x;
    };
    // The width alone does not decide. 1280 x 600 is wider than 1024 x 768 and still starts at
    // 224, leaving a strip of 1280 - 224 = 1056 pixels; at 1024 x 768 the strip has the full
    // width.
    for (const Case& c : {Case{800, 600, 224}, Case{1024, 768, 0}, Case{1280, 600, 224}, Case{640, 480, 224}}) {
        Screen(c.width, c.height);
        CMessageHistoryList log;
        EXPECT_EQ(log.GetLogX(), c.x) << c.width << " x " << c.height;
        EXPECT_EQ(log.GetLogWidth(), c.width - c.x);
        log.Draw(0);
    }
}

TEST_F(MessagesTest, LongLinesWrapWithIndentedContinuationsAndBreaksStillEndLines) {
    // Ten pixels a character.
    const auto measure = [](const char* text) { return static_cast<std::int32_t>(std::string(text).size()) * 10; };
    std::vector<std::string> lines;
    CWordWrapper(measure, 120, true).Wrap("alpha beta gamma delta", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"alpha beta ", "    gamma ", "    delta"}));

    lines.clear();
    // The break ends the wrapped line for good: "next" begins a new line without the indent that
    // "gamma" gets as a continuation.
    CWordWrapper(measure, 120, true).Wrap("alpha beta gamma\nnext", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"alpha beta ", "    gamma", "next"}));

    // Two breaks in a row are one in the log, two on the settings page.
    lines.clear();
    // A carriage return and a line feed are two break characters in a row. With merging on they
    // end one line and leave no blank one between "a" and "b".
    CWordWrapper(measure, 100, true).Wrap("a\r\nb", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
    lines.clear();
    CWordWrapper(measure, 100, false).Wrap("a\n\nb", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b"}));

    // A word longer than a line is cut, and leaves no blank line.
    lines.clear();
    // The word fills one line of kMaxLine characters and what is left of it is dropped, not
    // carried over. That is why there are two lines in total and the second holds only "end",
    // indented as a continuation.
    CWordWrapper(measure, 100, true).Wrap((std::string(600, 'w') + " end").c_str(), lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), CWordWrapper::kMaxLine);
    EXPECT_EQ(lines[1], "    end");

    // A real line wider than the strip wraps the same way.
    AddGameLogEntry(std::string(60, 'x').append(" ").append(60, 'y').c_str(), false, -1);
    auto* entry = static_cast<CGameLogEntry*>(GetMessageHistoryList()->GetListBox().GetTail()->item);
    ASSERT_GE(entry->GetLines().size(), 2u);
    EXPECT_EQ(entry->GetLines()[1].substr(0, 5), "    y");
}

TEST_F(MessagesTest, WrappingWithAFontBreaksWhereTheWholeLinesWidthSays) {
    // The wrapper keeps a running width with a font; it must break exactly
    // where measuring each line whole does, escapes cut at a word's end
    // included (a colour code or backslash that the next word completes).
    CFont* font = Font("14.bmp");
    ASSERT_NE(font, nullptr);
    // The same wrapper built on a callback measures a line as a whole. It serves as the reference
    // for the wrapper built on the font itself, which keeps the running width.
    const auto whole = [font](const char* text) { return font->MeasureText(text); };
    // One literal is split after its colour sign on purpose. A hexadecimal escape takes in every
    // hexadecimal digit that follows it, so an unsplit "123" would become part of the escape and
    // not of the text.
    std::vector<std::string> texts = {
        "Half of the treasury, 50% of it, went to the bankers of Genova and Venezia this year",
        "a \xA7Y yellow word and \xA7W white ones \xA7" "123 coloured %% and more %",
        "ends with a backslash \\ then \\n more words of a long enough line to wrap twice over",
        std::string(40, 'w') + "% " + std::string(40, 'v') + "\xA7 " + std::string(40, 'u'),
    };
    // And texts made of the pieces that open escapes, spaces and letters.
    const char pieces[] = {'a', 'W', ' ', '%', '\xA7', '\\', '1', 'Y', 'n', ' '};
    // A fixed seed gives the same 200 texts in every run, so a failure can be repeated. Unsigned
    // arithmetic may overflow by definition. The piece is chosen from the upper bits, because the
    // low bits of such a generator repeat after few steps. The space stands twice in the array and
    // so comes up twice as often as another piece.
    std::uint32_t seed = 12345;
    for (int t = 0; t < 200; ++t) {
        std::string text;
        for (int i = 0; i < 160; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % sizeof pieces];
        }
        texts.push_back(text);
    }
    for (const std::int32_t width : {60, 200, 480}) {
        for (const bool merge : {true, false}) {
            for (const std::string& text : texts) {
                std::vector<std::string> fast;
                std::vector<std::string> reference;
                CWordWrapper(font, width, merge).Wrap(text.c_str(), fast);
                CWordWrapper(whole, width, merge).Wrap(text.c_str(), reference);
                // Stops at the first difference and prints the width and the text, which is enough
                // to repeat that one case by hand.
                ASSERT_EQ(fast, reference) << width << " [" << text << "]";
            }
        }
    }
}

TEST_F(MessagesTest, ClicksOnLinesGoWhereTheLineLeads) {
    CKVPlayer player(3);
    CMessageHistoryList& log = *GetMessageHistoryList();
    // The three lines differ in where they lead: one has a type and no panel, one has a type and a
    // panel, and the last has type -1, which means it belongs to no message type.
    AddGameLogEntry("Nowhere", true, 5);
    MessageText* panelLine = MakeMessageText("Panel");
    panelLine->panel = 13;
    AddGameLogEntry(panelLine, true, 15);
    AddGameLogEntry("Faster", false, -1);
    // Gives a point on the line with this index. The index must be below the number of lines,
    // since the loop does not look for the end of the list.
    const auto at = [&](int index) {
        auto* node = log.GetListBox().GetHead();
        for (int i = 0; i < index; ++i) node = node->next;
        // Scrolled so that the line is the first shown.
        log.GetListBox().first = node;
        // Drawing gives the entries their places on the screen. The position is read after it,
        // because the one from before the scrolling would belong to another place.
        log.GetListBox().Draw(0);
        return Point{node->item->x + 30, node->item->y + 2};
    };
    Point p = at(0);
    EXPECT_EQ(Offer(log, _CKVEVT_MOUSELBDOUBLECLICK_, p.x, p.y), kEventTaken);
    EXPECT_EQ(player.GetShownSidebarPanel(), kPanelNone);
    p = at(1);
    EXPECT_EQ(Offer(log, _CKVEVT_MOUSELBDOUBLECLICK_, p.x, p.y), kEventTaken);
    EXPECT_EQ(player.GetShownSidebarPanel(), kPanelTreasury);

    // A right click on a speed line opens nothing; on a message line its
    // type's property dialog.
    p = at(2);
    // The click is taken although nothing opens: the line has type -1, and there is no type whose
    // dialog could be shown.
    EXPECT_EQ(Offer(log, _CKVEVT_MOUSERBUP_, p.x, p.y), kEventTaken);
    EXPECT_TRUE(Windows().empty());
    p = at(0);
    EXPECT_EQ(Offer(log, _CKVEVT_MOUSERBUP_, p.x, p.y), kEventTaken);
    auto* prop = Top<CMessageProp>();
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->GetType(), 5);

    // Folded, only the fold button takes input.
    const Point button = log.GetButton().GetPosition();
    Click(log, button.x + 2, button.y + 2);
    EXPECT_FALSE(log.IsShown());
    // The point is worked out as before, so it lies where the line would be. Only the folding
    // explains the answer 0 to the same double click that was taken earlier.
    p = at(0);
    EXPECT_EQ(Offer(log, _CKVEVT_MOUSELBDOUBLECLICK_, p.x, p.y), 0);
    Click(log, button.x + 2, button.y + 2);
    EXPECT_TRUE(log.IsShown());
}

// A small province map for the tests that move it: the province array, a
// 1024 x 768 view and two provinces boxed far apart.
class ProvinceMap {
public:
    // The array has to exist before the two provinces can be fetched, and the screen's size is set
    // before the view is set up on it. The boxes have their middles at (4050, 2050) and (9100,
    // 5150), far from the starting centre, so a move to either cannot be mistaken for no move. The
    // redraw flag is cleared last, after the steps that may set it.
    ProvinceMap() {
        CreateProvinceArray();
        CGameMapBase::ResetView();
        test::InterfaceTest::Screen(1024, 768);
        CGameMapBase::SetUpMapView();
        CGameMapBase::SetMapViewCentre(512, 384);
        GetProvince(5)->SetBoundingBox(CProvince::Box{4000, 2000, 4100, 2100});
        GetProvince(9)->SetBoundingBox(CProvince::Box{9000, 5000, 9200, 5300});
        CGameMapBase::SetFullRedraw(false);
    }
    ~ProvinceMap() {
        CGameMapBase::ResetView();
        DestroyProvinceArray();
    }
    // The destructor destroys the one shared province array, so a copy would destroy it a second
    // time.
    ProvinceMap(const ProvinceMap&) = delete;
    ProvinceMap& operator=(const ProvinceMap&) = delete;

    static Point Centre() { return CGameMapBase::GetViewCentre(); }
    // Also clears the redraw flag, so that a flag found set afterwards comes from the step under
    // test and not from this move.
    static void MoveAway() {
        CGameMapBase::SetMapViewCentre(512, 384);
        CGameMapBase::SetFullRedraw(false);
    }
};

TEST_F(MessagesTest, ADoubleClickOnALineWithAProvinceCentresTheMapThere) {
    ProvinceMap map;
    // Declared after the map, and so destroyed before it: the province array is still there while
    // the player goes.
    CKVPlayer player(3);
    ProvinceMap::MoveAway();  // the player's map mode asked for a redraw
    CMessageHistoryList& log = *GetMessageHistoryList();
    AddGameLogEntry("Nowhere", true, 5);
    MessageText* at9 = MakeMessageText("Battle at 9");
    at9->province = 9;
    AddGameLogEntry(at9, true, 7);
    const auto point = [&](int index) {
        auto* node = log.GetListBox().GetHead();
        for (int i = 0; i < index; ++i) node = node->next;
        log.GetListBox().first = node;
        log.GetListBox().Draw(0);
        return Point{node->item->x + 30, node->item->y + 2};
    };

    Point p = point(0);
    EXPECT_EQ(Offer(log, _CKVEVT_MOUSELBDOUBLECLICK_, p.x, p.y), kEventTaken);
    EXPECT_EQ(map.Centre().x, 512) << "a line without a province leaves the map";
    EXPECT_EQ(map.Centre().y, 384);
    EXPECT_FALSE(CGameMapBase::IsFullRedraw());

    p = point(1);
    // A single click is taken and leaves the map; the double click moves it.
    EXPECT_EQ(Offer(log, _CKVEVT_MOUSELBUP_, p.x, p.y), kEventTaken);
    EXPECT_EQ(map.Centre().x, 512);
    EXPECT_EQ(Offer(log, _CKVEVT_MOUSELBDOUBLECLICK_, p.x, p.y), kEventTaken);
    // The middle of the box of province 9: (9000 + 9200) / 2 = 9100 across and (5000 + 5300) / 2 =
    // 5150 down.
    EXPECT_EQ(map.Centre().x, 9100);
    EXPECT_EQ(map.Centre().y, 5150);
    EXPECT_TRUE(CGameMapBase::IsFullRedraw());
    EXPECT_EQ(player.GetShownSidebarPanel(), kPanelNone) << "no panel on the line";
}

TEST_F(MessagesTest, TheGoToButtonCentresTheMapOnTheProvinceEachTimeAndLeavesTheBoxOpen) {
    ProvinceMap map;
    CKVPlayer player(3);
    SetTypeTexts("MERCSEND", {"%s went to %s"}, "Sent %s to %s");
    PostGameMessageTwoArgsAt(19, 3, "the Swiss", "Genova", "", 5);
    auto* box = Top<CMessageBoxGoto>();
    ASSERT_NE(box, nullptr);
    box->Draw(0);
    for (int i = 0; i < 3; ++i) {
        // Without moving away in each round, the second and third press would find the map already
        // on the province and would pass even if they did nothing.
        map.MoveAway();
        // 32 works the second button of a box and 13 the first, here and in the tests below.
        EXPECT_EQ(Key(*box, 32), kEventTaken);
        EXPECT_EQ(map.Centre().x, 4050) << i;
        EXPECT_EQ(map.Centre().y, 2050) << i;
        EXPECT_TRUE(CGameMapBase::IsFullRedraw());
        EXPECT_EQ(Windows().size(), 1u) << "the go-to button leaves the box open";
        Tick(*box);
    }
    // The log line of the message leads to the same province.
    ASSERT_EQ(GetMessageHistoryList()->GetCount(), 1);
    EXPECT_EQ(GetMessageHistoryList()->GetRecord(0).province, 5);
    map.MoveAway();
    EXPECT_EQ(Key(*box, 13), kEventRemoveAndDelete);
    EXPECT_EQ(map.Centre().x, 512) << "the first button only closes";
}

TEST_F(MessagesTest, TheLogKeepsAboutAHundredLines) {
    CKVPlayer player(3);
    for (int i = 0; i < 101; ++i) AddGameLogEntry(("line " + std::to_string(i)).c_str(), false, -1);
    EXPECT_EQ(GetMessageLogSize(), 101);
    Tick(player);
    EXPECT_EQ(GetMessageLogSize(), 100);
    EXPECT_EQ(GetMessageHistoryList()->GetRecord(0).text, "line 1");
    EXPECT_EQ(GetMessageHistoryList()->GetListBox().GetCount(), 100);
    Tick(player);
    EXPECT_EQ(GetMessageLogSize(), 100) << "only above a hundred";
    DestroyMessageHistoryList();
    // Without a list there is nothing to remove, and the call must accept that. The fixture's
    // destructor then destroys the list a second time, which has to be harmless too.
    RemoveOldestLogEntry();
    EXPECT_EQ(GetMessageLogSize(), 0);
}

// ---------------------------------------------------------------- the boxes

TEST_F(MessagesTest, WhileAChatLineIsTypedInATwoPlayerGameKeysLeaveBoxesAlone) {
    SetTypeTexts("NEWMON", {"one"}, "log");
    PostGameMessage(0, 3);
    auto* box = Top<CMessageBoxNormal>();
    ASSERT_NE(box, nullptr);
    Quiet chat;
    root->SetSlot(InterfaceSlot::kChatBox, &chat);
    test::OpenFakeSession(true, 2);
    EXPECT_EQ(Key(*box, 13), 0);
    EXPECT_EQ(Windows().size(), 1u);
    // The slot holds a pointer to a local object, so it is emptied before that object goes. The
    // session stays open, which shows that two players alone do not hold the key back: a chat box
    // must be open as well.
    root->SetSlot(InterfaceSlot::kChatBox, nullptr);
    EXPECT_EQ(Key(*box, 13), kEventRemoveAndDelete);
}

TEST_F(MessagesTest, TheSecondButtonActsAgainAndAgainAndOnlyTheFirstCloses) {
    CKVPlayer player(3);
    SetTypeTexts("LTINCREASE", {"%s%s"}, "log");
    PostGameMessageWithPanel("new", 24, 3, "better", 22);
    auto* box = Top<CMessageBoxDetail>();
    ASSERT_NE(box, nullptr);
    box->Draw(0);
    for (int i = 0; i < 3; ++i) {
        // Takes the panel away again, so that each press has to show it anew and cannot pass on
        // the result of the one before.
        player.ShowSidebarPanel(-1);
        EXPECT_EQ(Key(*box, 32), kEventTaken);
        EXPECT_EQ(player.GetShownSidebarPanel(), kPanelLandTechnology);
        Tick(*box);
    }
    // A right click opens the type's settings and leaves the box open.
    EXPECT_EQ(Offer(*box, _CKVEVT_MOUSERBUP_, box->GetX() + 5, box->GetY() + 5), kEventTaken);
    auto* prop = Top<CMessageProp>();
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->GetType(), 24);
    EXPECT_EQ(Key(*box, 13), kEventRemoveAndDelete);
}

// Stacked news: the box a player sees on top is the one his click on OK
// closes, box after box.
TEST_F(MessagesTest, StackedBoxesCloseFromTheOneDrawnOnTopDown) {
    SetTypeTexts("NEWMON", {"%s%s"}, "Crowned %s");
    const char* names[] = {"Anna", "Bert", "Cleo"};
    for (const char* name : names) PostGameMessageOneArg(0, 3, name, "");
    ASSERT_EQ(Windows().size(), 3u);
    Screen(640, 480, 0);
    // Sends a full click through the window list, so the list decides which box gets it. The
    // cursor and the held button are set along with the events, to keep the polled mouse state in
    // step with them.
    auto click = [this](Point at) {
        MoveCursor(at.x, at.y);
        HoldLeft(true);
        auto down = Input(_CKVEVT_MOUSELBDOWN_, at.x, at.y, 0);
        root->OfferToWindows(down.get());
        HoldLeft(false);
        auto up = Input(_CKVEVT_MOUSELBUP_, at.x, at.y, 0);
        root->OfferToWindows(up.get());
    };
    for (int left = 3; left > 0; --left) {
        ASSERT_EQ(Windows().size(), static_cast<std::size_t>(left));
        // A black screen: see-through pixels of a box show black too.
        Back().FillColour(0);
        ResetWindowRowSpans();
        root->GetWindows().DrawNewestFirst(0);
        // Pixels of this colour in a box's picture are not drawn, and the black screen shows
        // through them. Turning them into 0 in the box's own picture makes it comparable with what
        // is on the screen.
        const auto key = static_cast<std::uint16_t>(GetInterfaceColour(kColourWindowTranslucent));
        auto seenThrough = [key](std::vector<std::uint16_t> pixels) {
            for (std::uint16_t& pixel : pixels)
                if (pixel == key) pixel = 0;
            return pixels;
        };
        // The box whose own picture fills the screen under its OK button.
        CMessageBoxBase* shown = nullptr;
        std::string seen;
        for (CDrawable* window : Windows()) {
            auto* box = dynamic_cast<CMessageBoxBase*>(window);
            ASSERT_NE(box, nullptr);
            const CKVGenericButton& ok = *box->GetFirstButton();
            const Point at = ok.GetPosition();
            // The button's position counts from the corner of its box. For the screen the box's
            // place is added; for the box's own picture it is used as it is.
            const auto onScreen = test::RectPixels16(Back(), box->GetX() + at.x, box->GetY() + at.y,
                                                     ok.GetFrameWidth(), ok.GetHeight());
            const auto own = seenThrough(
                test::RectPixels16(*box->GetBackground(), at.x, at.y, ok.GetFrameWidth(), ok.GetHeight()));
            // Its text tells the boxes apart where they lie on one another.
            const auto text = test::RectPixels16(Back(), box->GetX(), box->GetY(), box->GetWidth(), box->GetHeight());
            const auto ownText =
                seenThrough(test::RectPixels16(*box->GetBackground(), 0, 0, box->GetWidth(), box->GetHeight()));
            // The button's area alone can look the same in several boxes. Comparing the whole box
            // as well brings in the text, which differs by name, so only a box that nothing covers
            // can match.
            if (onScreen == own && text == ownText) {
                EXPECT_EQ(shown, nullptr) << "two boxes cannot both lie on top";
                shown = box;
                // Copied before the click, because the box is gone after it and its text could no
                // longer be read.
                seen = Piece(*box, 1);
            }
        }
        ASSERT_NE(shown, nullptr) << "no box is drawn whole";
        const CKVGenericButton& ok = *shown->GetFirstButton();
        const Point at = ok.GetPosition();
        click(Point{shown->GetX() + at.x + ok.GetFrameWidth() / 2, shown->GetY() + at.y + ok.GetHeight() / 2});
        // The box seen on top is the one gone.
        ASSERT_EQ(Windows().size(), static_cast<std::size_t>(left - 1)) << "the click closed nothing";
        // The three names differ, so the text identifies a box. If it is still found among the
        // rest, the click went to a box further down.
        for (CDrawable* window : Windows())
            EXPECT_NE(Piece(*dynamic_cast<CMessageBoxBase*>(window), 1), seen) << "the click closed a box beneath " << seen;
    }
}

TEST_F(MessagesTest, AQuestionIsAnsweredOnceToTheLocalPlayer) {
    CKVPlayer player(3);
    SetText("QUIT_HEADER", "Quit");
    SetText("QUIT_1", "Leave?");
    SetText("QUIT_2", "");
    auto* question = CQuestionBox::Open("QUIT");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Piece(*question, 1), "Leave?");
    question->Draw(0);
    // Enter is the first button: closing with the answer.
    ASSERT_EQ(OfferToWindowsKey(13), kEventTaken);
    EXPECT_TRUE(Windows().empty());
    const auto waiting = test::WaitingEvents();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].type, CQuestionBox::kYesEvent);
    EXPECT_EQ(waiting[0].target, player.GetID());
    EXPECT_FALSE(waiting[0].sent) << "delivered on this machine only";
    EXPECT_EQ(OfferToWindowsKey(13), 0) << "no second answer";
    EXPECT_EQ(test::WaitingEvents().size(), 1u);
}

// ------------------------------------------------------------- the settings

TEST_F(MessagesTest, ModesSetTheirFlags) {
    struct Case {
        std::int32_t mode;
        std::uint8_t box, enabled, pause;
    };
    // Not shown clears the enabled and pause flags and leaves the box flag at 1, where the test
    // put it. Reading the mode back must therefore look at the enabled flag before the box flag,
    // or a hidden type would read as a box.
    const Case cases[] = {{kDisplayNotShown, 1, 0, 0}, {kDisplayLog, 0, 1, 0}, {kDisplayBox, 1, 1, 0},
                          {kDisplayBoxAndPause, 1, 1, 1}};
    for (const Case& c : cases) {
        // A copy, so the shared table stays as it is. Box and pause start at 1 to make it visible
        // when a mode clears them.
        MessageType type = *GetMessageType(0);
        type.box = 1;
        type.pause = 1;
        SetMessageDisplayMode(type, c.mode);
        EXPECT_EQ(type.box, c.box) << c.mode;
        EXPECT_EQ(type.enabled, c.enabled) << c.mode;
        EXPECT_EQ(type.pause, c.pause) << c.mode;
        EXPECT_EQ(GetMessageDisplayMode(type), c.mode);
    }
}

TEST_F(MessagesTest, TheSettingsRowsHoldEveryTypeButTheTutorialUnderSixHeadings) {
    const auto& rows = GetMessageSettingsRows();
    ASSERT_EQ(rows.size(), 187u);
    std::vector<int> seen(kMessageTypeCount, 0);
    int headings = 0;
    for (const auto& row : rows) {
        if (row.kind == MessageSettingsRow::kHeading) ++headings;
        // The type serves as an index only for message rows; a heading or the end row need not
        // hold a valid one.
        if (row.kind == MessageSettingsRow::kMessage) ++seen[static_cast<std::size_t>(row.type)];
    }
    EXPECT_EQ(headings, 6);
    EXPECT_EQ(rows.back().kind, MessageSettingsRow::kEnd);
    // Type 1 has no row, the types 157 and 158 have two each, and every other type has one.
    for (int t = 0; t < kMessageTypeCount; ++t) EXPECT_EQ(seen[static_cast<std::size_t>(t)], t == 1 ? 0 : t == 157 || t == 158 ? 2 : 1) << t;
}

TEST_F(MessagesTest, ThePageSavesOnlyAChosenTypeAndCancelUndoesEveryChange) {
    CMessageHandler page;
    // Brings the record in line with the types first, so that a later difference in it can only
    // come from the page.
    SaveMessageFlags();
    const ConfigRecord before = GetConfigRecord();
    page.Build(0, 0, 400, 460);
    // OK without a selection: closes, saves nothing.
    GetMessageType(10)->box = 0;
    EXPECT_EQ(Key(page, 13), kEventRemoveAndDelete);
    EXPECT_EQ(GetConfigRecord().messageBox[10], before.messageBox[10]);
    page.CloseSettingsDialog();

    // Changes to several types are all undone by CANCEL.
    page.Build(0, 0, 400, 460);
    // Read after Build, because CANCEL goes back to the state at this opening. The box flag
    // changed in the part before belongs to that state.
    const std::uint8_t box10 = GetMessageType(10)->box;
    SetMessageDisplayMode(*GetMessageType(10), kDisplayNotShown);
    SetMessageDisplayMode(*GetMessageType(44), kDisplayBoxAndPause);
    EXPECT_EQ(Key(page, 14), kEventRemoveAndDelete);
    EXPECT_EQ(GetMessageType(10)->box, box10);
    EXPECT_EQ(GetMessageType(10)->enabled, 1);
    EXPECT_EQ(GetMessageType(44)->pause, 0);
    page.CloseSettingsDialog();

    // A chosen type: its mode shown, a new one written, OK saves.
    page.Build(0, 0, 400, 460);
    CMessageHandEntry* entry = page.FindEntry(40);
    ASSERT_NE(entry, nullptr);
    // Stands in for a click of the mouse: the list only notes the clicked entry, and the page
    // picks it up at its next tick.
    page.GetListBox()->clicked = entry;
    Tick(page);
    EXPECT_EQ(page.GetSelectedType(), 40);
    EXPECT_EQ(page.GetModeGroup()->GetSelected(), kDisplayBox);
    EXPECT_TRUE(page.GetModeOneButton()->disabled) << "a proposal cannot be switched off";
    EXPECT_EQ(Key(page, 13), kEventRemoveAndDelete);
    EXPECT_EQ(GetConfigRecord().messageBox[40], 1);
    page.CloseSettingsDialog();
    EXPECT_FALSE(page.IsShown());
}

TEST_F(MessagesTest, ThePropertyDialogOffersNoSwitchingOffForProposalsAndOKLeavesTheRecord) {
    EXPECT_STREQ(GetModeLabelKey(kDisplayLog, kMessageBoxAnswer), "DISPLAY_TAB");
    EXPECT_STREQ(GetModeLabelKey(kDisplayLog, kMessageBoxNormal), "DISPLAY_IN_LOG");
    OpenMessageProperties(40, Point{300, 200});
    auto* proposal = Top<CMessageProp>();
    ASSERT_NE(proposal, nullptr);
    // The dialog leaves this button out for a proposal, while the settings page above keeps it and
    // disables it.
    EXPECT_EQ(proposal->GetModeOneButton(), nullptr);
    EXPECT_EQ(proposal->GetModeGroup().GetButton(1), nullptr);
    proposal->Draw(0);

    SaveMessageFlags();
    const std::uint8_t saved = GetConfigRecord().messageBox[44];
    OpenMessageProperties(44, Point{300, 200});
    auto* prop = Top<CMessageProp>();
    ASSERT_NE(prop, nullptr);
    ASSERT_NE(prop->GetModeOneButton(), nullptr);
    SetMessageDisplayMode(*GetMessageType(44), kDisplayLog);
    EXPECT_EQ(Key(*prop, 13), kEventRemoveAndDelete);
    EXPECT_EQ(GetMessageType(44)->box, 0) << "the change stays";
    EXPECT_EQ(GetConfigRecord().messageBox[44], saved) << "and reaches the record only when it is saved";

    // CANCEL puts the type back.
    OpenMessageProperties(44, Point{300, 200});
    prop = Top<CMessageProp>();
    SetMessageDisplayMode(*GetMessageType(44), kDisplayBoxAndPause);
    EXPECT_EQ(Key(*prop, 14), kEventRemoveAndDelete);
    // The state to return to is the one this dialog opened with, the log mode left by the OK
    // before, and not the one the type had at the start.
    EXPECT_EQ(GetMessageType(44)->box, 0);
    EXPECT_EQ(GetMessageType(44)->pause, 0);
}

}  // namespace
