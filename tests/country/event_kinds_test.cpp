/*
 * Checks event kinds by their bytes: events are built, written to blocks, rebuilt from packets and
 * compared with what was sent. A walk over the registered kinds supplies a factory and a class
 * check per event class, and the catalogue then says which class an id must arrive as. The fixture
 * registers the kinds before a test body runs and resets the builders afterwards, and RoundTrip is
 * the path most of its tests share. Other tests pin sizes and byte offsets, defaults set by
 * constructors, the trimming of long input, the scheduling of chat, and the log lines left by
 * blocks that are refused.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/event_catalogue.h"
#include "core/event_ids.h"
#include "core/net_event.h"
#include "core/scheduler.h"
#include "country/event_kind_registry.h"
#include "country/rulers.h"
#include "event_fill.h"
#include "shell/network.h"
#include "support/fake_session.h"
#include "support/data_folder.h"
#include "support/engine_state.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test::BlockOf;

// Registration happens in the constructor and is undone in the destructor, so a test neither
// inherits builders from an earlier one nor leaves its own behind.
class EventKindsTest : public test::EngineStateTest {
protected:
    EventKindsTest() { RegisterEventKinds(); }
    ~EventKindsTest() override { ResetEventBuilders(); }

    // Sends an event's block and rebuilds it as a receiving machine does.
    static std::unique_ptr<CKVEvent> RoundTrip(const CKVEvent& event) {
        // The temporary packet lives until the end of this statement, long enough to be read. The
        // returned pointer belongs to the caller and is null when the block is refused, so tests
        // check it before they use it.
        return std::unique_ptr<CKVEvent>(EventFromPacket(CKVNetEvent(event)));
    }
};

// What the tests know of each class: how to make a filled one, and how to
// tell one. Plain function pointers: a std::function per class made this file
// the slowest of the tests to compile.
template <typename Kind>
bool IsKind(const CKVEvent& event) {
    // The cast also succeeds for a class derived from Kind, so this tells "is a Kind", not "is
    // exactly Kind".
    return dynamic_cast<const Kind*>(&event) != nullptr;
}

// One row per event class. The name serves only failure messages; both pointers stay null until
// Factories fills them in.
struct KindFactory {
    std::string name;
    std::unique_ptr<CKVEvent> (*make)(std::uint16_t type, std::uint32_t seed) = nullptr;
    bool (*is)(const CKVEvent&) = nullptr;
};

// Builds the table anew for each caller. Tests look classes up with at(), so a class missing from
// the walk throws and fails the test instead of yielding a null factory.
std::map<EventClass, KindFactory> Factories() {
    std::map<EventClass, KindFactory> factories;
    // The walk passes the class and its enum value as template arguments, which lets the body take
    // the address of the functions instantiated for that very class.
    ForEachEventKind([&]<typename Kind, EventClass eventClass>() {
        factories[eventClass] = {GetEventClassInfo(eventClass).name, &test::FilledEvent<Kind>,
                                 &IsKind<Kind>};
    });
    return factories;
}

// ---- Layouts -----------------------------------------------------------------

TEST(EventRecords, LayTheirFieldsSideBySideWithinTheirSize) {
    // Counts the visits, since the checks inside the walk would also pass if it visited nothing.
    int records = 0;
    ForEachEventKind([&]<typename Kind, EventClass eventClass>() {
        using Data = typename Kind::RecordType;
        const char* name = GetEventClassInfo(eventClass).name;
        test::LayoutRecorder layout;
        // A record without a Fields function records no spans here; if it is counted, its count is
        // still checked below.
        if constexpr (test::kHasFields<Data>) {
            Data record;
            Data::Fields(record, layout);
        }
        // A plain record's fields may run up to its full size. A counted one gets a tighter limit
        // below.
        std::size_t end = Data::kSize;
        if constexpr (test::kIsCounted<Data>) {
            // The count is not taken from Fields, so it is added by hand as a two-byte span and
            // goes through the same overlap and alignment checks as the rest.
            layout.spans.push_back({Data::kCountOffset, 2, 2});
            // Fields of a counted record must stop before the entries start, even where kSize lies
            // further on. A chat block has its text at byte 22 but measures 26 bytes plus the
            // text.
            end = Data::kEntriesOffset;
            // Entries need the alignment of their width, up to four: characters may start
            // anywhere, two-byte steps need an even offset, and eight-byte pairs need only a
            // multiple of four, such as 72.
            EXPECT_EQ(Data::kEntriesOffset % std::min<std::size_t>(Data::kEntryWidth, 4), 0u)
                << name;
        }
        // One flag per byte of the record, so two fields that share even a single byte are caught,
        // in whatever order they are visited.
        std::vector<bool> taken(Data::kSize, false);
        for (const test::FieldSpan& span : layout.spans) {
            // A field placed lower would overlap the part of the record that CKVEventData itself
            // takes up.
            EXPECT_GE(span.at, CKVEventData::kSize) << name << " +" << span.at;
            EXPECT_LE(span.at + span.width, end) << name << " +" << span.at;
            EXPECT_EQ(span.at % span.alignment, 0u) << name << " +" << span.at;
            // The bound on taken.size() matters because the EXPECT_LE above does not stop the
            // test: a field reaching past the record is reported there and must not then index
            // outside the vector.
            for (std::size_t i = span.at; i < span.at + span.width && i < taken.size(); ++i) {
                EXPECT_FALSE(taken[i]) << name << " byte " << i << " taken twice";
                taken[i] = true;
            }
        }
        ++records;
    });
    // Adding or removing an event kind changes this number, which has to be updated along with it.
    EXPECT_EQ(records, 114);
}

// ---- Every id through packet bytes ------------------------------------------

TEST_F(EventKindsTest, EveryIdRoundTripsThroughPacketBytes) {
    // Built once, outside the loop, because each call walks all the kinds again.
    const std::map<EventClass, KindFactory> factories = Factories();
    int ids = 0;
    for (int id = 0; id <= kLastEventTypeId; ++id) {
        // Ids a receiver drops whatever their bytes.
        if (!HasNetworkForm(id) || id == _CKVEVT_KILL_ || id == _CKVEVT_TICK_RESOURCE_ || id == _CKVEVT_ADD_OWNERAREA_)
            continue;
        const EventTypeInfo& info = *GetEventTypeInfo(id);
        const KindFactory& kind = factories.at(info.eventClass);
        // The seed differs by id, so neighbouring ids carry different values, and it is never
        // zero: the filler's shift-and-xor generator would stay at zero forever if it started
        // there.
        std::unique_ptr<CKVEvent> sent = kind.make(static_cast<std::uint16_t>(id), 1000u + id);
        std::unique_ptr<CKVEvent> received = RoundTrip(*sent);
        // A fatal check, because the lines below dereference the pointer.
        ASSERT_NE(received, nullptr) << id << " " << kind.name;
        EXPECT_TRUE(kind.is(*received)) << id << " is rebuilt as " << kind.name;
        EXPECT_EQ(received->GetType(), id);
        EXPECT_EQ(received->GetTarget(), sent->GetTarget());
        EXPECT_EQ(received->GetDate(), sent->GetDate());
        // Comparing whole blocks also covers the fields that the getters above do not reach.
        EXPECT_EQ(BlockOf(*received), BlockOf(*sent)) << id << " " << kind.name;
        const EventClassInfo& catalogue = GetEventClassInfo(info.eventClass);
        // A counted kind's size depends on its entries, three in a filled record, so only fixed
        // sizes can be compared with the catalogue.
        if (!catalogue.IsCounted()) {
            EXPECT_EQ(received->GetDataSize(), catalogue.size) << id;
        }
        ++ids;
    }
    // Pins how many ids were really sent, so that a wider skip condition cannot quietly shrink the
    // test.
    EXPECT_EQ(ids, 363);
}

// Ids whose senders use another kind than the class built on receipt: the
// receiver builds the catalogue's class and keeps the sender's bytes.
TEST_F(EventKindsTest, AnIdSentAsAnotherKindArrivesWithTheSendersBytes) {
    const std::map<EventClass, KindFactory> factories = Factories();
    std::vector<int> ids;
    for (int id = 0; id <= kLastEventTypeId; ++id) {
        const EventTypeInfo& info = *GetEventTypeInfo(id);
        // kNone marks an id whose sender uses the same class the receiver builds; those are
        // covered by the test above.
        if (info.sentAs == EventClass::kNone) continue;
        ids.push_back(id);
        std::unique_ptr<CKVEvent> sent =
            factories.at(info.sentAs).make(static_cast<std::uint16_t>(id), 7u + id);
        std::unique_ptr<CKVEvent> received = RoundTrip(*sent);
        ASSERT_NE(received, nullptr) << id;
        EXPECT_TRUE(factories.at(info.eventClass).is(*received)) << id;
        // A cast across to CKVReceivedBlock, the side of a rebuilt event that gives access to the
        // bytes as they arrived, independent of the class chosen for it.
        const auto* block = dynamic_cast<const CKVReceivedBlock*>(received.get());
        ASSERT_NE(block, nullptr);
        const Bytes bytes(block->GetReceivedBytes().begin(), block->GetReceivedBytes().end());
        EXPECT_EQ(bytes, BlockOf(*sent)) << id;
    }
    // The loop runs upwards, so the list must be kept in ascending order.
    EXPECT_EQ(ids, (std::vector<int>{28, 29, 30, 75, 80, 126, 127, 128, 129, 130, 144, 146, 218}));

    // A combat-unit block held by a combat event: the handler reads the unit
    // the sender wrote.
    CKVCombatUnitEventData unitRecord = test::FilledRecord<CKVCombatUnitEvent>(29, 5);
    std::unique_ptr<CKVEvent> received = RoundTrip(CKVCombatUnitEvent(unitRecord));
    ASSERT_NE(dynamic_cast<CKVCombatEvent*>(received.get()), nullptr);
    // The size is that of the block the sender wrote, even though the object is a CKVCombatEvent.
    EXPECT_EQ(received->GetDataSize(), 32);
    CKVCombatUnitEventData read;
    // Reads the received event into the sender's record type, which is how a handler gets at
    // fields the built class does not have.
    ASSERT_TRUE(ReadEventAs(*received, read));
    EXPECT_EQ(read.unit, unitRecord.unit);
    EXPECT_EQ(read.attacker, unitRecord.attacker);

    // A battle lost arrives as a battle won with no losers.
    CKVBattleLostEvent lost(_CKVEVT_PROVBATTLELOST_, CKVID{3, 2});
    // Only the province is set, because it is the value that must turn up in the same field of the
    // other class.
    lost.GetRecord().province = 812;
    received = RoundTrip(lost);
    auto* won = dynamic_cast<CKVBattleWonEvent*>(received.get());
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(won->GetRecord().province, 812);
    EXPECT_TRUE(won->GetRecord().entries.empty());
}

// ---- Sizes -------------------------------------------------------------------

TEST_F(EventKindsTest, CountedKindsSizeThemselvesByTheirEntries) {
    const std::int32_t owners[] = {11, 12}, provinces[] = {301, 302};
    const std::uint16_t threeSteps[] = {40, 41, 42};
    const std::uint8_t sixteen[16] = {};
    CKVCreateCountryEvent country(CKVID{3, 5});
    country.GetRecord().entries = {1, 2, 3};
    CKVBattleWonEvent won(_CKVEVT_PROVBATTLEWON_, CKVID{3, 5});
    won.GetRecord().entries = {9};

    // The size is the whole block in bytes, the same number expected before sending and after
    // receipt.
    struct Case {
        const char* what;
        std::unique_ptr<CKVEvent> event;
        std::uint16_t size;
    };
    // Sizes are a fixed part plus the entries: chat 26 plus the text and its zero ("abc" gives 26
    // + 4 = 30), a path 26 + 2 per step, options 22 + 1 each, an offer 82 + 8 per pair (2 pairs
    // give 98), new countries and battles won 34 + 4 each. The checks after the loop pick cases 0,
    // 4 and 6 by position, so new cases belong at the end.
    Case cases[] = {
        {"chat abc", std::make_unique<CKVChatEvent>(kGlobalID, "abc", 2), 30},
        {"empty chat", std::make_unique<CKVChatEvent>(kGlobalID, "", 2), 27},
        {"chat of 30", std::make_unique<CKVChatEvent>(kGlobalID, std::string(30, 'x'), 2), 57},
        {"no path",
         std::make_unique<CKVUnitMovePathEvent>(std::span<const std::uint16_t>{}, CKVID{4712, 9},
                                                1),
         26},
        {"3 steps", std::make_unique<CKVUnitMovePathEvent>(threeSteps, CKVID{4712, 9}, 1), 32},
        {"16 options", std::make_unique<CKVOptionsEvent>(sixteen), 38},
        {"2 pairs",
         std::make_unique<CKVCreatePeaceOfferEvent>(_CKVEVT_REQ_CREATE_PEACE_OFFER_,
                                                    kDiplomacyServerID, owners, provinces,
                                                    CKVID{4712, 1}, CKVID{4712, 2}, 3, 4),
         98},
        {"no pairs",
         std::make_unique<CKVCreatePeaceOfferEvent>(
             _CKVEVT_REQ_CREATE_PEACE_OFFER_, kDiplomacyServerID, std::span<const std::int32_t>{},
             std::span<const std::int32_t>{}, CKVID{}, CKVID{}, 3, 4),
         82},
        {"no new provinces", std::make_unique<CKVCreateCountryEvent>(CKVID{3, 5}), 34},
        {"3 new provinces", std::make_unique<CKVCreateCountryEvent>(country.GetRecord()), 46},
        {"1 loser", std::make_unique<CKVBattleWonEvent>(won.GetRecord()), 38},
        {"tolerance",
         std::make_unique<CKVToleranceEvent>(_CKVEVT_REQ_CHANGE_TOLERANCE_, kDomesticServerID, 7),
         1044},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.event->GetDataSize(), c.size) << c.what;
        std::unique_ptr<CKVEvent> received = RoundTrip(*c.event);
        ASSERT_NE(received, nullptr) << c.what;
        EXPECT_EQ(received->GetDataSize(), c.size) << c.what;
        EXPECT_EQ(BlockOf(*received), BlockOf(*c.event)) << c.what;
    }

    const Bytes chat = BlockOf(*cases[0].event);
    // The count includes the terminating zero: three letters make 4.
    EXPECT_EQ(ReadU16LE(chat.data() + 20), 4);
    EXPECT_EQ(Bytes(chat.begin() + 22, chat.begin() + 26), (Bytes{'a', 'b', 'c', 0}));
    EXPECT_EQ(ReadI32LE(chat.data() + 16), 2);

    const Bytes path = BlockOf(*cases[4].event);
    // Steps start at byte 20, right after this count, so the third one sits at 20 + 2 * 2 = 24.
    EXPECT_EQ(ReadU16LE(path.data() + 18), 3);
    EXPECT_EQ(ReadU16LE(path.data() + 24), 42);

    const Bytes offer = BlockOf(*cases[6].event);
    // Pairs start at byte 72 and take eight bytes each, so the second pair begins at 80.
    EXPECT_EQ(ReadU16LE(offer.data() + 68), 2);
    EXPECT_EQ(ReadI32LE(offer.data() + 72), 301) << "the second list's item first";
    EXPECT_EQ(ReadI32LE(offer.data() + 76), 11);
    EXPECT_EQ(ReadI32LE(offer.data() + 80), 302);
}

// Oversized input to a constructor is cut rather than refused, and the count has to shrink with it
// or the receiver would drop the block.
TEST_F(EventKindsTest, ACountedKindNeverOutgrowsAPacket) {
    // 3000 lies above the limit of 2020 pairs, while the list of five is there to end the pairing
    // early.
    const std::vector<std::int32_t> owners(3000, 1), provinces(3000, 2), shorter(5, 3);
    CKVCreatePeaceOfferEvent everything(_CKVEVT_REQ_CREATE_PEACE_OFFER_, kDiplomacyServerID, owners,
                                        provinces, {}, {}, 1, 2);
    EXPECT_EQ(everything.GetDataSize(), 82 + 8 * 2020)
        << "no offer names more than the map's provinces";
    CKVCreatePeaceOfferEvent uneven(_CKVEVT_REQ_CREATE_PEACE_OFFER_, kDiplomacyServerID, owners,
                                    shorter, {}, {}, 1, 2);
    EXPECT_EQ(uneven.GetRecord().entries.size(), 5u) << "as many pairs as the shorter list";

    // 70000 characters would not even fit the 16-bit count. The text is cut until the block is
    // exactly the largest allowed.
    CKVChatEvent chat(kGlobalID, std::string(70000, 'x'), 1);
    EXPECT_EQ(chat.GetDataSize(), kMaxEventDataSize);
    std::unique_ptr<CKVEvent> received = RoundTrip(chat);
    ASSERT_NE(received, nullptr);
    // 27 is the size of an empty chat: 26 fixed bytes and the terminating zero.
    EXPECT_EQ(static_cast<CKVChatEvent&>(*received).GetText().size(), kMaxEventDataSize - 27);
}

// ---- Constructors ----------------------------------------------------------------

TEST_F(EventKindsTest, ConstructorsFixTheirTypesAndTargets) {
    // A target no constructor would choose by itself, so finding it in an event shows that the
    // argument was used.
    const CKVID someone{3, 8};
    struct Case {
        std::unique_ptr<CKVEvent> event;
        std::uint16_t type;
        CKVID target;
    };
    const Case cases[] = {
        {std::make_unique<CKVUnitMergeEvent>(), _CKVEVT_REQUEST_MERGE_, kAllServersID},
        {std::make_unique<CKVUnitMoveAddDestEvent>(CKVID{4712, 3}, 44, 1),
         _CKVEVT_UNITMOVE_ADD_DEST_, kUnitServerID},
        {std::make_unique<CKVUnitServerMoveUpdateEvent>(), _CKVEVT_MOVE_UPDATE_, kUnitServerID},
        {std::make_unique<CKVMercenaryEvent>(), _CKVEVT_HIRE_MERCENARIES_, kUnitServerID},
        {std::make_unique<CKVRequestSplitWarEvent>(), _CKVEVT_REQUEST_SPLIT_WAR_,
         kDiplomacyServerID},
        {std::make_unique<CKVRequestReplacementLeaderEvent>(), _CKVEVT_REQUEST_REPLACEMENT_LEADER_,
         kLeaderServerID},
        {std::make_unique<CKVWinnerEvent>(), _CKVEVT_GAME_WINNER_, kGlobalID},
        {std::make_unique<CKVOptionsEvent>(std::span<const std::uint8_t>{}),
         _CKVEVT_PLAYER_OPTIONS_, kGlobalID},
        {std::make_unique<CKVSetScenarioEvent>(), APPMSG_SCENARIO, kGlobalID},
        {std::make_unique<CKVInitPacketEvent>(), _CKVEVT_INIT_PACKET_, kGlobalID},
        {std::make_unique<CKVPacketEvent>(), _CKVEVT_PACKET_, kGlobalID},
        {std::make_unique<CKVPauseEvent>(_CKVEVT_PAUSEADD_), _CKVEVT_PAUSEADD_, kGlobalID},
        {std::make_unique<CKVBootUpEvent>(_CKVEVT_PLAYER_START_), _CKVEVT_PLAYER_START_, kGlobalID},
        {std::make_unique<CKVChatEvent>(someone, "hi", 0), APPMSG_CHATSTRING, someone},
        {std::make_unique<CKVCompetitionEvent>(someone), _CKVEVT_LOSE_TRADELEVEL_, someone},
        {std::make_unique<CKVNativesEvent>(CKVID{4, 80}), _CKVEVT_SET_NATIVES_, CKVID{4, 80}},
        {std::make_unique<CKVCreateCountryEvent>(someone), _CKVEVT_CREATE_COUNTRY_, someone},
        {std::make_unique<CKVUnitMovePathEvent>(std::span<const std::uint16_t>{}, CKVID{4712, 3},
                                                0),
         _CKVEVT_UNITMOVEPATH_, CKVID{4712, 3}},
    };
    // Whatever the class, a fresh event is undated, not marked for sending and delivered locally;
    // a caller who wants it on the network has to set the send flag.
    for (const Case& c : cases) {
        EXPECT_EQ(c.event->GetType(), c.type) << EventTypeName(c.type);
        EXPECT_EQ(c.event->GetTarget(), c.target) << EventTypeName(c.type);
        EXPECT_FALSE(c.event->IsDated());
        EXPECT_FALSE(c.event->GetSendFlag());
        EXPECT_TRUE(c.event->GetDeliverLocallyFlag());
    }

    // The constructor is not given the flag, so the 1 is its own default.
    CKVCountryEvent discovered(_CKVEVT_DISCOVERCOUNTRY_, someone, 12);
    EXPECT_EQ(discovered.GetRecord().flag, 1);
    CKVAnnexationEvent annex(_CKVEVT_REQ_OFFER_ANNEXATION_, kDiplomacyServerID, 4, 5);
    // Read from the block rather than the record, which pins the three neighbouring bytes at the
    // offsets where a receiver finds them.
    EXPECT_EQ(BlockOf(annex)[24], 0);
    EXPECT_EQ(BlockOf(annex)[25], 1);
    EXPECT_EQ(BlockOf(annex)[26], 0);
    CKVCasusBelliEvent cb(someone, test::MakeDate(1, 1, 1600), CKVID{3, 9});
    EXPECT_EQ(BlockOf(cb)[32], 1) << "always temporary";
    EXPECT_EQ(CKVSiegeResultEvent(someone).GetRecord().marker, -100000);
}

// Armies and fleets carry the same order with the identities in another
// order.
TEST_F(EventKindsTest, NewArmiesAndFleetsPlaceTheirOrdersIdentities) {
    // Every identity has its own number, so two swapped places show up as a mismatch.
    CKVNewUnitOrder order;
    order.province = 812;
    order.unit = CKVID{4712, 1};
    order.order = CKVID{4712, 2};
    order.leader = CKVID{6, 3};
    order.agent = CKVID{4712, 4};
    order.extra = 50;
    const Bytes army = BlockOf(CKVBuildArmyEvent(_CKVEVT_BUILD_ARMY_, CKVID{3, 1}, order));
    const Bytes fleet = BlockOf(CKVBuildFleetEvent(_CKVEVT_BUILD_FLEET_, CKVID{3, 1}, order));
    struct Case {
        const Bytes& block;
        std::size_t extra, order, leader, agent;
    };
    // The offsets give each layout: an army has extra, order, leader, agent, and a fleet extra,
    // leader, order, agent. A fleet's extra comes four bytes earlier, at 48 instead of 52, and its
    // identities follow at 52, 60 and 68. Case only refers to the two blocks, which outlive the
    // loop.
    for (const Case& c : {Case{army, 52, 56, 64, 72}, Case{fleet, 48, 60, 52, 68}}) {
        EXPECT_EQ(ReadI32LE(c.block.data() + 16), 812);
        EXPECT_EQ(CKVID::ReadFrom(c.block.data() + 32), order.unit);
        EXPECT_EQ(ReadI32LE(c.block.data() + c.extra), 50);
        EXPECT_EQ(CKVID::ReadFrom(c.block.data() + c.order), order.order);
        EXPECT_EQ(CKVID::ReadFrom(c.block.data() + c.leader), order.leader);
        EXPECT_EQ(CKVID::ReadFrom(c.block.data() + c.agent), order.agent);
        EXPECT_EQ(ReadI32LE(c.block.data() + 40), 0) << "no troops yet";
    }
}

// Names keep at most 31 characters so that the last byte of their field can hold the zero, without
// which a receiver drops the block.
TEST_F(EventKindsTest, LeaderAndMonarchNamesAndSkillsAreCutToFit) {
    struct Case {
        std::string name;
        std::string arrives;
    };
    // Lengths on both sides of the limit: 40 is cut to 31, 31 just fits, and 30 and empty stay as
    // they are.
    const Case cases[] = {
        {std::string(40, 'L'), std::string(31, 'L')},
        {std::string(31, 'M'), std::string(31, 'M')},
        {std::string(30, 'N'), std::string(30, 'N')},
        {"", ""},
    };
    for (const Case& c : cases) {
        CKVHistoricalLeader leader;
        leader.SetPersonName(c.name.c_str());
        // Stored as the byte 253. The event must read it as signed and arrive at -3, not 253.
        leader.movement = static_cast<std::uint8_t>(-3);
        leader.fire = 4;
        std::unique_ptr<CKVEvent> received = RoundTrip(CKVCreateLeaderEvent(CKVID{3, 1}, leader));
        const auto& record = dynamic_cast<CKVCreateLeaderEvent&>(*received).GetRecord();
        EXPECT_EQ(std::string(record.name), c.arrives);
        EXPECT_EQ(record.movement, -3) << "the signed byte, widened";
        // The name field starts at byte 56 and its last byte, 31 further on, stays zero even for
        // the longest name.
        EXPECT_EQ(BlockOf(*received)[56 + 31], 0);
    }

    const std::string longName(40, 'K');
    CKVHistoricalMonarch monarch;
    monarch.SetName(longName.c_str());
    // The three values probe the range 0 to 9: 12 comes down to 9, 7 passes unchanged and -2 is
    // raised to 0.
    monarch.MIL = 12;
    monarch.DIP = 7;
    monarch.ADM = -2;
    CKVCreateMonarchEvent event(CKVID{3, 1}, monarch);
    const Bytes block = BlockOf(event);
    EXPECT_EQ(block[76], 9) << "MIL capped at 9";
    EXPECT_EQ(block[77], 7);
    EXPECT_EQ(block[78], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 36)), std::string(31, 'K'));

    // A text a sender filled to the brim travels cut by its last character.
    CKVFlagNameEvent flag(CKVID{3, 1});
    // Fills the array directly, past any cutting a constructor does, and leaves no zero in it. The
    // zero must therefore be put in on the way out, which costs the last letter.
    std::fill(std::begin(flag.GetRecord().flagName), std::end(flag.GetRecord().flagName), 'F');
    std::unique_ptr<CKVEvent> received = RoundTrip(flag);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(std::string(static_cast<CKVFlagNameEvent&>(*received).GetRecord().flagName),
              std::string(63, 'F'));
}

// Country numbers handed to these constructors as plain integers come back as identities of type
// 3, so 14 becomes CKVID{3, 14}. Where two countries are given, the first is the subject, and
// kinds that concern nobody in particular answer kNullID.
TEST_F(EventKindsTest, SomeKindsNameACountryOrServerTheyConcern) {
    struct Case {
        std::unique_ptr<CKVEvent> event;
        CKVID subject;
    };
    const CKVID to{2, 9};
    const Case cases[] = {
        {std::make_unique<CKVAnnexationEvent>(_CKVEVT_REQ_SET_ANNEXATION_, to, 14, 15),
         CKVID{3, 14}},
        {std::make_unique<CKVAllianceEvent>(_CKVEVT_REQ_JOIN_ALLIANCE_, to, CKVID{4712, 1}, 21),
         CKVID{3, 21}},
        {std::make_unique<CKVPeaceOfferEvent>(_CKVEVT_REQ_ACCEPT_PEACE_, to, CKVID{4712, 1}, 22),
         CKVID{3, 22}},
        {std::make_unique<CKVWarEvent>(_CKVEVT_REQ_SETUP_WAR_, to, CKVID{}, CKVID{}, CKVID{}, 23,
                                       24),
         CKVID{3, 23}},
        {std::make_unique<CKVUnitMovePathEvent>(std::span<const std::uint16_t>{}, CKVID{4712, 5},
                                                0),
         kUnitServerID},
        {std::make_unique<CKVTwoCountryEvent>(_CKVEVT_REQ_INSULT_, to, 1, 2), kNullID},
        {std::make_unique<CKVTradeEvent>(_CKVEVT_REQ_REFUSETRADE_, to, 1, 2), kNullID},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.event->GetSubjectID(), c.subject) << EventTypeName(c.event->GetType());
        // The rebuilt event has only its block to go by, so the subject must follow from the bytes
        // sent.
        std::unique_ptr<CKVEvent> received = RoundTrip(*c.event);
        EXPECT_EQ(received->GetSubjectID(), c.subject) << "also once received";
    }
}

// ---- Chat --------------------------------------------------------------------------

TEST_F(EventKindsTest, AChatLineTravelsAsOnePacketCountedByItsLength) {
    CKVNetEvent packet(CKVChatEvent(kGlobalID, "abc", 1));
    // The block's 30 bytes plus two more for the type of packet length that Message below writes
    // as block size + 2.
    EXPECT_EQ(packet.GetPacketLength(), 32);
    SendAndLogTraffic(packet);
    EXPECT_EQ(GetTrafficCounters().bytes[APPMSG_CHATSTRING], 32);
}

// The first member of ChatTarget decides whether anything is scheduled at all; the second is the
// player group the message goes to.
TEST_F(EventKindsTest, AChatMessageGoesOutOnlyWithATarget) {
    test::SetLocalPlayerIndex(3);
    SendChatMessage(ChatTarget{false, 2}, "nobody");
    EXPECT_EQ(GetScheduler().Count(), 0);

    SendChatMessage(ChatTarget{true, 2}, "hello");
    // Exactly one event is required here, since the checks in the walk below would pass unnoticed
    // over an empty queue.
    ASSERT_EQ(GetScheduler().Count(), 1);
    // A failed ASSERT inside the lambda leaves only the lambda, not the test.
    GetScheduler().ForEachEvent([](CKVEvent* event) {
        auto* chat = dynamic_cast<CKVChatEvent*>(event);
        ASSERT_NE(chat, nullptr);
        EXPECT_EQ(chat->GetTarget(), (CKVID{kIdTypePlayerGroup, 2}));
        EXPECT_EQ(chat->GetText(), "hello");
        // The sender is not an argument of SendChatMessage; it comes from the local player index
        // set above.
        EXPECT_EQ(chat->GetRecord().sender, 3);
        EXPECT_TRUE(chat->GetSendFlag());
        EXPECT_TRUE(chat->GetDeliverLocallyFlag());
    });
}

// ---- Bad blocks --------------------------------------------------------------------

// A received message for a block, padded as it travels.
Bytes Message(const Bytes& block) {
    // Four bytes go before the block and the total is rounded up to a multiple of four: a 30-byte
    // block gives (4 + 30 + 3) & ~3 = 36.
    Bytes message((4 + block.size() + 3) & ~std::size_t{3}, 0);
    // The length counts the block and two bytes more, not the padding: 32 for a 30-byte block.
    WriteU16LE(message.data(), static_cast<std::uint16_t>(block.size() + 2));
    std::copy(block.begin(), block.end(), message.begin() + 4);
    return message;
}

// Each case spoils one thing in an otherwise well-formed block, so that the logged reason shows
// which check refused it.
TEST_F(EventKindsTest, ABlockWhoseCountsOrTextsDoNotFitIsDropped) {
    const Bytes chat = BlockOf(CKVChatEvent(kGlobalID, "abc", 1));  // 30 bytes, count 4
    const std::uint16_t path[] = {1, 2, 3};
    const Bytes steps = BlockOf(CKVUnitMovePathEvent(path, CKVID{4712, 1}, 0));  // 32 bytes
    const std::uint8_t two[] = {1, 2};
    const Bytes options = BlockOf(CKVOptionsEvent(two));  // 24 bytes
    CKVCreateCountryEvent country(CKVID{3, 1});
    country.GetRecord().entries = {5, 6};
    const Bytes newCountry = BlockOf(country);  // 42 bytes
    CKVHistoricalLeader leader;
    leader.SetPersonName("Gaston");
    const Bytes createLeader = BlockOf(CKVCreateLeaderEvent(CKVID{3, 1}, leader));
    const Bytes cityName = BlockOf(CKVCityNameEvent(CKVID{4, 1}));

    // Takes the block by value, so the original stays intact for the next case. It overwrites in
    // place and never grows the block, so the bytes must fit behind the offset.
    auto with = [](Bytes block, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(at));
        return block;
    };
    // Cuts the block or pads it with zeros; any count inside keeps its old value.
    auto resized = [](Bytes block, std::size_t size) {
        block.resize(size, 0);
        return block;
    };
    // 2,021 pairs: a block of the right size whose count passes the map.
    Bytes offer(82 + 8 * 2021, 0);
    WriteU16LE(offer.data(), _CKVEVT_EXEC_CREATE_PEACE_OFFER_);
    // The size matches this count exactly, 82 + 8 * 2021 = 16250 bytes, which leaves the limit of
    // 2020 pairs as the only reason to refuse it.
    WriteU16LE(offer.data() + 68, 2021);

    struct Case {
        const char* what;
        Bytes block;
        const char* logged;
    };
    // The chat block has its count, 4, at byte 20 and its zero at byte 25, so 5 and 3 miss the
    // size from either side and a 'd' at 25 removes the ending. Cut to 26 bytes with count 0 it is
    // consistent in size but has no room for a zero; at 24 it lacks even the fixed part.
    const Case cases[] = {
        {"chat count past its bytes", with(chat, 20, {5, 0}), "does not match its size"},
        {"chat count short of its bytes", with(chat, 20, {3, 0}), "does not match its size"},
        {"chat without its zero", with(chat, 25, {'d'}), "not terminated"},
        {"chat without any text", resized(with(chat, 20, {0, 0}), 26), "not terminated"},
        {"chat shorter than its kind", resized(chat, 24), "shorter than its kind"},
        {"path count past its steps", with(steps, 18, {4, 0}), "does not match"},
        {"path count of 65535", with(steps, 18, {0xFF, 0xFF}), "does not match"},
        {"options count past its entries", with(options, 16, {3, 0}), "does not match"},
        {"more pairs than provinces", offer, "beyond the entries it fills"},
        {"new country count past its list", with(newCountry, 24, {3, 0}), "does not match"},
        {"leader name unterminated",
         with(createLeader, 56,
              {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x',
               'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'}),
         "not terminated"},
        {"city name unterminated",
         [&] {
             Bytes b = cityName;
             // The name runs from byte 20 to the end of the block, so no zero is left anywhere in
             // it.
             std::fill(b.begin() + 20, b.end(), 'c');
             return b;
         }(),
         "not terminated"},
        {"combat unit of 40 bytes", resized(BlockOf(CKVCombatUnitEvent(28, CKVID{4712, 1})), 40),
         "its size is not its kind's"},
        {"money of 20 bytes", resized(BlockOf(CKVMoneyEvent(95, CKVID{3, 1}, 5, 1)), 20),
         "its size is not its kind's"},
        {"tolerance cut short",
         resized(BlockOf(CKVToleranceEvent(279, kDomesticServerID, 1)), 1040),
         "its size is not its kind's"},
    };
    test::DataFolder data;
    // Logging has to start before the first block is read, or its refusal would be missing from
    // the text examined below.
    data.StartModLog();
    for (const Case& c : cases) {
        const Bytes message = Message(c.block);
        CKVEvent* event = EventFromPacket(message.data(), message.size());
        EXPECT_EQ(event, nullptr) << c.what;
        // Does nothing for the expected null, and frees the event if a block was wrongly accepted.
        delete event;
    }
    const std::string log = data.TakeModLog();
    for (const Case& c : cases) EXPECT_NE(log.find(c.logged), std::string::npos) << c.what;
    // Several cases share a reason, so finding the texts does not prove that each case logged one.
    // The total does its part by requiring as many drops as there are cases.
    EXPECT_EQ(test::CountOf(log, "dropped"), std::size(cases));
}

}  // namespace
