// The end-of-year report's graphs on the sample game: the yearly samples
// of the major-country and ledger graphs, legends, drawing and the
// graphs' blocks of the save's report section.
#include "windows/report_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/keyword_text.h"
#include "core/new_text.h"
#include "core/script_lexer.h"
#include "core/script_reader.h"
#include "core/script_float_list.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "game/scenario_information.h"
#include "shell/palette.h"
#include "shell/sprite.h"
#include "world/country_technology.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/end_of_year_report.h"
#include "world/GameMapBase.h"

namespace {

// Shared ground for the tests: an interface, a sample game and a local player who counts as a
// major country. The graphs read their values from that live game, so a test changes the player's
// fields and then takes a yearly sample.
class ReportGraphTest : public test::InterfaceTest {
protected:
    // The game is built in the initialiser list from the base class's data directory, so it exists
    // before the body looks up the local country.
    ReportGraphTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        Screen(800, 600);
        SetInterfaceStyle("sorvel");
        SetEndOfYearReportShown(false);
        BuildKeywordLookup();
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        // A major-country graph makes its lines when it is constructed and only for countries that
        // are major then. Without this mark FindLine(Tag()) would return null, and many tests use
        // its result directly.
        player->major = 1;
        // A scenario is created only when the game brought none, and the fixture then owns it. The
        // years below are set in either case.
        if (GetScenarioInformation() == nullptr) scenario = std::make_unique<CKVScenarioInformation>();
        GetScenarioInformation()->startYear = 1419;
        GetScenarioInformation()->endYear = 1820;
    }
    // The body runs before the members are destroyed, so the shown flag, keyword lookup and map
    // view are reset while the game still exists.
    ~ReportGraphTest() override {
        SetEndOfYearReportShown(false);
        ResetKeywordLookup();
        CGameMapBase::ResetView();
    }

    // The player's tag is the name of its line in a major-country graph and also the key of that
    // line's block in the save.
    const char* Tag() const { return CountryTagFromIndex(player->GetIndex()); }
    // Gives -1 for a missing line or one without samples. Yearly samples are held at 0 or above,
    // so -1 cannot be mistaken for a real one.
    float Last(const CKVGraph& graph, const char* name) const {
        const CKVLine* line = graph.FindLine(name);
        return line != nullptr && !line->GetSamples().empty() ? line->GetSamples().back() : -1.0f;
    }

    std::string WriteSection(CKVEndOfYearReport& report, const char* file) {
        {
            // The inner scope ends the context before the file is read back, so the text compared
            // is the finished file.
            ParseContext context(file, "w");
            auto* symbol = new CLSymbol(report.WriteReportSection(), KW_eyr);
            // The symbol is reference counted: this reference keeps it and the section under it
            // through the write, and Release gives it up.
            symbol->AddRef();
            symbol->WriteText(&context, 0);
            symbol->Release();
        }
        return data.Read(file);
    }
    // Reads the "eyr =" header first, then hands the rest to the report. The -100 marks a wrong
    // header and stands apart from the 0 and -2 the readers return in these tests.
    static int ReadSection(CKVEndOfYearReport& report, const char* file) {
        ParseContext context(file, "r");
        if (ReadTriple(&context) != 1 || context.key.type != KW_eyr) return -100;
        return report.ReadReportSection(&context);
    }
    // A page's block alone, read from a file holding "{ ... }".
    static int ReadBlock(CKVPage& page, const char* file) {
        ParseContext context(file, "r");
        // ReadScript is entered with the opening brace as the current token, so the brace is taken
        // from the lexer here.
        if (!context.lexer->NextToken() || context.lexer->Current().type != kTokenOpenBrace) return -100;
        return page.ReadScript(&context);
    }

    test::SampleGame game;
    // Points at a country of the game and is not owned here.
    CKVPlayer* player = nullptr;
    // Stays null when the game already had scenario information.
    std::unique_ptr<CKVScenarioInformation> scenario;
};

// Every case builds its graph first, changes the player next and samples last, which shows that
// the value is read at sampling time. All cases share one player, so values left by an earlier
// case persist unless cleared. Inflation enters as a percentage: 0.25 becomes 25.
TEST_F(ReportGraphTest, EachGraphSamplesItsValueOfTheCountryWithinTheBounds) {
    struct Case {
        const char* name;
        // A factory and not a finished graph, so each graph is constructed inside the loop, after
        // the game type has been reset.
        std::function<std::unique_ptr<CKVMajorCountryGraph>()> make;
        std::function<void(CKVCountry&)> set;
        float expected;
    };
    const std::vector<Case> cases = {
        {"victory points", [] { return std::make_unique<CKVEYRVictoryStatusGraph>(); },
         [](CKVCountry& c) { c.vp[0] = 37.5f; }, 37.5f},
        {"victory points in a deathmatch", [] { return std::make_unique<CKVEYRVictoryStatusGraph>(); },
         [](CKVCountry& c) {
             // Game type 2 switches the graph from vp[0] to the owned province count. The previous
             // case left vp[0] at 37.5, so a sample of 12 can only come from the switch.
             GetScenarioInformation()->gameType = 2;
             c.ownedprovincecount = 12;
         },
         12.0f},
        {"wealth: income less the upkeep and interest", [] { return std::make_unique<CKVEYRWealthGraph>(); },
         [](CKVCountry& c) {
             // Both arrays are cleared so that only the entries set below count: 100 - 10 - 5 - 3
             // = 82. Counting the army expense as well would give 32.
             std::fill(std::begin(c.ledger->thisYearIncome), std::end(c.ledger->thisYearIncome), 0.0f);
             std::fill(std::begin(c.ledger->thisYearExpenses), std::end(c.ledger->thisYearExpenses), 0.0f);
             c.ledger->thisYearIncome[kIncomeTax] = 100.0f;
             c.ledger->thisYearExpenses[kExpenseArmyMaintenance] = 10.0f;
             c.ledger->thisYearExpenses[kExpenseFleetMaintenance] = 5.0f;
             c.ledger->thisYearExpenses[kExpenseInterest] = 3.0f;
             c.ledger->thisYearExpenses[kExpenseArmy] = 50.0f;  // not counted
         },
         82.0f},
        {"a negative wealth enters as 0", [] { return std::make_unique<CKVEYRWealthGraph>(); },
         [](CKVCountry& c) {
             // Only the income is cleared. The maintenance of the case before remains, so the sum
             // is 0 - 10 - 5 - 30 = -45, which is raised to 0.
             std::fill(std::begin(c.ledger->thisYearIncome), std::end(c.ledger->thisYearIncome), 0.0f);
             c.ledger->thisYearExpenses[kExpenseInterest] = 30.0f;
         },
         0.0f},
        {"inflation", [] { return std::make_unique<CKVEYRInflationGraph>(); },
         [](CKVCountry& c) { c.inflation = 0.25f; }, 25.0f},
        {"army", [] { return std::make_unique<CKVEYRArmyComparisonGraph>(); },
         [](CKVCountry& c) {
             std::fill(std::begin(c.unitcounts), std::end(c.unitcounts), 0);
             c.unitcounts[CKVCountry::kInfantryCount] = 3000;
             c.unitcounts[CKVCountry::kCavalryCount] = 500;
             // Artillery counts a thousand for each unit while infantry and cavalry count as they
             // are: 3000 + 500 + 4 * 1000 = 7500. The later case with 5000 artillery thus passes
             // five million and is held at one million.
             c.unitcounts[CKVCountry::kArtilleryCount] = 4;
         },
         7500.0f},
        {"navy", [] { return std::make_unique<CKVEYRNavyComparisonGraph>(); },
         [](CKVCountry& c) {
             std::fill(std::begin(c.unitcounts), std::end(c.unitcounts), 0);
             // Ships are simply added up, whatever their kind: 2 + 3 + 1 = 6.
             c.unitcounts[CKVCountry::kWarshipCount] = 2;
             c.unitcounts[CKVCountry::kGalleyCount] = 3;
             c.unitcounts[CKVCountry::kTransportCount] = 1;
         },
         6.0f},
        {"an army above a million enters as a million", [] { return std::make_unique<CKVEYRArmyComparisonGraph>(); },
         [](CKVCountry& c) { c.unitcounts[CKVCountry::kArtilleryCount] = 5000; }, 1000000.0f},
    };
    for (const Case& c : cases) {
        // The deathmatch case leaves type 2 behind, which would change what later victory graphs
        // sample.
        GetScenarioInformation()->gameType = 0;
        auto graph = c.make();
        c.set(*player);
        graph->OnYearlySample();
        EXPECT_FLOAT_EQ(Last(*graph, Tag()), c.expected) << c.name;
    }
    GetScenarioInformation()->gameType = 0;

    // A negative inflation is sampled as 0; the country keeps its own.
    player->inflation = -0.5f;
    CKVEYRInflationGraph inflation;
    inflation.OnYearlySample();
    EXPECT_FLOAT_EQ(Last(inflation, Tag()), 0.0f);
    EXPECT_FLOAT_EQ(player->inflation, -0.5f);

    // Size: the owned provinces.
    CKVEYRSizeGraph size;
    size.OnYearlySample();
    EXPECT_FLOAT_EQ(Last(size, Tag()), static_cast<float>(player->GetOwnedProvinces().GetCount()));

    // Technology: the level and the share of the next level paid for.
    CKVTechnology& land = player->GetTechnology().GetBranch(TechBranch::Land);
    const std::int32_t cost = land.GetNextLevelCost();
    // The share of the next level is investment divided by cost, so the check below needs a cost
    // above zero.
    ASSERT_GT(cost, 0);
    // A quarter of the cost is paid, so the sample is the current level plus 0.25.
    land.SetInvestment(static_cast<float>(cost) / 4.0f);
    CKVEYRLandGraph landGraph;
    landGraph.OnYearlySample();
    EXPECT_FLOAT_EQ(Last(landGraph, Tag()), static_cast<float>(land.GetLevel()) + 0.25f);
}

TEST_F(ReportGraphTest, LinesFollowTheMajorCountriesTheirLegendsAndTheirTags) {
    CKVEYRVictoryStatusGraph graph;
    ASSERT_NE(graph.FindLine(Tag()), nullptr);
    std::size_t majors = 0;
    // An index may have no country, hence the null check. The count must be taken before another
    // country is made major further down.
    for (std::int32_t index = 0; index < GetCountryCount(); ++index)
        if (const CKVCountry* country = GetCountryByIndex(index); country != nullptr && country->major != 0) ++majors;
    EXPECT_EQ(graph.GetLines().size(), majors);

    // A country made major later has no line.
    CKVCountry* later = nullptr;
    // Settles on the last country of the sample game that is not major. It must exist, as it also
    // lends its index to the rename at the end.
    for (std::int32_t index : game.Countries())
        if (CKVCountry* country = GetCountryByIndex(index); country != nullptr && country->major == 0) later = country;
    ASSERT_NE(later, nullptr);
    later->major = 1;
    // This is the first sample of the player's line; the one taken while the legend is off is the
    // second.
    graph.OnYearlySample();
    EXPECT_EQ(graph.FindLine(CountryTagFromIndex(later->GetIndex())), nullptr);

    // A legend toggled off keeps its line sampled.
    CKVLine& line = *graph.FindLine(Tag());
    EXPECT_TRUE(line.IsOn());
    // Drawing is what gives a legend its screen position, so it has to come before the position is
    // read and clicked.
    graph.Draw(0);
    const Point at = line.GetScreenPosition();
    // Four pixels in from the legend's corner lands on its check box.
    Click(graph, at.x + 4, at.y + 4);
    EXPECT_FALSE(line.IsOn());
    graph.OnYearlySample();
    // One sample from before the click and one from while the line was off: toggling affects what
    // is shown, not what is recorded.
    EXPECT_EQ(line.GetSamples().size(), 2u);
    Click(graph, at.x + 4, at.y + 4);
    EXPECT_TRUE(line.IsOn());

    // A country that takes another index keeps its line under the new tag.
    const std::int32_t newIndex = later->GetIndex();
    const std::string oldTag = Tag();
    later->major = 0;
    // The new index comes first and the old one second. The line is renamed in place, so its two
    // samples are found under the new tag and the old tag finds nothing.
    graph.RenameCountry(newIndex, player->GetIndex());
    EXPECT_EQ(graph.FindLine(oldTag.c_str()), nullptr);
    ASSERT_NE(graph.FindLine(CountryTagFromIndex(newIndex)), nullptr);
    EXPECT_EQ(graph.FindLine(CountryTagFromIndex(newIndex))->GetSamples().size(), 2u);
}

// A ledger graph has one line for each category, in category order, and takes the colour at the
// same position of its palette. Category, line and palette entry therefore have to stay in step.
TEST_F(ReportGraphTest, LedgerLinesTakeThisYearsValuesInThePaletteColours) {
    CKVEYRIncomesGraph incomes;
    ASSERT_EQ(incomes.GetLines().size(), static_cast<std::size_t>(kIncomeCategories));
    const CPalette* palette = GetPalette(GetInterfacePalettePath("palette_eyr_income.bmp").c_str());
    ASSERT_NE(palette, nullptr);
    std::vector<std::int32_t> colours;
    for (std::int32_t i = 0; i < kIncomeCategories; ++i) {
        const CKVLine& line = *incomes.GetLines()[static_cast<std::size_t>(i)];
        EXPECT_STREQ(line.GetName(), GetIncomeCategoryKey(i));
        const PaletteColour& entry = palette->GetColours()[static_cast<std::size_t>(i)];
        EXPECT_EQ(line.GetColour(), PixelFromRGB(entry.red, entry.green, entry.blue)) << i;
        colours.push_back(line.GetColour());
    }
    // Sorting puts equal colours side by side, so unique returns the end only when there are no
    // duplicates.
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(std::unique(colours.begin(), colours.end()), colours.end()) << "every category its own colour";

    CLedger& ledger = *player->ledger;
    // One value below the range, one above it and one inside: they are recorded as 0, 1000000 and
    // 7.
    ledger.thisYearIncome[kIncomeTax] = -5.0f;
    ledger.thisYearIncome[kIncomeTrade] = 2.0e6f;
    ledger.thisYearIncome[kIncomeProduction] = 7.0f;
    incomes.OnYearlySample();
    EXPECT_FLOAT_EQ(Last(incomes, "INCOMETAX"), 0.0f);
    EXPECT_FLOAT_EQ(Last(incomes, "INCOMETRADE"), 1000000.0f);
    EXPECT_FLOAT_EQ(Last(incomes, "INCOMEPRODUCTION"), 7.0f);

    CKVEYRExpensesGraph expenses;
    EXPECT_EQ(expenses.GetLines().size(), static_cast<std::size_t>(kExpenseCategories));
    ledger.thisYearExpenses[kExpenseGift] = 12.0f;
    expenses.OnYearlySample();
    EXPECT_FLOAT_EQ(Last(expenses, "EXPENSEGIFT"), 12.0f);
}

TEST_F(ReportGraphTest, DrawingLabelsTheAxesAndPlacesTheLegends) {
    struct Case {
        std::vector<float> samples;
        std::vector<std::string> labels;
    };
    // The axis is labelled at five fifths of its top value, cut to whole numbers, with repeats
    // dropped. A top of 2 gives 2, 1.6, 1.2, 0.8 and 0.4, hence 2, 1, 0. For 10 and 5 the top is
    // the largest sample, not the latest.
    const std::vector<Case> cases = {
        {{2.0f}, {"2", "1", "0"}},
        {{0.0f}, {"0"}},
        {{10.0f, 5.0f}, {"10", "8", "6", "4", "2"}},
    };
    for (const Case& c : cases) {
        CKVEYRVictoryStatusGraph graph;
        // The samples are added directly, without a yearly sample, so the other countries' lines
        // stay empty and do not affect the scale.
        for (float sample : c.samples) graph.FindLine(Tag())->AddSample(sample);
        graph.Draw(0);
        EXPECT_EQ(graph.GetDrawnValueLabels(), c.labels) << c.samples.size();
        ASSERT_EQ(graph.GetDrawnYearLabels().size(), 5u);
        // The first sample is the start's: n samples reach back n - 1 years.
        EXPECT_EQ(graph.GetDrawnYearLabels().front(),
                  std::to_string(GetCurrentDate().year - static_cast<std::int32_t>(c.samples.size()) + 1))
            << c.samples.size();
    }

    // The seventh legend opens a second row 20 pixels lower.
    CKVEYRIncomesGraph incomes;
    incomes.Draw(0);
    const auto& lines = incomes.GetLines();
    // Six legends fit in a row at steps of 86 pixels: index 5 stands 430 pixels to the right of
    // the first, and index 6 returns to the first column.
    EXPECT_EQ(lines[6]->GetScreenPosition().y, lines[0]->GetScreenPosition().y + 20);
    EXPECT_EQ(lines[6]->GetScreenPosition().x, lines[0]->GetScreenPosition().x);
    EXPECT_EQ(lines[5]->GetScreenPosition().x, lines[0]->GetScreenPosition().x + 5 * 86);

    // Lines of one sample draw no segment: the plot area keeps the page.
    Screen(800, 600, 0);
    CKVEYRIncomesGraph single;
    for (const auto& line : single.GetLines()) line->AddSample(50.0f);
    single.Draw(0);
    const std::int32_t left = single.GetLeft();
    const std::int32_t top = single.GetTop();
    // A copy of the plot with one sample on each line, taken before the second samples are added,
    // so that the two drawings can be compared.
    const std::vector<std::uint16_t> before = test::RectPixels16(Back(), left + 10, top + 50, 500, 200);
    for (const auto& line : single.GetLines()) line->AddSample(100.0f);
    single.Draw(0);
    EXPECT_NE(test::RectPixels16(Back(), left + 10, top + 50, 500, 200), before) << "two samples draw a segment";
}

// A legend's name wider than its room is cut short before the next
// legend: nothing of it shows in the gap before that legend's check box.
TEST_F(ReportGraphTest, ALongLegendNameStopsShortOfTheNextLegend) {
    // The gap before the second legend and the second legend itself, with
    // the first legend's name short or long.
    const auto nextLegend = [](const char* name) {
        // The screen is cleared on each call so that nothing of the name drawn before is left in
        // the pixels compared.
        Screen(800, 600, 0);
        CKVEYRIncomesGraph graph;
        graph.GetLines()[0]->SetName(name);
        graph.Draw(0);
        const Point at = graph.GetLines()[0]->GetScreenPosition();
        const Point next = graph.GetLines()[1]->GetScreenPosition();
        // The area starts 3 pixels left of the second legend and is 80 wide. With legends 86 apart
        // it ends before the third, so only the gap and the second legend are compared.
        return test::RectPixels16(Back(), next.x - 3, at.y - 2, 80, 20);
    };
    EXPECT_EQ(nextLegend("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), nextLegend("W"))
        << "the long name ends in dots before the next legend";
}

TEST_F(ReportGraphTest, GraphBlocksRoundTripAndBadEntriesAreReportedAndSkipped) {
    player->BuildReportPages();
    // Each refresh adds one sample to the graphs. The first records 0 and the one after vp[0] is
    // set records 5, which gives the two samples expected after loading.
    player->RefreshChapters();
    player->vp[0] = 5.0f;
    player->RefreshChapters();
    const std::string once = WriteSection(*player, "once.txt");
    EXPECT_NE(once.find(Tag()), std::string::npos);
    EXPECT_NE(once.find("INCOMETAX"), std::string::npos);
    CKVEndOfYearReport loaded;
    ASSERT_EQ(ReadSection(loaded, "once.txt"), 0);
    // Comparing the text written again covers all the pages of the section at once, not just the
    // line examined below.
    EXPECT_EQ(WriteSection(loaded, "twice.txt"), once);
    auto* vp = dynamic_cast<CKVGraph*>(loaded.GetPage(0));
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->FindLine(Tag())->GetSamples(), (std::vector<float>{0.0f, 5.0f}));

    // A result of 0 means the block was read to its closing brace, and -2 that the text ended
    // first. Samples read up to that point are kept in both cases.
    struct Case {
        const char* name;
        std::string block;
        int result;
        const char* box;              // a part of the error box's text, or null for none
        std::vector<float> samples;   // the player's line afterwards
    };
    const std::string tag = Tag();
    // Only an unknown tag brings up a box. A key without "=", a comma or a stray word among the
    // numbers is passed over silently, and numbers outside the range are clamped: -4 becomes 0 and
    // 2000000 becomes 1000000.
    const std::vector<Case> cases = {
        {"unknown tag", "{ notatag = { 1 2 } " + tag + " = { 3, 4 } }", 0, "unknown country tag", {3.0f, 4.0f}},
        {"a key without =", "{ stray 5 " + tag + " = { 6 } }", 0, nullptr, {6.0f}},
        {"clamped and odd tokens", "{ " + tag + " = { -4 2000000 x 7 } }", 0, nullptr, {0.0f, 1000000.0f, 7.0f}},
        {"ends inside a line", "{ " + tag + " = { 1 2 ", -2, nullptr, {1.0f, 2.0f}},
        {"ends inside the graph", "{ " + tag + " = { 1 } ", -2, nullptr, {1.0f}},
    };
    for (const Case& c : cases) {
        CKVEYRVictoryStatusGraph graph;
        data.Write("block.txt", c.block + "\n");
        // The count of boxes runs on from case to case, so only the difference is checked.
        const int shownBefore = dialog.ShownCount();
        EXPECT_EQ(ReadBlock(graph, "block.txt"), c.result) << c.name;
        if (c.box != nullptr) {
            EXPECT_EQ(dialog.ShownCount(), shownBefore + 1) << c.name;
            EXPECT_NE(dialog.LastText().find(c.box), std::string::npos) << c.name << ": " << dialog.LastText();
        } else {
            EXPECT_EQ(dialog.ShownCount(), shownBefore) << c.name << ": " << dialog.LastText();
        }
        EXPECT_EQ(graph.FindLine(Tag())->GetSamples(), c.samples) << c.name;
    }

    CKVEYRIncomesGraph incomes;
    // A ledger graph knows its lines by category key. The unknown key is reported once and its
    // whole block skipped, so the INCOMETAX block after it still loads.
    data.Write("incomes.txt", "{ INCOMEOLD = { 1 } INCOMETAX = { 4 } }\n");
    const int shownBefore = dialog.ShownCount();
    EXPECT_EQ(ReadBlock(incomes, "incomes.txt"), 0);
    EXPECT_EQ(dialog.ShownCount(), shownBefore + 1);
    EXPECT_NE(dialog.LastText().find("Unknown line type"), std::string::npos) << dialog.LastText();
    EXPECT_EQ(incomes.FindLine("INCOMETAX")->GetSamples(), (std::vector<float>{4.0f}));

    // A block the titled pages kept and wrote back loads into the graphs.
    data.Write("kept.txt", "eyr = { vp = { " + tag + " = { 1.000 2.000 } } income = { INCOMETAX = { 3.000 } } }\n");
    CKVEndOfYearReport kept;
    ASSERT_EQ(ReadSection(kept, "kept.txt"), 0);
    EXPECT_EQ(dynamic_cast<CKVGraph*>(kept.GetPage(0))->FindLine(Tag())->GetSamples(),
              (std::vector<float>{1.0f, 2.0f}));
    // The income graph is page 10 of the report and the first graph is page 0; each block finds
    // its page by its key, not by its place in the file.
    EXPECT_EQ(dynamic_cast<CKVGraph*>(kept.GetPage(10))->FindLine("INCOMETAX")->GetSamples(),
              (std::vector<float>{3.0f}));
}

// The section holds each line as one packed block: its bytes are those of
// the same section with one float object per sample, and it reads back to
// the same samples, whatever their form (ties at the third place, large,
// clamped and odd values).
TEST_F(ReportGraphTest, PackedLinesWriteTheBytesOfOneObjectPerSampleAndReadBackEqual) {
    player->BuildReportPages();
    // Exact ties go to the even digit: 0.0625 is written 0.062, and 999999.9375 is written
    // 999999.938. As a float 0.0005 lies slightly above its tie and becomes 0.001.
    const std::vector<float> values = {0.0f, 0.0625f, 0.0005f, 1.0f / 3.0f, 2.5f, 12.345f, 999999.9375f,
                                       1000000.0f, 7.0f, 0.1875f, 4096.4995f};
    for (float value : values) {
        // One refresh for each value, so the player's line ends with exactly these samples in this
        // order. The size check and the indices at the end of the test rely on it.
        player->vp[0] = value;
        player->RefreshChapters();
    }
    std::string packed;
    std::string unpacked;
    {
        CLSList* section = player->WriteReportSection();
        auto* symbol = new CLSymbol(section, KW_eyr);
        // The same tree is written twice, so the reference is held until both texts have been
        // taken.
        symbol->AddRef();
        ParseContext first("packed.txt", CLexer::ToText{});
        ASSERT_EQ(symbol->WriteText(&first, 0), 0);
        // The packed text must be taken now, because the unpacking below changes this same tree.
        packed = first.lexer->GetWrittenText();
        // The same section with a list of float objects for every block of
        // decimals.
        std::function<void(CLScript*)> unpack = [&](CLScript* node) {
            if (CLSList* list = node->AsList()) {
                for (auto it = list->Items().Begin(); it.IsValid(); it.Advance()) unpack(it.Get());
            } else if (CLSymbol* pair = node->AsSymbol()) {
                // The values are copied into the new list before SetValue replaces the packed one,
                // which is not used after that.
                if (auto* numbers = dynamic_cast<CLFloatList*>(pair->GetValue())) {
                    auto* objects = new CLSList;
                    for (float value : numbers->GetValues()) objects->Append(new CLFloat(value));
                    pair->SetValue(objects);
                } else if (pair->GetValue() != nullptr) {
                    // Any other value may hold packed blocks deeper down, so the walk continues
                    // into it. Calling itself is why the lambda is kept in a std::function.
                    unpack(pair->GetValue());
                }
            }
        };
        unpack(section);
        ParseContext second("unpacked.txt", CLexer::ToText{});
        ASSERT_EQ(symbol->WriteText(&second, 0), 0);
        unpacked = second.lexer->GetWrittenText();
        symbol->Release();
    }
    EXPECT_NE(packed.find("0.062 0.001 0.333 2.500 12.345 999999.938 1000000.000"), std::string::npos) << packed.substr(0, 400);
    EXPECT_EQ(packed, unpacked);

    CKVEndOfYearReport loaded;
    ParseContext reading("packed.txt", CLexer::FromText{packed});
    // ReadTriple takes the section's key and leaves the context where ReadReportSection starts, as
    // in ReadSection.
    ASSERT_EQ(ReadTriple(&reading), 1);
    ASSERT_EQ(loaded.ReadReportSection(&reading), 0);
    // The pages that hold graphs. The casts below yield null for a page of another kind, and the
    // assertions then stop the test.
    for (std::int32_t page : {0, 4, 5, 6, 7, 10, 11, 20, 21, 23, 24, 29}) {
        const auto* written = dynamic_cast<CKVGraph*>(player->GetPage(page));
        const auto* read = dynamic_cast<CKVGraph*>(loaded.GetPage(page));
        ASSERT_NE(written, nullptr) << page;
        ASSERT_NE(read, nullptr) << page;
        ASSERT_EQ(read->GetLines().size(), written->GetLines().size()) << page;
        for (std::size_t i = 0; i < written->GetLines().size(); ++i) {
            std::vector<float> expected;
            for (float sample : written->GetLines()[i]->GetSamples()) {
                char text[64];
                // The expected value goes through the save's own decimal format and back, so the
                // samples can be compared exactly rather than within a tolerance.
                FormatScriptDecimal(text, sizeof text, sample);
                expected.push_back(std::strtof(text, nullptr));
            }
            EXPECT_EQ(read->GetLines()[i]->GetSamples(), expected) << page << " " << written->GetLines()[i]->GetName();
        }
    }
    const std::vector<float>& mine = dynamic_cast<CKVGraph*>(loaded.GetPage(0))->FindLine(Tag())->GetSamples();
    ASSERT_EQ(mine.size(), values.size());
    // Index 3 is the third, which keeps only its three decimals, and index 7 is the upper bound,
    // which must come back unchanged.
    EXPECT_FLOAT_EQ(mine[3], 0.333f);
    EXPECT_FLOAT_EQ(mine[7], 1000000.0f);
}

// A loaded game draws what it drew before it was saved. The save keeps
// three decimals and the axis labels truncate, so a line keeps each sample
// as the save writes it: read back, it holds the same floats and draws the
// same scale and labels. The first value lies just below 52.5 (written
// "52.500"): four fifths of it is 41.99... in memory, 42 once read back.
TEST_F(ReportGraphTest, ALoadedLineHoldsTheSamplesItSavedAndDrawsTheSameAxis) {
    const std::vector<float> values = {std::nextafter(52.5f, 0.0f), 1.0f / 3.0f, 0.0625f, 0.0005f, 12.3456f,
                                       4096.4995f, 999999.9f, 1000000.0f};
    for (const float value : values) {
        CKVEYRVictoryStatusGraph graph;
        CKVLine* line = graph.FindLine(Tag());
        line->AddSample(0.0f);
        line->AddSample(value);
        // Drawing records the labels and the scale, so they are taken here as the reference for
        // the loaded graph.
        graph.Draw(0);
        const std::vector<std::string> drawn = graph.GetDrawnValueLabels();
        const float scale = graph.GetDrawnScale();

        // The list is written by itself, without a symbol and key around it, and is deleted
        // directly by the unique_ptr.
        std::unique_ptr<CLSList> block(graph.WriteScript());
        ParseContext writing("graph.txt", CLexer::ToText{});
        ASSERT_EQ(block->WriteText(&writing, 0), 0);
        const std::string text = writing.lexer->GetWrittenText();
        CKVEYRVictoryStatusGraph loaded;
        ParseContext reading("graph.txt", CLexer::FromText{text});
        // Takes the opening brace, as ReadBlock does for a file.
        ASSERT_TRUE(reading.lexer->NextToken());
        ASSERT_EQ(loaded.ReadScript(&reading), 0) << text;
        EXPECT_EQ(loaded.FindLine(Tag())->GetSamples(), line->GetSamples()) << value << ": " << text;
        loaded.Draw(0);
        // Compared exactly: the labels are cut to whole numbers, so even a difference in the last
        // bit of the scale could turn 42 into 41.
        EXPECT_EQ(loaded.GetDrawnScale(), scale) << value;
        EXPECT_EQ(loaded.GetDrawnValueLabels(), drawn) << value;

        // Written again: the same text.
        std::unique_ptr<CLSList> again(loaded.WriteScript());
        ParseContext rewriting("again.txt", CLexer::ToText{});
        ASSERT_EQ(again->WriteText(&rewriting, 0), 0);
        EXPECT_EQ(rewriting.lexer->GetWrittenText(), text) << value;
    }
    CKVEYRVictoryStatusGraph graph;
    // The sample is kept as 52.5, whose fifths are 52.5, 42, 31.5, 21 and 10.5. Left just below
    // 52.5, it would have given 41 as the second label.
    graph.FindLine(Tag())->AddSample(std::nextafter(52.5f, 0.0f));
    graph.Draw(0);
    EXPECT_EQ(graph.GetDrawnValueLabels(), (std::vector<std::string>{"52", "42", "31", "21", "10"}));
}

// Golden pixels of the plot: a line longer than the last line is cut to
// the last line's count, a shorter one is stretched over the whole width.
TEST_F(ReportGraphTest, LinesLongerThanTheLastAreCutAndShorterOnesStretched) {
    Screen(800, 600, 0);
    // Two lines on: the first income line and the last one, which sets the
    // count.
    auto make = [](const std::vector<float>& first, const std::vector<float>& last) {
        auto graph = std::make_unique<CKVEYRIncomesGraph>();
        const auto& lines = graph->GetLines();
        // Release acts as a click and turns a line off. The loop stops before the last line, which
        // must stay on because its sample count sets the width of the plot.
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) lines[i]->Release();
        for (float sample : first) lines.front()->AddSample(sample);
        for (float sample : last) lines.back()->AddSample(sample);
        return graph;
    };
    auto plot = [&](CKVGraph& graph) {
        // Each plot starts from a cleared screen, so two results differ only in what the graphs
        // drew.
        Screen(800, 600, 0);
        graph.Draw(0);
        // The area begins one pixel left of the plot's origin and takes in the full 520 pixels of
        // its width as well as the baseline.
        return test::RectPixels16(Back(), graph.GetLeft() + 4, graph.GetTop() + 10, 524, 260);
    };
    // Cut: the last two samples of the first line are not drawn.
    auto longer = make({40.0f, 40.0f, 40.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    auto truncated = make({40.0f, 40.0f, 40.0f}, {0.0f, 0.0f, 0.0f});
    auto uncut = make({40.0f, 40.0f, 40.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(plot(*longer), plot(*truncated));
    // With five samples in the last line the fall to 0 is drawn. This shows that the equality
    // above comes from the cut and not from samples that never show.
    EXPECT_NE(plot(*longer), plot(*uncut));

    // Stretched: two samples over the 520 pixels, as one segment drawn
    // from the origin to its right end.
    auto shorter = make({40.0f, 20.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    const std::vector<std::uint16_t> drawn = plot(*shorter);
    // The reference picture: the same graph with its first line turned off, onto which the
    // expected segment is then drawn by hand.
    auto without = make({40.0f, 20.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    without->GetLines().front()->Release();
    Screen(800, 600, 0);
    without->Draw(0);
    CSprite axis(GetInterfaceImagePath("eyr\\eyr_graph_vline.bmp").c_str());
    // The axis image's height less 47 is the height of the full scale, and 40 is the largest
    // sample, so the division gives the pixels for one unit.
    const float pixelsPerUnit = static_cast<float>(axis.GetHeight() - 47) / 40.0f;
    const std::int32_t left = without->GetLeft() + 5;
    const std::int32_t bottom = without->GetTop() + 267;
    auto y = [&](float sample) {
        // Cut to a whole pixel and held one above the bottom, so a sample of 0 is drawn at bottom
        // - 1.
        return std::min(static_cast<std::int32_t>(static_cast<float>(bottom) - sample * pixelsPerUnit), bottom - 1);
    };
    Back().SetPenColour(shorter->GetLines().front()->GetColour());
    Back().DrawClippedLine(left, y(40.0f), left + 520, y(20.0f));
    EXPECT_EQ(drawn, test::RectPixels16(Back(), without->GetLeft() + 4, without->GetTop() + 10, 524, 260));
    // Spaced by the last line's five samples, the segment would end a quarter of the way along, at
    // 130 pixels. A coloured pixel in column 519 shows that it spans the whole width.
    EXPECT_EQ(test::Pixel16(Back(), left + 519, y(20.0f)), static_cast<std::uint16_t>(shorter->GetLines().front()->GetColour()))
        << "the segment reaches the right end";
}

// The land and naval graphs label their value axis with the local
// country's level names of those values.
TEST_F(ReportGraphTest, TechnologyAxesShowTheLocalCountrysLevelNames) {
    CKVEYRLandGraph land;
    CKVEYRNavalGraph naval;
    for (CKVMajorCountryGraph* graph : {static_cast<CKVMajorCountryGraph*>(&land), static_cast<CKVMajorCountryGraph*>(&naval)}) {
        // A top value of 10 puts the five axis values at 10, 8, 6, 4 and 2, the levels looked up
        // below.
        graph->FindLine(Tag())->AddSample(10.0f);
        graph->Draw(0);
    }
    auto names = [&](TechBranch branch) {
        std::vector<std::string> labels;
        for (std::int32_t value : {10, 8, 6, 4, 2}) {
            const std::string name = player->GetTechnology().GetBranch(branch).GetLevelName(value);
            // Neighbouring levels may share a name. The axis shows a repeated label once, so the
            // expected list does the same.
            if (std::find(labels.begin(), labels.end(), name) == labels.end()) labels.push_back(name);
        }
        return labels;
    };
    const std::vector<std::string> landNames = names(TechBranch::Land);
    const std::vector<std::string> navalNames = names(TechBranch::Naval);
    // These two checks give the comparison its force: if a level's name were its number, or both
    // branches used the same names, a graph with plain numbers or the wrong branch would pass as
    // well.
    ASSERT_NE(landNames.front(), "10");
    ASSERT_NE(landNames, navalNames) << "the branches' names differ";
    EXPECT_EQ(land.GetDrawnValueLabels(), landNames);
    EXPECT_EQ(naval.GetDrawnValueLabels(), navalNames);
    // Other graphs label plain numbers.
    CKVEYRVictoryStatusGraph vp;
    vp.FindLine(Tag())->AddSample(10.0f);
    vp.Draw(0);
    EXPECT_EQ(vp.GetDrawnValueLabels(), (std::vector<std::string>{"10", "8", "6", "4", "2"}));
}

}  // namespace
