// Calls to arms over a save. The campaign with a war declared on a member
// of a military alliance: the other members are called at once, and the
// game is saved while they still are. The save holds the calls; the game
// loaded from it asks the called members again, and every call ends as in
// the game that was never saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai_country.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/game.h"
#include "game/war.h"
#include "headless_shared_runs.h"
#include "support/headless_game.h"
#include "support/sample_game_setup.h"
#include "support/temp_folder.h"

namespace test {
namespace {

// Every call waiting for an answer: (alliance, member) in list order.
std::vector<std::pair<std::int32_t, std::int32_t>> WaitingCalls() {
    std::vector<std::pair<std::int32_t, std::int32_t>> calls;
    GetAllianceList().ForEach([&](const CKVAlliance* alliance) {
        alliance->calledmembers.ForEach(
            [&](std::int32_t member) { calls.emplace_back(alliance->GetIdentity().id, member); });
    });
    return calls;
}

// The state of the game object (date, emperor, wars, countries in play)
// with who stands with whom: every alliance's members, calls and offers,
// every war's sides, every pair of countries at war.
std::uint64_t DiplomaticStateHash() {
    StateParts parts;
    parts.countries = parts.provinces = parts.centresOfTrade = parts.goods = parts.generator = false;
    GameStateHash hash;
    hash.AddParts(parts);
    const auto addList = [&](const CList<std::int32_t>& list) {
        hash.Add(static_cast<std::uint64_t>(list.GetCount()));
        list.ForEach([&](std::int32_t m) { hash.Add(static_cast<std::uint64_t>(m)); });
    };
    GetAllianceList().ForEach([&](const CKVAlliance* alliance) {
        hash.Add(static_cast<std::uint64_t>(alliance->type));
        addList(alliance->members);
        addList(alliance->calledmembers);
        hash.Add(static_cast<std::uint64_t>(alliance->pendingoffers));
    });
    GetWarList().ForEach([&](const CKVWar* war) {
        if (war->Attackers() != nullptr) addList(war->Attackers()->members);
        if (war->Defenders() != nullptr) addList(war->Defenders()->members);
    });
    for (std::int32_t a = 1; a < kCountryIndexCount; ++a) {
        const CKVCountry* country = GetCountryByIndex(a);
        if (country == nullptr || country->diplomacy == nullptr) continue;
        for (std::int32_t b = 1; b < kCountryIndexCount; ++b)
            if (country->diplomacy->relationrecords[b].atwar != 0) hash.Add(static_cast<std::uint64_t>(a * 10000 + b));
    }
    return hash.Value();
}

std::string ReadSave(const std::filesystem::path& root, const std::string& path) {
    std::ifstream in(root / "scenarios" / "save games" / path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SavedWithCalls {
    std::string save;
    std::vector<std::pair<std::int32_t, std::int32_t>> calls;
    // The game that was never saved, two months on.
    std::uint64_t neverSaved = 0;
    bool callsEnded = false;
};

// Plays the options' game until members are called (a few frames after
// the war), saves it there and plays two months on.
SavedWithCalls PlayAndSaveWithCallsWaiting(const std::filesystem::path& folder, const HeadlessOptions& options) {
    SavedWithCalls run;
    HeadlessGame game(folder, options);
    if (!game.Built()) return run;
    for (int frame = 0; frame < 20 && WaitingCalls().empty(); ++frame) game.RunFrame();
    run.calls = WaitingCalls();
    if (run.calls.empty()) return run;
    game.Game().RequestSave("scenarios\\save games\\called.kvs");
    game.Game().ProcessSaveLoadRequests();
    run.save = ReadSave(folder, "called.kvs");
    game.RunMonth();
    game.RunMonth();
    run.neverSaved = DiplomaticStateHash();
    run.callsEnded = WaitingCalls().empty();
    return run;
}

HeadlessOptions AttackOnAnAllyOptions(const std::filesystem::path& scratch, bool computerPlayer) {
    HeadlessOptions options = SampleCampaignOptions(7, 2, false);
    options.computerPlayer = computerPlayer;
    if (auto war = WarOnAnAlly(scratch / "probe", 7); !war.first.empty()) options.wars.push_back(war);
    return options;
}

// The game loaded from the save: the options' game built from it.
HeadlessOptions LoadedOptions(HeadlessOptions options) {
    options.scenario = "scenarios\\save games\\called.kvs";
    options.wars.clear();
    return options;
}

// Without the computer's kings nobody weighs the calls: each is withdrawn
// as the next frame's input begins, in the game that was never saved as
// in the game loaded from its save (which asks the members again). Both
// reach the same diplomatic state, and a save loaded twice the same state
// whole.
TEST(HeadlessCalls, ASaveWithCallsWaitingPlaysOnAsTheGameThatWasNeverSaved) {
    TempFolder folder;
    const HeadlessOptions options = AttackOnAnAllyOptions(folder.Root(), false);
    ASSERT_FALSE(options.wars.empty()) << "the campaign holds a military alliance";
    const SavedWithCalls run = PlayAndSaveWithCallsWaiting(folder.Root() / "played", options);
    ASSERT_FALSE(run.calls.empty()) << "the allies are called";
    ASSERT_NE(run.save.find("called = {"), std::string::npos);
    EXPECT_TRUE(run.callsEnded);

    std::vector<std::uint64_t> whole;
    for (int load = 0; load < 2; ++load) {
        TempFolder loadFolder;
        loadFolder.Write("scenarios/save games/called.kvs", run.save);
        HeadlessGame loaded(loadFolder.Root(), LoadedOptions(options));
        ASSERT_TRUE(loaded.Built());
        EXPECT_EQ(WaitingCalls(), run.calls) << "the save holds the calls";
        loaded.RunMonth();
        loaded.RunMonth();
        EXPECT_TRUE(WaitingCalls().empty());
        EXPECT_EQ(DiplomaticStateHash(), run.neverSaved);
        EXPECT_TRUE(loaded.Summary().errors.empty()) << loaded.Summary().errors.front();
        whole.push_back(HashGameState());
    }
    EXPECT_EQ(whole[0], whole[1]);
}

// With the kings running, the members called in the save are asked again
// when it is loaded and answer: honour or refusal, no call is left.
TEST(HeadlessCalls, TheKingsOfALoadedGameAnswerTheCallsItHolds) {
    TempFolder folder;
    const HeadlessOptions options = AttackOnAnAllyOptions(folder.Root(), true);
    ASSERT_FALSE(options.wars.empty());
    const SavedWithCalls run = PlayAndSaveWithCallsWaiting(folder.Root() / "played", options);
    ASSERT_FALSE(run.calls.empty());
    EXPECT_TRUE(run.callsEnded);

    TempFolder loadFolder;
    loadFolder.Write("scenarios/save games/called.kvs", run.save);
    HeadlessGame loaded(loadFolder.Root(), LoadedOptions(options));
    ASSERT_TRUE(loaded.Built());
    EXPECT_EQ(WaitingCalls(), run.calls);
    loaded.RunMonth();
    EXPECT_TRUE(WaitingCalls().empty());
    const HeadlessSummary& summary = loaded.Summary();
    EXPECT_GE(summary.aiAnswers[kAnswerHonour][0] + summary.aiAnswers[kAnswerHonour][1],
              static_cast<std::int32_t>(run.calls.size()))
        << "every member called answers";
    EXPECT_TRUE(summary.errors.empty()) << summary.errors.front();
}

}  // namespace
}  // namespace test
