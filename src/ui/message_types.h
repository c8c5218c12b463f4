// Message types and posting: the notices the game gives the local player,
// each one of the fixed message types, posted by type number with a few
// text arguments.
//
// Stand-in until the messages are built: the posting operations record
// what they were asked to post, in order, and show nothing. Later parts
// extend it with their posting operations until the interface replaces it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/message_type_table.h"

// One message type with its display flags: the table's constants and the
// flags the player has chosen (the options record keeps those).
struct MessageType {
    std::int32_t id = 0;
    std::int32_t boxKind = kMessageBoxNormal;
    std::uint8_t defaultBox = 0;
    std::uint8_t defaultEnabled = 0;
    std::uint8_t box = 0;
    std::uint8_t enabled = 0;
    std::uint8_t savedBox = 0;
    std::uint8_t savedEnabled = 0;
    std::uint8_t defaultPause = 0;
    std::uint8_t pause = 0;
    std::uint8_t savedPause = 0;
    const char* category = "";
    const char* keyBase = "";
};

// Opens a plain message box with the text and an OK button; the
// interface root's window list owns it, and it closes by itself after a
// while. Nothing without an interface root.
void ShowMessageBox(const char* text);
// Closes every plain message box.
void CloseMessageBoxes();

// The type of that number; null outside 0 to 178.
MessageType* GetMessageType(std::int32_t type);
// Puts every type's flags back to the table's built-in start values.
void ResetMessageTypes();
// Copies the options record's enabled, box and pause arrays into the
// types' current flags, and back.
void LoadMessageFlags();
void SaveMessageFlags();

// Message types used so far (numbers of the type table).
enum MessageTypeId : std::int32_t {
    kMessageStabilityIncrease = 16,  // STABINCREASE
    kMessageLandTechIncrease = 24,   // LTINCREASE
    kMessageNavalTechIncrease = 25,  // NTINCREASE
    kMessageInfraTechIncrease = 26,  // INFRATINCREASE
    kMessageTradeTechIncrease = 27,  // TRADETINCREASE
    kMessageEventOther = 7,          // EVENTOTHER
    kMessageEventOthers = 8,         // EVENTOTHERS
    kMessageStabilityDrop = 15,      // STABDROP
    kMessageColonyDied = 138,        // COLONYDIE
    kMessageArmyDestroyed = 144,     // ARMYDESTROY
    kMessageNavyDestroyed = 145,     // NAVYDESTROY
    kMessageNatives = 136,           // NATIVES
    kMessageNativesKill = 137,       // NATIVESKILL
    kMessageNewCOT = 33,             // NEWCOT
    kMessageRemoveCOT = 34,          // REMCOT
};

// Side-bar panels a message's detail button opens.
inline constexpr std::int32_t kPanelDomestic = 13;
inline constexpr std::int32_t kPanelLandTechnology = 22;
inline constexpr std::int32_t kPanelNavalTechnology = 23;

// One posted message as the stand-in keeps it.
struct PostedMessage {
    std::int32_t type = 0;
    std::int32_t country = 0;
    // The texts in the order the template takes them.
    std::vector<std::string> texts;
    // The side-bar panel of the detail button, -1 for none.
    std::int32_t panel = -1;
    // The province the message points at, -1 for none.
    std::int32_t province = -1;
};

// Posts the message type to the local player; its template is filled with
// d then a, and its detail button opens the side-bar panel.
void PostGameMessageWithPanel(const char* a, std::int32_t type, std::int32_t country,
                              const char* d, std::int32_t panel);
// Posts a message type without text arguments whose detail button opens
// side-bar panel 13.
void PostStabilityMessage(std::int32_t country, std::int32_t type);

// Posts the message type about the country, its template filled with the
// texts in order, pointing at the province.
void PostProvinceMessage(std::int32_t type, std::int32_t country, std::int32_t province,
                         std::initializer_list<const char*> texts);

// Posts the message type about the country with one text (two texts),
// pointing at the province (-1 for none); the log line starts with the
// lead text (empty for none).
void PostGameMessageOneArg(std::int32_t type, std::int32_t country, const char* text, const char* logLead,
                           std::int32_t province = -1);
void PostGameMessageTwoArgs(std::int32_t type, std::int32_t country, const char* first, const char* second,
                            const char* logLead, std::int32_t province = -1);
// The new-mission notice with the mission's title (type 0 in the stand-in's
// record: the notice has no type of the table).
void PostNewMissionMessage(std::int32_t country, const char* title);
// The relation-change message (type 92): the action text, the change
// text, the other country's name and the standing text, in that order.
void PostRelationChangeMessage(std::int32_t country, const char* action, const char* change, const char* name,
                               const char* standing, const char* logLead, std::int32_t province);

// Stand-in only: what was posted since the last reset.
const std::vector<PostedMessage>& GetPostedMessages();
void ResetPostedMessages();
