// Games that tests of more than one file of test_e2e look at, each played
// once in a process: the tests that share one run in one process together
// (tests/e2e/CMakeLists.txt registers them so), and a test run alone plays
// it for itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "ai/agent.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {

// A war on the first member of a military alliance of the campaign, by a
// country it borders that is in no military alliance and at peace:
// (attacker, member) tags; empty when the campaign has none (defined with
// HeadlessDiplomacy's tests).
std::pair<std::string, std::string> WarOnAnAlly(const std::filesystem::path& folder, std::uint32_t seed);

// The plain sample campaign with seed 11 (ten years, the computer player
// alone): HeadlessComputerPlayer's armies and fleets and
// HeadlessForeignMinister's replay. Played by a recording authority until
// two countries at war have raised armies and a coastal country has ordered
// a fleet, and for the months the foreign ministers' replay takes.
struct SeedElevenCampaign {
    static constexpr std::int32_t kReplayedMonths = 30;
    // The months the kings' armies and fleets are replayed for, and the
    // armies and fleets ordered by their end.
    static constexpr std::int32_t kArmyMonths = 6;
    std::int32_t armiesByArmyMonths = 0;
    std::int32_t fleetsByArmyMonths = 0;
    SharedAuthorityRun run;
};

inline const SeedElevenCampaign& SeedElevenCampaignRun() {
    static const SeedElevenCampaign game = [] {
        SeedElevenCampaign played;
        TempFolder folder;
        std::int32_t month = 0;
        played.run = PlayRecordingUntil(
            folder.Root(), SampleCampaignOptions(11, 10, false), SeedElevenCampaign::kReplayedMonths, 2,
            [](const HeadlessSummary& s) {
                return s.aiArmyCountriesAtWar.size() >= 2 && s.aiFleetsOrderedByCoastalCountries > 0;
            },
            nullptr,
            [&](const HeadlessSummary& s) {
                if (++month != SeedElevenCampaign::kArmyMonths) return;
                played.armiesByArmyMonths = s.aiArmiesOrdered;
                played.fleetsByArmyMonths = s.aiFleetsOrdered;
            });
        return played;
    }();
    return game;
}

// The kinds of count a whole game shows, by their columns' names: wars
// declared and ended by peace and by the overdue white peace, provinces
// changing owners (here all ceded by the peaces), colonies and trading posts
// founded, buildings and fortress levels completed, manufactories completed
// (the countries that start at infrastructure 8 hold the price of their
// first one), loans taken and repaid, alliances joined, left and dissolved,
// armies and fleets raised, merchants placed, and the agents' move orders.
inline constexpr const char* kWholeGameColumns[] = {
    "wars",   "peaces", "white",  "provinces", "colonies", "posts",  "buildings", "fortresses", "manufactories",
    "loans",  "repaid", "joined", "left",      "dissolved", "armies", "fleets",   "merchants",  "orders",
};

// What HeadlessGame::PlayUntil's run looked like at a point of it.
struct LookedAt {
    bool met = false;
    HeadlessSummary summary;
    // The first broken rule of provinces and countries there.
    std::string breach;
};

// The plain sample campaign with seed 1 played by the computer alone
// (twenty years the limit), single-player: HeadlessWholeGame looks at it
// once every kind of count of a whole game is above 0, and
// HeadlessForeignMinister once a war has been declared, a peace accepted
// and an alliance joined and one left, which come first (in its
// twenty-second month). A bank loan runs five years, so no seed shows a
// loan repaid before the sixty-second month; seed 1 shows every kind then
// (seed 6, played before, only in its thirteenth year: bench
// headless_seed_scan.cpp scans the seeds).
struct SeedOneCampaign {
    bool built = false;
    LookedAt wholeGame;
    LookedAt ministers;
    // The months played when the ministers' were met.
    std::int32_t ministersAfterMonths = 0;
    // Agents alive once the game is gone.
    std::int32_t agentsAfter = 0;
};

inline bool ForeignMinistersDidAll(const HeadlessSummary& s) {
    return s.warsDeclared > 0 && s.peacesAccepted > 0 && s.alliancesJoined > 0 &&
           s.alliancesLeft + s.alliancesDissolved > 0;
}

inline bool EveryKindOfCount(const HeadlessSummary& s) {
    for (const char* name : kWholeGameColumns)
        for (const SummaryColumn& column : SummaryColumns())
            if (name == std::string(column.name) && column.total(s) == 0) return false;
    return true;
}

inline const SeedOneCampaign& SeedOneCampaignRun() {
    static const SeedOneCampaign game = [] {
        SeedOneCampaign played;
        TempFolder folder;
        {
            HeadlessGame headless(folder.Root(), SampleCampaignOptions(1, 20, false));
            played.built = headless.Built();
            if (!played.built) return played;
            std::int32_t months = -1;
            played.wholeGame.met = headless.PlayUntil([&](const HeadlessSummary& s) {
                ++months;
                if (!played.ministers.met && ForeignMinistersDidAll(s)) {
                    played.ministers = LookedAt{true, s, FindStateBreach()};
                    played.ministersAfterMonths = months;
                }
                return EveryKindOfCount(s);
            });
            played.wholeGame.summary = headless.Summary();
            played.wholeGame.breach = FindStateBreach();
            if (!played.ministers.met) played.ministers = LookedAt{false, headless.Summary(), FindStateBreach()};
        }
        played.agentsAfter = GetLiveAgentCount();
        return played;
    }();
    return game;
}

// The sample campaign with seed 7, a save every 1 January, as
// HeadlessCampaign's three years play it (headless_campaign_test.cpp, where
// it is played once in a process): the bytes of the save of the year,
// empty when there is none.
std::string SeedSevenCampaignSave(std::int32_t year);

}  // namespace test
