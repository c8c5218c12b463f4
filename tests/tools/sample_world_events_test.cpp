// The sample world's events at play: a century of the sample game with
// every country computer-run fires historical and random events for the
// countries they fit, each fired event is answered, and nothing is
// reported on the way.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/keyword_text.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/event_kinds_game.h"
#include "frontend/config_record.h"
#include "game/event_commands.h"
#include "game/game_event.h"
#include "game/game_event_server.h"
#include "support/sample_game.h"

namespace {

using test::MakeDate;

class SampleWorldEventsTest : public test::SampleGameTest {
protected:
    SampleWorldEventsTest() {
        BuildKeywordLookup();
        InitIdentityRegistries(kNullID);
        SeedGameRandom(1419);
        SetCurrentDate(MakeDate(0, 0, 1419));
        GetConfigRecord().aiEventChoices = 0;
    }
    ~SampleWorldEventsTest() override {
        server.reset();
        ResetScheduler();
        ResetKeywordLookup();
    }

    std::unique_ptr<CKVGameEventServer> server = std::make_unique<CKVGameEventServer>();
};

TEST_F(SampleWorldEventsTest, ACenturyFiresFittingEventsAndAnswersEachOne) {
    const int shown = dialog.ShownCount();
    server->ReadEventFile("db\\events.txt");
    for (const std::int32_t index : game.Countries()) PickRandomEvent(index, server.get());

    // Run the scheduler's game events day by day to the end of 1518; the
    // computer's answers (153) are taken as they come.
    std::map<std::int32_t, std::set<std::int32_t>> answered;  // event id -> countries
    std::int32_t randomAnswers = 0;
    const GameDate end = MakeDate(0, 0, 1519);
    CScheduler& scheduler = GetScheduler();
    while (!scheduler.IsEmpty()) {
        if (scheduler.IsUndatedEmpty()) {
            const GameDate next = scheduler.PeekDated()->GetDate();
            if (!IsDateBefore(next, end)) break;
            if (IsDateBefore(GetCurrentDate(), next)) SetCurrentDate(next);
        }
        CKVEvent* event = scheduler.PopReadyEvent();
        ASSERT_NE(event, nullptr);
        const std::uint16_t type = event->GetType();
        if (type == _CKVEVT_APPLY_EVENT_ACTION_) {
            const auto& record = static_cast<CKVGameEventEvent*>(event)->GetRecord();
            const CKVGameEvent* fired = FindGameEvent(record.gameEvent.id);
            ASSERT_NE(fired, nullptr);
            SCOPED_TRACE(record.gameEvent.id);
            // The event fits the country that answers it: its own country,
            // the owner of its province, or anyone.
            if (fired->country != 0) {
                EXPECT_EQ(record.country.id, fired->country);
            } else if (fired->GetProvinceOwner() != nullptr) {
                EXPECT_EQ(record.country.id, fired->GetProvinceOwner()->GetIndex());
            }
            EXPECT_NE(GetCountryByIndex(record.country.id), nullptr);
            answered[record.gameEvent.id].insert(record.country.id);
            if (fired->random != 0) ++randomAnswers;
            DeliverEventNow(event);
        } else if (type == _CKVEVT_EXECUTE_EVENT_ && event->GetTarget() == kGameEventServerID) {
            HandleGameEventForServer(event, server.get());
            delete event;
        } else {
            delete event;
        }
    }

    EXPECT_EQ(dialog.ShownCount(), shown) << dialog.LastText();
    // Historical events of the century happened, once each, and every one
    // that happened was answered by its one country.
    const CList<std::int32_t>& history = server->GetHistory();
    EXPECT_GE(history.GetCount(), 5);
    std::set<std::int32_t> happened;
    for (auto it = history.Begin(); it.IsValid(); it.Advance()) {
        EXPECT_TRUE(happened.insert(it.Get()).second) << "event " << it.Get() << " happened twice";
        ASSERT_EQ(answered.count(it.Get()), 1u) << "event " << it.Get() << " fired but was never answered";
        EXPECT_EQ(answered[it.Get()].size(), 1u) << it.Get();
    }
    EXPECT_GE(randomAnswers, static_cast<std::int32_t>(game.Countries().size()))
        << "every country draws random events every few years";
    // Nothing fired is left waiting for an answer.
    for (auto it = server->GetEvents().Begin(); it.IsValid(); it.Advance())
        EXPECT_EQ(it.Get()->pending, 0) << it.Get()->GetEventId();
}

}  // namespace
