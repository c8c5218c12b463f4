// Games that tests of more than one file of test_e2e look at, each played
// once in a process: the tests that share one run in one process together
// (tests/e2e/CMakeLists.txt registers them so), and a test run alone plays
// it for itself.
#pragma once

#include <cstdint>
#include <string>

#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {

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

// The sample campaign with seed 7, a save every 1 January, as
// HeadlessCampaign's three years play it (headless_campaign_test.cpp, where
// it is played once in a process): the bytes of the save of the year,
// empty when there is none.
std::string SeedSevenCampaignSave(std::int32_t year);

}  // namespace test
