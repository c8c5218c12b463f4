// Message types and posting: the notices the game gives the local player,
// each one of the fixed message types, posted by type number with a few
// text arguments. The type's display flags decide whether a notice is
// dropped, written as a line of the message log, or written as a line and
// shown in a message box (which may hold a single-player game paused).
//
// Texts come from the text database under the type's key base ("%s_HEADER",
// "%s_1" to "%s_6", "%s_LOG", "%s_BTN1", "%s_BTN2"); the %s places of a
// template take the message's texts (never a printf format).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/message_type_table.h"
#include "ui/sidebar_panel.h"
class CWindow;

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
    kMessageNewMission = 4,          // MISSNEW
    kMessageTutorial = 1,            // TUTORIAL
    kMessageRelationChange = 92,     // RELCHANGE
    kMessageTheyStartNavalCombat = 149,  // THEYSNCOM
    kMessageTheyStartLandCombat = 151,   // THEYSLCOM
};

// The four display modes of a type, read from its current flags in this
// order: not enabled is "not shown", pause is "box and pause", box is
// "box", otherwise "log".
enum MessageDisplayMode : std::int32_t {
    kDisplayNotShown = 1,
    kDisplayLog = 2,
    kDisplayBox = 3,
    kDisplayBoxAndPause = 4,
};
std::int32_t GetMessageDisplayMode(const MessageType& type);
// Not shown keeps the box flag; every other mode sets all three flags.
void SetMessageDisplayMode(MessageType& type, std::int32_t mode);
// The type's flags back to its defaults (box, enabled, pause).
void RestoreMessageDefaults(MessageType& type);
// Copies the current flags into the saved ones, and back.
void SaveMessageTypeFlags(MessageType& type);
void RestoreSavedMessageFlags(MessageType& type);

// Sizes of the working texts: templates and message texts, and log lines
// (each with its terminating zero); longer texts are cut.
inline constexpr std::size_t kMessageTextSize = 2048;
inline constexpr std::size_t kLogLineSize = 1024;

// Fills the template text (GetMessageTemplate) for the type: the header,
// ";", line 1, then ";" and lines 2 to 6 up to the first empty one when
// the type's box flag is set, else its log line; title tags are replaced.
// False, leaving the template alone, when the type is not enabled (or is
// no type).
bool LoadMessageTemplate(std::int32_t type);
const char* GetMessageTemplate();
// Replaces every "%t" of the text by the local player's title (picked by
// its victory points, MESS_MASTERCALL1 to 6) in one pass; the title is not
// scanned again. The text stays within its buffer of the given size.
void ReplaceTitleTags(char* text, std::size_t size);
// The title key for a victory-point total.
const char* GetTitleKey(float victoryPoints);

// Shows the finished text of the type: a box (by the type's box kind)
// when its box flag is set, else a line of the message log with the date.
// The province is the go-to box's target and the panel the detail box's
// (-1 for none).
void ShowGameMessage(std::int32_t type, const char* text, std::int32_t country, std::int32_t province,
                     std::int32_t panel);

// The posting family. Each posts nothing for a type that is not enabled;
// a type shown in a box gives its log line first, then the box. The log
// text takes the texts in order; the box text takes the lead text in
// front of them. "At" members carry the province the go-to button centres
// the map on.
void PostGameMessage(std::int32_t type, std::int32_t country);
void PostGameMessageEmptyArg(std::int32_t type, std::int32_t country);
void PostGameMessageOneArg(std::int32_t type, std::int32_t country, const char* text, const char* lead,
                           std::int32_t province = -1);
void PostGameMessageTwoArgs(std::int32_t type, std::int32_t country, const char* first, const char* second,
                            const char* lead, std::int32_t province = -1);
void PostGameMessageThreeArgs(std::int32_t type, std::int32_t country, const char* first, const char* second,
                              const char* third, const char* lead, std::int32_t province = -1);
void PostGameMessageOneArgAt(std::int32_t type, std::int32_t country, const char* text, const char* lead,
                             std::int32_t province);
// For the "they started a battle" types (149 and 151) the log line takes
// the two texts the other way round; the box keeps them as given.
void PostGameMessageTwoArgsAt(std::int32_t type, std::int32_t country, const char* first, const char* second,
                              const char* lead, std::int32_t province);
void PostGameMessageThreeArgsAt(std::int32_t type, std::int32_t country, const char* first, const char* second,
                                const char* third, const char* lead, std::int32_t province);
// Posts the message type about the country, its template filled with the
// texts in order (one to three, no lead text), pointing at the province.
void PostProvinceMessage(std::int32_t type, std::int32_t country, std::int32_t province,
                         std::initializer_list<const char*> texts);
// Posts the message type to the local player; its template is filled with
// d then a, and its detail button opens the side-bar panel.
void PostGameMessageWithPanel(const char* a, std::int32_t type, std::int32_t country, const char* d,
                              std::int32_t panel);
// A message type without text arguments whose detail button opens the
// domestic panel (13).
void PostStabilityMessage(std::int32_t country, std::int32_t type);
// The new-mission notice (type 4) with the mission's title; its detail
// button opens the missions panel (18).
void PostNewMissionMessage(std::int32_t country, const char* title);
// The relation-change message (type 92): the action text, the change
// text, the other country's name and the standing text, in that order.
void PostRelationChangeMessage(std::int32_t country, const char* action, const char* change, const char* name,
                               const char* standing, const char* lead, std::int32_t province);

// The message box the posting family opened last (it may have closed
// since: compare it with the interface's windows, never use it as it is).
CWindow* GetLastMessageBoxOpened();
// How many boxes the posting family has opened. A caller that wants to know
// whether a post opened a box compares this count, not the last box: a box
// closed since may have been freed and the new one allocated at its address.
std::uint32_t CountMessageBoxesOpened();

// Test hook: every posting call since the last reset, as asked (whether
// or not the type is shown), with its texts in the order the log line
// takes them.
struct PostedMessage {
    std::int32_t type = 0;
    std::int32_t country = 0;
    std::vector<std::string> texts;
    // The side-bar panel of the detail button, -1 for none.
    std::int32_t panel = -1;
    // The province the message points at, -1 for none.
    std::int32_t province = -1;
};
const std::vector<PostedMessage>& GetPostedMessages();
void ResetPostedMessages();
