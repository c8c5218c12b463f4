/*
 * Checks the catalogue that maps an event id to its text, its class and whether other machines may
 * send it, along with the byte size of each class. The ids run from 0 to kLastEventTypeId, and a
 * lookup outside that range gives null. Fixed totals guard the table, so a deliberate change to an
 * entry usually means changing the numbers here as well.
 */
#include "core/event_catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/event_ids.h"

namespace {

// Spelling and blanks are compared exactly. Id 10 has a blank at its end only, 28 to 30 share one
// text with a blank in front, and 305 and 308 share another.
TEST(EventTypeName, KeepsTheTextsExactlyWithTheirBlanks) {
    struct Case {
        int id;
        const char* text;
    };
    const Case cases[] = {
        {0, " APPMSG_CHATSTRING "},
        {1, " APPMSG_LOADGAME "},
        {10, "_CKVEVT_SESSION_REMOVED_ "},
        {11, " _CKVEVT_BOOTUP_READY_ "},
        {28, " _CKVEVT_COMBAT_REMOVE_UNIT_"},
        {29, " _CKVEVT_COMBAT_REMOVE_UNIT_"},
        {30, " _CKVEVT_COMBAT_REMOVE_UNIT_"},
        {209, "_CKVVT_SET_NATIVES_"},
        {305, "newdiplo"},
        {308, "newdiplo"},
        {386, "_CKVEVT_UNITSIZELOSSES_"},
    };
    for (const Case& c : cases) EXPECT_STREQ(EventTypeName(c.id), c.text) << c.id;
}

TEST(EventTypeName, NamesAnIdWithoutTextInOneSharedBuffer) {
    EXPECT_STREQ(EventTypeName(306), "Uknown event 306");
    EXPECT_STREQ(EventTypeName(4), "Uknown event 4");
    EXPECT_STREQ(EventTypeName(-1), "Uknown event -1");

    const char* first = EventTypeName(387);
    EXPECT_STREQ(first, "Uknown event 387");
    // This call overwrites the text that `first` points to, so a caller that needs both names must
    // copy the first one.
    const char* second = EventTypeName(100000);
    EXPECT_EQ(first, second) << "one buffer for every id without a text";
    EXPECT_STREQ(first, "Uknown event 100000");
}

// The counts that the catalogue's ids, texts and classes must add up to:
// a transcription error in the table shows up here.
TEST(EventCatalogue, HasTheShapeOfTheProtocol) {
    int withTextOrClass = 0;
    std::vector<int> withNeither;
    int bothBlanks = 0, leadingOnly = 0, trailingOnly = 0, noBlanks = 0;
    std::map<EventClass, int> idsPerClass;
    for (int id = 0; id <= kLastEventTypeId; ++id) {
        const EventTypeInfo* info = GetEventTypeInfo(id);
        ASSERT_NE(info, nullptr);
        const bool hasText = info->text != nullptr;
        // An id counts as received when it is not local and has a class to build.
        const bool received = !info->local && info->eventClass != EventClass::kNone;
        if (hasText || received) ++withTextOrClass;
        if (!hasText && !received) withNeither.push_back(id);
        if (received) ++idsPerClass[info->eventClass];
        if (!hasText) continue;
        const std::string text = info->text;
        // front and back need at least one character, so an id without a text must have a null
        // pointer, not an empty string.
        const bool leading = text.front() == ' ', trailing = text.back() == ' ';
        if (leading && trailing)
            ++bothBlanks;
        else if (leading)
            ++leadingOnly;
        else if (trailing)
            ++trailingOnly;
        else
            ++noBlanks;
    }
    EXPECT_EQ(GetEventTypeInfo(-1), nullptr);
    EXPECT_EQ(GetEventTypeInfo(387), nullptr);

    // Id 45 carries a country's proposal to another.
    EXPECT_EQ(withTextOrClass, 376);
    // These 11 ids and the 376 above make up all 387 ids from 0 to 386.
    EXPECT_EQ(withNeither, (std::vector<int>{4, 7, 12, 16, 194, 195, 256, 276, 353, 374, 375}));
    EXPECT_EQ(bothBlanks, 163);
    EXPECT_EQ(leadingOnly, 24);
    EXPECT_EQ(trailingOnly, 1);
    EXPECT_EQ(noBlanks, 120);
    // The size is checked before the lookups below, because operator[] on a map would insert a
    // missing class and change it.
    EXPECT_EQ(idsPerClass.size(), 109u) << "classes a receiving machine builds";
    EXPECT_EQ(idsPerClass[EventClass::kGeneric], 35);
    EXPECT_EQ(idsPerClass[EventClass::kProv], 19);
    EXPECT_EQ(idsPerClass[EventClass::kTwoCountry], 29);
    EXPECT_EQ(idsPerClass[EventClass::kInt], 19);
}

TEST(EventCatalogue, RefusesExactlyTheLocalAndUnusedIds) {
    // The 11 ids with neither text nor class are all in this set. The other ten are in use but
    // still have no network form.
    const std::set<int> refused = {4,  7,  12,  13,  14,  15,  16,  17,  18,  19, 21,
                                   25, 83, 194, 195, 215, 256, 276, 353, 374, 375};
    for (int id = 0; id <= kLastEventTypeId; ++id)
        EXPECT_EQ(HasNetworkForm(id), refused.count(id) == 0) << id;
    EXPECT_FALSE(HasNetworkForm(-1));
    EXPECT_FALSE(HasNetworkForm(387));
    EXPECT_FALSE(HasNetworkForm(65535));
}

// A fixed class takes a count of 0 here. A counted one grows by a set step per element: chat is 26
// bytes plus 1 each, so 4 give 30; a move path is 26 plus 2 each, so 3 give 32; a peace offer is
// 82 plus 8 each, so 2 give 98.
TEST(EventCatalogue, SizesEveryClassFixedOrByItsCount) {
    struct Case {
        EventClass eventClass;
        std::size_t count;
        std::size_t size;
    };
    const Case cases[] = {
        {EventClass::kGeneric, 0, 16},
        {EventClass::kTolerance, 0, 1044},
        {EventClass::kPacket, 0, 2072},
        {EventClass::kChat, 4, 30},
        {EventClass::kChat, 1, 27},
        {EventClass::kUnitMovePath, 0, 26},
        {EventClass::kUnitMovePath, 3, 32},
        {EventClass::kOptions, 16, 38},
        {EventClass::kCreatePeaceOffer, 2, 98},
        {EventClass::kCreatePeaceOffer, 0, 82},
        {EventClass::kCreateCountry, 5, 54},
        {EventClass::kBattleWon, 1, 38},
    };
    for (const Case& c : cases) {
        const EventClassInfo& info = GetEventClassInfo(c.eventClass);
        EXPECT_EQ(info.SizeFor(c.count), c.size) << info.name << " with " << c.count;
    }
    // Every fixed size a receiver builds is a multiple of 4.
    for (int id = 0; id <= kLastEventTypeId; ++id) {
        // The class is looked up before the id is tested, so GetEventClassInfo has to accept the
        // class of refused ids too.
        const EventClassInfo& info = GetEventClassInfo(GetEventTypeInfo(id)->eventClass);
        if (HasNetworkForm(id) && !info.IsCounted()) {
            EXPECT_EQ(info.size % 4, 0) << id;
        }
    }
    EXPECT_STREQ(GetEventClassInfo(EventClass::kCOT).name, "CKVCOTEvent");
}

}  // namespace
