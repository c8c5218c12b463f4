// Event kinds of the game, multiplayer and interface: identities, the
// winner, historical events and missions, event flags, modifiers, victory
// points, questions, pauses, chat, the lobby's settings, the boot-up and
// the save transfer. The bare head (CKVGenericEvent), one integer
// (CKVIntEvent) and a date (CKVTimerEvent) are the core's kinds.
//
// Offsets count from the start of the data block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/event_kinds.h"
#include "core/event_record.h"

// 216 deletes its target on delivery (never accepted from another machine);
// 340 a construction to cancel (to all servers); 341 cancelled (to the
// country).
struct CKVIdentityEventData : CKVEventRecord<CKVIdentityEventData, 24> {
    CKVID object;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.object);
    }
};

class CKVIdentityEvent : public CKVEventTemplate<CKVIdentityEventData> {
public:
    CKVIdentityEvent(std::uint16_t type, const CKVID& target, const CKVID& object)
        : CKVEventTemplate(type, target) {
        GetRecord().object = object;
    }
    explicit CKVIdentityEvent(const CKVIdentityEventData& record) : CKVEventTemplate(record) {}
};

// 82, to the global identity: the winning value (-1 for none).
using CKVWinnerEventData = CKVOneValueData<struct WinnerTag, std::int32_t>;
class CKVWinnerEvent
    : public CKVAddressedEvent<CKVWinnerEventData, _CKVEVT_GAME_WINNER_, kGlobalID> {
public:
    using CKVAddressedEvent::CKVAddressedEvent;
};

// 196 a historical or random event fires for a country (to the game-event
// server {2, 7}); 153 its chosen action is applied.
struct CKVGameEventEventData : CKVEventRecord<CKVGameEventEventData, 36> {
    CKVID gameEvent;
    CKVID country;
    std::int32_t action = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.gameEvent);
        visit(24, self.country);
        visit(32, self.action);
    }
};

class CKVGameEventEvent : public CKVEventTemplate<CKVGameEventEventData> {
public:
    CKVGameEventEvent(std::uint16_t type, const CKVID& target, const CKVID& gameEvent,
                      const CKVID& country, std::int32_t action)
        : CKVEventTemplate(type, target) {
        GetRecord().gameEvent = gameEvent;
        GetRecord().country = country;
        GetRecord().action = action;
    }
    explicit CKVGameEventEvent(const CKVGameEventEventData& record) : CKVEventTemplate(record) {}
};

// 197 activated, 201 completed, 202 failed.
struct CKVMissionEventData : CKVEventRecord<CKVMissionEventData, 32> {
    CKVID mission;
    CKVID country;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.mission);
        visit(24, self.country);
    }
};

class CKVMissionEvent : public CKVEventTemplate<CKVMissionEventData> {
public:
    CKVMissionEvent(std::uint16_t type, const CKVID& target, const CKVID& mission,
                    const CKVID& country)
        : CKVEventTemplate(type, target) {
        GetRecord().mission = mission;
        GetRecord().country = country;
    }
    explicit CKVMissionEvent(const CKVMissionEventData& record) : CKVEventTemplate(record) {}
};

// 199: a new mission of a type is requested.
using CKVMissionTypeEventData = CKVOneValueData<struct MissionTypeTag, std::int32_t>;
class CKVMissionTypeEvent
    : public CKVTypedEvent<CKVMissionTypeEventData, _CKVEVT_REQUEST_NEW_MISSION_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 203: a mission made during play with its five parameters.
struct CKVDynMissionEventData : CKVEventRecord<CKVDynMissionEventData, 48> {
    CKVID mission;
    std::int32_t parameters[5] = {};
    GameDate missionDate;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.mission);
        visit(24, self.parameters);
        visit(44, self.missionDate);
    }
};

class CKVDynMissionEvent : public CKVEventTemplate<CKVDynMissionEventData> {
public:
    CKVDynMissionEvent(const CKVID& target, const CKVID& mission,
                       std::span<const std::int32_t, 5> parameters, const GameDate& missionDate)
        : CKVEventTemplate(_CKVEVT_DYN_MISSION_, target) {
        GetRecord().mission = mission;
        std::copy(parameters.begin(), parameters.end(), GetRecord().parameters);
        GetRecord().missionDate = missionDate;
    }
    explicit CKVDynMissionEvent(const CKVDynMissionEventData& record) : CKVEventTemplate(record) {}
};

// 332, to the country: the date its monarch's pending skills come due.
struct CKVDateEventData : CKVEventRecord<CKVDateEventData, 20> {
    GameDate skillDate;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.skillDate);
    }
};

class CKVDateEvent : public CKVTypedEvent<CKVDateEventData, _CKVEVT_SET_MONARCH_SKILL_DATE_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
    CKVDateEvent(const CKVID& target, const GameDate& skillDate) : CKVTypedEvent(target) {
        GetRecord().skillDate = skillDate;
    }
};

// 338: a global event flag is raised or lowered on every machine.
struct CKVFlagData : CKVEventRecord<CKVFlagData, 24> {
    std::int32_t value = 0;  // 1: raised
    std::int32_t flagNumber = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.value);
        visit(20, self.flagNumber);
    }
};

class CKVFlagEvent : public CKVTypedEvent<CKVFlagData, _CKVEVT_SETEVENTFLAG_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
};

// 175, to the country: a modifier until a date.
struct CKVChangeModifierEventData : CKVEventRecord<CKVChangeModifierEventData, 24> {
    std::int32_t modifier = 0;
    GameDate expiryDate;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.modifier);
        visit(20, self.expiryDate);
    }
};

class CKVChangeModifierEvent
    : public CKVTypedEvent<CKVChangeModifierEventData, _CKVEVT_CHANGE_MODIFIER_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
    // The expiry travels as a span of years, months and days from the day
    // the country applies it.
    CKVChangeModifierEvent(const CKVID& target, std::int32_t modifier, const GameDate& duration)
        : CKVTypedEvent(target) {
        GetRecord().modifier = modifier;
        GetRecord().expiryDate = duration;
    }
};

// 383, to the country: victory points of a category.
struct CKVVpData : CKVEventRecord<CKVVpData, 24> {
    float points = 0;
    std::int32_t category = 0;

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.points);
        visit(20, self.category);
    }
};

class CKVVpEvent : public CKVTypedEvent<CKVVpData, _CKVEVT_VICTORY_POINTS_> {
public:
    using CKVTypedEvent::CKVTypedEvent;
    CKVVpEvent(const CKVID& target, float points, std::int32_t category) : CKVTypedEvent(target) {
        GetRecord().points = points;
        GetRecord().category = category;
    }
};

// 374 yes and 375 no, the answers of a question window, to the country
// that asked; made and delivered on one machine only.
using CKVQuestionData = CKVOneValueData<struct QuestionTag, std::int32_t>;
class CKVQuestionEvent : public CKVEventTemplate<CKVQuestionData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// 217 pause, 218 unpause, 219 a pause added, to the global identity: the
// pausing side.
using CKVPauseEventData = CKVOneValueData<struct PauseTag, std::int32_t>;
class CKVPauseEvent : public CKVGlobalEvent<CKVPauseEventData> {
public:
    using CKVGlobalEvent::CKVGlobalEvent;
};

// ---- Chat and the lobby ----------------------------------------------------------

// 0, to the global identity or a player group {1, n}: a chat line,
// 26 + length bytes. The entries are the text's bytes with its terminating
// zero; their count is the text length including the zero.
struct CKVChatEventData : CKVCountedRecord<CKVChatEventData, 24, 20, 22, char> {
    std::int32_t sender = 0;  // the sending player's network id

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.sender);
    }

    // A chat line without its terminating zero is bad.
    bool ReadBlock(const std::uint8_t* in, std::size_t size);
    // The text without its terminating zero.
    std::string_view GetText() const;
};

class CKVChatEvent : public CKVEventTemplate<CKVChatEventData> {
public:
    // A text too long for one packet is cut.
    CKVChatEvent(const CKVID& target, std::string_view text, std::int32_t sender);
    explicit CKVChatEvent(const CKVChatEventData& record) : CKVEventTemplate(record) {}
    std::string_view GetText() const { return GetRecord().GetText(); }
};

// Who the console's chat goes to: a player group when one is set.
struct ChatTarget {
    bool hasTarget = false;
    std::int32_t target = 0;  // the player group
};

// Queues a chat line to the player group {1, target} from this machine's
// network player, sent and delivered here; nothing without a target.
void SendChatMessage(const ChatTarget& target, std::string_view text);

// 385, to the global identity: one byte per entry of the lobby's options
// list, 22 + count bytes.
struct CKVOptionsEventData : CKVCountedRecord<CKVOptionsEventData, 20, 16, 18, std::uint8_t> {
    template <typename Self, typename Visitor>
    static void Fields(Self& /*self*/, Visitor& /*visit*/) {}
};

class CKVOptionsEvent : public CKVEventTemplate<CKVOptionsEventData> {
public:
    // Each entry's value byte, in list order.
    explicit CKVOptionsEvent(std::span<const std::uint8_t> entries);
    explicit CKVOptionsEvent(const CKVOptionsEventData& record) : CKVEventTemplate(record) {}
};

// 6, to the global identity: sixteen game options of the options record.
struct CKVSetOptionsEventData : CKVEventRecord<CKVSetOptionsEventData, 80> {
    std::int32_t options[16] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.options);
    }
};

class CKVSetOptionsEvent : public CKVGlobalEvent<CKVSetOptionsEventData> {
public:
    using CKVGlobalEvent::CKVGlobalEvent;
};

// 2, to the global identity: the scenario or save chosen, with the sum the
// clients check their copy of its file against.
struct CKVSetScenarioEventData : CKVEventRecord<CKVSetScenarioEventData, 156> {
    std::int32_t checksumStart = 0;
    char scenario[128] = {};
    std::int32_t fileSize = 0;
    std::int32_t checksum = 0;  // checksumStart plus every byte of the file

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.checksumStart);
        visit(20, self.scenario);
        visit(148, self.fileSize);
        visit(152, self.checksum);
    }
};

class CKVSetScenarioEvent
    : public CKVAddressedEvent<CKVSetScenarioEventData, APPMSG_SCENARIO, kGlobalID> {
public:
    using CKVAddressedEvent::CKVAddressedEvent;
};

// 5, to the global identity: four victory settings.
struct CKVSetVictoryEventData : CKVEventRecord<CKVSetVictoryEventData, 32> {
    std::int32_t settings[4] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.settings);
    }
};

class CKVSetVictoryEvent : public CKVGlobalEvent<CKVSetVictoryEventData> {
public:
    using CKVGlobalEvent::CKVGlobalEvent;
};

// 3, to the global identity: the lobby values of the local player's slot.
struct CKVSetCountryEventData : CKVEventRecord<CKVSetCountryEventData, 28> {
    std::int32_t values[2] = {};
    std::uint8_t isHost = 0;  // 1 on the host or in single player

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.values);
        visit(24, self.isHost);
    }
};

class CKVSetCountryEvent : public CKVGlobalEvent<CKVSetCountryEventData> {
public:
    using CKVGlobalEvent::CKVGlobalEvent;
};

// 9, rebuilt only.
struct CKVRemovePlayerEventData : CKVEventRecord<CKVRemovePlayerEventData, 20> {
    std::uint8_t payload[4] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.payload);
    }
};

class CKVRemovePlayerEvent : public CKVEventTemplate<CKVRemovePlayerEventData> {
public:
    using CKVEventTemplate::CKVEventTemplate;
};

// 11 boot-up ready and 371 a player started, to the global identity.
struct CKVBootUpEventData : CKVEventRecord<CKVBootUpEventData, 24> {
    std::int32_t player = 0;
    std::int32_t value = 0;  // the boot-up step the sender reports

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.player);
        visit(20, self.value);
    }
};

class CKVBootUpEvent : public CKVGlobalEvent<CKVBootUpEventData> {
public:
    using CKVGlobalEvent::CKVGlobalEvent;
};

// 8, to the global identity: the lobby's 88-byte player record, whole.
struct CKVSendPlayerEventData : CKVEventRecord<CKVSendPlayerEventData, 104> {
    std::uint8_t playerRecord[88] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.playerRecord);
    }
};

class CKVSendPlayerEvent : public CKVGlobalEvent<CKVSendPlayerEventData> {
public:
    using CKVGlobalEvent::CKVGlobalEvent;
};

// ---- The save transfer -------------------------------------------------------------

// 380, to the global identity: the two values the transfer opens with.
struct CKVInitPacketData : CKVEventRecord<CKVInitPacketData, 24> {
    std::int32_t values[2] = {};

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.values);
    }
};

class CKVInitPacketEvent
    : public CKVAddressedEvent<CKVInitPacketData, _CKVEVT_INIT_PACKET_, kGlobalID> {
public:
    using CKVAddressedEvent::CKVAddressedEvent;
};

// 381, to the global identity: one piece of the compressed save; the block
// is 2,072 bytes whatever length of data it carries.
struct CKVPacketData : CKVEventRecord<CKVPacketData, 2072> {
    static constexpr std::size_t kPieceSize = 2048;

    std::uint8_t data[kPieceSize] = {};
    std::int32_t transfer = 0;
    std::int32_t length = 0;  // bytes of data used

    template <typename Self, typename Visitor>
    static void Fields(Self& self, Visitor& visit) {
        visit(16, self.data);
        visit(2064, self.transfer);
        visit(2068, self.length);
    }
};

class CKVPacketEvent : public CKVAddressedEvent<CKVPacketData, _CKVEVT_PACKET_, kGlobalID> {
public:
    using CKVAddressedEvent::CKVAddressedEvent;
};
