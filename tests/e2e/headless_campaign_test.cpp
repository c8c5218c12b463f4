// The sample campaign played headless by the computer alone, its agents
// ordering the troops (the order driver off): runs with one seed write the same saves byte for
// byte and another seed differs; every save loaded and saved at once is
// the same file again; no critical box or parse error comes up; a save
// that cannot be written is reported and the run goes on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/identity.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "ui/console_switches.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/country_technology.h"
#include "world/construction.h"
#include "game/game.h"
#include "game/mission.h"
#include "game/scenario_file.h"
#include "military/unit.h"
#include "headless_shared_runs.h"
#include "support/headless_game.h"
#include "support/order_driver.h"
#include "support/temp_folder.h"
#include "world/path.h"

namespace test {
namespace {

constexpr const char* kHeadlessCampaignCampaign = "scenarios\\campaign.kvs";
constexpr std::int32_t kStartYear = 1419;

std::string HeadlessCampaignReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path OnDisk(const std::filesystem::path& root, const std::string& path) {
    std::string relative = path;
    for (char& c : relative)
        if (c == '\\') c = '/';
    return root / relative;
}

// Where two texts first differ, with what stands around it.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    if (at == a.size() && at == b.size()) return "equal";
    const std::size_t from = at > 200 ? at - 200 : 0;
    return "first difference at byte " + std::to_string(at) + ":\n" + a.substr(from, 300) + "\n---\n" +
           b.substr(from, 300);
}

// A save loaded in place and saved again is the same file.
void ExpectSameSave(std::int32_t year, const std::string& bytes, const std::string& again) {
    EXPECT_TRUE(bytes == again) << year << ": " << FirstDifference(bytes, again);
}

struct PlayedGame {
    // The settings kept beside the first save.
    std::string settings;
    HeadlessSummary summary;
    // Each save's bytes by year, and the bytes of the save loaded and at
    // once saved again.
    std::map<std::int32_t, std::string> saves;
    std::map<std::int32_t, std::string> resaved;
    // The year of the day the run stopped on.
    std::int32_t lastYear = 0;
};

HeadlessOptions CampaignOptions(std::uint32_t seed, std::int32_t years) {
    HeadlessOptions options;
    options.seed = seed;
    options.scenario = kHeadlessCampaignCampaign;
    options.saveEveryYears = 1;
    options.endYear = kStartYear + years;
    return options;
}

// Each save loaded in place and saved again at once, its bytes then.
void ReloadEachSave(HeadlessGame& game, const std::filesystem::path& root,
                    const std::map<std::int32_t, std::string>& saves, std::map<std::int32_t, std::string>& resaved) {
    for (const auto& [year, bytes] : saves) {
        if (bytes.empty()) continue;
        const std::string path = game.SavePath(year);
        game.Game().RequestLoad(path.c_str());
        game.Game().ProcessSaveLoadRequests();
        EXPECT_FALSE(game.Game().IsFailed()) << path;
        // Saved under its own name: the header names the save's ".cfg".
        EXPECT_TRUE(SaveGameFile(path.c_str(), &game.Game()));
        resaved[year] = HeadlessCampaignReadFile(OnDisk(root, path));
    }
}

// Plays the campaign to its end, or with `met` only until it holds on a
// 1 January after the first save (the end its limit); with `reload` each
// save is then loaded in place and saved again.
PlayedGame Play(const HeadlessOptions& options, bool reload,
                const std::function<bool(const HeadlessSummary&)>& met = nullptr) {
    TempFolder folder;
    PlayedGame run;
    HeadlessGame game(folder.Root(), options);
    EXPECT_TRUE(game.Built());
    if (met) {
        EXPECT_TRUE(game.PlayUntil([&](const HeadlessSummary& s) {
            const GameDate today = GetCurrentDate();
            return today.month == 0 && today.day == 0 && today.year > kStartYear && met(s);
        }));
        run.summary = game.Summary();
    } else {
        run.summary = game.RunToEnd();
    }
    run.lastYear = GetCurrentDate().year;
    for (std::int32_t year = kStartYear + 1; year <= std::min<std::int32_t>(options.endYear, GetCurrentDate().year);
         ++year)
        run.saves[year] = HeadlessCampaignReadFile(OnDisk(folder.Root(), game.SavePath(year)));
    std::string settings = game.SavePath(kStartYear + 1);
    settings.replace(settings.size() - 4, 4, ".cfg");
    run.settings = HeadlessCampaignReadFile(OnDisk(folder.Root(), settings));
    if (reload) {
        ReloadEachSave(game, folder.Root(), run.saves, run.resaved);
        // A load's boxes count as the run's.
        run.summary.errors = game.Summary().errors;
    }
    return run;
}

TEST(HeadlessCampaign, AYearPlayedSavesLoadsAndSavesTheSameBytes) {
    const auto began = std::chrono::steady_clock::now();
    const PlayedGame run = Play(CampaignOptions(5, 1), true);
    std::printf("one year: %.1f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    EXPECT_TRUE(run.summary.ended);
    EXPECT_TRUE(run.summary.errors.empty()) << run.summary.errors.front();
    ASSERT_EQ(run.saves.size(), 1u);
    const std::string& save = run.saves.begin()->second;
    ASSERT_FALSE(save.empty());
    EXPECT_TRUE(save == run.resaved.begin()->second) << FirstDifference(save, run.resaved.begin()->second);
    EXPECT_NE(save.find("attackerscore = {"), std::string::npos) << "the campaign's war goes on while a province is held";
    // The settings beside it hold the campaign's `set_missions = 1`.
    ASSERT_EQ(run.settings.size(), 776u);
    EXPECT_EQ(run.settings[732], 1);
}

// The campaign under the economy's and supply's own rules: the cities grow
// and armies lose men to attrition that changes from month to month with
// the season and the supply, and money is spent on stability.
bool CitiesGrewAndAttritionCost(const HeadlessSummary& s) {
    const auto [least, most] = std::minmax_element(std::begin(s.attritionByMonth), std::end(s.attritionByMonth));
    return s.population > s.populationAtStart && s.attritionLosses > 0.0 && *most > *least && s.stabilitySpent > 0.0;
}

constexpr std::int32_t kSameSeedYears = 3;

// Seed 7 with a save every year, played once for the two tests below (run
// in one process, see tests/e2e/CMakeLists.txt): until 1 January 1422 (the
// three years) and the first 1 January by which the cities have grown and
// attrition has cost men (ten years the limit); every save then reloaded
// in place and saved again.
struct SeedSevenGame {
    PlayedGame run;
    // The summary on the first 1 January the cities' test was met, and
    // its year.
    bool citiesMet = false;
    HeadlessSummary cities;
    std::int32_t citiesYear = 0;
};

HeadlessOptions SameSeedOptions(std::uint32_t seed) { return CampaignOptions(seed, 10); }

const SeedSevenGame& SeedSevenRun() {
    static const SeedSevenGame game = [] {
        SeedSevenGame played;
        played.run = Play(SameSeedOptions(7), true, [&](const HeadlessSummary& s) {
            if (!played.citiesMet && CitiesGrewAndAttritionCost(s)) {
                played.citiesMet = true;
                played.cities = s;
                played.citiesYear = GetCurrentDate().year;
            }
            return played.citiesMet && GetCurrentDate().year >= kStartYear + kSameSeedYears;
        });
        return played;
    }();
    return game;
}

}  // namespace

std::string SeedSevenCampaignSave(std::int32_t year) {
    const auto& saves = SeedSevenRun().run.saves;
    const auto save = saves.find(year);
    return save != saves.end() ? save->second : std::string();
}

namespace {

// Three game years of the campaign with two seeds: the same seed writes
// the same saves, the other seed other ones, and each save reloads into a
// game that saves it again byte for byte. Three years are enough: by then
// the saves hold wars the foreign ministers declared and peaces made,
// alliances, loans, the agents' plans and armies on the march (the decade
// table printed shows them); later years add more of the same kinds, and
// the bench plays the long runs. The first game of seed 7 is the one the
// cities' test below looks at too (it may play on past the three years).
TEST(HeadlessCampaign, ThreeYearsAreTheSameForOneSeedAndReloadToTheSameBytes) {
    constexpr std::int32_t kYears = kSameSeedYears;
    constexpr std::int32_t kLastYear = kStartYear + kYears;
    const auto threeYears = [](const HeadlessSummary&) { return GetCurrentDate().year >= kLastYear; };
    const auto began = std::chrono::steady_clock::now();
    const PlayedGame& first = SeedSevenRun().run;
    const PlayedGame second = Play(SameSeedOptions(7), false, threeYears);
    const PlayedGame other = Play(SameSeedOptions(8), false, threeYears);
    std::printf("three runs of %d years: %.1f s\n", kYears,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());

    for (const PlayedGame* run : {&first, &second, &other}) {
        std::printf("%s\n%s", run->summary.Line().c_str(), run->summary.DecadeTable().c_str());
        EXPECT_GE(run->lastYear, kLastYear) << "played the three years";
        EXPECT_TRUE(run->summary.errors.empty()) << run->summary.errors.front();
        EXPECT_TRUE(run->summary.failedSaves.empty());
        for (std::int32_t year = kStartYear + 1; year <= kLastYear; ++year)
            EXPECT_EQ(run->saves.count(year), 1u) << year;
        EXPECT_GT(run->summary.orders, 0) << "the computer player's agents moved troops";
        EXPECT_EQ(run->summary.driverOrders, 0) << "no order driver in a campaign run";
    }
    bool otherDiffers = false;
    for (std::int32_t year = kStartYear + 1; year <= kLastYear; ++year) {
        const std::string& bytes = first.saves.at(year);
        ASSERT_FALSE(bytes.empty()) << year;
        EXPECT_TRUE(bytes == second.saves.at(year)) << year << ": " << FirstDifference(bytes, second.saves.at(year));
        ExpectSameSave(year, bytes, first.resaved.at(year));
        otherDiffers = otherDiffers || bytes != other.saves.at(year);
    }
    EXPECT_TRUE(otherDiffers) << "another seed plays another game";
}

// The run is looked at on the first 1 January by which the cities have
// grown, attrition has cost men, varying by month, and money was spent on
// stability (ten years its limit); every save made reloads to the same
// bytes. The summary line gives the figures.
TEST(HeadlessCampaign, TheCitiesGrowAndAttritionCostsMenWithinTenYears) {
    const auto began = std::chrono::steady_clock::now();
    const SeedSevenGame& game = SeedSevenRun();
    const PlayedGame& run = game.run;
    ASSERT_TRUE(game.citiesMet) << "within ten years";
    const HeadlessSummary& summary = game.cities;
    std::printf("cities and attrition: %.1f s, met on 1 January %d\n%s\nattrition by month:",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), game.citiesYear,
                summary.Line().c_str());
    for (const double men : summary.attritionByMonth) std::printf(" %.0f", men);
    std::printf("\n");
    EXPECT_TRUE(run.summary.errors.empty()) << run.summary.errors.front();
    EXPECT_GT(summary.population, summary.populationAtStart) << "the cities grew";
    EXPECT_GT(summary.attritionLosses, 0.0);
    const auto [least, most] = std::minmax_element(std::begin(summary.attritionByMonth), std::end(summary.attritionByMonth));
    EXPECT_GT(*most, *least) << "attrition varies from month to month";
    // The countries that start below +3 and put money into stability buy
    // it back.
    EXPECT_GT(summary.stabilitySpent, 0.0);
    ASSERT_FALSE(run.saves.empty());
    EXPECT_EQ(run.summary.saves.size(), run.saves.size());
    for (const auto& [year, bytes] : run.saves) {
        ASSERT_FALSE(bytes.empty()) << year;
        ExpectSameSave(year, bytes, run.resaved.at(year));
    }
}

// A save whose folder cannot be written is reported, leaves the save that
// stood there as it was, and the game plays on to its next save.
TEST(HeadlessCampaign, ASaveThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), CampaignOptions(3, 2));
    ASSERT_TRUE(game.Built());
    const std::filesystem::path saves = folder.Root() / "scenarios" / "save games";
    const std::filesystem::path blocked = OnDisk(folder.Root(), game.SavePath(kStartYear + 1));
    std::filesystem::create_directories(saves);
    { std::ofstream(blocked, std::ios::binary) << "the previous save"; }
    // The folder is made read-only; a folder where the save's temporary
    // file would go blocks it even for a user whom permissions do not stop.
    std::filesystem::create_directories(blocked.string() + ".tmp");
    std::filesystem::permissions(saves, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                            std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);

    game.RunDays(361);
    std::filesystem::permissions(saves, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    std::filesystem::remove(blocked.string() + ".tmp");
    const HeadlessSummary& summary = game.RunToEnd();

    EXPECT_TRUE(summary.ended) << "the run went on to its end";
    EXPECT_EQ(summary.failedSaves, std::vector<std::string>{game.SavePath(kStartYear + 1)});
    EXPECT_EQ(summary.saves, std::vector<std::string>{game.SavePath(kStartYear + 2)});
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    EXPECT_EQ(HeadlessCampaignReadFile(blocked), "the previous save");
    EXPECT_FALSE(HeadlessCampaignReadFile(OnDisk(folder.Root(), game.SavePath(kStartYear + 2))).empty());
}

// The campaign's text with every occupied province handed back to its
// owner's control, and without its siege and the besiegers (who would
// take the city): its war then has nothing to keep it past its time.
std::string WithoutOccupations(const std::string& source) {
    std::string text = source;
    const std::size_t siege = text.find("\ncombat = {");
    if (siege != std::string::npos) text.erase(siege + 1, text.find("\n}\n", siege) + 2 - siege);
    const std::regex besiegers("\tlandunit = \\{\n\t\tid = \\{ type = 4712 id = 1 \\}\n[^{}]*\t\\}\n");
    text = std::regex_replace(text, besiegers, "");
    struct Block {
        std::size_t owned = 0, controlled = 0;  // where each list's line starts
        std::vector<std::string> ownedIds, controlledIds;
    };
    std::vector<Block> blocks;
    const std::regex list("\t(ownedprovinces|controlledprovinces) = \\{ ([0-9 ]*)\\}");
    for (std::sregex_iterator it(text.begin(), text.end(), list), end; it != end; ++it) {
        std::istringstream ids((*it)[2].str());
        std::vector<std::string> values{std::istream_iterator<std::string>(ids), std::istream_iterator<std::string>()};
        if ((*it)[1] == "ownedprovinces") {
            blocks.push_back(Block{static_cast<std::size_t>(it->position()), 0, values, {}});
        } else if (!blocks.empty()) {
            blocks.back().controlled = static_cast<std::size_t>(it->position());
            blocks.back().controlledIds = values;
        }
    }
    for (Block& holder : blocks)
        for (auto id = holder.controlledIds.begin(); id != holder.controlledIds.end();) {
            if (std::find(holder.ownedIds.begin(), holder.ownedIds.end(), *id) != holder.ownedIds.end()) {
                ++id;
                continue;
            }
            for (Block& owner : blocks)
                if (std::find(owner.ownedIds.begin(), owner.ownedIds.end(), *id) != owner.ownedIds.end())
                    owner.controlledIds.push_back(*id);
            id = holder.controlledIds.erase(id);
        }
    // The lists written again, from the last so the earlier places stand.
    std::string out = text;
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        if (block->controlled == 0) continue;
        const std::size_t lineEnd = out.find('\n', block->controlled);
        std::string line = "\tcontrolledprovinces = {";
        for (const std::string& id : block->controlledIds) line += " " + id;
        out.replace(block->controlled, lineEnd - block->controlled, line + " }");
    }
    return out;
}

// With nobody occupying anything, the campaign's war (begun 1 January 1419)
// ends in a white peace in its thirty-seventh month although no player is
// there to accept it; the saves made after it reload to the same bytes.
TEST(HeadlessCampaign, AnOverdueWarEndsInAWhitePeaceWithoutAPlayer) {
    TempFolder folder;
    const std::string campaign =
        HeadlessCampaignReadFile(std::filesystem::path(VASTMERE_SAMPLE_WORLD_DIR) / "scenarios" / "campaign.kvs");
    std::string peaceful = WithoutOccupations(campaign);
    ASSERT_NE(peaceful, campaign) << "the campaign has an occupied province";
    // The war's attacker is one of the countries the campaign gives a
    // starting treasury; with it the war ends before its thirtieth month by
    // another way than the one this test is about. Without it, only the
    // overdue peace can end the war.
    const std::string treasury = "\ttreasury = 1000.000\n";
    for (std::size_t at; (at = peaceful.find(treasury)) != std::string::npos;) peaceful.erase(at, treasury.size());
    folder.Write("scenarios/peaceful.kvs", peaceful);

    HeadlessOptions options = CampaignOptions(13, 4);
    options.scenario = "scenarios\\peaceful.kvs";
    // The kings raise armies at war and march them into sieges: nobody
    // occupies anything only without them.
    options.computerPlayer = false;
    PlayedGame run;
    {
        HeadlessGame game(folder.Root(), options);
        ASSERT_TRUE(game.Built());
        game.RunDays(3 * 360);
        EXPECT_EQ(game.Summary().warsEnded, 0) << "not before its time";
        run.summary = game.RunToEnd();
        const std::string path = game.SavePath(kStartYear + 4);
        run.saves[0] = HeadlessCampaignReadFile(OnDisk(folder.Root(), path));
        game.Game().RequestLoad(path.c_str());
        game.Game().ProcessSaveLoadRequests();
        ASSERT_FALSE(game.Game().IsFailed());
        ASSERT_TRUE(SaveGameFile(path.c_str(), &game.Game()));
        run.resaved[0] = HeadlessCampaignReadFile(OnDisk(folder.Root(), path));
        run.summary.errors = game.Summary().errors;
    }
    EXPECT_TRUE(run.summary.ended);
    EXPECT_TRUE(run.summary.errors.empty()) << run.summary.errors.front();
    EXPECT_EQ(run.summary.warsEnded, 1);
    EXPECT_EQ(run.saves[0].find("attackerscore = {"), std::string::npos) << "no war left in the save";
    EXPECT_TRUE(run.saves[0] == run.resaved[0]) << FirstDifference(run.saves[0], run.resaved[0]);
}

// A colonist, a missionary and a fortress under way in the campaign, kept
// by a save: the construction of each, and the day it completes.
struct Work {
    std::int32_t country = 0;
    std::int32_t province = 0;
    CKVID id = kNullID;
    GameDate end;
};
struct WorksUnderWay {
    Work colony, mission, fort;
};
// The day each work's marker left its province and the day its outcome
// showed (the colonist's attempt counted, the province's faith changed,
// the fortress grew), as day numbers.
struct Completions {
    std::int64_t colony = 0, mission = 0, fort = 0;
    std::int64_t colonyOutcome = 0, missionOutcome = 0, fortOutcome = 0;
    bool operator==(const Completions&) const = default;
};

bool Stands(const Work& work) {
    const CProvince* province = GetProvince(work.province);
    return province != nullptr && province->constructions->FindByID(work.id) != nullptr;
}

std::int32_t ConstructionsAnywhere() {
    std::int32_t count = 0;
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
        if (const CProvince* province = GetProvince(id); province != nullptr && province->constructions != nullptr)
            count += province->constructions->GetCount();
    return count;
}

// The work's construction of the kind in its province, begun today.
void FindWork(Work& work, std::int32_t kind) {
    for (auto* node = GetProvince(work.province)->constructions->GetHead(); node != nullptr; node = node->next)
        if (node->item->kind == kind && node->item->owner == work.country) {
            work.id = node->item->CKVDynamicObject::GetID();
            work.end = node->item->enddate;
        }
}

// For each work the first country in play that can start it (for the
// missionary the ablest administrator: its years are the longest), given
// the land, the pools and the money; each is started.
WorksUnderWay StartWorks() {
    WorksUnderWay works;
    std::int32_t ablest = -1;
    for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
        CKVCountry* c = GetCountryByIndex(index);
        if (c == nullptr || c->ownedprovinces.IsEmpty() || GetControllerKind(index) > 1) continue;
        for (std::int32_t id = 1; id <= kLastProvinceId; ++id) GetProvince(id)->Discover(index);
        c->colonists = 4.0f;
        c->missionaries = 2.0f;
        c->treasury = 50000.0f;
        // Colonists come with a level of infrastructure the campaign's
        // start has not reached.
        CKVTechnology& infra = c->GetTechnology().infra;
        while (!c->GetTechnology().AllowsFeature(kFeatureColonists) && infra.GetLevel() < infra.GetMaxLevel())
            infra.SetLevel(infra.GetLevel() + 1);
        // And stronger fortresses with more of the land and infrastructure
        // levels.
        for (CKVTechnology* branch : {&c->GetTechnology().land, &infra})
            while (c->GetMaxFortressLevel() < 6 && branch->GetLevel() < branch->GetMaxLevel())
                branch->SetLevel(branch->GetLevel() + 1);
        for (std::int32_t id = 1; id <= kLastProvinceId; ++id) {
            if (works.colony.country == 0 && GetProvince(id)->GetOwner() == nullptr && c->CanSendColonist(id))
                works.colony = Work{index, id, kNullID, GameDate{}};
            if (c->GetMonarchADM() > ablest && c->MaySendMissionary(id)) {
                ablest = c->GetMonarchADM();
                works.mission = Work{index, id, kNullID, GameDate{}};
            }
            if (works.fort.country == 0 && c->CanExpandFortress(id)) works.fort = Work{index, id, kNullID, GameDate{}};
        }
    }
    if (works.colony.country != 0) GetCountryByIndex(works.colony.country)->SendColonist(works.colony.province);
    if (works.mission.country != 0) GetCountryByIndex(works.mission.country)->SendMissionary(works.mission.province);
    if (works.fort.country != 0)
        GetCountryByIndex(works.fort.country)->SendReqStartExpandingFortress(works.fort.province);
    return works;
}

// Days until every work has completed and shown its outcome (or the day
// limit), noting the day of each.
Completions FollowWorks(HeadlessGame& game, const WorksUnderWay& works, std::int64_t lastDay) {
    Completions days;
    CKVCountry* colonist = GetCountryByIndex(works.colony.country);
    const std::int32_t attempts = colonist->colonialattempts;
    const std::int32_t faith = GetProvince(works.mission.province)->GetReligion();
    const float level = GetProvince(works.fort.province)->GetCity()->GetFortress().GetLevel();
    const auto note = [](std::int64_t& day, bool done) {
        if (day == 0 && done) day = GetCurrentDate().DayNumber();
    };
    while (GetCurrentDate().DayNumber() <= lastDay) {
        game.RunDays(1);
        note(days.colony, !Stands(works.colony));
        note(days.mission, !Stands(works.mission));
        note(days.fort, !Stands(works.fort));
        note(days.colonyOutcome, colonist->colonialattempts != attempts);
        note(days.missionOutcome, GetProvince(works.mission.province)->GetReligion() != faith);
        const CKVCity* city = GetProvince(works.fort.province)->GetCity();
        note(days.fortOutcome, city != nullptr && city->GetFortress().GetLevel() != level);
    }
    return days;
}

// A save made while a colonist, a missionary and a fortress are under way
// keeps them: loaded, each completes on the day it would have without the
// save. The next game in the same program starts with none of them.
TEST(HeadlessCampaign, WorksUnderWayCompleteOnTheirDaysAfterALoad) {
    HeadlessOptions options = CampaignOptions(17, 8);
    // The computer's own colonists would change the colonising country's
    // attempts counted here before the work's own outcome.
    options.computerPlayer = false;
    options.saveEveryYears = 0;
    const std::string path = "scenarios\\save games\\works.kvs";
    TempFolder first;
    WorksUnderWay works;
    Completions played;
    std::int64_t lastDay = 0;
    {
        HeadlessGame game(first.Root(), options);
        ASSERT_TRUE(game.Built());
        SetConsoleSwitch(kSwitchSureMissionaries, true);
        game.RunDays(3);
        works = StartWorks();
        ASSERT_NE(works.colony.country, 0) << "no campaign country can send a colonist";
        ASSERT_NE(works.mission.country, 0) << "no campaign country can send a missionary";
        ASSERT_NE(works.fort.country, 0) << "no campaign country can expand a fortress";
        game.RunDays(1);
        FindWork(works.colony, kConstructionColony);
        FindWork(works.mission, kConstructionMissionary);
        FindWork(works.fort, kConstructionFortress);
        for (const Work* work : {&works.colony, &works.mission, &works.fort}) ASSERT_TRUE(Stands(*work));
        lastDay = std::max({works.colony.end.DayNumber(), works.mission.end.DayNumber(), works.fort.end.DayNumber()}) + 2;

        game.RunDays(4);
        game.Game().RequestSave(path.c_str());
        game.RunFrame();
        ASSERT_TRUE(game.Summary().errors.empty()) << game.Summary().errors.front();
        played = FollowWorks(game, works, lastDay);

        // A load in place: nothing of the game before stands in the next
        // (a colony under way would keep the land from being settled).
        CreateConstruction(*GetProvince(works.colony.province)->constructions, kConstructionColony, 1,
                           GameDate{0, 0, 1500}, works.colony.province, works.colony.country, 0, true, Point{0, 0});
        ASSERT_GT(ConstructionsAnywhere(), 0);
        game.Game().RequestLoad(kHeadlessCampaignCampaign);
        game.Game().ProcessSaveLoadRequests();
        ASSERT_FALSE(game.Game().IsFailed());
        EXPECT_EQ(ConstructionsAnywhere(), 0);
    }
    EXPECT_EQ(played.colony, works.colony.end.DayNumber());
    EXPECT_EQ(played.mission, works.mission.end.DayNumber());
    EXPECT_EQ(played.fort, works.fort.end.DayNumber());
    EXPECT_EQ(played.colonyOutcome, works.colony.end.DayNumber());
    EXPECT_EQ(played.missionOutcome, works.mission.end.DayNumber());
    EXPECT_EQ(played.fortOutcome, works.fort.end.DayNumber());

    TempFolder second;
    second.Write("scenarios/save games/works.kvs", HeadlessCampaignReadFile(OnDisk(first.Root(), path)));
    options.scenario = path;
    HeadlessGame loaded(second.Root(), options);
    ASSERT_TRUE(loaded.Built());
    SetConsoleSwitch(kSwitchSureMissionaries, true);
    for (const Work* work : {&works.colony, &works.mission, &works.fort}) EXPECT_TRUE(Stands(*work));
    EXPECT_EQ(FollowWorks(loaded, works, lastDay), played);
    EXPECT_TRUE(loaded.Summary().errors.empty()) << loaded.Summary().errors.front();
    SetConsoleSwitch(kSwitchSureMissionaries, false);
}

// The harness reads only inside its data folder; a scenario that is not
// there fails the run with its reason.
TEST(HeadlessCampaign, AScenarioOutsideTheDataFolderOrMissingFailsTheRun) {
    for (const char* path : {"..\\campaign.kvs", "/etc/hostname", "scenarios\\missing.kvs"}) {
        TempFolder folder;
        HeadlessOptions options = CampaignOptions(1, 1);
        options.scenario = path;
        HeadlessGame game(folder.Root(), options);
        EXPECT_FALSE(game.Built()) << path;
        const HeadlessSummary& summary = game.RunToEnd();
        EXPECT_TRUE(summary.Failed()) << path;
        EXPECT_FALSE(summary.errors.empty()) << path;
    }
}

// A save's header keeps the last identity the saving game handed out, and
// reading the save hands out none: a game loaded in place saves the same
// bytes again and its next identity is the one the saving game would have
// taken. Cases: the last identity held by a unit or fight of the game; by
// a mission offered to a country (offers are not saved, so the loaded game
// has no object with it); by nothing (an identity sent in a request). The
// campaign's alliances and war are read back with each load.
TEST(HeadlessCampaign, ALoadedGameHandsOutTheIdentitiesTheSavingGameWould) {
    struct Case {
        const char* what;
        void (*lastIdentity)();
    };
    const Case cases[] = {
        {"the last identity held by the game", [] {}},
        {"the last identity held by an offered mission",
         [] {
             // Offers are asked for until one is made (a kind without a
             // target makes none).
             for (std::int32_t index = 1; index < kCountryIndexCount; ++index) {
                 CKVCountry* c = GetCountryByIndex(index);
                 if (c == nullptr || c->ownedprovinces.IsEmpty()) continue;
                 for (std::int32_t kind = 0; kind < kMissionKinds; ++kind) {
                     c->SendMissionTypeEvent(kind);
                     GetScheduler().RunReadyEvents();
                     CKVID last[1];
                     InitRegistryTypeTable(last, 1);
                     if (ResolveMission(last[0]) != nullptr && c->missionlist->Contains(last[0])) return;
                 }
             }
             ADD_FAILURE() << "no offer was made";
         }},
        {"the last identity sent in a request", [] { NewDynamicID(); }},
    };
    TempFolder folder;
    HeadlessOptions options = CampaignOptions(19, 2);
    options.saveEveryYears = 0;
    HeadlessGame game(folder.Root(), options);
    ASSERT_TRUE(game.Built());
    const std::string path = "scenarios\\save games\\last_identity.kvs";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.RunDays(40);
        c.lastIdentity();
        game.Game().RequestSave(path.c_str());
        game.Game().ProcessSaveLoadRequests();
        const std::string saved = HeadlessCampaignReadFile(OnDisk(folder.Root(), path));
        ASSERT_FALSE(saved.empty());
        const CKVID next = NewDynamicID();

        game.Game().RequestLoad(path.c_str());
        game.Game().ProcessSaveLoadRequests();
        ASSERT_FALSE(game.Game().IsFailed());
        ASSERT_TRUE(SaveGameFile(path.c_str(), &game.Game()));
        const std::string again = HeadlessCampaignReadFile(OnDisk(folder.Root(), path));
        EXPECT_TRUE(saved == again) << FirstDifference(saved, again);
        EXPECT_EQ(NewDynamicID(), next);
    }
    EXPECT_TRUE(game.Summary().errors.empty()) << game.Summary().errors.front();
}

// The campaign's authority of a replay below, its agents moving its troops,
// with a save every 1 January as its player may make one: played once in a
// process for its seed (tests/e2e/CMakeLists.txt runs the replays and
// EverySave together), the months recorded, then its saves of the first
// two years each loaded in place and saved again.
struct CampaignAuthority {
    bool built = false;
    RecordedAuthority authority;
    HeadlessSummary summary;
    std::map<std::int32_t, std::string> saves;
    std::map<std::int32_t, std::string> resaved;
};

constexpr std::int32_t kReloadedYears = 2;

const CampaignAuthority& CampaignAuthorityRun(std::uint32_t seed, std::int32_t months, std::int32_t hostFrames) {
    static std::map<std::uint32_t, CampaignAuthority> played;
    static std::map<std::uint32_t, std::pair<std::int32_t, std::int32_t>> asked;
    const auto [was, fresh] = asked.emplace(seed, std::make_pair(months, hostFrames));
    EXPECT_EQ(was->second, std::make_pair(months, hostFrames)) << "seed " << seed << " is one game";
    CampaignAuthority& run = played[seed];
    if (!fresh) return run;
    TempFolder folder;
    HeadlessOptions options = RecordingHostOptions(CampaignOptions(seed, 1 + months / 12), hostFrames);
    options.saveEveryYears = 1;
    run.authority.options = options;
    HeadlessGame game(folder.Root(), options);
    run.built = game.Built();
    if (!run.built) return run;
    for (std::int32_t m = 0; m < months && game.RunMonth(); ++m) run.authority.hashes.push_back(ReplayStateHash());
    run.authority.record = game.Record();
    for (std::int32_t year = kStartYear + 1; year <= kStartYear + kReloadedYears; ++year)
        run.saves[year] = HeadlessCampaignReadFile(OnDisk(folder.Root(), game.SavePath(year)));
    ReloadEachSave(game, folder.Root(), run.saves, run.resaved);
    run.summary = game.Summary();
    return run;
}

constexpr std::int32_t kSeedOneMonths = 3 * 12 + 2;
constexpr std::int32_t kSeedTwoMonths = 2 * 12;

// Two years of the campaign with two more seeds, a save each year: each
// loads without a box or a parse error and saves back to the same bytes.
// Other seeds bring other wars, alliances, loans and settlements into the
// saves (about fifteen seconds of processor time a game year in the sanitizer
// build, so the years are few); the longer runs' saves are the three
// years' above and the bench's (four hundred years), and a late one is
// HeadlessLoad's. The games are the replays' authorities below, which play
// on past the two years (a game's end is AYearPlayed's and the blocked
// save's).
TEST(HeadlessCampaign, EverySaveOfTwoYearsReloadsToTheSameBytes) {
    for (const auto& [seed, months] : {std::pair{1u, kSeedOneMonths}, std::pair{2u, kSeedTwoMonths}}) {
        SCOPED_TRACE(seed);
        const CampaignAuthority& run = CampaignAuthorityRun(seed, months, 2);
        ASSERT_TRUE(run.built);
        EXPECT_TRUE(run.summary.errors.empty()) << run.summary.errors.front();
        EXPECT_TRUE(run.summary.failedSaves.empty());
        ASSERT_GE(run.summary.saves.size(), static_cast<std::size_t>(kReloadedYears));
        ASSERT_EQ(run.saves.size(), static_cast<std::size_t>(kReloadedYears));
        for (const auto& [year, bytes] : run.saves) {
            ASSERT_FALSE(bytes.empty()) << year;
            EXPECT_TRUE(bytes == run.resaved.at(year)) << year << ": " << FirstDifference(bytes, run.resaved.at(year));
        }
    }
}

// The campaign's authority, its agents moving its troops, against a client
// fed its packets (headless_game.h).
std::string ReplayCampaign(std::uint32_t seed, std::int32_t months, std::int32_t hostFrames,
                           std::int32_t clientFrames) {
    TempFolder folder;
    return ReplayAgainstAuthority(folder.Root(), CampaignOptions(seed, 1 + months / 12), months, hostFrames,
                                  clientFrames);
}

// A client fed what the campaign's authority sent, while the computer
// player moves the authority's troops, reaches the authority's state at the end
// of every month: its troops have their routes when the authority's have,
// and what the authority finishes, fights and decides on a day is finished,
// fought and decided on the client.
//
// Past February 1422, when an overdue peace hands a besieged province back:
// the siege ends on the authority only once the peace's delivery is over,
// as it does on the client, so both work out the province's supply with
// the siege standing.
TEST(HeadlessCampaign, AClientReplayingTheAuthorityReachesItsStateEveryMonth) {
    const CampaignAuthority& run = CampaignAuthorityRun(1, kSeedOneMonths, 2);
    ASSERT_TRUE(run.built);
    TempFolder folder;
    EXPECT_EQ(ReplayRecordedAuthority(folder.Root(), run.authority, kSeedOneMonths, 2), "");
}

// A client running more or fewer frames a day than the authority gets
// each packet once its own clock reaches the time it was sent.
//
// Seed 3 meets a peace that makes a vassal in September 1420: the
// authority makes the vassals' alliance once the peace is carried out
// whole, as the client does on hearing of it, so both work out the
// ceded provinces' supply without the link. A war begun in the first frame
// of a day dates the last day of peace alike at any frame rate.
TEST(HeadlessCampaign, AClientAtAnotherFrameRateReachesTheAuthoritysState) {
    const CampaignAuthority& run = CampaignAuthorityRun(2, kSeedTwoMonths, 2);
    ASSERT_TRUE(run.built);
    TempFolder folder;
    EXPECT_EQ(ReplayRecordedAuthority(folder.Root(), run.authority, kSeedTwoMonths, 5), "");
    EXPECT_EQ(ReplayCampaign(3, 2 * 12, 5, 2), "");
}

// The order driver chooses with its own generator: a month's orders leave
// the game's generator where it stood, and its choices follow its seed.
TEST(HeadlessCampaign, TheOrderDriverNeverDrawsTheGamesGenerator) {
    TempFolder folder;
    HeadlessOptions options = CampaignOptions(11, 1);
    HeadlessGame game(folder.Root(), options);
    ASSERT_TRUE(game.Built());
    OrderDriver driver(options.seed);
    const std::uint64_t before = GameRandom().GetState();
    driver.OnFrame();
    const std::int64_t orders = driver.Orders();
    EXPECT_GT(orders, 0);
    EXPECT_EQ(GameRandom().GetState(), before);
    driver.OnFrame();
    EXPECT_EQ(driver.Orders(), orders) << "a month is ordered once";

    DriverRandom a(1), b(1), c(2);
    const std::uint64_t first = a.Next();
    EXPECT_EQ(first, b.Next());
    EXPECT_NE(first, c.Next());
}

// The driver is a harness option, off unless asked for: without it the
// computer player's agents alone move the units; with it, it moves idle
// units of every country on the first of each month besides them, and the
// summary counts its moves apart.
TEST(HeadlessCampaign, TheOrderDriverRunsOnlyWhenAskedFor) {
    EXPECT_FALSE(HeadlessOptions{}.orderDriver);
    EXPECT_FALSE(CampaignOptions(1, 1).orderDriver);
    for (const bool driver : {false, true}) {
        SCOPED_TRACE(driver);
        TempFolder folder;
        HeadlessOptions options = CampaignOptions(23, 1);
        options.saveEveryYears = 0;
        options.orderDriver = driver;
        HeadlessGame game(folder.Root(), options);
        ASSERT_TRUE(game.Built());
        game.RunDays(45);
        const HeadlessSummary& summary = game.Summary();
        EXPECT_EQ(summary.driverOrders > 0, driver);
        EXPECT_GT(summary.orders, 0) << "the agents move units either way";
    }
}

// The driver offers exactly the neighbours a route search reaches, and
// finds a fleet's without a route search (a step or one sweep of the sea).
TEST(HeadlessCampaign, TheOrderDriverOffersTheNeighboursARouteReaches) {
    TempFolder folder;
    HeadlessOptions options = CampaignOptions(1, 1);
    HeadlessGame game(folder.Root(), options);
    ASSERT_TRUE(game.Built());
    std::vector<const CKVUnit*> units;
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (CKVCountry* country = GetCountryByIndex(index))
            country->units.ForEach([&](CKVUnit* unit) {
                if (unit != nullptr && unit->location > 0) units.push_back(unit);
            });
    ASSERT_FALSE(units.empty());
    bool armyStep = false, fleetStep = false;
    for (const CKVUnit* unit : units) {
        const std::uint64_t searches = GetPathSearchCount();
        const std::vector<std::int32_t> offered = ReachableNeighbours(*unit);
        if (unit->IsNavalUnit()) {
            EXPECT_EQ(GetPathSearchCount(), searches) << unit->GetName();
        }
        std::vector<std::int32_t> searched;
        const CProvince* here = GetProvince(unit->location);
        ASSERT_NE(here, nullptr);
        for (std::int32_t i = 0; i < here->GetNeighbourCount(); ++i) {
            const std::int32_t neighbour = here->GetNeighbour(i);
            if (neighbour != unit->location && unit->CanReachProvince(neighbour)) searched.push_back(neighbour);
        }
        EXPECT_EQ(offered, searched) << unit->GetName();
        (unit->IsNavalUnit() ? fleetStep : armyStep) |= !offered.empty();
    }
    EXPECT_TRUE(armyStep);
    EXPECT_TRUE(fleetStep);
}

}  // namespace
}  // namespace test
