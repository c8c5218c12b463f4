// A colony founded in a network game: every country that knew its province
// learns where the colonists' capital lies, and the recount of every
// country that follows the founding counts that capital on a client as on
// the authority, so both hold the same state at the end of every frame.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/event.h"
#include "core/event_ids.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/event_kinds_economy.h"
#include "support/headless_game.h"
#include "support/temp_folder.h"
#include "world/Province.h"

namespace test {
namespace {

constexpr std::int32_t kColonisationReplayFrames = 4;

struct Colonisation {
    CKVCountry* colonist = nullptr;
    CKVCountry* onlooker = nullptr;  // knows the province, not the colonist's capital
    std::int32_t province = 0;
};

// The first unowned land without a city, and the first ordinary countries
// of which the second does not know the first's capital (the same choice
// on every machine: all hold the same state once built).
Colonisation Choose() {
    Colonisation c;
    for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId && c.province == 0; ++id) {
        const CProvince* p = GetProvince(id);
        if (p != nullptr && p->IsLand() && p->GetOwner() == nullptr && !p->HasCity()) c.province = id;
    }
    for (std::int32_t a = 1; a < kCountryIndexCount && c.onlooker == nullptr; ++a) {
        CKVCountry* colonist = GetCountryByIndex(a);
        if (colonist == nullptr || !IsOrdinaryCountryIndex(a) || colonist->capital == 0) continue;
        const CProvince* capital = GetProvince(colonist->capital);
        for (std::int32_t b = 1; b < kCountryIndexCount && capital != nullptr; ++b) {
            CKVCountry* onlooker = GetCountryByIndex(b);
            if (b == a || onlooker == nullptr || !IsOrdinaryCountryIndex(b) || capital->IsKnownTo(b)) continue;
            c.colonist = colonist;
            c.onlooker = onlooker;
            break;
        }
    }
    return c;
}

struct ColonisationReplayPlayedFrames {
    std::vector<std::uint64_t> hashes;
    std::vector<RecordedPacket> record;
    std::int64_t clientSends = 0;
    std::int32_t knownBefore = 0;
    std::int32_t knownAfter = 0;
    bool capitalKnown = false;
    bool colony = false;
};

// Builds the game in the role and lets the onlooker see the province (the
// same change on every machine); the authority sends the colonists'
// success, which a client takes from its feed.
ColonisationReplayPlayedFrames Play(const HeadlessOptions& options) {
    TempFolder folder;
    HeadlessGame game(folder.Root(), options);
    ColonisationReplayPlayedFrames run;
    const Colonisation c = Choose();
    EXPECT_NE(c.province, 0);
    EXPECT_NE(c.onlooker, nullptr);
    if (!game.Built() || c.province == 0 || c.onlooker == nullptr) return run;
    CProvince* province = GetProvince(c.province);
    province->Discover(c.onlooker->GetIndex());
    c.onlooker->UpdateCounters();
    run.knownBefore = c.onlooker->knowncountries;
    if (options.role == HeadlessRole::kRecordingHost)
        ExecuteEventNow(new CKVColonisationEvent(_CKVEVT_COLONISATION_SUCCESS_, c.colonist->GetID(), c.province, CKVID{}));
    StateParts shared;
    shared.generator = false;
    for (std::int32_t f = 0; f < kColonisationReplayFrames; ++f) {
        game.RunFrame();
        run.hashes.push_back(HashGameState(shared));
    }
    run.knownAfter = c.onlooker->knowncountries;
    run.capitalKnown = GetProvince(c.colonist->capital)->IsKnownTo(c.onlooker->GetIndex());
    run.colony = province->GetOwner() == c.colonist && province->HasCity();
    run.record = game.Record();
    run.clientSends = game.ClientSends();
    return run;
}

TEST(ColonisationReplay, TheCapitalOfANewColonysOwnerIsCountedOnAClientAsOnTheAuthority) {
    HeadlessOptions host;
    host.seed = 3;
    host.role = HeadlessRole::kRecordingHost;
    const ColonisationReplayPlayedFrames authority = Play(host);
    ASSERT_EQ(authority.hashes.size(), std::size_t{kColonisationReplayFrames});
    EXPECT_TRUE(authority.colony);
    EXPECT_TRUE(authority.capitalKnown);
    EXPECT_EQ(authority.knownAfter, authority.knownBefore + 1) << "the recount after the founding counts the capital";

    HeadlessOptions client = host;
    client.role = HeadlessRole::kReplayClient;
    client.replay = &authority.record;
    const ColonisationReplayPlayedFrames replayed = Play(client);
    ASSERT_EQ(replayed.hashes.size(), std::size_t{kColonisationReplayFrames});
    EXPECT_EQ(replayed.clientSends, 0);
    EXPECT_TRUE(replayed.colony);
    EXPECT_TRUE(replayed.capitalKnown);
    EXPECT_EQ(replayed.knownAfter, authority.knownAfter);
    for (std::size_t f = 0; f < authority.hashes.size(); ++f)
        EXPECT_EQ(authority.hashes[f], replayed.hashes[f]) << "frame " << f + 1;
}

}  // namespace
}  // namespace test
