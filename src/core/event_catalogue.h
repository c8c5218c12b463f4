// The catalogue of event kinds: every type id from 0 to 386 with the text
// it is known by in logs and traces, the class a receiving machine builds
// for it, and the size of that class's data block. Two machines of a game
// play together only while they agree on this table: it is the one source
// of each id's text, class and size.
//
// The classes' records and constructors belong to the countries' event
// kinds (country/event_kinds_*.h); the core knows each class by its entry
// here, and the packet factory builds a class through the builder its
// kind registered (SetEventBuilder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

class CKVEvent;

// Every class a receiving machine builds, with its data size in bytes. A
// counted class's size grows with the count (u16 at countOffset):
// size + entrySize × count, the count at most maxCount where the entries
// fill an array of that length (0: no limit of its own).
//   X(name, size, countOffset, entrySize, maxCount)
#define VASTMERE_RECEIVED_EVENT_CLASSES(X)   \
    X(Chat, 26, 20, 1, 0)                    \
    X(Generic, 16, 0, 0, 0)                  \
    X(SetScenario, 156, 0, 0, 0)             \
    X(SetCountry, 28, 0, 0, 0)               \
    X(SetVictory, 32, 0, 0, 0)               \
    X(SetOptions, 80, 0, 0, 0)               \
    X(SendPlayer, 104, 0, 0, 0)              \
    X(RemovePlayer, 20, 0, 0, 0)             \
    X(BootUp, 24, 0, 0, 0)                   \
    X(TwoCountry, 24, 0, 0, 0)               \
    X(Timer, 20, 0, 0, 0)                    \
    X(Combat, 32, 0, 0, 0)                   \
    X(Retreat, 32, 0, 0, 0)                  \
    X(CombatResult, 36, 0, 0, 0)             \
    X(SiegeResult, 32, 0, 0, 0)              \
    X(CreateFortressUnit, 56, 0, 0, 0)       \
    X(Level, 20, 0, 0, 0)                    \
    X(UnitMove, 28, 0, 0, 0)                 \
    X(Patrol, 28, 0, 0, 0)                   \
    X(UnitMoveDate, 24, 0, 0, 0)             \
    X(Unit, 24, 0, 0, 0)                     \
    X(UnitMovePath, 26, 18, 2, 0)            \
    X(UnitMoveAddDest, 28, 0, 0, 0)          \
    X(UnitLosses, 32, 0, 0, 0)               \
    X(RetreatMorale, 20, 0, 0, 0)            \
    X(Prov, 20, 0, 0, 0)                     \
    X(RenameObject, 56, 0, 0, 0)             \
    X(UnitServerMoveUpdate, 28, 0, 0, 0)     \
    X(UnitMerge, 32, 0, 0, 0)                \
    X(Winner, 20, 0, 0, 0)                   \
    X(Money, 24, 0, 0, 0)                    \
    X(Loan, 48, 0, 0, 0)                     \
    X(Country, 24, 0, 0, 0)                  \
    X(TransferTroops, 36, 0, 0, 0)           \
    X(TransferLeader, 40, 0, 0, 0)           \
    X(Build, 28, 0, 0, 0)                    \
    X(Boost, 28, 0, 0, 0)                    \
    X(Int, 20, 0, 0, 0)                      \
    X(BuildArmy, 80, 0, 0, 0)                \
    X(CreateArmyOnFleet, 64, 0, 0, 0)        \
    X(BuildFleet, 76, 0, 0, 0)               \
    X(BattleWon, 34, 24, 4, 0)               \
    X(DipRequest, 32, 0, 0, 0)               \
    X(Colonisation, 36, 0, 0, 0)             \
    X(GameEvent, 36, 0, 0, 0)                \
    X(DetoriateWarscore, 20, 0, 0, 0)        \
    X(Competition, 36, 0, 0, 0)              \
    X(Merchant, 44, 0, 0, 0)                 \
    X(ExpandFortress, 36, 0, 0, 0)           \
    X(CasusBelli, 36, 0, 0, 0)               \
    X(ConstructionSprite, 28, 0, 0, 0)       \
    X(ChangeModifier, 24, 0, 0, 0)           \
    X(CreateLeader, 96, 0, 0, 0)             \
    X(ActivateLeader, 32, 0, 0, 0)           \
    X(RequestReplacementLeader, 36, 0, 0, 0) \
    X(RequestLeader, 28, 0, 0, 0)            \
    X(Leader, 24, 0, 0, 0)                   \
    X(CreateMonarch, 80, 0, 0, 0)            \
    X(Monarch, 28, 0, 0, 0)                  \
    X(Investment, 40, 0, 0, 0)               \
    X(Mission, 32, 0, 0, 0)                  \
    X(MissionType, 20, 0, 0, 0)              \
    X(FlagName, 80, 0, 0, 0)                 \
    X(DynMission, 48, 0, 0, 0)               \
    X(CreateCountry, 34, 24, 4, 0)           \
    X(Inflation, 20, 0, 0, 0)                \
    X(Natives, 20, 0, 0, 0)                  \
    X(SetAllowedToSendDate, 24, 0, 0, 0)     \
    X(Identity, 24, 0, 0, 0)                 \
    X(Pause, 20, 0, 0, 0)                    \
    X(EconomicBoom, 20, 0, 0, 0)             \
    X(City, 36, 0, 0, 0)                     \
    X(CityName, 148, 0, 0, 0)                \
    X(CityPop, 24, 0, 0, 0)                  \
    X(CityFort, 24, 0, 0, 0)                 \
    X(MonarchName, 80, 0, 0, 0)              \
    X(TickResource, 20, 0, 0, 0)             \
    X(Maintenance, 28, 0, 0, 0)              \
    X(CreateAlliance, 48, 0, 0, 0)           \
    X(Alliance, 36, 0, 0, 0)                 \
    X(RequestSplitWar, 32, 0, 0, 0)          \
    X(SplitWar, 80, 0, 0, 0)                 \
    X(War, 48, 0, 0, 0)                      \
    X(HonorAlliance, 52, 0, 0, 0)            \
    X(PeaceOffer, 32, 0, 0, 0)               \
    X(Annexation, 28, 0, 0, 0)               \
    X(CreatePeaceOffer, 82, 68, 8, 2020)     \
    X(Trade, 24, 0, 0, 0)                    \
    X(Tolerance, 1044, 0, 0, 0)              \
    X(Policy, 32, 0, 0, 0)                   \
    X(ChangeReligion, 28, 0, 0, 0)           \
    X(ChangeReligionProvince, 20, 0, 0, 0)   \
    X(Gift, 24, 0, 0, 0)                     \
    X(Mercenary, 32, 0, 0, 0)                \
    X(Date, 20, 0, 0, 0)                     \
    X(Flag, 24, 0, 0, 0)                     \
    X(ProvinceIncome, 20, 0, 0, 0)           \
    X(Improvement, 36, 0, 0, 0)              \
    X(ProductionFacility, 20, 0, 0, 0)       \
    X(Efficiency, 20, 0, 0, 0)               \
    X(COT, 20, 0, 0, 0)                      \
    X(Relation, 32, 0, 0, 0)                 \
    X(Minister, 104, 0, 0, 0)                \
    X(WhitePeace, 24, 0, 0, 0)               \
    X(InitPacket, 24, 0, 0, 0)               \
    X(Packet, 2072, 0, 0, 0)                 \
    X(Vp, 24, 0, 0, 0)                       \
    X(Options, 22, 16, 1, 0)                 \
    X(UnitSizeLosses, 40, 0, 0, 0)

// Kinds that senders build but no id is rebuilt as (their blocks arrive
// for the ids of another class), and the local kinds that never travel.
#define VASTMERE_OTHER_EVENT_CLASSES(X) \
    X(CombatUnit, 36, 0, 0, 0)          \
    X(UnitFinished, 20, 0, 0, 0)        \
    X(BuildFacility, 44, 0, 0, 0)       \
    X(BattleLost, 24, 0, 0, 0)          \
    X(AnimTick, 20, 0, 0, 0)            \
    X(Input, 32, 0, 0, 0)               \
    X(Question, 20, 0, 0, 0)

enum class EventClass : std::uint8_t {
    kNone,  // no class: the id is not used
#define VASTMERE_EVENT_CLASS_ENUM(name, size, countOffset, entrySize, maxCount) k##name,
    VASTMERE_RECEIVED_EVENT_CLASSES(VASTMERE_EVENT_CLASS_ENUM)
        VASTMERE_OTHER_EVENT_CLASSES(VASTMERE_EVENT_CLASS_ENUM)
#undef VASTMERE_EVENT_CLASS_ENUM
            kCount
};

struct EventClassInfo {
    const char* name;  // the class's name, "CKVChatEvent"
    std::uint16_t size;
    std::uint8_t countOffset;
    std::uint8_t entrySize;  // 0: a fixed size
    std::uint16_t maxCount;

    constexpr bool IsCounted() const { return entrySize != 0; }
    constexpr std::size_t SizeFor(std::size_t count) const { return size + entrySize * count; }
};

inline constexpr EventClassInfo kEventClasses[] = {
    {"none", 0, 0, 0, 0},
#define VASTMERE_EVENT_CLASS_INFO(name, size, countOffset, entrySize, maxCount) \
    {"CKV" #name "Event", size, countOffset, entrySize, maxCount},
    VASTMERE_RECEIVED_EVENT_CLASSES(VASTMERE_EVENT_CLASS_INFO)
        VASTMERE_OTHER_EVENT_CLASSES(VASTMERE_EVENT_CLASS_INFO)
#undef VASTMERE_EVENT_CLASS_INFO
};
static_assert(std::size(kEventClasses) == static_cast<std::size_t>(EventClass::kCount));

constexpr const EventClassInfo& GetEventClassInfo(EventClass eventClass) {
    return kEventClasses[static_cast<std::size_t>(eventClass)];
}

// The largest data block a packet can carry: its length field (size + 2)
// is 16 bits.
inline constexpr std::size_t kMaxEventDataSize = 0xFFFF - 2;

// One row of the catalogue.
struct EventTypeInfo {
    // The id's text exactly as logs print it, blanks included; null when
    // the id has none.
    const char* text;
    // The class a receiving machine builds, or that the machine making a
    // local kind uses.
    EventClass eventClass;
    // Made and delivered on one machine only: the packet factory refuses it.
    bool local;
    // Kinds other than eventClass whose blocks the senders of this id send
    // (a combat-unit block for the combat ids, a bare head for some build
    // and pause ids, a dated game start); their blocks are accepted too.
    EventClass sentAs = EventClass::kNone;
};

// The row of an id; null outside 0 to 386.
const EventTypeInfo* GetEventTypeInfo(int id);

// The id's text; for an id without one (and any id outside 0 to 386)
// "Uknown event %d" with the id, formatted into one static buffer that the
// next such call overwrites.
const char* EventTypeName(int id);

// True when a block of this id may come from another machine: the id has
// a class and is not local.
bool HasNetworkForm(int id);

// The packet factory's builders, one per class: each makes an event of its
// class from a received block whose id and size the catalogue accepted, or
// answers null when the block's contents are bad.
using EventBuilder = CKVEvent* (*)(const std::uint8_t* block, std::uint16_t size);
void SetEventBuilder(EventClass eventClass, EventBuilder builder);
EventBuilder GetEventBuilder(EventClass eventClass);
// Forgets every builder (tests).
void ResetEventBuilders();
