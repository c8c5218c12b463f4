// The agents' unit orders in the campaign: on the authority, probe plans of
// three computer-run countries march armies by land, merge them and ship
// one across the sea; a client fed the authority's packets reaches its
// state every month (the probes run on the authority alone). Only the
// computer player moves units: the order driver is off.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/headless_game.h"
#include "support/military_probes.h"
#include "support/temp_folder.h"

namespace test {
namespace {

constexpr std::int32_t kHeadlessMilitaryProbesStartYear = 1419;

TEST(HeadlessMilitaryProbes, ArmiesMarchMergeAndSailAndAClientReplaysIt) {
    const std::uint32_t seed = 1;
    ResetMilitaryProbeCounts();
    HeadlessOptions host;
    host.seed = seed;
    host.scenario = "scenarios\\campaign.kvs";
    host.endYear = kHeadlessMilitaryProbesStartYear + 2;
    host.orderDriver = false;
    host.militaryProbes = 3;
    TempFolder folder;
    EXPECT_EQ(ReplayAgainstAuthority(folder.Root(), host, 8, 2, 2), "");
    const MilitaryProbeCounts& counts = GetMilitaryProbeCounts();
    std::printf("probes %d, marches %d, merges %d, transports %d, landed %d\n", counts.plans, counts.marches,
                counts.merges, counts.transports, counts.landed);
    EXPECT_EQ(counts.plans, 3);
    EXPECT_GE(counts.marches, 3);
    EXPECT_GE(counts.merges, 1);
    EXPECT_GE(counts.transports, 1);
}

}  // namespace
}  // namespace test
