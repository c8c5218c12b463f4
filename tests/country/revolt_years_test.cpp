// Fifty years of the monthly passes of revolts and of the game's own
// countries on the sample game: the authority sends the same events in the
// same order for the same seed; a network client draws nothing and sends
// nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/event.h"
#include "support/province_levers.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/net_event.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/revolts.h"
#include "country/special_countries.h"
#include "country/special_country_world.h"
#include "game/scenario_information.h"
#include "military/server.h"
#include "support/recording_server.h"
#include "shell/route_setup.h"
#include "support/engine_state.h"
#include "support/sample_game.h"
#include "world/Province.h"

namespace {

// What one run leaves to compare: the packets and server requests as raw bytes in the order they
// came, and the generator's last state. Comparing the vectors therefore checks content and order
// at once.
struct Record {
    std::vector<std::vector<std::uint8_t>> packets;
    std::vector<std::vector<std::uint8_t>> requests;
    std::uint64_t randomState = 0;
    std::int64_t draws = 0;
};

class RevoltYearsTest : public test::EngineStateTest {
protected:
    // Fifty years on a fresh sample game from a seed, as the authority or
    // as a client.
    Record Run(std::uint32_t seed, bool authority) {
        // One test calls this function several times, so each run first clears what the run before
        // left in the global engine state.
        test::ResetEngineState();
        ConnectEventRoutes();
        test::ResetServerRequests();
        Record record;
        test::DataFolder data;
        test::SampleGame game(data);
        CKVScenarioInformation scenario;
        test::RecordingServer server;
        GameDate today;
        today.Set(0, 0, 1419);
        SetCurrentDate(today);
        SeedGameRandom(seed);

        // Unrest everywhere, weak states here and there, rebel-held land,
        // shipyards for the pirates, and the landless countries out of play
        // so that they may rise.
        std::vector<std::pair<std::int32_t, CKVCountry*>> outOfPlay;
        CKVCountry* rebels = GetRebelsCountry();
        for (std::int32_t index : game.Countries()) {
            CKVCountry* country = GetCountryByIndex(index);
            if (!IsOrdinaryCountryIndex(index)) continue;
            if (country->ownedprovinces.IsEmpty()) {
                outOfPlay.emplace_back(index, country);
                continue;
            }
            // Indices divisible by 5 get stability -3, the others 1, so country 10 is weak and
            // country 11 is not.
            country->GetTechnology().stability.SetLevel(index % 5 == 0 ? -3 : 1);
            country->shipyardsbuilding = 1;
            std::int32_t n = 0;
            for (auto it = country->ownedprovinces.Begin(); it.IsValid(); it.Advance(), ++n) {
                CProvince* province = GetProvince(it.Get());
                // The risk runs from 1 to 7 by province number: province 13 gets 7, province 14
                // gets 1. None gets 0, because a risk of 0 makes no roll.
                test::SetRevoltRiskTo(*province, (it.Get() % 7) + 1);
                province->SetIncome(it.Get() % 40);
                // In countries whose index is divisible by 3, the third province goes to the
                // rebels. The control date is written after the change of controller, so the
                // passes start from the default date.
                if (n == 2 && index % 3 == 0) {
                    province->SetController(rebels);
                    GetProvince(it.Get())->control = GameDate{};
                }
            }
        }
        for (auto [index, country] : outOfPlay) SetCountryAtIndex(index, nullptr);
        // The role changes only after the world is set up, so a client run starts from the same
        // provinces, stabilities and risks as an authority run.
        if (!authority) GetGameServices().isAuthority = [] { return false; };

        // Taken after the setup, so only draws made by the passes themselves can change the
        // comparison at the end.
        const std::uint64_t before = GameRandom().GetState();
        auto* pirates = dynamic_cast<CKVPirates*>(GetCountryByIndex(GetPiratesCountryIndex()));
        std::vector<CKVCountry*> special = {GetRebelsCountry(), pirates,
                                            GetCountryByIndex(GetMercenariesCountryIndex()),
                                            GetCountryByIndex(GetNativesCountryIndex())};
        for (int month = 0; month < 50 * 12; ++month) {
            for (std::int32_t index : game.Countries()) {
                CKVCountry* country = GetCountryByIndex(index);
                // The emptied slots give null here until a country rises in one; from then on it
                // takes part in the passes like the others.
                if (country == nullptr || !IsOrdinaryCountryIndex(index)) continue;
                // All the draws come from one generator, so the order of countries, and of the two
                // checks within a country, decides the results.
                CheckRevolts(*country, 0);
                CheckRebelIndependence(*country, false);
            }
            for (CKVCountry* country : special) {
                CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, country->GetID());
                country->OnTimerTickLoop(&tick);
                CKVGenericEvent monthly(_CKVEVT_TIMER_MONTH_, country->GetID());
                country->OnTimerMonth(&monthly);
            }
            GetScheduler().RunReadyEvents();
            // The bytes are copied before the flush, as the record has to outlive the events and
            // the scheduler's list.
            for (auto it = GetScheduler().GetOutgoingEvents().Begin(); it.IsValid(); it.Advance())
                record.packets.emplace_back(it.Get()->GetPacket(), it.Get()->GetPacket() + it.Get()->GetPacketSize());
            GetScheduler().FlushOutgoingEvents();
            AddMonthsToDate(today, 1);
            SetCurrentDate(today);
        }
        for (const test::ServerRequest& request : test::GetServerRequests()) record.requests.push_back(request.data);
        record.randomState = GameRandom().GetState();
        // Not a count: 0 means that the generator's state is the same as before the passes, 1 that
        // it moved.
        record.draws = record.randomState == before ? 0 : 1;

        // The removed countries return to their slots while the sample game still exists, and the
        // authority role is put back for the next run.
        for (auto [index, country] : outOfPlay) SetCountryAtIndex(index, country);
        GetGameServices().isAuthority = [] { return true; };
        test::ResetServerRequests();
        return record;
    }
};

TEST_F(RevoltYearsTest, TheAuthoritySendsTheSameEventsInTheSameOrderForTheSameSeed) {
    const auto start = std::chrono::steady_clock::now();
    const Record first = Run(2024, true);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("fifty years of monthly passes on the authority: %lld ms\n", static_cast<long long>(elapsed.count()));
    RecordProperty("fifty_years_ms", static_cast<int>(elapsed.count()));
    const Record second = Run(2024, true);
    // There are 600 monthly passes, so this asks for more than one packet a month on average.
    // Without it, two empty runs would compare as equal.
    ASSERT_GT(first.packets.size(), 600u) << "the passes send events";
    EXPECT_GT(first.requests.size(), 0u);
    EXPECT_EQ(first.packets, second.packets);
    EXPECT_EQ(first.requests, second.requests);
    EXPECT_EQ(first.randomState, second.randomState);
    // Another seed has to give other packets, which shows that the equality above comes from the
    // seed and not from passes that ignore the generator.
    const Record other = Run(2025, true);
    EXPECT_NE(first.packets, other.packets);
}

// The client run calls the same passes on the same world, so it is the passes themselves that have
// to hold back; an unchanged generator also keeps it free of draws that nobody sees.
TEST_F(RevoltYearsTest, ANetworkClientDrawsNothingAndSendsNoRequest) {
    const auto start = std::chrono::steady_clock::now();
    const Record client = Run(2024, false);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("fifty years of monthly passes on a client: %lld ms\n", static_cast<long long>(elapsed.count()));
    EXPECT_EQ(client.draws, 0);
    EXPECT_TRUE(client.requests.empty());
    EXPECT_TRUE(client.packets.empty());
}

}  // namespace
