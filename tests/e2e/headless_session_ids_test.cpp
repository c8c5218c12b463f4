// A joining machine builds the game from the same file as the host, but sits
// in another slot of the session. What the file gives no id of its own (the
// units of a scenario or of the two-player save) must still get the host's
// ids there, or every event the authority addresses to a unit (its morale
// coming back each month) finds nothing on the client.
#include <gtest/gtest.h>

#include "core/identity.h"
#include "core/kvid.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

TEST(HeadlessSessionIds, AClientInTheSecondSlotReplaysTheTwoPlayerSave) {
    HeadlessOptions host;
    host.seed = 5;
    host.scenario = "scenarios\\save games\\Duel 1419.kvs";
    host.orderDriver = false;
    TempFolder folder;
    EXPECT_EQ(ReplayAgainstAuthority(folder.Root(), host, 2, 2, 2), "");
}

TEST(HeadlessSessionIds, AClientsOwnObjectsTakeItsTypeAfterTheLoad) {
    TempFolder folder;
    HeadlessOptions client;
    client.scenario = "scenarios\\save games\\Duel 1419.kvs";
    client.role = HeadlessRole::kReplayClient;
    const std::vector<RecordedPacket> none;
    client.replay = &none;
    HeadlessGame game(folder.Root(), client);
    ASSERT_TRUE(game.Built());
    // The load handed out the host's type; the client's next own id is of its
    // slot, from 1 as nothing of that type exists yet.
    EXPECT_EQ(GetLocalDynamicType(), kIdTypeFirstPlayer + 1);
    const CKVID next = NewDynamicID();
    EXPECT_EQ(next.type, kIdTypeFirstPlayer + 1);
    EXPECT_EQ(next.id, 1);
}

}  // namespace
}  // namespace test
