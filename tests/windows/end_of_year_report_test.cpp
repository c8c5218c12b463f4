// The end-of-year report: navigation between its chapters and pages, the
// pages' drawing, the new year, the history page and the save section.
#include "windows/end_of_year_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/keyword_text.h"
#include "core/script_lexer.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/ledger.h"
#include "shell/font.h"
#include "support/interface_fixture.h"
#include "ui/player.h"
#include "ui/widgets/list_box.h"
#include "windows/report_frame.h"
#include "windows/report_page.h"

namespace {

// Key codes that Press puts into a key-up event. The tests below expect the left arrow to go back,
// the right arrow to go forward and escape to close the report.
constexpr std::int32_t kLeftArrow = 3;
constexpr std::int32_t kRightArrow = 4;
constexpr std::int32_t kEscape = 14;

// Counts its yearly samples and reads one country's ledger when sampling.
class RecordingPage : public CKVPage {
public:
    // The page does not own the watched country, which must outlive every sample. Without a
    // country the page only counts, and seenIncome stays at -1.
    explicit RecordingPage(const CKVCountry* watched = nullptr) : CKVPage("recorder"), watched_(watched) {}
    void OnYearlySample() override {
        ++samples;
        // Copies the income at the moment of the sample. Reading the ledger after the event would
        // show only its closed state, not what a page saw during the event.
        if (watched_ != nullptr) seenIncome = watched_->ledger->thisYearIncome[0];
    }
    int samples = 0;
    // -1 stands for "no income read yet" and cannot be mistaken for the 0 of a ledger that is
    // already closed.
    float seenIncome = -1.0f;

private:
    const CKVCountry* watched_;
};

// Fixture for the report tests. The shown flag and the keyword lookup are global, so the
// constructor sets both up and the destructor puts them back, which keeps one test's open report
// or keywords out of the next.
class ReportTest : public test::InterfaceTest {
protected:
    ReportTest() {
        Screen(800, 600);
        SetEndOfYearReportShown(false);
        BuildKeywordLookup();
    }
    ~ReportTest() override {
        SetEndOfYearReportShown(false);
        ResetKeywordLookup();
    }

    int Press(CKVEndOfYearReport& report, std::int32_t key) {
        auto event = Input(_CKVEVT_KEYUP_, 0, 0, key);
        // The handler's own result is passed on. The tests expect 3 for a key that was taken, even
        // when the page does not move.
        return report.HandleReportInput(event.get());
    }
    // The running index of the page shown.
    static std::int32_t Shown(CKVEndOfYearReport& report) {
        // Asks the current chapter for its current page, so the answer counts across the whole
        // report: chapter 2 on its first page gives 16. A chapter without a page gives -1.
        CKVPage* page = report.GetChapter(report.GetCurrentChapter()).GetCurrentPage();
        return page != nullptr ? page->GetPageIndex() : -1;
    }
    static std::string Written(CLSList* block) {
        return block != nullptr ? std::to_string(block->Count()) : "null";
    }
    // The section written to a file of the data folder, and its bytes.
    std::string WriteSection(CKVEndOfYearReport& report, const char* file) {
        {
            // The context lives only inside these inner braces, so it is destroyed before the file
            // is read back below.
            ParseContext context(file, "w");
            // Wraps the block under the key KW_eyr, the same key that ReadSection demands, so that
            // whatever is written here can be loaded again.
            auto* symbol = new CLSymbol(report.WriteReportSection(), KW_eyr);
            // The symbol is reference counted and is not deleted by hand. This reference holds it
            // through the writing, and Release gives it up.
            symbol->AddRef();
            symbol->WriteText(&context, 0);
            symbol->Release();
        }
        return data.Read(file);
    }
    static int ReadSection(CKVEndOfYearReport& report, const char* file) {
        ParseContext context(file, "r");
        // Only the head of the section is read here. When it is an eyr entry, the report goes on
        // reading from the same context.
        const int triple = ReadTriple(&context);
        if (triple != 1 || context.key.type != KW_eyr) {
            ADD_FAILURE() << "triple " << triple << " key " << context.key.type << " " << context.key.text;
            // -100 differs from the 0 and -2 that the tests compare with, so a wrong head cannot
            // pass for a refused section.
            return -100;
        }
        return report.ReadReportSection(&context);
    }
};

TEST_F(ReportTest, BackAndForwardWalkThePagesAcrossChaptersAndStopAtBothEnds) {
    CKVEndOfYearReport report;
    report.BuildReportPages();
    report.Show();
    ASSERT_TRUE(IsEndOfYearReportShown());
    ReportFrame& frame = report.GetFrame();

    // The key counts as taken although there is no page before index 0.
    EXPECT_EQ(Press(report, kLeftArrow), 3);
    EXPECT_EQ(Shown(report), 0) << "back on the first page changes nothing";
    EXPECT_NE(frame.back->disabled, 0);

    EXPECT_EQ(Press(report, kRightArrow), 3);
    EXPECT_EQ(Shown(report), 1);
    EXPECT_EQ(frame.back->disabled, 0);

    // Chapter 2 begins at index 16 and chapter 1 ends at 15, so one step back from here has to
    // change the chapter as well as the page.
    report.SelectChapter(2);
    EXPECT_EQ(Shown(report), 16);
    Press(report, kLeftArrow);
    EXPECT_EQ(report.GetCurrentChapter(), 1);
    EXPECT_EQ(Shown(report), 15) << "back from a chapter's first page lands on the previous one's last";
    // The chapter buttons must follow the arrow keys too. Otherwise the frame would still mark
    // chapter 2 while a page of chapter 1 is shown.
    EXPECT_EQ(frame.chapters->GetSelected(), 1);
    EXPECT_EQ(frame.chapters->GetButton(1)->state, 1) << "the economy button is pressed";

    Press(report, kRightArrow);
    EXPECT_EQ(Shown(report), 16) << "forward from a chapter's last page: the next one's first";

    // Index 34 is the last of the 35 pages, the far end of the walk.
    report.OpenPage(34);
    Press(report, kRightArrow);
    EXPECT_EQ(Shown(report), 34) << "forward on the history page changes nothing";
    EXPECT_NE(frame.forward->disabled, 0);

    EXPECT_EQ(Press(report, kEscape), 3);
    EXPECT_FALSE(IsEndOfYearReportShown());
}

TEST_F(ReportTest, OpenPageFindsTheChapterAndRefusesANegativeIndex) {
    CKVEndOfYearReport report;
    report.BuildReportPages();
    struct Case {
        std::int32_t index;
        std::int32_t chapter;
        std::int32_t shown;
    };
    // The cases run in order on one report, and each starts where the one before ended. Index 35
    // comes after 28, so chapter 4 must give way to chapter 6, which the first case left on page
    // 34. The refusal of -1 is seen as staying there.
    const std::vector<Case> cases = {
        {34, 6, 34}, {3, 0, 3}, {15, 1, 15}, {16, 2, 16}, {28, 4, 28},
        // Past the last page: the last chapter, keeping its page.
        {35, 6, 34}, {400, 6, 34},
        // A negative index is refused: nothing moves.
        {-1, 6, 34},
    };
    for (const Case& c : cases) {
        report.OpenPage(c.index);
        EXPECT_EQ(report.GetCurrentChapter(), c.chapter) << c.index;
        EXPECT_EQ(Shown(report), c.shown) << c.index;
    }
    // Unlike OpenPage, GetPage does not fall back to the last chapter: an index past the end gives
    // null, as a negative one does.
    EXPECT_EQ(report.GetPage(35), nullptr);
    EXPECT_EQ(report.GetPage(-1), nullptr);
    // The indices include 15 and 16, on both sides of a chapter boundary, and 34, the last page.
    for (std::int32_t index : {0, 15, 16, 33, 34}) EXPECT_EQ(report.GetPage(index)->GetPageIndex(), index);
}

TEST_F(ReportTest, RollOversNameTheNeighbouringPagesAndTheExit) {
    SetText("EYR_EXIT_ROLLOVER", "Close");
    SetText("CHAPTER_HISTORY", "History chapter");
    CKVEndOfYearReport report;
    report.BuildReportPages();
    report.Show();
    ReportFrame& frame = report.GetFrame();
    // Takes the middle of a sprite in screen coordinates, the ones GetExitRolloverText is asked
    // with. A sprite at x 100 that is 40 wide gives x 120.
    auto centre = [](CSprite& sprite) {
        const Point at = sprite.GetScreenPosition();
        return Point{at.x + sprite.GetWidth() / 2, at.y + sprite.GetHeight() / 2};
    };
    const Point back = centre(*frame.back);
    const Point forward = centre(*frame.forward);
    EXPECT_EQ(report.GetExitRolloverText(back.x, back.y), nullptr) << "nothing before the first page";
    EXPECT_STREQ(report.GetExitRolloverText(forward.x, forward.y), report.GetPage(1)->GetTitle());
    const Point exit = centre(*frame.exit);
    EXPECT_STREQ(report.GetExitRolloverText(exit.x, exit.y), "Close");
    const Point history = centre(*frame.chapters->GetButton(6));
    EXPECT_STREQ(report.GetExitRolloverText(history.x, history.y), "History chapter");
    report.SelectChapter(2);
    // The same point that gave null on the first page now names page 15. The text depends on the
    // page shown, and it reaches over the chapter boundary.
    EXPECT_STREQ(report.GetExitRolloverText(back.x, back.y), report.GetPage(15)->GetTitle());
}

TEST_F(ReportTest, PagesDrawTheirPictureByIndexAndTheBannerByTitleWidth) {
    CFont* font = GetFont(kReportTitleFont);
    ASSERT_NE(font, nullptr);
    // Titles exactly 131 and 132 pixels wide, made of the font's own
    // letters.
    std::string narrow, wide;
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ .,";
    for (char a : letters)
        for (char b : letters)
            for (int n = 0; n < 60; ++n) {
                // A run of one letter ended by another reaches widths that a single repeated
                // letter would miss. With n = 2, 'a' and 'b' the text is "aab". The first text of
                // each wanted width is kept.
                const std::string text = std::string(static_cast<std::size_t>(n), a) + b;
                const std::int32_t width = font->MeasureText(text.c_str());
                if (width == 131 && narrow.empty()) narrow = text;
                if (width == 132 && wide.empty()) wide = text;
            }
    // Without a title of exactly 131 pixels the limit between the two banners would go untested,
    // so the test stops here.
    ASSERT_FALSE(narrow.empty());
    ASSERT_FALSE(wide.empty());

    struct Case {
        std::int32_t index;
        const std::string& title;
        std::int32_t picture;
        bool large;
        const char* number;
    };
    // The expected pictures repeat every four pages, as index % 4 + 1: for 34 the remainder is 2,
    // which gives picture 3. The number drawn is the index plus one. The banner turns large
    // between 131 and 132 pixels.
    const std::vector<Case> cases = {
        {0, narrow, 1, false, "1"}, {1, wide, 2, true, "2"}, {4, narrow, 1, false, "5"}, {34, wide, 3, true, "35"},
    };
    for (const Case& c : cases) {
        CKVPage page(c.title.c_str());
        // The index has to be set before drawing, because both the picture and the printed number
        // are derived from it.
        page.SetPageIndex(c.index);
        page.Draw(0);
        EXPECT_EQ(page.GetDrawnPicture(), c.picture) << c.index;
        EXPECT_EQ(page.DrewLargeBanner(), c.large) << c.index;
        EXPECT_STREQ(page.GetDrawnNumber(), c.number) << c.index;
    }
}

TEST_F(ReportTest, PageUpAtTheFirstLineOfATextPageStillTakesTheKey) {
    CKVEYRHistoryPage page;
    // Enough lines to overflow the list, so that page down has somewhere to scroll to.
    for (int i = 0; i < 80; ++i) page.GetList()->AddWrappedText(("line " + std::to_string(i)).c_str(), 0);
    CNewListBoxEntry* first = page.GetList()->GetFirstVisible();
    EXPECT_EQ(Key(page, CKVTextPage::kKeyPageUp), 3);
    EXPECT_EQ(page.GetList()->GetFirstVisible(), first);
    EXPECT_EQ(Key(page, CKVTextPage::kKeyPageDown), 3);
    EXPECT_NE(page.GetList()->GetFirstVisible(), first);
    CKVTextPage plain("plain");
    // 0 tells the caller that the key was not used.
    EXPECT_EQ(Key(plain, CKVTextPage::kKeyPageUp), 0) << "a text page without a list takes nothing";
}

TEST_F(ReportTest, TheNewYearSamplesEveryPageThenClosesEveryLedgerEvenWithTheReportClosed) {
    CKVCountry first(7);
    CKVCountry second(9);
    // Puts the countries into the global table, where the new year finds them. Two countries with
    // different entries show that the closing does not stop at the first one.
    SetCountryAtIndex(7, &first);
    SetCountryAtIndex(9, &second);
    first.ledger->thisYearIncome[0] = 12.0f;
    second.ledger->thisYearExpenses[2] = 5.0f;

    CKVEndOfYearReport report;
    report.BuildReportPages();
    auto recorder = std::make_unique<RecordingPage>(&first);
    // The chapter takes over ownership below. This plain pointer stays usable as long as the
    // report lives.
    RecordingPage* seen = recorder.get();
    report.GetChapter(3).AddPage(std::move(recorder));

    CKVGenericEvent year(_CKVEVT_YEARLY_REPORT_SAMPLE_, kGlobalID);
    EXPECT_EQ(report.HandleReportInput(&year), 3);
    EXPECT_EQ(seen->samples, 1);
    // Guards the order of the two steps: had the ledgers been closed first, the page would have
    // read 0 instead of 12.
    EXPECT_FLOAT_EQ(seen->seenIncome, 12.0f) << "the pages see the year before it closes";
    EXPECT_FLOAT_EQ(first.ledger->lastYearIncome[0], 12.0f);
    EXPECT_FLOAT_EQ(first.ledger->thisYearIncome[0], 0.0f);
    EXPECT_FLOAT_EQ(second.ledger->lastYearExpenses[2], 5.0f);
    // The total is worked out when the year closes. The only expense entered was 5, so the sum is
    // 5.
    EXPECT_FLOAT_EQ(second.ledger->lastYearExpenseTotal, 5.0f);

    // Both countries are locals of this test, so the global table must let go of them before they
    // are destroyed.
    SetCountryAtIndex(7, nullptr);
    SetCountryAtIndex(9, nullptr);
}

TEST_F(ReportTest, TheFirstGameStartBuildsAndSamplesOnceAndALoadedReportTakesNoExtraSample) {
    CKVEndOfYearReport fresh;
    auto recorder = std::make_unique<RecordingPage>();
    RecordingPage* seen = recorder.get();
    // Added before the pages are built, so the first game start samples this page together with
    // the built ones.
    fresh.GetChapter(0).AddPage(std::move(recorder));
    fresh.OnReportGameStarted();
    // The second start must neither build the pages again nor take another sample.
    fresh.OnReportGameStarted();
    EXPECT_TRUE(fresh.ArePagesBuilt());
    EXPECT_EQ(seen->samples, 1);
    std::int32_t pages = 0;
    for (std::int32_t chapter = 0; chapter < CKVEndOfYearReport::kChapterCount; ++chapter)
        pages += fresh.GetChapter(chapter).GetCount();
    EXPECT_EQ(pages, 36) << "35 pages and the recorder, built once";

    data.Write("loaded.txt", "eyr = { history = { name = \"Founded\" } }\n");
    CKVEndOfYearReport loaded;
    ASSERT_EQ(ReadSection(loaded, "loaded.txt"), 0);
    // Reading a section builds the pages by itself, without a call to BuildReportPages.
    EXPECT_TRUE(loaded.ArePagesBuilt());
    auto later = std::make_unique<RecordingPage>();
    RecordingPage* after = later.get();
    loaded.GetChapter(0).AddPage(std::move(later));
    loaded.OnReportGameStarted();
    // The recorder joined after the load, so a sample taken by the game start would show up here
    // as 1.
    EXPECT_EQ(after->samples, 0);
}

// Fixture for the history page. It swaps the game flags service for one that reports an existing,
// live game, and its destructor puts the former service back.
class HistoryTest : public ReportTest {
protected:
    HistoryTest() {
        saved_ = GetGameServices().gameFlags;
        // The lambda captures nothing, which lets it convert to the plain function pointer the
        // service holds.
        GetGameServices().gameFlags = [] {
            GameFlags flags;
            flags.exists = true;
            flags.live = true;
            return flags;
        };
    }
    ~HistoryTest() override { GetGameServices().gameFlags = saved_; }
    static CNewListBox& Lines(CKVEndOfYearReport& report) {
        // Needs pages that are already built, by BuildReportPages or by a load, because neither
        // the page nor the cast is checked.
        return *dynamic_cast<CKVTextPage*>(report.GetPage(CKVEndOfYearReport::kHistoryPage))->GetList();
    }
    static std::vector<std::string> Texts(CKVEndOfYearReport& report) {
        std::vector<std::string> texts;
        // Copies each text, so that the result can still be compared after a save or a load has
        // changed the list.
        Lines(report).ForEach([&texts](CNewListBoxEntry* entry) { texts.emplace_back(entry->GetText()); });
        return texts;
    }

private:
    GameFlags (*saved_)() = nullptr;
};

TEST_F(HistoryTest, LinesAreKeptThroughShowingAndQuotesBecomeSingleWhenWritten) {
    CKVPlayer player;
    player.AddHistoryLine("Nothing yet");
    player.BuildReportPages();
    player.AddHistoryLine("The king said \"war\"");
    player.AddHistoryLine("Peace");
    // "Nothing yet" was added before the pages existed and is not kept, so two lines remain of
    // three.
    ASSERT_EQ(Texts(player), (std::vector<std::string>{"The king said \"war\"", "Peace"}));

    player.Show();
    player.OpenPage(34);
    player.OpenPage(0);
    player.OpenPage(34);
    EXPECT_EQ(Texts(player).size(), 2u) << "leaving the page and coming back keeps every line";

    const std::string bytes = WriteSection(player, "history.txt");
    // A double quote ends a name in the file, so the ones inside a line have to be replaced before
    // it is written.
    EXPECT_NE(bytes.find("\"The king said 'war'\""), std::string::npos) << bytes;
    EXPECT_EQ(Texts(player)[0], "The king said 'war'") << "the line itself shows single quotes from then on";

    CKVEndOfYearReport loaded;
    ASSERT_EQ(ReadSection(loaded, "history.txt"), 0);
    EXPECT_EQ(Texts(loaded), Texts(player));

    // Loaded over a report that has pages: the file's lines alone.
    player.AddHistoryLine("Not saved");
    ASSERT_EQ(ReadSection(player, "history.txt"), 0);
    // "Not saved" must be gone: the load replaces the lines already on the page instead of adding
    // to them.
    EXPECT_EQ(Texts(player), Texts(loaded));
    EXPECT_FALSE(IsEndOfYearReportShown()) << "the report closes for the load";
}

TEST_F(HistoryTest, TheSectionReadBackIsWrittenToTheSameBytes) {
    data.Write("kept.txt",
               "eyr = { income = { INCOMETAX = { 1 2 3 } } monarch = { monarch = { name = \"Old King\" ADM = 5 } }\n"
               "wealth = { } expense = { EXPENSEGIFT = { 10, 20 } } history = { name = \"A line\" name = \"Another\" } }\n");
    CKVEndOfYearReport first;
    ASSERT_EQ(ReadSection(first, "kept.txt"), 0);
    const std::string once = WriteSection(first, "once.txt");
    // Two sections that had both lost their contents would also match, so the first writing is
    // checked for real entries before the comparison.
    EXPECT_NE(once.find("Old King"), std::string::npos) << once;
    EXPECT_NE(once.find("EXPENSEGIFT"), std::string::npos) << once;
    CKVEndOfYearReport second;
    ASSERT_EQ(ReadSection(second, "once.txt"), 0);
    // Compares two writings with each other and not with the text above, whose spacing and commas
    // need not survive.
    EXPECT_EQ(WriteSection(second, "twice.txt"), once);
}

TEST_F(HistoryTest, BadSectionsAreRefusedAndLongLinesAreCut) {
    CKVEndOfYearReport report;
    data.Write("unknown.txt", "eyr = { vp = { } bogus = { } }\n");
    EXPECT_EQ(ReadSection(report, "unknown.txt"), -2);
    data.Write("cut.txt", "eyr = { history = { name = \"ok\" ");
    // Each bad file gets a report of its own, so that nothing left by an earlier failed read
    // affects the result.
    CKVEndOfYearReport open;
    EXPECT_EQ(ReadSection(open, "cut.txt"), -2) << "the file ends inside the section";
    data.Write("lhs.txt", "eyr = { history = { text = \"x\" } }\n");
    CKVEndOfYearReport wrong;
    EXPECT_EQ(ReadSection(wrong, "lhs.txt"), 0) << "the page's result is not looked at";
    // The unknown key inside the history block adds no line, although the section as a whole is
    // accepted.
    EXPECT_TRUE(Texts(wrong).empty());

    data.Write("long.txt", "eyr = { history = { name = \"" + std::string(600, 'w') + "\" } }\n");
    CKVEndOfYearReport longer;
    // The log has to be captured before the read, which is when the warning about the cut is
    // written.
    data.StartModLog();
    ASSERT_EQ(ReadSection(longer, "long.txt"), 0);
    EXPECT_NE(data.TakeModLog().find("is cut to 255"), std::string::npos);
    std::size_t total = 0;
    // A long line may be wrapped into several list entries, so their lengths are added up. The sum
    // must stay within 255 of the 600 letters, yet not be 0, which would mean that the line was
    // dropped.
    for (const std::string& line : Texts(longer)) total += line.size();
    EXPECT_LE(total, 255u);
    EXPECT_GT(total, 0u);
}

}  // namespace
