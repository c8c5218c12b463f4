// The sample world's events: every command appears with the codes that pick
// targets, every event fires and applies its actions on the sample game
// without an error box, and the event window finds a picture for every style
// and a text for every line it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <set>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/keyword_text.h"
#include "core/new_text.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/event_kinds_game.h"
#include "game/event_commands.h"
#include "game/event_targets.h"
#include "game/event_window.h"
#include "game/game_event.h"
#include "game/game_event_server.h"
#include "game/trigger.h"
#include "shell/winmain.h"
#include "support/sample_game.h"
#include "ui/player.h"
#include "world/Province.h"

namespace {

// Runs the sample world's events on the sample game without playing through time. The fixture
// reads the event file into a server of its own, and each test walks that server's events. One
// collects the command types and target codes in use, one fires each event and applies all its
// actions, one compares the style pictures byte by byte, and one has the event window describe
// each action. The tests that act for a country get it from FittingCountry, which falls back on
// the sample game's first country.
class SampleEventsTest : public test::SampleGameTest {
protected:
    // The keyword table, the identity registries and the date are set before the server is made,
    // which is why it is created in the body and not where it is declared.
    SampleEventsTest() {
        BuildKeywordLookup();
        InitIdentityRegistries(kNullID);
        SetCurrentDate(test::MakeDate(1, 0, 1400));
        ResetEventTargets();
        server = std::make_unique<CKVGameEventServer>();
        server->ReadEventFile("db\\events.txt");
    }
    ~SampleEventsTest() override {
        // Windows are made from events the server holds, so they close before the server goes; the
        // scheduler and the keyword table are reset after it.
        CloseEventWindows();
        server.reset();
        ResetScheduler();
        ResetKeywordLookup();
    }

    // The event's country, the owner of its province, or else the first
    // country of the sample game.
    std::int32_t FittingCountry(CKVGameEvent& event) const {
        // An event with a country of its own keeps it only if that country exists in the sample
        // game. With 0 the province's owner is tried, and whatever is still without a country ends
        // at the first one.
        std::int32_t country = event.country;
        if (country == 0 && event.GetProvinceOwner() != nullptr) country = event.GetProvinceOwner()->GetIndex();
        return GetCountryByIndex(country) != nullptr ? country : game.Countries().front();
    }

    std::unique_ptr<CKVGameEventServer> server;
};

TEST_F(SampleEventsTest, EveryCommandAndTargetCodeIsUsed) {
    std::set<std::int32_t> types;
    std::set<std::int32_t> codes;
    bool geography = false;
    for (auto e = server->GetEvents().Begin(); e.IsValid(); e.Advance())
        for (auto a = e.Get()->actions.Begin(); a.IsValid(); a.Advance())
            for (auto c = a.Get()->Begin(); c.IsValid(); c.Advance()) {
                types.insert(c.Get()->type);
                // Splits negative values in two: below -1000 counts as geography, -1000 to -1 is
                // kept as a code. Only -7 to -1 are asked for below. Zero and positive values are
                // ignored.
                if (c.Get()->readWhich < -1000) geography = true;
                else if (c.Get()->readWhich < 0) codes.insert(c.Get()->readWhich);
            }
    for (std::int32_t type = 0; type <= 104; ++type) EXPECT_TRUE(types.count(type) != 0) << "command " << type;
    for (std::int32_t code = -7; code <= -1; ++code) EXPECT_TRUE(codes.count(code) != 0) << "code " << code;
    EXPECT_TRUE(geography) << "a continent, region or area code";
}

TEST_F(SampleEventsTest, EveryEventFiresAndAppliesForAFittingCountry) {
    // The count at the start is the baseline, so only boxes raised by the events below fail the
    // test.
    const int shown = dialog.ShownCount();
    std::int32_t fired = 0;
    std::int32_t applicable = 0;
    for (auto e = server->GetEvents().Begin(); e.IsValid(); e.Advance()) {
        CKVGameEvent* event = e.Get();
        const std::int32_t country = FittingCountry(*event);
        const CKVID who{kIdTypeCountry, country};
        // The last argument differs from event to event but is the same on each run: event 10
        // passes 79190.
        CKVGameEventEvent fire(_CKVEVT_EXECUTE_EVENT_, event->GetID(), event->GetID(), who,
                               static_cast<std::int32_t>(event->GetEventId() * 7919));
        event->HandleEvent(&fire);
        ++fired;
        // Counted, not required of each event: one that is not pending after firing still has its
        // actions applied below.
        if (event->pending != 0) ++applicable;
        const std::int32_t actions = event->actions.GetCount();
        // Applies each action in turn, where a player would pick one, so that no command goes
        // untried. The index of the action travels as the last argument.
        for (std::int32_t i = 0; i < actions; ++i) {
            CKVGameEventEvent apply(_CKVEVT_APPLY_EVENT_ACTION_, event->GetID(), event->GetID(), who, i);
            event->HandleEvent(&apply);
            // Runs what the action put in the scheduler now, so that a box it raises is blamed on
            // this event and not on a later one.
            GetScheduler().RunReadyEvents();
        }
        CloseEventWindows();
        // Fatal, so the first offending event is named and its box is not reported again for each
        // event after it.
        ASSERT_EQ(dialog.ShownCount(), shown) << "event " << event->GetEventId() << ": " << dialog.LastText();
    }
    EXPECT_EQ(fired, server->GetEvents().GetCount());
    EXPECT_GT(applicable, 0) << "some events find their targets on the sample game";
}

std::string ReadWhole(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
    // which the caller's emptiness check reports.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(SampleEventsTest, EveryStyleHasItsOwnPicture) {
    std::set<std::string> styles;
    for (auto e = server->GetEvents().Begin(); e.IsValid(); e.Advance())
        if (e.Get()->hasStyle) styles.insert(e.Get()->style);
    // With a single style the comparison at the end could not fail.
    ASSERT_GT(styles.size(), 1u);
    std::set<std::string> pictures;
    for (const std::string& style : styles) {
        const std::filesystem::path file = std::filesystem::path(VASTMERE_SAMPLE_WORLD_DIR) / "gfx" / "events" / (style + ".bmp");
        const std::string bytes = ReadWhole(file);
        EXPECT_FALSE(bytes.empty()) << file;
        pictures.insert(bytes);
    }
    // Pictures with the same bytes collapse into one entry, so the sizes match only when no two
    // styles share a picture.
    EXPECT_EQ(pictures.size(), styles.size()) << "each style looks apart";
}

// With the sample texts, no line of any action shows a key in place of its
// text (a text the sample world lacks).
TEST_F(SampleEventsTest, EveryActionIsDescribedWithTheSampleTexts) {
    // The texts first, as the game loads them, so that the names are read
    // localised; the players made below stand in the country table, so the
    // fixture's fleets go first.
    LoadTextDatabase();
    // The fixture's server read its events before the texts were loaded. It is dropped before its
    // successor is made, so the two never exist side by side.
    server.reset();
    server = std::make_unique<CKVGameEventServer>();
    server->ReadEventFile("db\\events.txt");
    game.RemoveFleets();
    std::int32_t lines = 0;
    for (auto e = server->GetEvents().Begin(); e.IsValid(); e.Advance()) {
        CKVGameEvent* event = e.Get();
        const std::int32_t country = FittingCountry(*event);
        // Declared before the window, so the window is destroyed first at the end of each round.
        CKVPlayer player(country);
        event->currentCountry = GetCountryByIndex(country);
        // Seeding with the event's id makes randomly picked targets the same on each run, whatever
        // events came before. It must precede the resolving below, which in turn must precede the
        // window that describes the targets.
        SeedEventTriggerRandom(static_cast<std::uint32_t>(event->GetEventId()));
        for (auto a = event->actions.Begin(); a.IsValid(); a.Advance()) ResolveActionTargets(*event, *a.Get());
        CEventWindow window(*event);
        for (std::int32_t i = 0; i < event->actions.GetCount(); ++i) {
            const std::string text = window.DescribeAction(i);
            for (const char* key : {"EE_", "EYRSTRU", "EYRFORT", "RELIGION_", "CULTURE_", "TECHGROUP_", "GOODS_",
                                    "TERRAIN_", "EVENTNAME"})
                EXPECT_EQ(text.find(key), std::string::npos) << "event " << event->GetEventId() << ": " << text;
            lines += static_cast<std::int32_t>(std::count(text.begin(), text.end(), '\n'));
        }
    }
    // Empty descriptions contain no key and would pass the search above; this bound on the line
    // breaks makes sure there was text to search.
    EXPECT_GT(lines, 300);
    DestroyTextDatabase();
}

}  // namespace
