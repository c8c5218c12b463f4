// Constructions: where CreateConstruction puts them in the list, their
// progress, the "construction" block (with the expiry it posts on reading
// and the blocks it refuses) and the province's removal of an expired one.
#include "world/construction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/event_ids.h"
#include "core/identity.h"
#include "core/scheduler.h"
#include "core/script_test_support.h"
#include "core/timer.h"
#include "country/event_kinds_economy.h"
#include "support/scheduled_events.h"
#include "world/Province.h"

namespace {

// Gives each test a fresh province array, empty identity registries and the date {0, 0, 1600}.
// GameDate lists day, month and year, with day and month counted from 0. Constructions take their
// start from the current date, so the fixed date makes start dates and progress predictable.
class ConstructionTest : public test::ScriptTest {
protected:
    void SetUp() override {
        test::ScriptTest::SetUp();
        CreateProvinceArray();
        InitIdentityRegistries(kNullID);
        SetCurrentDate(GameDate{0, 0, 1600});
    }
    // The scheduler is emptied first because reading a block can leave an expiry waiting that
    // targets a province, and the provinces go next.
    void TearDown() override {
        GetScheduler().Clear();
        DestroyProvinceArray();
        FreeIdentityRegistries();
        test::ScriptTest::TearDown();
    }

};

// Head insertion reverses the order of creation and tail insertion keeps it. Fortress, army,
// colony and missionary therefore come out backwards, followed by ships, shipyard and port ships
// in the order they were made. Code that walks the list cannot take position for age.
TEST_F(ConstructionTest, ShipsAndShipyardsQueueAtTheTailEverythingElseAtTheHead) {
    CKVConstructionList& list = *GetProvince(7)->constructions;
    const std::int32_t kinds[] = {kConstructionFortress, kConstructionShips,   kConstructionArmy,
                                  kConstructionShipyard, kConstructionColony, kConstructionPortShips,
                                  kConstructionMissionary};
    for (const std::int32_t kind : kinds)
        CreateConstruction(list, kind, 1, GameDate{0, 6, 1600}, 7, 3, 0, true, Point{10, 20});
    std::vector<std::int32_t> order;
    for (auto* node = list.GetHead(); node != nullptr; node = node->next) order.push_back(node->item->kind);
    EXPECT_EQ(order, (std::vector<std::int32_t>{kConstructionMissionary, kConstructionColony, kConstructionArmy,
                                                kConstructionFortress, kConstructionShips, kConstructionShipyard,
                                                kConstructionPortShips}));
    // The head is the missionary, created last. The seventh argument was 0, which leaves the level
    // at its default of 1 instead of storing 0.
    const CKVConstruction& first = *list.GetHead()->item;
    EXPECT_EQ(first.startdate, (GameDate{0, 0, 1600})) << "started today";
    EXPECT_EQ(first.level, 1) << "level 0 keeps the default";
    EXPECT_EQ(first.GetPoint().x, 10);
    // Identities are handed out per construction. Saved blocks and expiry events refer to a
    // construction by this value, so two in the same list must differ.
    EXPECT_NE(first.CKVDynamicObject::GetID(), list.GetTail()->item->CKVDynamicObject::GetID());
    EXPECT_TRUE(list.HasSettlementUnderway()) << "a colony is under way";
}

// Progress is the days elapsed times 100 over the days planned, with months of 30 days and years
// of 360. Three months of a year give 90 * 100 / 360 = 25. An empty span counts as complete, which
// also avoids a division by zero, and the result is not capped: two years into a one-year job give
// 200.
TEST_F(ConstructionTest, ProgressRunsOverThirtyDayMonths) {
    const struct {
        GameDate start, end, today;
        std::int32_t percent;
    } cases[] = {
        {{0, 0, 1600}, {0, 0, 1600}, {0, 0, 1600}, 100},  // no days at all: complete
        {{0, 0, 1600}, {0, 0, 1600}, {5, 3, 1700}, 100},
        {{0, 0, 1600}, {0, 2, 1600}, {0, 1, 1600}, 50},
        {{0, 0, 1600}, {0, 0, 1601}, {0, 3, 1600}, 25},
        {{10, 0, 1600}, {10, 1, 1600}, {10, 0, 1600}, 0},
        {{0, 0, 1600}, {0, 0, 1601}, {0, 0, 1602}, 200},
        {{0, 0, 1}, {1, 0, 1}, {0, 0, 32767}, 1179576000},  // the farthest dates: no overflow
    };
    // The last case is 32766 years * 360 = 11,795,760 days against a span of one day. Times 100
    // that is 1,179,576,000, still below the 2,147,483,647 limit of a signed 32-bit integer.
    for (const auto& c : cases) {
        CKVConstruction construction;
        construction.startdate = c.start;
        construction.enddate = c.end;
        EXPECT_EQ(construction.GetProgress(c.today), c.percent) << c.today.year << "/" << int(c.today.month);
    }
    CKVConstruction shown;
    shown.startdate = GameDate{0, 0, 1600};
    shown.enddate = GameDate{0, 4, 1600};
    // The shown progress is a stored value, -1 until a timer tick refreshes it. GetProgress
    // computes from the date it is given and does not need the tick.
    EXPECT_EQ(shown.GetShownProgress(), -1);
    SetCurrentDate(GameDate{0, 1, 1600});
    CKVGenericEvent tick(_CKVEVT_TIMER_TICK_LOOP_, kNullID);
    EXPECT_EQ(GetProvince(1)->constructions->PassEvent(&tick), 0);
    // The tick updates the shown value, one month of four or 25, and is still answered as not
    // taken. The return value therefore does not tell whether the construction reacted.
    EXPECT_EQ(shown.HandleEvent(&tick), kEventNotTaken);
    EXPECT_EQ(shown.GetShownProgress(), 25);
}

TEST_F(ConstructionTest, TheBlockRoundTripsAndPostsItsExpiryLocally) {
    CKVConstructionList& list = *GetProvince(12)->constructions;
    CKVConstruction* saved =
        CreateConstruction(list, kConstructionBarrack, 0x200, GameDate{4, 7, 1601}, 12, 0, 0, true, Point{300, 400});
    const std::string text = WriteBlockText(*saved);
    // Text and identity are copied out while the construction still exists. It is then unlinked
    // and deleted, because Remove leaves the object to the caller and a leftover entry would make
    // the count after reading 2.
    const CKVID id = saved->CKVDynamicObject::GetID();
    list.Remove(saved);
    delete saved;

    // CreateConstruction has posted nothing so far, so the one event found later comes from
    // reading the block.
    ASSERT_EQ(test::WaitingEvents().size(), 0u);
    CKVConstruction empty;
    ASSERT_EQ(ReadBlockText(empty, "{ }"), -2) << "a block without province is refused";
    data.Write("block.txt", text);
    {
        ParseContext in("block.txt", "r");
        // Steps onto the opening brace. The block reader expects the lexer to stand there already.
        ASSERT_TRUE(in.lexer->NextToken());
        ASSERT_EQ(ReadConstructionBlock(&in), 0) << text;
    }
    ASSERT_EQ(list.GetCount(), 1);
    CKVConstruction& loaded = *list.GetHead()->item;
    EXPECT_EQ(loaded.CKVDynamicObject::GetID(), id);
    EXPECT_EQ(loaded.kind, kConstructionBarrack);
    EXPECT_EQ(loaded.flags, 0x200);
    EXPECT_EQ(loaded.startdate, (GameDate{0, 0, 1600}));
    EXPECT_EQ(loaded.enddate, (GameDate{4, 7, 1601}));
    EXPECT_EQ(loaded.success, 1);
    EXPECT_EQ(loaded.GetPoint().y, 400);
    EXPECT_EQ(WriteBlockText(loaded), text) << "written again the same";
    EXPECT_EQ(text.find("level"), std::string::npos) << "only a missionary writes its level: " << text;

    const std::vector<test::WaitingEvent> events = test::WaitingEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, _CKVEVT_EXPIRE_CONSTRUCTION_);
    EXPECT_EQ(events[0].date, (GameDate{4, 7, 1601}));
    EXPECT_FALSE(events[0].sent) << "posted on this machine only";
    EXPECT_EQ(events[0].target, (CKVID{kIdTypeProvince, 12}));

    // The province takes the expiry: the construction goes; an identity
    // no longer listed is passed over.
    CKVConstructionSpriteEvent expiry(CKVID{kIdTypeProvince, 12}, id, 12);
    EXPECT_EQ(GetProvince(12)->HandleEvent(&expiry), kEventTaken);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(GetProvince(12)->HandleEvent(&expiry), kEventTaken);
    EXPECT_EQ(dialog.ShownCount(), 1) << "only the block without province was reported";
}

// Level and outcome exclude each other in the text: a missionary writes level and no success,
// other kinds the reverse. The level has to be 3 here, since a reader that skipped the key would
// leave the default of 1.
TEST_F(ConstructionTest, AMissionaryWritesItsLevelInPlaceOfTheOutcome) {
    CKVConstructionList& list = *GetProvince(30)->constructions;
    CKVConstruction* mission =
        CreateConstruction(list, kConstructionMissionary, 1, GameDate{0, 2, 1600}, 30, 0, 3, false, Point{1, 2});
    const std::string text = WriteBlockText(*mission);
    EXPECT_NE(text.find("level"), std::string::npos) << text;
    EXPECT_EQ(text.find("success"), std::string::npos) << text;
    list.Remove(mission);
    delete mission;
    CKVConstruction loaded;
    ASSERT_EQ(ReadBlockText(loaded, text.c_str()), 0);
    EXPECT_EQ(loaded.level, 3);
}

// The blocks cover ids outside the array, a word, a number too large for 32 bits, a missing
// province, an unknown field and a missing closing brace. Several hold a complete end date before
// the error, so an expiry posted as soon as the date is read would be caught.
TEST_F(ConstructionTest, BadBlocksAreRefusedAndLeaveNothingBehind) {
    const char* const cases[] = {
        "{ province = 0 action = 3 }",
        "{ province = 2020 action = 3 }",
        "{ province = -1 }",
        "{ province = east }",
        "{ province = 99999999999 }",
        "{ action = 3 enddate = { day = 1 month = january year = 1700 } }",
        "{ province = 4 enddate = { day = 1 month = january year = 1700 } colour = red }",
        "{ province = 4 enddate = { day = 1 month = january year = 1700 }",
    };
    for (const char* text : cases) {
        // Clearing per case ties a stray event to the block that caused it.
        GetScheduler().Clear();
        data.Write("block.txt", text);
        ParseContext in("block.txt", "r");
        ASSERT_TRUE(in.lexer->NextToken());
        EXPECT_EQ(ReadConstructionBlock(&in), -2) << text;
        EXPECT_TRUE(test::WaitingEvents().empty()) << "a refused block posts no expiry: " << text;
    }
    // The walk starts at 0: that province exists in the array even though a block may not name it.
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id)
        EXPECT_TRUE(GetProvince(id)->constructions->IsEmpty()) << id;
    EXPECT_GT(dialog.ShownCount(), 0);
}

}  // namespace
