// Missions in play: a country of the headless sample game asking for a
// mission of every kind is offered those that find a target (chosen by the
// authority, announced to every machine), activates one, and its save
// block carries the active mission.
#include <gtest/gtest.h>

#include <set>

#include "core/identity.h"
#include "country/country.h"
#include "country/country_block.h"
#include "core/script_value.h"
#include "game/mission.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

TEST(MissionPlayTest, ACountryAskingIsOfferedMissionsAndSavesTheOneItTakes) {
    TempFolder folder;
    HeadlessGame game(folder.Root());
    // The harness plays without the registry of run-time objects; missions
    // are found through it.
    InitIdentityRegistries(kNullID);
    CKVCountry* country = nullptr;
    for (const std::int32_t index : game.Sample().Countries()) {
        CKVCountry* c = GetCountryByIndex(index);
        if (c != nullptr && !c->ownedprovinces.IsEmpty()) {
            country = c;
            break;
        }
    }
    ASSERT_NE(country, nullptr);
    // The computer runs the sample's countries and asks for no missions: this
    // one asks as a player's major country does each month.
    for (std::int32_t kind = 0; kind < kMissionKinds; ++kind) country->SendMissionTypeEvent(kind);
    ASSERT_TRUE(game.RunMonth());

    std::set<std::int32_t> kinds;
    CKVID offer = kNullID;
    for (auto* node = country->missionlist->GetHead(); node != nullptr; node = node->next) {
        const CKVMission* mission = ResolveMission(node->item);
        ASSERT_NE(mission, nullptr);
        EXPECT_TRUE(kinds.insert(mission->kind).second) << "one offer a kind";
        EXPECT_EQ(mission->country, country);
        EXPECT_STRNE(mission->GetTitle(), "") << mission->kind;
        EXPECT_FALSE(mission->deadline.IsDated()) << "offers have no deadline yet";
        if (mission->GetState() == kMissionRunning && offer == kNullID) offer = node->item;
    }
    EXPECT_GE(kinds.size(), 4u);
    ASSERT_FALSE(offer == kNullID);

    SendMissionActivated(offer, *country);
    EXPECT_EQ(country->activemissions, 1);
    const CKVMission* active = ResolveMission(offer);
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->deadline.IsDated());
    CLSList* block = WriteCountryBlock(*country);
    block->AddRef();
    std::int32_t written = 0;
    block->Items().ForEach([&](CLScript* item) { written += item->GetKeywordID() == KW_mission ? 1 : 0; });
    block->Release();
    EXPECT_EQ(written, 1);
    EXPECT_EQ(FindStateBreach(), "");
    // The country's missions go with the registry that finds them.
    for (CKVID& slot : country->missions) {
        delete ResolveMission(slot);
        slot = kNullID;
    }
    country->missionlist->ForEach([](const CKVID& id) { delete ResolveMission(id); });
    country->missionlist->RemoveAll();
    FreeIdentityRegistries();
}

}  // namespace
}  // namespace test
