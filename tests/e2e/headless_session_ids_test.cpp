// A joining machine builds the game from the same file as the host, but sits
// in another slot of the session. What the file gives no id of its own (the
// units of a scenario or of the two-player save) must still get the host's
// ids there, or every event the authority addresses to a unit (its morale
// coming back each month) finds nothing on the client.
#include <gtest/gtest.h>

#include "core/game_date.h"
#include "core/identity.h"
#include "core/kvid.h"
#include "country/country.h"
#include "country/rulers.h"
#include "military/leader_server.h"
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

// A ruler takes the throne on the day a conqueror arrives in his country.
// The authority holds both arrivals for that day, the accession first, so
// the conqueror's new army starts from the new ruler's military skill. A
// client that crowned the ruler by itself did so only after the day's news
// from the authority, the army among them: its army kept the old ruler's
// morale.
TEST(HeadlessSessionIds, AnArmyRaisedOnTheDayOfAnAccessionHasTheNewRulersMoraleOnEveryMachine) {
    HeadlessOptions host;
    host.seed = 5;
    host.scenario = "scenarios\\save games\\Duel 1419.kvs";
    host.orderDriver = false;
    host.computerPlayer = false;
    host.atStart = [] {
        CKVCountry* country = nullptr;
        for (std::int32_t index = 1; index < kCountryIndexCount && country == nullptr; ++index) {
            CKVCountry* candidate = GetCountryByIndex(index);
            if (candidate != nullptr && candidate->capital > 0 && candidate->monarch != nullptr) country = candidate;
        }
        ASSERT_NE(country, nullptr);
        GameDate day = GetCurrentDate();
        AddDaysToDate(day, 5);
        GameDate end = day;
        AddMonthsToDate(end, 240);
        auto* ruler = new CKVHistoricalMonarch();
        ruler->CIdentity::SetID(CKVID{kIdTypeLeader, 990001});
        ruler->startdate = day;
        ruler->deathdate = end;
        ruler->MIL = country->GetMonarchMIL() >= 5 ? 1 : 9;
        ruler->DIP = ruler->ADM = 5;
        ruler->country = country;
        ruler->countryIndex = country->GetIndex();
        country->monarchtable->records.AddTail(ruler);
        ASSERT_TRUE(RegisterMonarch(ruler));
        auto* conqueror = new CKVHistoricalLeader();
        conqueror->CIdentity::SetID(CKVID{kIdTypeLeader, 990002});
        conqueror->category = CKVLeader::kConquistador;
        conqueror->startdate = day;
        conqueror->deathdate = end;
        conqueror->country = country;
        conqueror->countryIndex = country->GetIndex();
        country->leadertable->records.AddTail(conqueror);
        ASSERT_TRUE(RegisterLeader(conqueror));
    };
    TempFolder folder;
    EXPECT_EQ(ReplayAgainstAuthority(folder.Root(), host, 1, 2, 2), "");
    EXPECT_EQ(ReplayAgainstAuthority(folder.Root(), host, 1, 2, 5), "");
}

}  // namespace
}  // namespace test
