// Historical and random events: reading event files, scheduling, firing,
// random draws, the computer's choice and the trigger tree.
#include "game/game_event.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/box_scope.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/history_log.h"
#include "core/new_text.h"
#include "core/identity.h"
#include "core/keyword_text.h"
#include "core/random.h"
#include "core/scheduler.h"
#include "core/script_value.h"
#include "core/script_reader.h"
#include "core/timer.h"
#include "country/country.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "country/event_kinds_game.h"
#include "frontend/config_record.h"
#include "game/event_commands.h"
#include "game/event_window.h"
#include "game/game_event_server.h"
#include "game/trigger.h"
#include "support/sample_game.h"
#include "ui/interface.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "shell/client.h"
#include "world/Culture.h"
#include "world/Province.h"
#include "world/cot.h"
#include "world/city.h"
#include "country/diplomacy.h"
#include "country/rulers.h"
#include "military/leader_server.h"
#include "ai/preferences.h"
#include "world/religion.h"

namespace {

using test::MakeDate;

// A plain copy of the fields the tests compare, taken because Drain deletes each scheduled event
// as soon as it has looked at it. A country of 0 marks an event that was posted for no country in
// particular.
struct Fired {
    std::uint16_t type;
    std::int32_t event;
    std::int32_t country;
    GameDate date;
};

// Gives the tests a sample game without a local player or an interface root, so the computer
// answers for a country unless a test builds a CKVPlayer or changes who controls it. Most tests
// follow one pattern: Read files and schedules events, Drain empties the schedule, then the test
// hands a firing to the event or the server itself and drains again to see what was posted.
class GameEventTest : public test::SampleGameTest {
protected:
    GameEventTest() {
        BuildKeywordLookup();
        InitIdentityRegistries(kNullID);
        // Months count from 0 in MakeDate, so this is 1 January 1450, and MakeDate(1, 4, 1500)
        // further down is 1 May 1500. Triggers such as year = 1400 hold on this date and year =
        // 1700 fails, which many tests rely on.
        SetCurrentDate(MakeDate(1, 0, 1450));
        // Setting 0 is the one under which three actions without an ai_chance get the weights 85,
        // 5 and 5. It is fixed here because the configuration record outlives a test and one test
        // changes it.
        GetConfigRecord().aiEventChoices = 0;
    }
    ~GameEventTest() override {
        // An open window refers to its event by address, so the windows go before the server is
        // let go. The scheduler and the keyword lookup are global and are cleared last, so that
        // the next test starts with neither.
        CloseEventWindows();
        server.reset();
        ResetScheduler();
        ResetKeywordLookup();
    }

    // Made on first use, so a test that calls server.reset() gets an empty server from its next
    // Read or Server() call. That is how the looping tests begin each round without events, files
    // or history from the one before.
    CKVGameEventServer& Server() {
        if (!server) server = std::make_unique<CKVGameEventServer>();
        return *server;
    }
    // The file name is the same on each call and a server reads a given file once, so a second
    // Read within one test has to follow a server.reset(); otherwise the new text is skipped and
    // just logged as read already.
    void Read(const std::string& events) {
        data.Write("db/test_events.txt", events);
        Server().ReadEventFile("db\\test_events.txt");
    }
    // Takes every scheduled event out of the scheduler (undated first).
    std::vector<Fired> Drain() {
        std::vector<Fired> out;
        const GameDate today = GetCurrentDate();
        // The scheduler gives out what is due by the current date. Moving the date to the year
        // 30000 makes everything due, however far ahead it was scheduled; the true date is put
        // back before returning, since the callers measure waits from it.
        SetCurrentDate(MakeDate(0, 0, 30000));
        while (CKVEvent* event = GetScheduler().PopReadyEvent()) {
            // The type test also guards the cast below: these two types are read as
            // CKVGameEventEvent. Events of another type are taken out and deleted without being
            // listed, so an empty result means that no event firing or answer was waiting, not
            // that the scheduler held nothing.
            if (event->GetType() == _CKVEVT_EXECUTE_EVENT_ || event->GetType() == _CKVEVT_APPLY_EVENT_ACTION_) {
                const auto& r = static_cast<CKVGameEventEvent*>(event)->GetRecord();
                out.push_back({event->GetType(), r.gameEvent.id, r.country.id, event->GetDate()});
            }
            // A popped event belongs to the caller. Since nothing is delivered here, a test that
            // wants a drained firing or answer to take effect must build it again and pass it to
            // HandleEvent or to the server.
            delete event;
        }
        SetCurrentDate(today);
        return out;
    }
    std::int32_t UCQ() const { return CountryIndexFromTag("UCQ"); }
    std::int32_t ENM() const { return CountryIndexFromTag("ENM"); }

    // Null until Server() is called, and null again after a reset.
    std::unique_ptr<CKVGameEventServer> server;
};

TEST_F(GameEventTest, ReadsEventsActionsAndCommandsWithIncludesInOrder) {
    data.Write("db/inner.txt", "event = { id = 2 random = yes action = { name = X } }\n");
    // One text covers many reading rules: the keys action_b and action_c count as actions like
    // action, an include stands between two events, the third event has an unknown tag and an
    // empty action, and the chances 250, -5 and none try both ends of the range and the default.
    Read("event = { id = 1 random = no country = UCQ name = \"AI_EVENT\" style = war\n"
         "  date = { day = 1 month = may year = 1500 }\n"
         "  action = { name = A ai_chance = 250 command = { type = stability which = yes value = 1 } }\n"
         "  action_b = { name = B ai_chance = -5 command = { type = nonsense value = 500 } }\n"
         "  action_c = { name = C command = { type = domestic which = aristocracy value = land } } }\n"
         "include = \"db\\inner.txt\"\n"
         "event = { id = 3 country = XXX action = { } }\n");
    std::vector<std::int32_t> ids;
    for (auto it = Server().GetEvents().Begin(); it.IsValid(); it.Advance()) ids.push_back(it.Get()->GetEventId());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3})) << "the include's events come before the rest";
    std::vector<std::string> files;
    for (auto it = Server().GetEventFiles().Begin(); it.IsValid(); it.Advance()) files.push_back(it.Get());
    // The files are listed in the order they are opened, so the including file comes first even
    // though event 3, from its tail, is read after the included file's event 2.
    EXPECT_EQ(files, (std::vector<std::string>{"db\\test_events.txt", "db\\inner.txt"}));
    // A save lists both; reading the listed included file again (as a load
    // does) would give its events twice: it is skipped and logged.
    data.StartModLog();
    Server().ReadEventFile("db\\inner.txt");
    EXPECT_EQ(Server().GetEvents().GetCount(), 3);
    EXPECT_EQ(Server().GetEventFiles().GetCount(), 2);
    EXPECT_NE(data.TakeModLog().find("db\\inner.txt has been read already"), std::string::npos);

    CKVGameEvent* first = FindGameEvent(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->random, 0);
    EXPECT_EQ(first->country, UCQ());
    EXPECT_EQ(first->aiEvent, 1);
    EXPECT_EQ(first->style, "war");
    EXPECT_EQ(first->date, MakeDate(1, 4, 1500));
    ASSERT_EQ(first->actions.GetCount(), 3);
    // Chances are held to 0 to 100: 250 becomes 100 and -5 becomes 0. An action without the key
    // keeps -1, which must stay apart from 0, because -1 lets the computer's setting fill in a
    // weight while 0 means the action is not to be picked.
    EXPECT_EQ(first->GetAction(0)->aiChance, 100);
    EXPECT_EQ(first->GetAction(1)->aiChance, 0);
    EXPECT_EQ(first->GetAction(2)->aiChance, -1);
    const CKVCommand* stability = first->GetAction(0)->GetHeadItem();
    EXPECT_EQ(stability->type, 25);
    EXPECT_EQ(stability->which, 78);
    EXPECT_TRUE(first->GetAction(1)->IsEmpty()) << "an unknown command keyword drops the command";
    const CKVCommand* domestic = first->GetAction(2)->GetHeadItem();
    EXPECT_EQ(domestic->type, 9);
    EXPECT_EQ(domestic->which, 0);
    EXPECT_EQ(domestic->value, 5);

    EXPECT_EQ(FindGameEvent(2)->random, 1);
    EXPECT_EQ(Server().GetRandomCount(), 1);
    EXPECT_EQ(FindGameEvent(3)->random, 0) << "no random key is a historical event";
    EXPECT_EQ(FindGameEvent(3)->country, 0) << "an unknown tag ties the event to no country";
    EXPECT_FALSE(FindGameEvent(3)->hasStyle);
}

// Reads the sample data through its own top file. The four files are that one and those it
// includes, and the two counts prove that the set holds random as well as historical events, since
// the total must exceed the random ones.
TEST_F(GameEventTest, TheSampleWorldsEventsReadWithoutAnError) {
    const int shown = dialog.ShownCount();
    Server().ReadEventFile("db\\events.txt");
    EXPECT_EQ(dialog.ShownCount(), shown) << dialog.LastText();
    EXPECT_EQ(Server().GetEventFiles().GetCount(), 4);
    EXPECT_GT(Server().GetRandomCount(), 0);
    EXPECT_GT(Server().GetEvents().GetCount(), Server().GetRandomCount());
}

TEST_F(GameEventTest, IncludeCyclesAndUnfinishedBlocksEndTheReading) {
    data.Write("db/loop.txt", "include = \"db\\test_events.txt\"\nevent = { id = 7 }\n");
    // The reading goes 5, then into loop.txt, whose include of this file is skipped because the
    // file is already registered, then 7, then back for 6. The text breaks off with the event,
    // action and command blocks all open, and what was read up to there, the value 5, is kept.
    Read("event = { id = 5 }\ninclude = \"db\\loop.txt\"\n"
         "event = { id = 6 action = { command = { type = treasury value = 5 ");
    std::vector<std::int32_t> ids;
    for (auto it = Server().GetEvents().Begin(); it.IsValid(); it.Advance()) ids.push_back(it.Get()->GetEventId());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{5, 7, 6}));
    EXPECT_EQ(FindGameEvent(6)->GetAction(0)->GetHeadItem()->value, 5);
}

// Each file is read once a game, however it is written and however often it
// is included: one log line tells of the repeats, and no box is shown.
TEST_F(GameEventTest, AFileIncludedManyTimesIsReadOnce) {
    data.Write("db/inner.txt", "event = { id = 2 random = yes action = { name = X } }\n");
    std::string text = "event = { id = 1 }\n";
    // Four spellings of one path: backslash, slash, other letter case with a "." step, and a
    // doubled separator. The loop uses each 500 times, so a comparison of the raw names would read
    // the file more than once and give event 2 again.
    const char* names[] = {"db\\inner.txt", "db/inner.txt", "DB\\.\\Inner.txt", "db\\\\inner.txt"};
    for (int i = 0; i < 2000; ++i) text += std::string("include = \"") + names[i % 4] + "\"\n";
    text += "include = \"db\\test_events.txt\"\n";
    data.StartModLog();
    const int shown = dialog.ShownCount();
    Read(text);
    EXPECT_EQ(Server().GetEvents().GetCount(), 2);
    EXPECT_EQ(Server().GetEventFiles().GetCount(), 2);
    EXPECT_EQ(dialog.ShownCount(), shown) << dialog.LastText();
    const std::string log = data.TakeModLog();
    std::size_t lines = 0;
    for (std::size_t at = log.find("has been read already"); at != std::string::npos;
         at = log.find("has been read already", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << "one line for the included file, one for the file that includes itself\n" << log;
}

// Errors repeated through a file show one box of each kind; the repeats go
// to the log, the first few in full, and a count closes the file.
TEST_F(GameEventTest, RepeatedErrorsOfAFileShowOneBoxOfEachKind) {
    // The events of the second loop share one id as well, so they add to the duplicates besides
    // giving the unknown tags. Still two boxes are expected, because boxes are counted by kind of
    // error and not by event.
    std::string text;
    for (int i = 0; i < 60; ++i) text += "event = { id = 9 }\n";
    for (int i = 0; i < 60; ++i) text += "event = { id = 10 trigger = { XXX = { year = 1400 } } }\n";
    data.StartModLog();
    const int shown = dialog.ShownCount();
    Read(text);
    EXPECT_EQ(dialog.ShownCount() - shown, 2) << "a duplicate identity and an unknown tag";
    const std::string log = data.TakeModLog();
    EXPECT_EQ(test::CountOf(log, "test_events.txt: "), static_cast<std::size_t>(kLoggedRepeatedBoxes) + 2) << log;
    EXPECT_EQ(test::CountOf(log, "errors of one kind"), 2u) << log;
    // The next file shows its boxes afresh.
    data.Write("db/more.txt", "event = { id = 11 trigger = { XXX = { year = 1400 } } }\n");
    // The tag error here is of a kind that already had its box in the first file. That a third box
    // appears shows that the record of kinds shown is kept for one file and does not silence the
    // next.
    Server().ReadEventFile("db\\more.txt");
    EXPECT_EQ(dialog.ShownCount() - shown, 3);
}

// A file that gives nothing (empty, missing, bytes that are no event file,
// or a stray "}") says so in the log.
TEST_F(GameEventTest, AFileThatGivesNothingIsLogged) {
    const struct {
        const char* text;  // null: no file
        const char* line;
    } cases[] = {
        {"", "db\\test_events.txt is empty!"},
        {nullptr, "db\\test_events.txt was not found!"},
        {"} event = { id = 1 }", "a \"}\" on line 1 ends the reading"},
        {"\x01\x02\x03\x04", "holds nothing that could be read"},
    };
    for (const auto& c : cases) {
        // A fresh server is needed because the name stays the same and a file is read once. The
        // old file is removed in each round, so that the case with a null text really finds none;
        // removing a file that is not there does no harm.
        server.reset();
        std::filesystem::remove(data.Root() / "db" / "test_events.txt");
        if (c.text != nullptr) data.Write("db/test_events.txt", c.text);
        data.StartModLog();
        Server().ReadEventFile("db\\test_events.txt");
        const std::string log = data.TakeModLog();
        EXPECT_NE(log.find(c.line), std::string::npos) << c.line << "\n" << log;
    }
}

// Each bad line is reported; the event it stood in is still filed and the
// reading goes on with the next one, except at top level.
TEST_F(GameEventTest, BadEventLinesAreReported) {
    struct Case {
        std::string text;
        const char* message;
        std::vector<std::int32_t> ids;
    };
    // The ids tell how far the damage reaches. An error inside an event gives {1, 2}: the event is
    // filed with what it had and the next one is read. The two cases with a bad line at top level
    // give {1}, as nothing after that line is read.
    const Case cases[] = {
        {"event = { id = 1 action = { command = { type = nonsense value = 500 } } }\nevent = { id = 2 }",
         "Illegal Command Type", {1, 2}},
        {"event = { id = 1 colour = red action = { } }\nevent = { id = 2 }", "unknown lhs in game-event", {1, 2}},
        {"event = { id = 1 action = { weight = 3 } }\nevent = { id = 2 }", "unknown lhs in command", {1, 2}},
        {"event = { id = 1 action = { command = { type = stability which = 5 extra = 1 } } }\nevent = { id = 2 }",
         "unknown lhs in command", {1, 2}},
        {"event = { id = 1 action = { command = { type = stability which = bogus } } }\nevent = { id = 2 }",
         "Unrecognisable which or value", {1, 2}},
        {"event = { id = 1 }\nfestival = { id = 2 }\nevent = { id = 3 }", "unknown data defined in event database", {1}},
        {"event = { id = 1 }\nevent { id = 2 }\nevent = { id = 3 }", "unknown data defined in event database", {1}},
        // Errors in nested blocks: the event stops, the next one is read.
        {"event = { id = 1 random yes action = { } }\nevent = { id = 2 }", "Missing '='", {1, 2}},
        {"event = { id = 1 trigger = { year 1400 } action = { } }\nevent = { id = 2 }", "Missing '='", {1, 2}},
        {"event = { id = 1 trigger = { not = { someof = { year = 1 } } year = 2 } }\nevent = { id = 2 }",
         "number HAS to be first in someof trigger", {1, 2}},
        {"event = { id = 1 date = { colour = 1 year = 1500 } offset = 3 }\nevent = { id = 2 }",
         "Date : Unexpected field", {1, 2}},
        {"event = { id = 1 action = { trigger = { owned = { province = 5000 } } command = { type = stability } } }\n"
         "event = { id = 2 }",
         "Illegal province ID", {1, 2}},
    };
    for (const Case& c : cases) {
        server.reset();
        // Each case uses the ids 1 and 2 again, and an id met twice is itself reported as an
        // error. Server and registries therefore both start afresh, or a box about a duplicate
        // could take the place of the one expected.
        InitIdentityRegistries(kNullID);
        const int shown = dialog.ShownCount();
        Read(c.text);
        EXPECT_GT(dialog.ShownCount(), shown) << c.text;
        // The last box is compared, so the expected message must also be the final one its text
        // causes. A new case whose first error leads to a second box has to name the second.
        EXPECT_NE(dialog.LastText().find(c.message), std::string::npos) << c.text << ": " << dialog.LastText();
        std::vector<std::int32_t> ids;
        for (auto it = Server().GetEvents().Begin(); it.IsValid(); it.Advance()) ids.push_back(it.Get()->GetEventId());
        EXPECT_EQ(ids, c.ids) << c.text;
        Drain();
    }
}

// The pool takes 9,999 random events; the rest are reported once and never
// drawn.
TEST_F(GameEventTest, TheRandomPoolStopsAtItsSize) {
    std::string events;
    // Ids run from 1 to 10,001, two more than the pool takes. Those two are still filed as events,
    // so the list holds 10,001 while the random count stays at 9,999, and together they cause one
    // box.
    for (std::int32_t id = 1; id <= CKVGameEventServer::kRandomPoolSize + 2; ++id)
        events += "event = { id = " + std::to_string(id) + " random = yes }\n";
    const int shown = dialog.ShownCount();
    Read(events);
    EXPECT_EQ(Server().GetRandomCount(), CKVGameEventServer::kRandomPoolSize);
    EXPECT_EQ(dialog.ShownCount(), shown + 1);
    EXPECT_EQ(Server().GetEvents().GetCount(), CKVGameEventServer::kRandomPoolSize + 2);
}

// Every event read folds its id into the game's load fingerprint, in
// 32 bits, so that two machines with different event files tell apart.
TEST_F(GameEventTest, EachEventReadFoldsItsIdIntoTheLoadFingerprint) {
    // The steps are: double the old value, or it with the id, add the id. From 0, id 1 gives (0 |
    // 1) + 1 = 2; then id 3 gives (4 | 3) + 3 = 7 + 3 = 10. The start is set to 0 because the
    // result depends on it and on the order of the events.
    game.Game().SetConsistencyValue(0);
    Read("event = { id = 1 }\nevent = { id = 3 random = yes }\n");
    EXPECT_EQ(game.Game().GetConsistencyValue(), 10) << "(0 | 1) + 1 = 2, then (4 | 3) + 3";
    server.reset();
    InitIdentityRegistries(kNullID);
    // A start value with the top bit set tries the edge of the range: 0xC0000000 doubled and cut
    // to 32 bits is 0x80000000, or-ed with id 1 that is 0x80000001, and adding 1 gives 0x80000002.
    // The casts keep the comparison unsigned, as the value is stored as a signed number.
    game.Game().SetConsistencyValue(static_cast<std::int32_t>(0xC0000000u));
    Read("event = { id = 1 }\n");
    EXPECT_EQ(static_cast<std::uint32_t>(game.Game().GetConsistencyValue()), 0x80000002u);
}

// The console's event command fires an event for a country at once,
// whatever its trigger; an unknown id or country does nothing.
TEST_F(GameEventTest, TheConsoleFiresAnEventWithoutItsTrigger) {
    Read("event = { id = 8 country = ENM trigger = { year = 3000 } action = { name = A } }\n");
    Drain();
    EXPECT_EQ(TriggerGameEvent(99, UCQ()), nullptr);
    CKVGameEvent* event = FindGameEvent(8);
    // With an unknown country the event is still returned although nothing was fired, so the
    // return value says that the id exists and no more. Whether it fired shows in pending and in
    // the drained answers.
    EXPECT_EQ(TriggerGameEvent(8, 999), event);
    EXPECT_EQ(event->pending, 0);
    EXPECT_TRUE(Drain().empty());

    // The event is tied to ENM and its trigger waits for the year 3000, yet it fires for UCQ at
    // once: neither condition is looked at on this path. The current country becomes the one named
    // in the call.
    EXPECT_EQ(TriggerGameEvent(8, UCQ()), event);
    EXPECT_EQ(event->pending, 1);
    EXPECT_EQ(event->currentCountry, GetCountryByIndex(UCQ()));
    const std::vector<Fired> chosen = Drain();
    ASSERT_EQ(chosen.size(), 1u) << "the computer answers for its country";
    EXPECT_EQ(chosen[0].type, _CKVEVT_APPLY_EVENT_ACTION_);
    EXPECT_EQ(chosen[0].country, UCQ());
    EXPECT_FALSE(HasEventOccurred(&Server(), 8)) << "the console's firing is not history";
}

TEST_F(GameEventTest, ALateGameNeverSchedulesAnEventPastItsLastFiringDate) {
    const std::string event =
        "event = { id = 1 country = UCQ offset = 30 date = { day = 1 month = may year = 1500 } action = { } }";
    struct Case {
        GameDate today;
        std::size_t scheduled;
    };
    // The offset moves the date by 0 to 29 days, so the event falls between 1 and 30 May 1500. On
    // 1 July even the last of these is over and nothing is scheduled. On 15 May it is scheduled
    // for each seed, also when the date drawn, say 3 May, has passed: the last possible day
    // decides, not the drawn one.
    for (const Case& c : {Case{MakeDate(1, 6, 1500), 0}, Case{MakeDate(15, 4, 1500), 1}}) {
        for (std::uint32_t seed = 1; seed < 20; ++seed) {
            SeedGameRandom(seed);
            server.reset();
            InitIdentityRegistries(kNullID);
            SetCurrentDate(c.today);
            Read(event);
            const GameDate date = FindGameEvent(1)->date;
            EXPECT_TRUE(!IsDateBefore(date, MakeDate(1, 4, 1500)) && IsDateBefore(date, MakeDate(1, 5, 1500)));
            EXPECT_EQ(Drain().size(), c.scheduled);
        }
    }
}

TEST_F(GameEventTest, EventsWithoutCountryArePostedPerCountryAndFireOnce) {
    // Event 1 names neither country nor province and is posted once for each country. Event 2
    // names a province, which settles whom it concerns later, so it is posted once, with country
    // 0.
    Read("event = { id = 1 date = { day = 1 month = june year = 1450 } action = { } }\n"
         "event = { id = 2 province = 5 date = { day = 1 month = june year = 1450 } action = { } }\n");
    const std::vector<Fired> fired = Drain();
    std::size_t forOne = 0;
    std::set<std::int32_t> countries;
    for (const Fired& f : fired) {
        if (f.event == 1) countries.insert(f.country);
        if (f.event == 2) {
            ++forOne;
            EXPECT_EQ(f.country, 0);
        }
    }
    EXPECT_EQ(forOne, 1u);
    EXPECT_EQ(countries.size(), game.Countries().size());

    // The same event comes due for two countries in turn. The first firing enters the history and
    // the second finds the event there and adds nothing, which is why one posting per country
    // still means one occurrence.
    for (const std::int32_t country : {UCQ(), ENM()}) {
        CKVGameEventEvent fire(_CKVEVT_EXECUTE_EVENT_, kGameEventServerID, CKVID{7, 1}, CKVID{3, country}, 0);
        HandleGameEventForServer(&fire, &Server());
    }
    EXPECT_EQ(Server().GetHistory().GetCount(), 1);
    EXPECT_TRUE(HasEventOccurred(&Server(), 1));
}

TEST_F(GameEventTest, AFailingTriggerIsRetriedOnlyBeforeTheDeathDate) {
    // Both triggers wait for 1700 and so fail in 1450. Without a deathdate the event is dropped
    // after the failed try; with one that still lies ahead it is posted again, once, between 16
    // and 74 days later.
    Read("event = { id = 1 country = UCQ trigger = { year = 1700 } action = { } }\n"
         "event = { id = 2 country = UCQ trigger = { year = 1700 } deathdate = { year = 1451 } action = { } }\n");
    Drain();
    for (const std::int32_t id : {1, 2}) {
        CKVGameEventEvent fire(_CKVEVT_EXECUTE_EVENT_, kGameEventServerID, CKVID{7, id}, CKVID{3, UCQ()}, 0);
        HandleGameEventForServer(&fire, &Server());
        const std::vector<Fired> again = Drain();
        if (id == 1) {
            EXPECT_TRUE(again.empty());
            continue;
        }
        ASSERT_EQ(again.size(), 1u);
        const auto days = static_cast<std::int32_t>(again[0].date.DayNumber() - GetCurrentDate().DayNumber());
        EXPECT_GE(days, 16);
        EXPECT_LE(days, 74);
    }
    EXPECT_EQ(Server().GetHistory().GetCount(), 0);
}

TEST_F(GameEventTest, RandomEventsWaitLongerForSmallCountries) {
    Read("event = { id = 9 random = yes action = { } }\n");
    CKVCountry* country = GetCountryByIndex(UCQ());
    struct Case {
        int provinces;
        std::int32_t low, high;
    };
    for (const Case& c : {Case{25, 200, 497}, Case{0, 600, 1297}}) {
        // What counts here is the length of the list, so the numbers 1, 2, 3 and so on stand in
        // for real holdings. With 25 provinces the wait must lie within 200 to 497 days, with none
        // within 600 to 1297.
        country->GetOwnedProvinces().RemoveAll();
        for (int i = 0; i < c.provinces; ++i) country->GetOwnedProvinces().AddTail(i + 1);
        std::int32_t low = 1 << 30, high = 0;
        for (std::uint32_t seed = 1; seed < 400; ++seed) {
            SeedGameRandom(seed);
            PickRandomEvent(UCQ(), &Server());
            const std::vector<Fired> fired = Drain();
            ASSERT_EQ(fired.size(), 1u);
            const auto days = static_cast<std::int32_t>(fired[0].date.DayNumber() - GetCurrentDate().DayNumber());
            low = std::min(low, days);
            high = std::max(high, days);
        }
        EXPECT_GE(low, c.low);
        EXPECT_LE(high, c.high);
        // Without this a fixed wait inside the bounds would pass. The 399 seeds must spread over
        // more than half the range: over 148 days for the large country (297 / 2) and over 348 for
        // the small one (697 / 2).
        EXPECT_GT(high - low, (c.high - c.low) / 2);
    }
}

// Whether a due event fires is the authority's draw from the game's
// generator, whatever the generator the machines share for an event's
// targets holds.
TEST_F(GameEventTest, TheFiringTestDrawsFromTheGamesGenerator) {
    std::set<bool> outcomes;
    for (std::uint32_t n = 1; n < 40; ++n) {
        const std::uint32_t seed = n * 2654435761u;
        server.reset();
        InitIdentityRegistries(kNullID);
        Read("event = { id = 1 country = UCQ trigger = { random = 50 } action = { } }\n");
        Drain();
        // The first number drawn after seeding decides: random = 50 holds when it leaves a
        // remainder below 50 on division by 100. The test draws it, then seeds again so that the
        // server meets the same number. This holds as long as the firing path draws nothing from
        // this generator before the trigger.
        SeedGameRandom(seed);
        const bool expected = NextRandom() % 100 < 50;
        SeedGameRandom(seed);
        // The shared trigger generator gets a different seed, so a test drawn from it by mistake
        // would disagree with the expected outcome for some of the seeds.
        SeedEventTriggerRandom(seed ^ 0x5bd1e995u);
        CKVGameEventEvent fire(_CKVEVT_EXECUTE_EVENT_, kGameEventServerID, CKVID{7, 1}, CKVID{3, UCQ()}, 0);
        HandleGameEventForServer(&fire, &Server());
        EXPECT_EQ(HasEventOccurred(&Server(), 1), expected) << seed;
        outcomes.insert(expected);
    }
    // Both results must have come up among the 39 seeds; if all fired or none did, the comparison
    // in the loop would prove little.
    EXPECT_EQ(outcomes.size(), 2u);
}

TEST_F(GameEventTest, PickRandomEventGivesUpWhenNothingFits) {
    // The one event in the pool belongs to ENM, so no draw can ever suit UCQ. The call must return
    // without scheduling anything instead of drawing on for ever.
    Read("event = { id = 9 random = yes country = ENM action = { } }\n");
    PickRandomEvent(UCQ(), &Server());
    EXPECT_TRUE(Drain().empty());
}

TEST_F(GameEventTest, TheComputerChoosesByTheSettingAndTheWeights) {
    struct Case {
        std::int32_t setting;
        std::vector<std::int32_t> chances;
    };
    Read("event = { id = 1 country = UCQ action = { } action = { } action = { } }\n"
         "event = { id = 2 country = UCQ action = { ai_chance = 0 } action = { ai_chance = 3 } }\n"
         "event = { id = 3 country = UCQ action = { ai_chance = 0 } action = { ai_chance = 0 } }\n");
    Drain();
    CKVCountry* country = GetCountryByIndex(UCQ());
    // The setting decides how unset chances are filled in: 0 favours the first action with 85
    // against 5 and 5, 1 leaves just the first with a weight, and 2 gives all three the same.
    for (const Case& c : {Case{0, {85, 5, 5}}, Case{1, {1, 0, 0}}, Case{2, {1, 1, 1}}}) {
        CKVGameEvent* event = FindGameEvent(1);
        // ChooseForComputer writes the filled-in weights into the actions, so they have to go back
        // to -1 before each setting. Otherwise the second round would find 85, 5 and 5 and treat
        // them as given by the file.
        for (auto it = event->actions.Begin(); it.IsValid(); it.Advance()) it.Get()->aiChance = -1;
        GetConfigRecord().aiEventChoices = c.setting;
        event->currentCountry = country;
        EXPECT_TRUE(event->ChooseForComputer());
        for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(event->GetAction(i)->aiChance, c.chances[i]);
        const std::vector<Fired> chosen = Drain();
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0].type, _CKVEVT_APPLY_EVENT_ACTION_);
        if (c.setting == 1) {
            EXPECT_EQ(chosen[0].country, UCQ());
        }
    }
    CKVGameEvent* weighted = FindGameEvent(2);
    weighted->currentCountry = country;
    for (std::uint32_t seed = 1; seed < 50; ++seed) {
        SeedGameRandom(seed);
        ASSERT_TRUE(weighted->ChooseForComputer());
        // The answer is popped without moving the date, which also shows that it is posted as due
        // at once. With weights 0 and 3 action 1 must be chosen for every seed, and the popped
        // event is deleted here as its new owner.
        CKVEvent* posted = GetScheduler().PopReadyEvent();
        ASSERT_NE(posted, nullptr);
        EXPECT_EQ(static_cast<CKVGameEventEvent*>(posted)->GetRecord().action, 1);
        delete posted;
    }
    CKVGameEvent* stuck = FindGameEvent(3);
    // With both chances at 0 there is no weight to draw from, so no answer is posted. The firing
    // has already marked the event as pending, and nothing takes that mark away.
    CKVGameEventEvent fire(_CKVEVT_EXECUTE_EVENT_, stuck->GetID(), stuck->GetID(), CKVID{3, UCQ()}, 7);
    stuck->HandleEvent(&fire);
    EXPECT_EQ(stuck->pending, 1) << "nothing chosen: the event stays pending";
    EXPECT_TRUE(Drain().empty());
}

TEST_F(GameEventTest, WithoutALocalPlayerTheComputerAnswersEventsMeantForThePlayer) {
    Read("event = { id = 6 action = { name = A } }\n");
    Drain();
    CKVGameEvent* event = FindGameEvent(6);
    // The event is tied to no country and fires for UCQ. As no CKVPlayer exists, no window can be
    // the right answer, and the computer posts one instead.
    CKVGameEventEvent fire(_CKVEVT_EXECUTE_EVENT_, event->GetID(), event->GetID(), CKVID{3, UCQ()}, 7);
    event->HandleEvent(&fire);
    EXPECT_EQ(GetOpenEventWindow(), nullptr);
    const std::vector<Fired> chosen = Drain();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].type, _CKVEVT_APPLY_EVENT_ACTION_);

    // With the country marked as a human's, neither the window nor the computer's choice may
    // follow on this machine: an answer given here as well would give the event two.
    SetControllerKind(UCQ(), 1);
    event->HandleEvent(&fire);
    EXPECT_TRUE(Drain().empty()) << "a human's country on another machine answers there";
}

// An action that fires its own event is refused (it would fire again with
// every answer, without end); the other events it fires go on.
TEST_F(GameEventTest, AnEventNeverTriggersItself) {
    Read("event = { id = 7 random = yes action = { name = A command = { type = trigger which = 7 } "
         "command = { type = trigger which = 8 } } }\n"
         "event = { id = 8 random = yes action = { name = B } }\n");
    Drain();
    // The trigger command's firing reaches the event server through this
    // machine's client.
    const EventRoutes routes = GetEventRoutes();
    // The routes are global, so a copy is kept and put back at the end of the test. The function
    // looks the client up when it is called, not now, and so finds the one that RenewLocalClient
    // makes on the next line.
    GetEventRoutes().localClient = []() -> CIdentity* { return GetLocalClient(); };
    RenewLocalClient();
    data.StartModLog();
    CKVGameEvent* event = FindGameEvent(7);
    CKVGameEventEvent fire(_CKVEVT_EXECUTE_EVENT_, event->GetID(), event->GetID(), CKVID{3, UCQ()}, 7);
    event->HandleEvent(&fire);
    // Throws away the computer's own answer to event 7. The action is then applied by hand exactly
    // once, so the answers counted below come from the two trigger commands alone: none for 7,
    // which would be its own firing, and one for 8, which the computer answers.
    Drain();
    CKVGameEventEvent apply(_CKVEVT_APPLY_EVENT_ACTION_, event->GetID(), event->GetID(), CKVID{3, UCQ()}, 0);
    event->HandleEvent(&apply);
    int answersOf7 = 0, answersOf8 = 0;
    for (const Fired& fired : Drain()) {
        if (fired.type != _CKVEVT_APPLY_EVENT_ACTION_) continue;
        answersOf7 += fired.event == 7 ? 1 : 0;
        answersOf8 += fired.event == 8 ? 1 : 0;
    }
    EXPECT_EQ(answersOf7, 0);
    EXPECT_EQ(answersOf8, 1);
    EXPECT_NE(data.TakeModLog().find("Event 7: its own trigger command is refused"), std::string::npos);
    GetEventRoutes() = routes;
}

TEST_F(GameEventTest, ThePlayersEventOpensTheWindowAndTheChoiceApplies) {
    Read("event = { id = 4 country = UCQ action = { name = A } action = { name = B } }\n");
    Drain();
    // The player makes UCQ the local player's country, which turns the firing into a window
    // instead of a computer's choice. Both objects are needed before the firing is handled.
    CKVPlayer player(UCQ());
    CInterface root;  // the window opens in the interface root's list
    CKVGameEvent* event = FindGameEvent(4);
    CKVGameEventEvent fire(_CKVEVT_EXECUTE_EVENT_, event->GetID(), event->GetID(), CKVID{3, UCQ()}, 7);
    event->HandleEvent(&fire);
    ASSERT_NE(GetOpenEventWindow(), nullptr);
    EXPECT_EQ(&GetOpenEventWindow()->GetEvent(), event);
    // An event without a name in the file gets one built from its id, here 4.
    EXPECT_EQ(event->eventName, "EVENTNAME4");
    EXPECT_EQ(GetOpenEventWindow()->Choose(1), 1);
    const std::vector<Fired> chosen = Drain();
    ASSERT_EQ(chosen.size(), 1u);
    // Choose just posts the answer, and Drain has deleted it. Applying the same choice by hand
    // completes the path, after which the event no longer counts as pending.
    CKVGameEventEvent apply(_CKVEVT_APPLY_EVENT_ACTION_, event->GetID(), event->GetID(), CKVID{3, UCQ()}, 1);
    event->HandleEvent(&apply);
    EXPECT_EQ(event->pending, 0);
}

// Who answers and how many actions are valid decide between the log line
// and the two messages; nothing is said of a random or an AI event, or of a
// country whose capital the player has not discovered.
TEST_F(GameEventTest, TheChoiceIsLoggedForThePlayerAndToldOfOthers) {
    CreateTextDatabase();
    // The text is copied into a new array, with size() + 1 characters so that the closing zero
    // comes along. The array is handed to the text database and not freed here.
    const auto text = [](const char* key, const std::string& value) {
        char* copy = new char[value.size() + 1];
        std::copy(value.c_str(), value.c_str() + value.size() + 1, copy);
        GetTextDatabase()->Add(key, copy);
    };
    text("DATE_FORMAT", "<year>");
    text("EVENT_SELECTION", "%s: we chose %s in %s.");
    text("EVENT_SIMPLE", "%s: %s came to pass.");
    // What others chose reaches the log (and so the history) as a message.
    text("HISTORYLOG", "%s: %s");
    text("EVENTOTHERS_LOG", "%s/%s/%s");
    text("EVENTOTHER_LOG", "%s/%s");
    const std::string never = "trigger = { random = 0 } ";
    // The pairs differ in one point each. Events 11 and 13 have two valid actions and get the text
    // that names the choice; in 12 the second action's trigger can never hold, and 14 has one
    // action, so both get the short text. Event 15 is random and 16 carries the name that marks an
    // AI event.
    Read("event = { id = 11 name = Flood country = UCQ action = { name = A } action = { name = B } }\n"
         "event = { id = 12 name = Fair country = UCQ action = { name = A } action = { " + never + "name = B } }\n"
         "event = { id = 13 name = Flood country = ENM action = { name = A } action = { name = B } }\n"
         "event = { id = 14 name = Fair country = ENM action = { name = A } }\n"
         "event = { id = 15 name = Luck random = yes action = { name = A } action = { name = B } }\n"
         "event = { id = 16 name = AI_EVENT country = ENM action = { name = A } action = { name = B } }\n");
    Drain();
    CKVPlayer player(UCQ());
    CProvince* capital = GetCountryByIndex(ENM())->GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    struct Case {
        std::int32_t event;
        std::int32_t country;
        std::int32_t action;
        bool discovered;
        const char* line;  // Expected in the history log, or null for none.
        std::int32_t message;  // Expected message type, or 0 for none.
        std::vector<std::string> texts;
    };
    // The cases expecting silence isolate their reason: event 13 is repeated with the capital
    // undiscovered, while 15 and 16 run with it discovered, so that only their kind can keep them
    // quiet. The player's own events are logged with the capital undiscovered, since discovery
    // matters just for other countries.
    const Case cases[] = {
        {11, UCQ(), 1, false, "1450: we chose B in Flood.", 0, {}},
        {12, UCQ(), 0, false, "1450: Fair came to pass.", 0, {}},
        {13, ENM(), 1, true, "1450: Flood/ENM/B", kMessageEventOthers, {"Flood", "ENM", "B"}},
        {14, ENM(), 0, true, "1450: ENM/Fair", kMessageEventOther, {"ENM", "Fair"}},
        {13, ENM(), 0, false, nullptr, 0, {}},
        {15, ENM(), 0, true, nullptr, 0, {}},
        {16, ENM(), 1, true, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Each case starts with an empty history file, no posted messages and an undiscovered
        // capital, because all three carry over from one round to the next. The log is closed so
        // that the next line opens the file anew.
        data.Write("Logs/history.txt", "");
        CloseHistoryLog();
        ResetPostedMessages();
        capital->ClearDiscovery();
        if (c.discovered) capital->Discover(UCQ());
        CKVGameEvent* event = FindGameEvent(c.event);
        ASSERT_NE(event, nullptr);
        CKVGameEventEvent apply(_CKVEVT_APPLY_EVENT_ACTION_, event->GetID(), event->GetID(), CKVID{3, c.country},
                                c.action);
        event->HandleEvent(&apply);
        // Closed before reading, so that the line is in the file and not still held by the open
        // log.
        CloseHistoryLog();
        EXPECT_EQ(data.Read("Logs/history.txt"), c.line != nullptr ? std::string(c.line) + "\n" : "");
        const std::vector<PostedMessage>& posted = GetPostedMessages();
        if (c.message == 0) {
            EXPECT_TRUE(posted.empty());
            continue;
        }
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].type, c.message);
        EXPECT_EQ(posted[0].country, ENM());
        EXPECT_EQ(posted[0].province, capital->GetID().id);
        EXPECT_EQ(posted[0].texts, c.texts);
    }
    // Messages and texts are global and the fixture's destructor leaves them alone, so they are
    // cleared here.
    ResetPostedMessages();
    DestroyTextDatabase();
}

TEST_F(GameEventTest, HistoryListsReadBlanksOrCommasAndRefuseOtherValues) {
    struct Case {
        const char* text;
        int result;
        std::vector<std::int32_t> ids;
    };
    // Three results are told apart: 0 for a complete list, -2 for a value that is no event id, and
    // -1 when the text ends before the closing brace. In the two failing kinds the ids read before
    // the fault stay in the list, so a caller must look at the result and not at the list alone.
    const Case cases[] = {
        {"{ 12, 15 }", 0, {12, 15}},
        {"{ 12 15 }", 0, {12, 15}},
        {"{ }", 0, {}},
        {"{ 12 -1 }", -2, {12}},
        {"{ 12 abc }", -2, {12}},
        {"{ 12 ", -1, {12}},
    };
    for (const Case& c : cases) {
        data.Write("db/history.txt", std::string("history = ") + c.text);
        ParseContext context("db\\history.txt", "r");
        ASSERT_EQ(ReadTriple(&context), 1);
        CList<std::int32_t> list;
        EXPECT_EQ(ReadEventIdList(&context, list), c.result) << c.text;
        std::vector<std::int32_t> ids;
        list.ForEach([&](std::int32_t id) { ids.push_back(id); });
        EXPECT_EQ(ids, c.ids) << c.text;
    }
    CList<std::int32_t> list;
    list.AddTail(3);
    list.AddTail(9);
    CLSList* written = WriteEventIdList(list);
    // The written list counts its references: one is taken for the time of use and given back by
    // Release after the text is out.
    written->AddRef();
    {
        // The inner block ends the life of the writing context, which closes the file before it is
        // read back below. The written text is the bare value, so the key is put in front again to
        // give the reader the form it expects.
        ParseContext out("db\\written.txt", "w");
        ASSERT_EQ(written->WriteText(&out, 0), 0);
    }
    written->Release();
    data.Write("db/reread.txt", "history = " + data.Read("db/written.txt"));
    ParseContext context("db\\reread.txt", "r");
    ASSERT_EQ(ReadTriple(&context), 1);
    CList<std::int32_t> again;
    EXPECT_EQ(ReadEventIdList(&context, again), 0) << data.Read("db/written.txt");
    EXPECT_EQ(again.GetCount(), 2);
}

// ---- Triggers ---------------------------------------------------------------

class TriggerTest : public GameEventTest {
protected:
    // Reads a trigger as it would stand inside trigger = { ... }. ReadBlock begins after the
    // opening brace, so the file gets just the closing one. The trigger is returned even when
    // reading failed; a test that cares must pass result.
    std::unique_ptr<CAndTrigger> Parse(const std::string& text, int* result = nullptr) {
        data.Write("db/trigger.txt", text + "\n}\n");
        ParseContext context("db\\trigger.txt", "r");
        auto trigger = std::make_unique<CAndTrigger>();
        const int read = trigger->ReadBlock(&context);
        if (result != nullptr) *result = read;
        return trigger;
    }
};

TEST_F(TriggerTest, TheTreeHoldsAsEachClassSays) {
    CKVCountry* country = GetCountryByIndex(UCQ());
    // Number triggers hold from the given value upwards, so 150 passes treasury = 100 and fails
    // treasury = 200.
    country->treasury = 150.0f;
    struct Case {
        std::string text;
        bool holds;
    };
    // The empty blocks show the rule of each class. An and without children holds, a not holds
    // while none of its children does, an or needs at least one, and someof needs as many as its
    // number, so number = 0 always holds and number = 2 with one child cannot. A tag used as a
    // block tests its children for that country, which is why ENM = { tag = ENM } holds while tag
    // = ENM fails for UCQ.
    const Case cases[] = {
        {"", true},
        {"not = { }", true},
        {"not = { year = 1400 year = 3000 }", false},
        {"not = { year = 3000 year = 4000 }", true},
        {"or = { }", false},
        {"or = { year = 3000 year = 1400 }", true},
        {"someof = { number = 2 year = 1400 year = 1300 year = 3000 }", true},
        {"someof = { number = 2 year = 1400 }", false},
        {"someof = { number = 0 year = 3000 }", true},
        {"random = 0", false},
        {"random = 100", true},
        {"ENM = { tag = ENM }", true},
        {"tag = ENM", false},
        {"exists = ENM", true},
        {"exists = XXX", false},
        {"treasury = 100", true},
        {"treasury = 200", false},
        {"inflation = 0", true},
        {"inflation = 5", false},
        {"ai = yes", true},
        {"ai = no", false},
        {"event = 1", false},
        {"year = 1450", true},
        {"owned = { province = 3000 data = UCQ }", false},
        {"land = 0 naval = 0 infra = 0 trade = 0", true},
        {"land = 99", false},
        {"alliance = { country = UCQ country = ENM }", false},
        {"domestic = { type = centralization value = 2 }", true},
        {"domestic = { type = centralization value = 3 }", false},
        {"badboy = 0", true},
        {"isvassal = no", true},
        {"isoverlord = yes", false},
    };
    for (const Case& c : cases) {
        auto trigger = Parse(c.text);
        EXPECT_EQ(trigger->Test(country) != 0, c.holds) << c.text;
    }

    // Province triggers on the sample game: each country owns its national
    // provinces, the first its capital.
    const std::string capital = std::to_string(country->capital);
    const std::string other = std::to_string(GetCountryByIndex(ENM())->capital);
    GetProvince(country->capital)->StoreReligion(GetReligionIndex("verdant"));
    GetProvince(country->capital)->SetCulture(GetCultureIndex("brenic"));
    // A province trigger without data asks about the country under test; with data = ENM it asks
    // about ENM, so the other capital fails the first form and passes the second. A province
    // number out of range gives false for capital and no error.
    const Case provinces[] = {
        {"provincereligion = { province = " + capital + " data = verdant }", true},
        {"provincereligion = { province = " + capital + " data = aurelian }", false},
        {"provinceculture = { province = " + capital + " data = brenic }", true},
        {"cityculture = { province = " + capital + " data = arvish }", false},
        {"owned = { province = " + capital + " }", true},
        {"owned = { province = " + other + " }", false},
        {"owned = { province = " + other + " data = ENM }", true},
        {"control = { province = " + capital + " data = UCQ }", true},
        {"core_national = { province = " + capital + " }", true},
        {"core_claim = { province = " + capital + " }", false},
        {"capital = " + capital, true},
        {"capital = " + other, false},
        {"capital = 99999", false},
    };
    for (const Case& c : provinces) {
        auto trigger = Parse(c.text);
        EXPECT_EQ(trigger->Test(country) != 0, c.holds) << c.text;
    }
}

// Relation, city and map triggers read the countries' relation records,
// the cities' populations and fortresses, discovery and adjacency.
TEST_F(TriggerTest, RelationCityAndMapLeavesHold) {
    CKVCountry* country = GetCountryByIndex(UCQ());
    CKVCountry* enemy = GetCountryByIndex(ENM());
    ASSERT_NE(country->GetDiplomacy(), nullptr);
    // Only this country's record about the enemy is filled in, and the other direction is left
    // alone. The cases with the two countries swapped must therefore fail: the first country named
    // is the one whose record is read.
    CKVDipRelation& toEnemy = country->GetDiplomacy()->relationrecords[ENM()];
    toEnemy.military = 1;
    toEnemy.dynastic = 1;
    toEnemy.vassal = 1;
    toEnemy.access = 1;
    toEnemy.value = 50.0f;
    CProvince* enemyCapital = GetProvince(enemy->capital);
    ASSERT_NE(enemyCapital, nullptr);
    enemyCapital->Discover(UCQ());

    // A province of ours next to another of ours is handed to the enemy,
    // which makes the two countries neighbours.
    std::int32_t border = 0;
    // The capital is passed over, since the later cases need it in our hands. A province qualifies
    // when one of its neighbours is also ours, so that after the handover the two countries share
    // a border there.
    for (auto it = country->ownedprovinces.Begin(); it.IsValid() && border == 0; it.Advance()) {
        const CProvince* province = GetProvince(it.Get());
        if (it.Get() == country->capital) continue;
        for (std::int32_t i = 0; i < province->GetNeighbourCount() && border == 0; ++i) {
            const CProvince* next = GetProvince(province->GetNeighbour(i));
            if (next != nullptr && next->GetOwner() == country) border = it.Get();
        }
    }
    ASSERT_NE(border, 0) << "the sample country needs two provinces side by side";
    GetProvince(border)->SetOwner(enemy);

    // The capital becomes a full city, a second province a colonial city
    // and a third a colony by their populations.
    CProvince* capital = GetProvince(country->capital);
    // Gathered after the handover, because the province given away changes owner and the colonies
    // below must stand on our own land.
    std::vector<std::int32_t> owned;
    for (auto it = country->ownedprovinces.Begin(); it.IsValid(); it.Advance())
        if (it.Get() != country->capital) owned.push_back(it.Get());
    ASSERT_GE(owned.size(), 2u) << "the sample country needs three provinces";
    // The populations sit at the edges: one above the size of a full city, exactly at the colonial
    // threshold, which already counts as a colonial city, and one below it, which is still a
    // colony. The fortress level 2.5 passes a demand for 2 and fails one for 3.
    CKVCity full, colonialCity, colonyCity;
    full.SetPopulation(GetCitySizeThreshold(0) + 1.0f);
    colonialCity.SetPopulation(GetCityColonialThreshold(0));
    colonyCity.SetPopulation(GetCityColonialThreshold(0) - 1.0f);
    full.SetFortressLevel(2.5f);
    CProvince* const settled[] = {capital, GetProvince(owned[0]), GetProvince(owned[1])};
    // The other country's capital stands without a city here.
    GetProvince(enemy->capital)->SetCity(nullptr);
    settled[0]->SetCity(&full);
    settled[1]->SetCity(&colonialCity);
    settled[2]->SetCity(&colonyCity);
    // The expected size is counted from the provinces and not written as a number, as it depends
    // on the sample data; countrysize must hold for this count and fail for one more.
    std::int32_t cities = 0;
    for (auto it = country->ownedprovinces.Begin(); it.IsValid(); it.Advance()) {
        const CKVCity* city = GetProvince(it.Get())->GetCity();
        if (city != nullptr && !city->IsColony()) ++cities;
    }

    const std::string C = std::to_string(country->capital);
    const std::string colonial = std::to_string(owned[0]);
    const std::string colony = std::to_string(owned[1]);
    const std::string theirs = std::to_string(enemy->capital);
    struct Case {
        std::string text;
        bool holds;
    };
    // The enemy capital has no city, and city, colony and even a population of 0 all fail there: a
    // missing city is not an empty one.
    const Case cases[] = {
        {"alliance = { country = UCQ country = ENM }", true},
        {"alliance = { country = ENM country = UCQ }", false},
        {"dynastic = { country = UCQ country = ENM }", true},
        {"dynastic = { country = ENM country = UCQ }", false},
        {"vassal = { country = UCQ country = ENM }", true},
        {"vassal = { country = ENM country = UCQ }", false},
        {"war = { country = UCQ country = ENM }", false},
        {"truce = { country = UCQ country = ENM }", false},
        {"relation = { country = ENM data = 50 }", true},
        {"relation = { country = ENM data = 50.5 }", false},
        {"access = ENM", true},
        {"access = XXX", false},
        {"discovered = " + theirs, true},
        {"discovered = 99999", false},
        {"neighbour = ENM", true},
        {"neighbour = UCQ", false},
        {"countrysize = " + std::to_string(cities), true},
        {"countrysize = " + std::to_string(cities + 1), false},
        {"city = " + C, true},
        {"city = " + colonial, false},
        {"city = " + theirs, false},
        {"colonialcity = " + colonial, true},
        {"colonialcity = " + colony, false},
        {"colony = " + colony, true},
        {"colony = " + C, false},
        {"colony = " + theirs, false},
        {"provincepopulation = { province = " + C + " data = " + std::to_string(static_cast<int>(full.GetPopulation())) + " }", true},
        {"provincepopulation = { province = " + C + " data = " + std::to_string(static_cast<int>(full.GetPopulation()) + 1) + " }", false},
        {"provincepopulation = { province = " + theirs + " data = 0 }", false},
        {"fortresslevel = { province = " + C + " data = 2 }", true},
        {"fortresslevel = { province = " + C + " data = 3 }", false},
    };
    for (const Case& c : cases) {
        auto trigger = Parse(c.text);
        EXPECT_EQ(trigger->Test(country) != 0, c.holds) << c.text;
    }

    // War holds from the record; a trading post keeps a colony from being one.
    toEnemy.SetAtWar(true);
    EXPECT_TRUE(Parse("war = { country = UCQ country = ENM }")->Test(country));
    GetProvince(owned[1])->mapFacts.hasTradingPost = true;
    EXPECT_FALSE(Parse("colony = " + colony)->Test(country));
    // The three cities are local objects that the provinces point to, so they are detached before
    // the function ends. A return between setting them and this line would leave the provinces
    // pointing at objects that are gone.
    for (CProvince* province : settled) province->SetCity(nullptr);
}

// Truces, leaders, the ruling monarch, named flags, centres of trade,
// trading posts and the dates of the last change of hands.
TEST_F(TriggerTest, RulerFlagTradeAndChangeLeavesHold) {
    CKVCountry* country = GetCountryByIndex(UCQ());
    const GameDate today = GetCurrentDate();
    // A peace 60 months and 29 days ago still holds a truce of 61 months;
    // one 61 months ago no longer does.
    GameDate recent = today;
    // Months have 30 days here, so this is 1829 days back, one day short of the 1830 that make 61
    // months. The two dates thus lie on either side of the limit.
    AddDaysToDate(recent, -(60 * 30 + 29));
    GameDate old = today;
    AddMonthsToDate(old, -61);
    // Each direction has its own date, and the trigger reads the one kept by the country named
    // first. UCQ and ENM therefore give true in this order and false in the other.
    country->wardates[ENM()] = recent;
    GetCountryByIndex(ENM())->wardates[UCQ()] = old;

    CreateLeaderServer();
    CKVHistoricalLeader alive, dormant;
    alive.CIdentity::SetID(CKVID{kIdTypeLeader, 300});
    dormant.CIdentity::SetID(CKVID{kIdTypeLeader, 301});
    // Both leaders live from 1400 to 1500 and are in their time in 1450, so the dormant mark alone
    // makes the trigger fail for 301. They are local objects registered by address, and the leader
    // server is destroyed at the end of the test while they still exist.
    for (CKVLeader* leader : {&alive, &dormant}) {
        leader->startdate = MakeDate(0, 0, 1400);
        leader->deathdate = MakeDate(0, 0, 1500);
        ASSERT_TRUE(RegisterLeader(leader));
    }
    dormant.dormant = 1;
    auto* monarch = new CKVHistoricalMonarch();
    monarch->CIdentity::SetID(CKVID{kIdTypeLeader, 77});
    // The old monarch is deleted before its pointer is overwritten; the new one is made with new,
    // as the country takes it over.
    delete country->monarch;
    country->monarch = monarch;

    ASSERT_NE(country->preferences, nullptr);
    // Set in small letters and tested in capitals below: flag names are compared without regard to
    // case.
    country->preferences->flags.SetFlag("reformed");
    CProvince* capital = GetProvince(country->capital);
    const std::string C = std::to_string(country->capital);
    // Serves as the counterexample for several cases, so it must be ours, not the capital and no
    // centre of trade already.
    std::int32_t second = 0;
    for (auto it = country->ownedprovinces.Begin(); it.IsValid() && second == 0; it.Advance())
        if (it.Get() != country->capital && !GetProvince(it.Get())->IsCOTSeat()) second = it.Get();
    ASSERT_NE(second, 0);
    const std::string S = std::to_string(second);
    const std::string theirs = std::to_string(GetCountryByIndex(ENM())->capital);
    ASSERT_NE(GetCOTManager()->NewCOT(country->capital), nullptr);
    capital->mapFacts.hasTradingPost = true;
    // The enemy's capital also gets a trading post, yet tradingpost must fail for it: the post
    // alone is not enough when the province is another country's.
    GetProvince(GetCountryByIndex(ENM())->capital)->mapFacts.hasTradingPost = true;
    // Control changed two years ago, the owner yesterday.
    capital->control = today;
    // The times are set right on the limit. Control changed exactly two years ago, so years = 2
    // holds and one more day fails; the owner changed one day ago, so days = 1 holds and days = 2
    // fails.
    AddMonthsToDate(capital->control, -24);
    capital->ownerchange = today;
    AddDaysToDate(capital->ownerchange, -1);

    struct Case {
        std::string text;
        bool holds;
    };
    const Case cases[] = {
        {"truce = { country = UCQ country = ENM }", true},
        {"truce = { country = ENM country = UCQ }", false},
        {"leader = 300", true},
        {"leader = 301", false},
        {"leader = 302", false},
        {"leader = -1", false},
        {"leader = 5000000", false},
        {"monarch = 77", true},
        {"monarch = 78", false},
        {"flag = REFORMED", true},
        {"flag = crowned", false},
        {"cot = " + C, true},
        {"cot = " + S, false},
        {"cot = 99999", false},
        {"tradingpost = " + C, true},
        {"tradingpost = " + S, false},
        {"tradingpost = " + theirs, false},
        {"controlchange = { province = " + C + " years = 2 }", true},
        {"controlchange = { province = " + C + " years = 2 days = 1 }", false},
        {"controlchange = { province = " + S + " days = 1 }", false},
        {"ownerchange = { province = " + C + " days = 1 }", true},
        {"ownerchange = { province = " + C + " days = 2 }", false},
        {"ownerchange = { province = " + C + " }", true},
        {"ownerchange = { province = " + C + " years = 99999 }", false},
    };
    for (const Case& c : cases) {
        auto trigger = Parse(c.text);
        EXPECT_EQ(trigger->Test(country) != 0, c.holds) << c.text;
    }
    EXPECT_TRUE(country->preferences->flags.Exists("crowned")) << "a flag tested is known from then on, unset";
    // Moves the change of owner to today, zero days ago. The same block held above with a change
    // one day old.
    capital->ownerchange = today;
    EXPECT_FALSE(Parse("ownerchange = { province = " + C + " }")->Test(country))
        << "a block without a time needs one day";
    capital->mapFacts = CProvince::MapFacts{};
    capital->control = capital->ownerchange = GameDate{};
    DestroyLeaderServer();
}

TEST_F(TriggerTest, SomeOfStopsOnceDecided) {
    CKVCountry* country = GetCountryByIndex(UCQ());
    // The first two children hold in 1450 and already make up the number. The third would hold
    // too, so the result cannot show whether it was tested; the counter can, because testing that
    // and block would raise it to 2.
    auto trigger = Parse("someof = { number = 2 year = 1400 year = 1300 and = { } }");
    const std::int64_t before = GetTriggerTestCount();
    EXPECT_TRUE(trigger->Test(country));
    EXPECT_EQ(GetTriggerTestCount() - before, 1) << "only the root block; the third child is never tested";
}

// Trigger blocks nest as deep as the bound allows; past it the trigger is
// refused with one log line, and the reader never runs out of stack.
TEST_F(TriggerTest, NestingIsBounded) {
    struct Case {
        int depth;
        int result;
        std::size_t lines;
    };
    // The root block that Parse reads takes up one level, so kMaxTriggerDepth - 1 nested blocks
    // are the most that fit, and one more is refused. The depth of 100,000 shows that the reader
    // stops at the bound instead of going down further and failing later.
    const Case cases[] = {{kMaxTriggerDepth - 1, 0, 0}, {kMaxTriggerDepth, -2, 1}, {100000, -2, 1}};
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < c.depth; ++i) text += "not = { ";
        text += "year = 1400";
        for (int i = 0; i < c.depth; ++i) text += " }";
        data.StartModLog();
        const int shown = dialog.ShownCount();
        // Starts at a value that no case expects, so a Parse that left it unset would be noticed.
        int result = 1;
        Parse(text, &result);
        EXPECT_EQ(result, c.result) << c.depth;
        EXPECT_EQ(dialog.ShownCount(), shown) << c.depth;
        const std::string log = data.TakeModLog();
        std::size_t lines = 0;
        for (std::size_t at = log.find("nest deeper"); at != std::string::npos; at = log.find("nest deeper", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.lines) << c.depth << "\n" << log.substr(0, 500);
    }
}

TEST_F(TriggerTest, BadBlocksAreReported) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"controlchange = { province = 5 }", "No minimum time specified"},
        {"owned = { province = 3000 data = UCQ }", "Illegal province ID"},
        {"someof = { year = 1400 }", "number HAS to be first in someof trigger"},
        {"alliance = { country = UCQ }", "Unknown tag in trigger"},
        {"XXX = { year = 1400 }", "Unknown tag in trigger"},
    };
    // Parse writes each text to a file of the same name, and the last two cases give the same
    // message. Each must show its box again, so the holding back of repeated errors may not carry
    // over from one reading to the next.
    for (const Case& c : cases) {
        const int shown = dialog.ShownCount();
        Parse(c.text);
        EXPECT_GT(dialog.ShownCount(), shown) << c.text;
        EXPECT_NE(dialog.LastText().find(c.message), std::string::npos) << c.text << ": " << dialog.LastText();
    }
}

}  // namespace
