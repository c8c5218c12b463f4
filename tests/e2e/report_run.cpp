// The end-of-year report of a long game: the sample campaign played headless
// for decades with its first selectable nation as the local country (the
// computer runs the others, the order driver moves everyone's troops), a
// save every ten years. Its report is then read as a player would read it:
// the graphs hold a sample for the start and for every new year, the
// incomes graph holds what the ledger booked each year, a legend toggles
// its line, the pages look the same after a save and a load, every page is
// written as a picture with an index, and a save of year 20 loaded holds
// the start of every line and saves the same report again.
//
// The years are VASTMERE_REPORT_YEARS (30 unless set; CTest's e2e.report
// plays 3, which save every year, and reloads year 1's) and the
// pictures go to VASTMERE_REPORT_PICTURES (e2e-screenshots/report unless
// set).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/kvid.h"
#include "core/script_float_list.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/ledger.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "support/data_folder.h"
#include "support/headless_game.h"
#include "support/headless_screen.h"
#include "shell/sprite.h"
#include "ui/player.h"
#include "windows/end_of_year_report.h"
#include "windows/report_graph.h"
#include "windows/report_page.h"
#include "windows/report_ruler.h"
#include "windows/report_table.h"
#include "country/rulers.h"

namespace test {
namespace {

constexpr const char* kCampaign = "scenarios\\campaign.kvs";
constexpr std::int32_t kStartYear = 1419;
constexpr std::uint32_t kSeed = 3;
// The pages that draw one line per major country, and the ledger's.
constexpr std::int32_t kCountryGraphPages[] = {0, 4, 5, 6, 7, 20, 21, 23, 24, 29};
constexpr std::int32_t kIncomesPage = 10;
constexpr std::int32_t kExpensesPage = 11;
constexpr std::int32_t kMonarchPage = 3;

std::int32_t Years() {
    const char* text = std::getenv("VASTMERE_REPORT_YEARS");
    const int years = text != nullptr ? std::atoi(text) : 30;
    return std::clamp(years, 2, 400);
}

// A save every ten years; a run shorter than twenty years saves twice.
std::int32_t SaveStep() { return Years() >= 20 ? 10 : std::max(1, Years() / 2); }

// The save loaded again after the run: year 20 of a run of 30 or more, else
// the first one.
std::int32_t LoadedSaveYear() { return kStartYear + (Years() >= 30 ? 20 : SaveStep()); }

std::filesystem::path PictureFolder() {
    const char* text = std::getenv("VASTMERE_REPORT_PICTURES");
    return text != nullptr && *text != '\0' ? std::filesystem::path(text)
                                            : std::filesystem::path("e2e-screenshots") / "report";
}

std::string ReadFile(const std::filesystem::path& root, std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    std::ifstream in(root / path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The report's section of a save: from its "eyr" key to the brace that
// closes its block (empty when there is none).
std::string ReportSection(const std::string& save) {
    std::size_t at = save.find("\neyr");
    if (at == std::string::npos) return {};
    const std::size_t open = save.find('{', at);
    if (open == std::string::npos) return {};
    std::int32_t depth = 0;
    for (std::size_t i = open; i < save.size(); ++i) {
        if (save[i] == '{') ++depth;
        if (save[i] == '}' && --depth == 0) return save.substr(at + 1, i - at);
    }
    return {};
}

std::string FormatDate(const GameDate& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month + 1, date.day + 1);
    return text;
}

// The report the local player carries.
CKVEndOfYearReport& Report(CKVPlayer& player) { return player; }

CKVGraph* GraphOf(CKVPlayer& player, std::int32_t page) {
    return dynamic_cast<CKVGraph*>(Report(player).GetPage(page));
}

// A page opened in the report and drawn alone into a black back buffer.
std::vector<std::uint16_t> DrawPage(CKVPlayer& player, std::int32_t page) {
    CKVEndOfYearReport& report = Report(player);
    if (!IsEndOfYearReportShown()) report.Show();
    report.OpenPage(page);
    // The frame's tick reaches the open report before it is drawn, as in
    // the main loop (the arrows follow the page shown).
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID);
    report.HandleReportInput(&tick);
    HeadlessScreen::Clear();
    report.Draw(&HeadlessScreen::Back());
    return HeadlessScreen::Pixels();
}

// Where two pictures of the back buffer differ: the number of pixels and
// the rectangle round them ("same" when they do not).
std::string Difference(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b) {
    if (a.size() != b.size()) return "pictures of other sizes";
    const std::int32_t width = HeadlessScreen::Back().GetWidth();
    std::int32_t count = 0, left = width, top = 1 << 30, right = -1, bottom = -1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        const std::int32_t x = static_cast<std::int32_t>(i) % width, y = static_cast<std::int32_t>(i) / width;
        ++count;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    if (count == 0) return "same";
    return std::to_string(count) + " pixels differ within (" + std::to_string(left) + ", " + std::to_string(top) +
           ") - (" + std::to_string(right) + ", " + std::to_string(bottom) + ")";
}

// What the run saw at each year's close: the ledger's incomes of the year
// closed, and which lines' countries were major countries in play.
struct YearClosed {
    std::int32_t year = 0;
    float income[kIncomeCategories] = {};
    std::set<std::string> majors;
};

// The lines of every graph page, by page and name.
using GraphLines = std::map<std::int32_t, std::map<std::string, std::vector<float>>>;

GraphLines LinesOf(CKVPlayer& player) {
    GraphLines lines;
    std::vector<std::int32_t> pages(std::begin(kCountryGraphPages), std::end(kCountryGraphPages));
    pages.push_back(kIncomesPage);
    pages.push_back(kExpensesPage);
    for (const std::int32_t page : pages)
        if (const CKVGraph* graph = GraphOf(player, page))
            for (const auto& line : graph->GetLines()) lines[page][line->GetName()] = line->GetSamples();
    return lines;
}

// The samples of a loaded line are the saved ones: a line keeps each
// sample as the save writes it, so it reads back to the very float.
bool SameAsSaved(float loaded, float kept) { return loaded == kept; }

// The first sample of `loaded` that is not the one `kept` holds at its
// place, as "page P line L sample S: a against b"; empty when every one
// is (`kept` may run longer).
std::string FirstLineDifference(const GraphLines& loaded, const GraphLines& kept, bool sameLength) {
    if (loaded.size() != kept.size()) return "the graphs differ in number";
    for (const auto& [page, lines] : loaded) {
        const auto& other = kept.at(page);
        if (lines.size() != other.size()) return "page " + std::to_string(page) + " has another number of lines";
        for (const auto& [name, samples] : lines) {
            const std::string where = "page " + std::to_string(page) + " line " + name;
            if (other.count(name) == 0) return where + " is missing";
            const std::vector<float>& longer = other.at(name);
            if (samples.size() > longer.size() || (sameLength && samples.size() != longer.size()))
                return where + " holds " + std::to_string(samples.size()) + " samples against " +
                       std::to_string(longer.size());
            for (std::size_t i = 0; i < samples.size(); ++i)
                if (!SameAsSaved(samples[i], longer[i]))
                    return where + " sample " + std::to_string(i) + ": " + std::to_string(samples[i]) +
                           " against " + std::to_string(longer[i]);
        }
    }
    return {};
}

class ReportRun : public ::testing::Test {
protected:
    // The game is played once, before the first test, for all of them.
    static void SetUpTestSuite() {
        data_ = new DataFolder;
        localTag_ = FirstSelectableNation();
        ASSERT_FALSE(localTag_.empty()) << "the campaign offers a nation";
        // The log covers the game played with its local country.
        data_->StartModLog();

        HeadlessOptions options;
        options.seed = kSeed;
        options.scenario = kCampaign;
        options.saveEveryYears = SaveStep();
        options.endYear = kStartYear + Years();
        // The local country's troops have no agent: the driver moves them
        // (the computer player moves every other country's).
        options.orderDriver = true;
        options.localCountry = localTag_;
        const auto began = std::chrono::steady_clock::now();
        game_ = new HeadlessGame(data_->Root(), options);
        ASSERT_TRUE(game_->Built());
        ASSERT_NE(game_->LocalPlayer(), nullptr) << "the local country is played by the local player";
        ASSERT_EQ(game_->LocalPlayer()->tag, localTag_);
        Play();
        seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::printf("report run: %d years as %s in %.1f s\n", Years(), localTag_.c_str(), seconds_);
        std::printf("%s\n", game_->Summary().Line().c_str());
    }
    static void TearDownTestSuite() {
        SetEndOfYearReportShown(false);
        delete game_;
        game_ = nullptr;
        delete data_;
        data_ = nullptr;
    }

    // The tag of the scenario's first nation, as the single-player page
    // offers them, from a game built and left at once.
    static std::string FirstSelectableNation() {
        HeadlessOptions options;
        options.scenario = kCampaign;
        options.endYear = kStartYear + 1;
        HeadlessGame look(data_->Root(), options);
        const CKVScenarioInformation* header = GetScenarioInformation();
        if (!look.Built() || header == nullptr || header->GetSelectableNationCount() < 1) return {};
        return CountryTagFromIndex(header->slotCountries[0]);
    }

    // To the game's end, noting each year's close: it comes when the
    // incomes graph takes its sample, right before the ledgers close.
    static void Play() {
        std::size_t sampled = 1;
        const CKVMonarch* ruler = nullptr;
        std::string rulerName;
        bool rulerHistorical = false;
        const std::int64_t lastFrame = game_->Frames() + std::int64_t{Years() + 1} * 370 * 4 * 2;
        while (!game_->Game().HasEnded() && game_->Frames() < lastFrame) {
            game_->RunFrame();
            CKVPlayer* player = game_->LocalPlayer();
            // Each historical ruler who leaves the throne, in order.
            if (player != nullptr && player->monarch != ruler) {
                if (ruler != nullptr && rulerHistorical) pastRulers_.push_back(rulerName);
                ruler = player->monarch;
                rulerHistorical = ruler != nullptr && ruler->IsHistorical();
                const CKVLeader* person = rulerHistorical ? player->monarch->GetPerson() : nullptr;
                rulerName = person != nullptr ? person->GetName() : "";
                rulerHistorical = rulerHistorical && person != nullptr;
            }
            const CKVGraph* incomes = player != nullptr ? GraphOf(*player, kIncomesPage) : nullptr;
            if (incomes == nullptr || incomes->GetLines().empty()) continue;
            const std::size_t count = incomes->GetLines().front()->GetSamples().size();
            if (count == sampled) continue;
            sampled = count;
            YearClosed closed;
            closed.year = GetCurrentDate().year - 1;
            for (std::int32_t i = 0; i < kIncomeCategories; ++i) closed.income[i] = player->ledger->lastYearIncome[i];
            for (const auto& line : GraphOf(*player, 0)->GetLines()) {
                const CKVCountry* country = GetCountryByIndex(CountryIndexFromTag(line->GetName()));
                if (country != nullptr && country->major != 0) closed.majors.insert(line->GetName());
            }
            closes_.push_back(closed);
        }
    }

    static CKVPlayer& Player() { return *game_->LocalPlayer(); }
    static bool Ready() { return game_ != nullptr && game_->Built() && game_->LocalPlayer() != nullptr; }

    static DataFolder* data_;
    static HeadlessGame* game_;
    static std::string localTag_;
    static std::vector<YearClosed> closes_;
    // The names of the historical rulers of the local country who left the
    // throne, in order.
    static std::vector<std::string> pastRulers_;
    static double seconds_;
};

DataFolder* ReportRun::data_ = nullptr;
HeadlessGame* ReportRun::game_ = nullptr;
std::string ReportRun::localTag_;
std::vector<YearClosed> ReportRun::closes_;
std::vector<std::string> ReportRun::pastRulers_;
double ReportRun::seconds_ = 0.0;

TEST_F(ReportRun, TheGameRunsItsYearsWithoutABoxAndWithItsSaves) {
    ASSERT_TRUE(Ready()) << "the game was not played";
    const HeadlessSummary& summary = game_->Summary();
    EXPECT_TRUE(summary.ended) << "the game reached its end year";
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    EXPECT_TRUE(summary.failedSaves.empty());
    EXPECT_NE(std::find(summary.saves.begin(), summary.saves.end(), game_->SavePath(LoadedSaveYear())),
              summary.saves.end());
    EXPECT_GT(summary.driverOrders, 0) << "the order driver moved troops";
    // A close for every new year (the last one's, on the end day, may
    // not come before the game ends).
    EXPECT_GE(closes_.size() + 1, static_cast<std::size_t>(Years()));
    EXPECT_LE(closes_.size(), static_cast<std::size_t>(Years()));
}

TEST_F(ReportRun, EveryMajorCountrysLinesHoldTheStartAndEachNewYearItExisted) {
    ASSERT_TRUE(Ready()) << "the game was not played";
    ASSERT_FALSE(closes_.empty());
    for (const std::int32_t page : kCountryGraphPages) {
        const CKVGraph* graph = GraphOf(Player(), page);
        ASSERT_NE(graph, nullptr) << page;
        ASSERT_FALSE(graph->GetLines().empty()) << "page " << page << " draws the major countries";
        for (const auto& line : graph->GetLines()) {
            std::size_t existed = 0;
            for (const YearClosed& closed : closes_) existed += closed.majors.count(line->GetName());
            EXPECT_EQ(line->GetSamples().size(), 1 + existed) << "page " << page << " line " << line->GetName();
            for (const float sample : line->GetSamples()) {
                EXPECT_GE(sample, 0.0f);
                EXPECT_LE(sample, CKVLine::kMaxSample);
            }
        }
    }
    // The local country is a major one and has its line on every page.
    for (const std::int32_t page : kCountryGraphPages)
        EXPECT_NE(GraphOf(Player(), page)->FindLine(localTag_.c_str()), nullptr) << page;
}

TEST_F(ReportRun, EachYearsIncomesSampleIsTheLedgersIncomeOfThatYear) {
    ASSERT_TRUE(Ready()) << "the game was not played";
    const CKVGraph* incomes = GraphOf(Player(), kIncomesPage);
    ASSERT_NE(incomes, nullptr);
    ASSERT_EQ(incomes->GetLines().size(), static_cast<std::size_t>(kIncomeCategories));
    bool anyIncome = false;
    for (std::int32_t i = 0; i < kIncomeCategories; ++i) {
        const std::vector<float>& samples = incomes->GetLines()[static_cast<std::size_t>(i)]->GetSamples();
        ASSERT_EQ(samples.size(), closes_.size() + 1) << "category " << i;
        for (std::size_t y = 0; y < closes_.size(); ++y) {
            // Kept as the save writes it: to three decimals.
            const float booked = RoundToScriptFloat(std::clamp(closes_[y].income[i], 0.0f, CKVLine::kMaxSample));
            EXPECT_FLOAT_EQ(samples[y + 1], booked) << "category " << i << " year " << closes_[y].year;
            anyIncome = anyIncome || booked > 0.0f;
        }
    }
    EXPECT_TRUE(anyIncome) << "the local country earned something";
}

// After the new years: the victory-point graph, the player's legend
// toggled off and on, the incomes graph and the monarch page; a save and a
// load show them the same.
TEST_F(ReportRun, TheGraphsAndTheMonarchPageShowTheSameAfterASaveAndALoad) {
    ASSERT_TRUE(Ready()) << "the game was not played";
    const std::filesystem::path folder = PictureFolder();
    std::filesystem::create_directories(folder);

    const std::vector<std::uint16_t> victory = DrawPage(Player(), 0);
    EXPECT_TRUE(HeadlessScreen::WriteBmp(folder / "after-new-years-victory-points.bmp"));
    CKVGraph* graph = GraphOf(Player(), 0);
    CKVLine* own = graph->FindLine(localTag_.c_str());
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->IsOn());
    const Point legend = own->GetScreenPosition();
    CKVPlayer& player = Player();
    const auto toggle = [&] {
        HeadlessScreen::Click(legend.x + 4, legend.y + 4,
                              [&](CKVEvent* event) { return Report(player).HandleReportInput(event); });
        // The hand leaves the graph, so no button shows the cursor over it.
        HeadlessScreen::MoveCursor(0, 0);
    };
    toggle();
    EXPECT_FALSE(own->IsOn()) << "a click on the player's legend hides its line";
    const std::vector<std::uint16_t> hidden = DrawPage(Player(), 0);
    EXPECT_TRUE(HeadlessScreen::WriteBmp(folder / "after-new-years-own-legend-off.bmp"));
    EXPECT_NE(Difference(hidden, victory), "same") << "the hidden line is not drawn";
    toggle();
    EXPECT_TRUE(own->IsOn());
    EXPECT_EQ(Difference(DrawPage(Player(), 0), victory), "same") << "shown again, the graph is as it was";

    const std::vector<std::uint16_t> incomes = DrawPage(Player(), kIncomesPage);
    EXPECT_TRUE(HeadlessScreen::WriteBmp(folder / "after-new-years-incomes.bmp"));
    const std::vector<std::uint16_t> monarchs = DrawPage(Player(), kMonarchPage);
    EXPECT_TRUE(HeadlessScreen::WriteBmp(folder / "after-new-years-monarchs.bmp"));
    const GraphLines before = LinesOf(Player());

    const std::string path = "scenarios\\save games\\report_run.kvs";
    Report(Player()).CloseReport();
    game_->Game().RequestSave(path.c_str());
    game_->Game().ProcessSaveLoadRequests();
    game_->Game().RequestLoad(path.c_str());
    game_->Game().ProcessSaveLoadRequests();
    ASSERT_FALSE(game_->Game().IsFailed());
    ASSERT_NE(game_->LocalPlayer(), nullptr);
    EXPECT_EQ(FirstLineDifference(LinesOf(Player()), before, true), "") << "every line loads with its samples";
    EXPECT_EQ(Difference(DrawPage(Player(), 0), victory), "same") << "the victory-point graph after the load";
    EXPECT_EQ(Difference(DrawPage(Player(), kIncomesPage), incomes), "same") << "the incomes graph after the load";
    EXPECT_EQ(Difference(DrawPage(Player(), kMonarchPage), monarchs), "same") << "the monarch page after the load";
    EXPECT_TRUE(HeadlessScreen::WriteBmp(folder / "after-load-monarchs.bmp"));
    Report(Player()).CloseReport();
}

// Every historical ruler who left the local country's throne has a record
// on the monarch page, in order, with skills of at most 9 and a reign that
// ends after it starts.
TEST_F(ReportRun, TheMonarchPageRecordsEveryRulerWhoLeftTheThrone) {
    ASSERT_TRUE(Ready()) << "the game was not played";
    const auto* page = dynamic_cast<CKVEYRMonarchListingTable*>(Report(Player()).GetPage(kMonarchPage));
    ASSERT_NE(page, nullptr);
    std::vector<std::string> recorded;
    for (const auto& record : page->GetRecords()) {
        recorded.emplace_back(record->name);
        for (const std::int32_t skill : {record->adm, record->dip, record->mil}) {
            EXPECT_GE(skill, 0) << record->name;
            EXPECT_LE(skill, 9) << record->name;
        }
        EXPECT_FALSE(IsDateBefore(record->end, record->start)) << record->name;
    }
    EXPECT_EQ(recorded, pastRulers_);
    std::printf("%zu past rulers of %s recorded\n", recorded.size(), localTag_.c_str());
}

// Each of the 35 pages at 800 x 600, with an index of page, title and date.
TEST_F(ReportRun, EveryPageIsWrittenAsAPictureWithAnIndex) {
    ASSERT_TRUE(Ready()) << "the game was not played";
    const std::filesystem::path folder = PictureFolder();
    std::filesystem::create_directories(folder);
    std::ofstream index(folder / "index.txt");
    index << "page\ttitle\tgame date\n";
    const std::string date = FormatDate(GetCurrentDate());
    for (std::int32_t page = 0; page < CKVEndOfYearReport::kPageCount; ++page) {
        const std::vector<std::uint16_t> pixels = DrawPage(Player(), page);
        EXPECT_EQ(HeadlessScreen::Back().GetWidth(), 800);
        EXPECT_EQ(HeadlessScreen::Back().GetHeight(), 600);
        std::vector<bool> seen(1 << 16);
        std::size_t colours = 0;
        for (const std::uint16_t pixel : pixels)
            if (!seen[pixel]) {
                seen[pixel] = true;
                ++colours;
            }
        EXPECT_GT(colours, 8u) << "page " << page << " draws its picture";
        char name[32];
        std::snprintf(name, sizeof name, "page-%02d.bmp", page);
        EXPECT_TRUE(HeadlessScreen::WriteBmp(folder / name)) << name;
        CKVPage* shown = Report(Player()).GetPage(page);
        ASSERT_NE(shown, nullptr);
        // A table stands on its page: within the page picture's border (3
        // pixels of the 696 wide area), its columns as wide as their titles.
        if (auto* table = dynamic_cast<CKVTable*>(shown)) {
            const std::int32_t left = table->GetLeft();
            EXPECT_GE(left, 3) << "page " << page << " (" << shown->GetTitle() << ") starts left of the page";
            EXPECT_LE(left + table->GetTableWidth(), 693)
                << "page " << page << " (" << shown->GetTitle() << ") runs past the page: "
                << table->GetTableWidth() << " pixels wide";
        }
        EXPECT_NE(shown->GetTitle()[0], '\0') << "page " << page << " has a title";
        index << page << '\t' << shown->GetTitle() << '\t' << date << '\n';
    }
    Report(Player()).CloseReport();
}

// A save of the run loaded (year 20 of 30): every graph line is the start
// of the finished run's line, and saving it again writes the same report
// bytes.
TEST_F(ReportRun, AnEarlierSaveHoldsTheStartOfEveryLineAndSavesTheSameReport) {
    ASSERT_TRUE(Ready()) << "the game was not played";
    const std::int32_t year = LoadedSaveYear();
    const GraphLines finished = LinesOf(Player());
    const std::string path = game_->SavePath(year);
    const std::string saved = ReadFile(data_->Root(), path);
    ASSERT_FALSE(saved.empty()) << path;
    const std::string section = ReportSection(saved);
    ASSERT_FALSE(section.empty()) << "the save holds the report";

    game_->Game().RequestLoad(path.c_str());
    game_->Game().ProcessSaveLoadRequests();
    ASSERT_FALSE(game_->Game().IsFailed());
    ASSERT_NE(game_->LocalPlayer(), nullptr);
    const GraphLines loaded = LinesOf(Player());
    EXPECT_EQ(FirstLineDifference(loaded, finished, false), "") << "each loaded line starts the finished one";
    // The year's close: the start and one sample for each year before it.
    ASSERT_FALSE(loaded.at(kIncomesPage).empty());
    EXPECT_EQ(loaded.at(kIncomesPage).begin()->second.size(), static_cast<std::size_t>(year - kStartYear + 1));
    const std::string again = "scenarios\\save games\\report_run_again.kvs";
    game_->Game().RequestSave(again.c_str());
    game_->Game().ProcessSaveLoadRequests();
    EXPECT_EQ(ReportSection(ReadFile(data_->Root(), again)), section) << "the report saves the same bytes";
}

TEST_F(ReportRun, TheModDebugLogNamesNoMissingFileOrText) {
    ASSERT_TRUE(Ready()) << "the game was not played";
    const std::string log = WithoutFileNotes(data_->TakeModLog());
    ASSERT_FALSE(log.empty()) << "moddebug wrote its log";
    std::istringstream lines(log);
    std::string line;
    std::vector<std::string> problems;
    while (std::getline(lines, line)) {
        if (line.find("searching for vanilla file") != std::string::npos) continue;
        if (line.find("music\\") != std::string::npos && line.find(".txt") != std::string::npos) continue;
        for (const char* sign : {"Not found", "FAILED", "not found", "could not", "has no text in the language tables",
                                 "holds a malformed colour escape"})
            if (line.find(sign) != std::string::npos) {
                problems.push_back(line);
                break;
            }
    }
    std::string shown;
    for (std::size_t i = 0; i < problems.size() && i < 20; ++i) shown += problems[i] + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " lines:\n" << shown;
}

}  // namespace
}  // namespace test
