// The headless game with a local country: the country is played by the
// local player, whose report takes its samples off screen, while the
// order driver moves its troops as any country's; a tag no country has, or
// a local country without a scenario, fails the run.
#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ai/ai_country.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "military/unit.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"
#include "ui/player.h"
#include "windows/end_of_year_report.h"
#include "windows/report_graph.h"

namespace test {
namespace {

constexpr const char* kCampaign = "scenarios\\campaign.kvs";
constexpr std::int32_t kHeadlessLocalCountryStartYear = 1419;

HeadlessOptions LocalCampaign(const std::string& tag) {
    HeadlessOptions options;
    options.seed = 5;
    options.scenario = kCampaign;
    options.endYear = kHeadlessLocalCountryStartYear + 2;
    // No agent moves a person's units: the driver moves the local
    // country's, as a player would, to show its troops move under the
    // harness.
    options.orderDriver = true;
    options.localCountry = tag;
    return options;
}

// Where each unit of the country stands.
std::map<const CKVUnit*, std::int32_t> UnitPlaces(const CKVCountry& country) {
    std::map<const CKVUnit*, std::int32_t> places;
    country.units.ForEach([&](const CKVObj* item) {
        if (const auto* unit = dynamic_cast<const CKVUnit*>(item)) places[unit] = unit->GetLocation();
    });
    return places;
}

TEST(HeadlessLocalCountry, ThePlayerRunsTheCountryItsReportSamplesAndTheDriverMovesItsTroops) {
    TempFolder folder;
    // The campaign's first major country of the database.
    std::string tag;
    {
        HeadlessGame look(folder.Root(), LocalCampaign(""));
        ASSERT_TRUE(look.Built());
        for (std::int32_t index = 1; index < GetCountryCount() && tag.empty(); ++index)
            if (const CKVCountry* country = GetCountryByIndex(index); country != nullptr && country->major != 0 &&
                                                                   !country->units.IsEmpty())
                tag = CountryTagFromIndex(index);
    }
    ASSERT_FALSE(tag.empty());

    HeadlessGame game(folder.Root(), LocalCampaign(tag));
    ASSERT_TRUE(game.Built());
    CKVPlayer* player = game.LocalPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(std::string(player->tag), tag);
    EXPECT_EQ(GetCountryByIndex(CountryIndexFromTag(tag.c_str())), player);
    EXPECT_FALSE(player->IsAIControlled());
    EXPECT_EQ(dynamic_cast<CKVAI*>(static_cast<CKVCountry*>(player)), nullptr) << "no king runs the player";
    CKVEndOfYearReport& report = *player;
    ASSERT_TRUE(report.ArePagesBuilt()) << "the report's pages came with the game's start";
    const auto* graph = dynamic_cast<CKVGraph*>(report.GetPage(0));
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(graph->FindLine(tag.c_str()), nullptr);
    EXPECT_EQ(graph->FindLine(tag.c_str())->GetSamples().size(), 1u) << "the start's sample";

    const std::map<const CKVUnit*, std::int32_t> before = UnitPlaces(*player);
    ASSERT_FALSE(before.empty());
    const HeadlessSummary& summary = game.RunToEnd();
    EXPECT_TRUE(summary.ended);
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
    ASSERT_EQ(game.LocalPlayer(), player) << "the same player to the end";
    EXPECT_EQ(graph->FindLine(tag.c_str())->GetSamples().size(), 3u) << "the start and two new years";
    std::int32_t moved = 0;
    for (const auto& [unit, place] : UnitPlaces(*player))
        if (before.count(unit) != 0 && before.at(unit) != place) ++moved;
    EXPECT_GT(moved, 0) << "the order driver moved the player's troops";
}

TEST(HeadlessLocalCountry, AnUnknownTagOrALocalCountryWithoutAScenarioFailsTheRun) {
    struct Case {
        const char* scenario;
        const char* tag;
        const char* reason;
    };
    const Case cases[] = {
        {kCampaign, "QQQQ", "no country has the local country's tag QQQQ"},
        {"", "ENG", "a local country is played in a scenario's game only"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        HeadlessOptions options = LocalCampaign(c.tag);
        options.scenario = c.scenario;
        HeadlessGame game(folder.Root(), options);
        EXPECT_FALSE(game.Built()) << c.tag;
        EXPECT_EQ(game.LocalPlayer(), nullptr);
        const HeadlessSummary& summary = game.Summary();
        ASSERT_FALSE(summary.errors.empty()) << c.tag;
        EXPECT_EQ(summary.errors.front(), c.reason);
    }
}

}  // namespace
}  // namespace test
