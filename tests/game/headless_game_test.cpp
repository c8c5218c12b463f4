// The sample game played headless for years: one state per seed, the same
// state on a client fed what the authority sent, and the rules of
// provinces and countries kept throughout.
#include <chrono>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "core/random.h"
#include "country/country.h"
#include "country/diplomacy.h"
#include "country/diplomacy_checks.h"
#include "world/Province.h"
#include "world/city.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"

namespace test {
namespace {

// Three years: every month's and every year's work of the sample game
// comes round in them (the yearly ledgers close twice, the monthly
// events 36 times), so a state that a seed does not fix, or a client that
// falls behind its authority, shows by then; the long runs are the bench's.
constexpr std::int32_t kYears = 3;

struct PlayedRun {
    // With the generator, and without it (as a client is compared).
    std::vector<std::uint64_t> monthly;
    std::vector<std::uint64_t> monthlyShared;
    std::vector<RecordedPacket> record;
    std::string breach;
    std::int64_t clientSends = 0;
    bool clientDrewGenerator = false;
};

StateParts Parts(bool withGenerator) {
    StateParts parts;
    parts.generator = withGenerator;
    return parts;
}

// Which hashes a run compares: with the generator (runs of one seed), and
// without it (an authority against its client).
enum class Hashes { kBoth, kWithGenerator, kShared };

// Plays the months, hashing the state after each as the run is compared;
// a client's run stops where its feed does.
PlayedRun Play(const HeadlessOptions& options, std::int32_t months, Hashes hashes = Hashes::kBoth) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), options);
    const std::uint64_t generatorBefore = GameRandom().GetState();
    PlayedRun run;
    for (std::int32_t m = 0; m < months; ++m) {
        if (!game.RunMonth()) break;
        if (hashes != Hashes::kShared) run.monthly.push_back(HashGameState(Parts(true)));
        if (hashes != Hashes::kWithGenerator) run.monthlyShared.push_back(HashGameState(Parts(false)));
    }
    run.breach = FindStateBreach();
    run.record = game.Record();
    run.clientSends = game.ClientSends();
    run.clientDrewGenerator = GameRandom().GetState() != generatorBefore;
    return run;
}

// The state at the end of month `month` (1-based) of a run, value by value.
std::vector<StateEntry> SnapshotAt(const HeadlessOptions& options, std::size_t month, bool withGenerator) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), options);
    for (std::size_t m = 0; m < month; ++m) game.RunMonth();
    return SnapshotGameState(Parts(withGenerator));
}

// The first month whose hashes differ, with what differs; empty when none.
std::string CompareMonthly(const PlayedRun& a, const HeadlessOptions& optionsA, const PlayedRun& b,
                           const HeadlessOptions& optionsB, bool withGenerator) {
    const std::vector<std::uint64_t>& ha = withGenerator ? a.monthly : a.monthlyShared;
    const std::vector<std::uint64_t>& hb = withGenerator ? b.monthly : b.monthlyShared;
    const std::size_t n = std::min(ha.size(), hb.size());
    for (std::size_t m = 0; m < n; ++m) {
        if (ha[m] == hb[m]) continue;
        const std::vector<StateEntry> sa = SnapshotAt(optionsA, m + 1, withGenerator);
        const std::vector<StateEntry> sb = SnapshotAt(optionsB, m + 1, withGenerator);
        return "month " + std::to_string(m + 1) + ": " + DescribeFirstDifference(sa, sb);
    }
    if (ha.size() != hb.size())
        return "one run has " + std::to_string(ha.size()) + " months, the other " + std::to_string(hb.size());
    return {};
}

class HeadlessGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { started_ = std::chrono::steady_clock::now(); }
    static void TearDownTestSuite() {
        const auto seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        std::printf("Headless game runs took %.1f s\n", seconds);
    }
    static std::chrono::steady_clock::time_point started_;
};
std::chrono::steady_clock::time_point HeadlessGameTest::started_;

TEST_F(HeadlessGameTest, ThreeYearsGiveOneStatePerSeedAndKeepTheRules) {
    HeadlessOptions options;
    options.seed = 7;
    options.role = HeadlessRole::kRecordingHost;
    const PlayedRun first = Play(options, 12 * kYears);
    // The state moves: the countries' economies do not stand still.
    EXPECT_NE(first.monthlyShared.front(), first.monthlyShared.back());
    EXPECT_EQ(first.breach, "");

    const PlayedRun second = Play(options, 12 * kYears, Hashes::kWithGenerator);
    EXPECT_EQ(CompareMonthly(first, options, second, options, true), "");
    EXPECT_EQ(first.record.size(), second.record.size());

    HeadlessOptions other = options;
    other.seed = 8;
    const PlayedRun third = Play(other, 12, Hashes::kWithGenerator);
    ASSERT_FALSE(third.monthly.empty());
    EXPECT_NE(third.monthly.back(), first.monthly[third.monthly.size() - 1]);

    // The client fed the first run's packets reaches the same states, never
    // draws the game's generator and sends nothing.
    HeadlessOptions client = options;
    client.role = HeadlessRole::kReplayClient;
    client.replay = &first.record;
    const PlayedRun replay = Play(client, 12 * kYears, Hashes::kShared);
    EXPECT_EQ(replay.monthlyShared.size(), std::size_t{12 * kYears});
    EXPECT_EQ(CompareMonthly(first, options, replay, client, false), "");
    EXPECT_EQ(replay.clientSends, 0);
    EXPECT_FALSE(replay.clientDrewGenerator);
    EXPECT_EQ(replay.breach, "");
}

// Two years played by an authority at two frames a day, replayed by a
// client at five: the client gets each packet once its own frames reach
// the time it was sent, runs more frames between them, and still reaches
// the authority's shared state every month (a new year's work among them).
TEST_F(HeadlessGameTest, AClientAtAnotherFrameRateReachesTheSameStates) {
    constexpr std::int32_t kMonths = 12 * 2;
    HeadlessOptions host;
    host.seed = 9;
    host.role = HeadlessRole::kRecordingHost;
    host.framesPerDay = 2;
    const PlayedRun played = Play(host, kMonths, Hashes::kShared);
    ASSERT_EQ(played.monthlyShared.size(), std::size_t{kMonths});

    HeadlessOptions client = host;
    client.role = HeadlessRole::kReplayClient;
    client.framesPerDay = 5;
    client.replay = &played.record;
    const PlayedRun replay = Play(client, kMonths, Hashes::kShared);
    EXPECT_EQ(replay.monthlyShared.size(), std::size_t{kMonths});
    EXPECT_EQ(CompareMonthly(played, host, replay, client, false), "");
    EXPECT_EQ(replay.clientSends, 0);
    EXPECT_FALSE(replay.clientDrewGenerator);
    EXPECT_EQ(replay.breach, "");
}

// The consistency check finds a settlement its country still lists after
// losing the province (as a colony the natives destroyed once did), and a
// settlement removed with its owner leaves no such trace.
TEST_F(HeadlessGameTest, TheConsistencyCheckFindsASettlementListedByACountryThatLostItsProvince) {
    TempFolder folder;
    HeadlessGame game(folder.Root());
    ASSERT_EQ(FindStateBreach(), "");
    std::vector<std::pair<CKVCountry*, std::int32_t>> settled;
    for (const std::int32_t index : game.Sample().Countries()) {
        CKVCountry* country = GetCountryByIndex(index);
        const auto* city = country != nullptr && !country->cities.IsEmpty()
                               ? dynamic_cast<const CKVSettlement*>(country->cities.GetHeadItem())
                               : nullptr;
        if (city != nullptr) settled.emplace_back(country, city->GetLocation());
    }
    ASSERT_GE(settled.size(), 2u);

    const auto [destroyedOwner, destroyed] = settled[0];
    GetProvince(destroyed)->RemoveOwner();
    EXPECT_EQ(GetProvince(destroyed)->GetOwner(), nullptr);
    EXPECT_EQ(GetProvince(destroyed)->GetCity(), nullptr);
    EXPECT_EQ(FindStateBreach(), "");

    const auto [keeper, left] = settled[1];
    GetProvince(left)->SetController(nullptr);
    GetProvince(left)->SetOwner(nullptr);
    EXPECT_EQ(FindStateBreach(), "country lists a city in a province it does not own (" +
                                     std::to_string(keeper->GetIndex()) + ", " + std::to_string(left) + ")");
}

TEST_F(HeadlessGameTest, AChangedStateIsNamedByItsFirstDifference) {
    TempFolder folder;
    HeadlessGame game(folder.Root());
    const std::vector<StateEntry> before = SnapshotGameState();
    EXPECT_EQ(DescribeFirstDifference(before, SnapshotGameState()), "");
    const std::int32_t index = game.Sample().Countries().at(3);
    CKVCountry& country = *GetCountryByIndex(index);
    country.treasury += 1.0f;
    const std::string what = DescribeFirstDifference(before, SnapshotGameState());
    EXPECT_NE(what.find("country " + std::to_string(index) + " (" + country.tag + ") treasury"), std::string::npos)
        << what;
    country.treasury -= 1.0f;
    CProvince& province = *GetProvince(country.capital);
    province.province_revoltrisk += 2;
    const std::string where = DescribeFirstDifference(before, SnapshotGameState());
    EXPECT_NE(where.find("province " + std::to_string(country.capital) + " province_revoltrisk"), std::string::npos)
        << where;
    province.province_revoltrisk -= 2;
}

// Every record's derived flags of the countries in play, below the
// diplomacy's count.
std::vector<std::uint8_t> DerivedFlags() {
    std::vector<std::uint8_t> flags;
    const std::int32_t count = GetDiplomacyCount();
    for (std::int32_t c = 0; c < count; ++c) {
        const CKVCountry* country = GetCountryByIndex(c);
        if (country == nullptr) continue;
        const CKVDiplomacy& block = *country->diplomacy;
        flags.insert(flags.end(), {block.atwarwithanyone, block.inmilitaryalliance, block.isvassal, block.hasvassals});
        for (std::int32_t i = 0; i < count; ++i) {
            const CKVDipRelation& r = block.relationrecords[i];
            flags.insert(flags.end(), {r.atwar, r.corecb, r.claimcb, r.cbprovincecb, r.dynastic, r.military, r.vassal,
                                       r.overlord, r.cobelligerent, r.peacepending, r.permanentcb});
        }
    }
    return flags;
}

// Two years of the campaign, the flags rebuilt at the end of every month
// both ways: each owner's permanent casus belli decided a row at a time
// (the game's way) leaves every flag of every record as deciding it record
// by record does, whatever the month's casus belli, wars and alliances.
TEST_F(HeadlessGameTest, TheFlagsRebuiltARowAtATimeMatchTheRecordByRecordRebuildEveryMonth) {
    HeadlessOptions options;
    options.seed = 3;
    options.scenario = "scenarios\\campaign.kvs";
    TempFolder folder;
    HeadlessGame game(folder.Root(), options);
    ASSERT_TRUE(game.Built());
    // One country's core held by another of its faith from the start, so
    // that a core casus belli stands among the flags whatever the two
    // years bring.
    bool handed = false;
    for (std::int32_t c = 1; c < GetDiplomacyCount() && !handed; ++c) {
        CKVCountry* loser = GetCountryByIndex(c);
        if (loser == nullptr) continue;
        CProvince* core = nullptr;
        loser->nationalprovinces.ForEach([&](std::int32_t id) {
            CProvince* p = GetProvince(id);
            if (core == nullptr && p != nullptr && p->GetOwner() == loser && id != loser->capital) core = p;
        });
        if (core == nullptr) continue;
        for (std::int32_t o = 1; o < GetDiplomacyCount() && !handed; ++o) {
            CKVCountry* holder = GetCountryByIndex(o);
            if (holder == nullptr || holder == loser || holder->GetReligion() != loser->GetReligion()) continue;
            core->SetOwner(holder);
            core->SetController(holder);
            handed = true;
        }
    }
    ASSERT_TRUE(handed);
    std::int64_t held = 0, cores = 0, checked = 0;
    for (std::int32_t month = 0; month < 24 && game.RunMonth(); ++month) {
        // The month's own refresh left what the rebuild writes over.
        const std::vector<std::uint8_t> before = DerivedFlags();
        SetGatheredCasusBelliRows(false);
        CKVDiplomacy::RecomputeAllFlags();
        const std::vector<std::uint8_t> byRecord = DerivedFlags();
        SetGatheredCasusBelliRows(true);
        // The casus belli as the month left them again, so that the rows
        // must write what they decide.
        const std::int32_t count = GetDiplomacyCount();
        std::size_t at = 0;
        for (std::int32_t c = 0; c < count; ++c) {
            CKVCountry* country = GetCountryByIndex(c);
            if (country == nullptr) continue;
            at += 4;
            for (std::int32_t i = 0; i < count; ++i, at += 11) {
                CKVDipRelation& r = country->diplomacy->relationrecords[i];
                r.corecb = before[at + 1];
                r.claimcb = before[at + 2];
                r.cbprovincecb = before[at + 3];
                r.permanentcb = before[at + 10];
            }
        }
        ASSERT_EQ(at, before.size());
        CKVDiplomacy::RecomputeAllFlags();
        const std::vector<std::uint8_t> byRow = DerivedFlags();
        ASSERT_EQ(byRow.size(), byRecord.size());
        for (std::size_t i = 0; i < byRow.size(); ++i)
            ASSERT_EQ(byRow[i], byRecord[i]) << "month " << month + 1 << ", flag " << i;
        at = 0;
        for (std::int32_t c = 0; c < count; ++c) {
            if (GetCountryByIndex(c) == nullptr) continue;
            at += 4;
            for (std::int32_t i = 0; i < count; ++i, at += 11) {
                held += byRow[at + 10];
                cores += byRow[at + 1];
            }
        }
        ++checked;
    }
    EXPECT_EQ(checked, 24);
    EXPECT_GT(held, 0) << "some casus belli held";
    EXPECT_GT(cores, 0) << "some of them for cores";
}

}  // namespace
}  // namespace test
