/*
 * Keeps the table of message types with their display flags and turns a posted notice into a log
 * line, a message box or both. A posting call is first noted in a capped record, then goes through
 * Post, which loads the type's template, fills it and hands the finished text to ShowGameMessage.
 * The type's box flag steers both steps: it decides which template LoadMessageTemplate builds and
 * whether ShowGameMessage opens a box or writes to the log. The template sits in one shared
 * buffer, so it has to be filled into another buffer before the next load. The flag functions at
 * both ends change the same table, and posting reads it afresh on each call.
 */
#include "ui/message_types.h"

#include <array>
#include <utility>

#include <cstring>

#include "core/game_date.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "frontend/config_record.h"
#include "shell/shell_text.h"
#include "ui/interface.h"
#include "ui/message_boxes.h"
#include "ui/message_log.h"
#include "ui/player.h"

namespace {

// The box the posting family opened last.
CWindow* g_lastBox = nullptr;
// Counts up only when ShowGameMessage has built a box; clearing the posted record does not reset
// it.
std::uint32_t g_boxesOpened = 0;
std::vector<PostedMessage> g_posted;
constexpr std::size_t kMaxPostedRecord = 1000;

// Builds the start state from the constant table. The pause flags are not copied, so pause,
// defaultPause and savedPause stay 0. The current box flag starts from initialBox, while the
// default comes from defaultBox, so a fresh type can differ from what RestoreMessageDefaults gives
// it.
std::array<MessageType, kMessageTypeCount> BuiltInMessageTypes() {
    std::array<MessageType, kMessageTypeCount> types{};
    for (std::size_t i = 0; i < types.size(); ++i) {
        const MessageTypeInfo& info = kMessageTypeTable[i];
        MessageType& type = types[i];
        type.id = info.id;
        type.boxKind = info.boxKind;
        type.defaultBox = info.defaultBox;
        type.defaultEnabled = info.defaultEnabled;
        type.box = type.savedBox = info.initialBox;
        type.enabled = type.savedEnabled = info.defaultEnabled;
        type.category = info.category;
        type.keyBase = info.keyBase;
    }
    return types;
}

// The table is built on the first call, so it does not depend on the order in which globals are
// initialised. It lives until the program ends and its elements do not move, so pointers from
// GetMessageType stay valid.
std::array<MessageType, kMessageTypeCount>& MessageTypes() {
    static std::array<MessageType, kMessageTypeCount> types = BuiltInMessageTypes();
    return types;
}

std::string TextOf(const char* text) { return text != nullptr ? text : ""; }
const char* Safe(const char* text) { return text != nullptr ? text : ""; }

// The texts are copied into strings because the callers' pointers need only last for the call; a
// null text is stored as an empty one. At 1000 entries the oldest is erased before the new one is
// added, so the size never passes 1000.
void Record(std::int32_t type, std::int32_t country, std::initializer_list<const char*> texts,
            std::int32_t panel, std::int32_t province) {
    PostedMessage message{type, country, {}, panel, province};
    for (const char* text : texts) message.texts.push_back(TextOf(text));
    // A long game keeps only the newest.
    if (g_posted.size() >= kMaxPostedRecord) g_posted.erase(g_posted.begin());
    g_posted.push_back(std::move(message));
}

// The one working template, overwritten by each successful LoadMessageTemplate. The pointer from
// GetMessageTemplate refers to this buffer, so its text changes with the next load.
char g_template[kMessageTextSize];

// Appends the text to the buffer of the size, cut at its end.
void Append(char* buffer, std::size_t size, std::size_t& length, const char* text) {
    // One byte is kept for the terminating zero: a buffer of 2048 takes at most 2047 characters.
    // The size must be at least 1 and length must be below it on entry; length is moved on so that
    // calls can be chained.
    for (const char* p = Safe(text); *p != '\0' && length + 1 < size; ++p) buffer[length++] = *p;
    buffer[length] = '\0';
}

// The text must not lie inside the buffer, since the buffer is emptied before the text is read.
void CopyTextTo(char* buffer, std::size_t size, const char* text) {
    std::size_t length = 0;
    buffer[0] = '\0';
    Append(buffer, size, length, text);
}

std::string KeyOf(const MessageType& type, const char* suffix) { return std::string(type.keyBase) + suffix; }

// How one posting call fills its two texts: a template used as written,
// or filled with the texts given.
struct TextForm {
    // When false, the template is copied unchanged and a %s in it stays as it is.
    bool formatted = false;
    // The list only refers to an array that lives as long as the posting call's full expression,
    // so a TextForm may be passed down but not stored for later.
    std::initializer_list<const char*> texts;
};

void FillText(char (&text)[kMessageTextSize], const TextForm& form) {
    if (form.formatted)
        FormatTextTemplate(text, sizeof text, g_template, form.texts);
    else
        CopyTextTo(text, sizeof text, g_template);
}

// The posting step every member shares: the log line, then (for a type
// shown in a box) the box.
void Post(std::int32_t typeNumber, std::int32_t country, const TextForm& log, const TextForm& box,
          std::int32_t province, std::int32_t panel) {
    MessageType* type = GetMessageType(typeNumber);
    // This load doubles as the check that the type is enabled. For a type without a box its result
    // is the log template used in the else branch below; for a box type it is replaced by the two
    // loads that follow.
    if (type == nullptr || !LoadMessageTemplate(typeNumber)) return;
    char text[kMessageTextSize];
    if (type->box != 0) {
        // Clearing the flag makes LoadMessageTemplate pick the _LOG text and ShowGameMessage take
        // its log branch. Nothing may return before the flag is set again below, or the type would
        // stay without a box.
        type->box = 0;
        LoadMessageTemplate(typeNumber);
        FillText(text, log);
        ShowGameMessage(typeNumber, text, country, province, panel);
        // The flag has to be back before the second load, otherwise the box would get the log text
        // and ShowGameMessage would write a second log line.
        type->box = 1;
        LoadMessageTemplate(typeNumber);
        FillText(text, box);
        ShowGameMessage(typeNumber, text, country, province, panel);
    } else {
        FillText(text, log);
        ShowGameMessage(typeNumber, text, country, province, panel);
    }
}

// The first null among t2 to t4 ends the list, so the number of texts is read from the pointers.
// Callers pass their texts through Safe, which keeps a null text as an empty argument in its
// place. With lead "L" and texts "A" and "B" the log gets A, B and the box gets L, A, B.
void PostTexts(std::int32_t type, std::int32_t country, const char* lead, std::int32_t province,
               std::int32_t panel, const char* t1, const char* t2 = nullptr, const char* t3 = nullptr,
               const char* t4 = nullptr) {
    // The box text has the lead text in front of the log text's.
    if (t2 == nullptr)
        Post(type, country, {true, {t1}}, {true, {Safe(lead), t1}}, province, panel);
    else if (t3 == nullptr)
        Post(type, country, {true, {t1, t2}}, {true, {Safe(lead), t1, t2}}, province, panel);
    else if (t4 == nullptr)
        Post(type, country, {true, {t1, t2, t3}}, {true, {Safe(lead), t1, t2, t3}}, province, panel);
    else
        Post(type, country, {true, {t1, t2, t3, t4}}, {true, {Safe(lead), t1, t2, t3, t4}}, province, panel);
}

}  // namespace

std::int32_t GetMessageDisplayMode(const MessageType& type) {
    if (type.enabled == 0) return kDisplayNotShown;
    if (type.pause != 0) return kDisplayBoxAndPause;
    if (type.box != 0) return kDisplayBox;
    return kDisplayLog;
}

// Pause must be cleared for log and box because GetMessageDisplayMode tests it before the box
// flag: a leftover 1 would read back as box and pause. A mode outside 1 to 4 changes nothing.
void SetMessageDisplayMode(MessageType& type, std::int32_t mode) {
    switch (mode) {
        case kDisplayNotShown:
            type.enabled = 0;
            type.pause = 0;
            break;
        case kDisplayLog:
            type.box = 0;
            type.enabled = 1;
            type.pause = 0;
            break;
        case kDisplayBox:
            type.box = 1;
            type.enabled = 1;
            type.pause = 0;
            break;
        case kDisplayBoxAndPause:
            type.box = 1;
            type.enabled = 1;
            type.pause = 1;
            break;
        default:
            break;
    }
}

// Leaves the saved flags alone, so RestoreSavedMessageFlags can still undo a return to the
// defaults.
void RestoreMessageDefaults(MessageType& type) {
    type.box = type.defaultBox;
    type.enabled = type.defaultEnabled;
    type.pause = type.defaultPause;
}

// Holds a single snapshot per type: a second save overwrites the first, and an undo then goes back
// only to the later one.
void SaveMessageTypeFlags(MessageType& type) {
    type.savedBox = type.box;
    type.savedEnabled = type.enabled;
    type.savedPause = type.pause;
}

void RestoreSavedMessageFlags(MessageType& type) {
    type.box = type.savedBox;
    type.enabled = type.savedEnabled;
    type.pause = type.savedPause;
}

const char* GetTitleKey(float victoryPoints) {
    static constexpr const char* kTitles[6] = {"MESS_MASTERCALL1", "MESS_MASTERCALL2", "MESS_MASTERCALL3",
                                               "MESS_MASTERCALL4", "MESS_MASTERCALL5", "MESS_MASTERCALL6"};
    // The integer part of total / 100: below 1 is the first title.
    const float level = victoryPoints / 100.0F;
    // Written as a negated comparison so that negative totals and NaN also give the first title
    // and never reach the cast to int.
    if (!(level >= 1.0F)) return kTitles[0];
    if (level >= 5.0F) return kTitles[5];
    // Here level is at least 1 and below 5, so the index is 1 to 4. A total of 250 gives 2.5,
    // index 2 and MESS_MASTERCALL3; 500 or more was already answered with the last title.
    return kTitles[static_cast<int>(level)];
}

void ReplaceTitleTags(char* text, std::size_t size) {
    if (text == nullptr || size == 0) return;
    if (std::strstr(text, "%t") == nullptr) return;
    const CKVPlayer* player = GetLocalPlayer();
    // Without a local player the total counts as 0, which gives the first title.
    const char* title = GetText(GetTitleKey(player != nullptr ? player->vp[0] : 0.0F));
    // One pass over the text as it was: what a title says is never read
    // as a tag.
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 't') {
            out += Safe(title);
            ++p;
        } else {
            out += *p;
        }
    }
    // The result is built in a separate string because a title may be longer than its
    // two-character tag; copying it back cuts it to the buffer's size.
    CopyTextTo(text, size, out.c_str());
}

bool LoadMessageTemplate(std::int32_t typeNumber) {
    const MessageType* type = GetMessageType(typeNumber);
    if (type == nullptr || type->enabled == 0) return false;
    std::size_t length = 0;
    g_template[0] = '\0';
    if (type->box != 0) {
        // The temporary key lives until the end of the full statement, and Append copies the text
        // within it.
        Append(g_template, sizeof g_template, length, GetText(KeyOf(*type, "_HEADER").c_str()));
        Append(g_template, sizeof g_template, length, ";");
        Append(g_template, sizeof g_template, length, GetText(KeyOf(*type, "_1").c_str()));
        for (int line = 2; line <= 6; ++line) {
            // The key must outlive the text: a missing key answers itself.
            const std::string key = std::string(type->keyBase) + "_" + std::to_string(line);
            const char* text = GetText(key.c_str());
            if (text == nullptr || text[0] == '\0') break;
            Append(g_template, sizeof g_template, length, ";");
            Append(g_template, sizeof g_template, length, text);
        }
    } else {
        Append(g_template, sizeof g_template, length, GetText(KeyOf(*type, "_LOG").c_str()));
    }
    // Runs before FillText puts in the message's texts, so a "%t" inside an argument is not
    // replaced here.
    ReplaceTitleTags(g_template, sizeof g_template);
    return true;
}

const char* GetMessageTemplate() { return g_template; }

CWindow* GetLastMessageBoxOpened() { return g_lastBox; }

std::uint32_t CountMessageBoxesOpened() { return g_boxesOpened; }

// Does not look at the enabled flag; in Post that check is made by LoadMessageTemplate beforehand.
// The box flag is read at the moment of the call, which is what lets Post send one notice through
// both branches.
void ShowGameMessage(std::int32_t typeNumber, const char* text, std::int32_t country, std::int32_t province,
                     std::int32_t panel) {
    const MessageType* type = GetMessageType(typeNumber);
    if (type == nullptr) return;
    if (type->box != 0) {
        // Boxes live in the interface's window list: none without it.
        if (GetInterface() == nullptr) return;
        // The labels are copied into strings while the temporary keys still exist, since GetText
        // may answer with the key itself.
        const std::string first = GetText(KeyOf(*type, "_BTN1").c_str());
        const std::string second = GetText(KeyOf(*type, "_BTN2").c_str());
        switch (type->boxKind) {
            case kMessageBoxNormal: {
                auto* box = new CMessageBoxNormal(country, typeNumber);
                box->SetCategory(type->category);
                box->FillTextBoxes(text);
                box->BuildBox(first.c_str());
                g_lastBox = box;
                ++g_boxesOpened;
                break;
            }
            case kMessageBoxGoto: {
                auto* box = new CMessageBoxGoto(country, typeNumber);
                box->SetCategory(type->category);
                box->FillTextBoxes(text);
                box->BuildBox(first.c_str(), second.c_str(), province);
                // Only a plain pointer is kept for comparison; this code neither deletes the box
                // nor clears the pointer when the box closes.
                g_lastBox = box;
                ++g_boxesOpened;
                break;
            }
            case kMessageBoxDetail: {
                auto* box = new CMessageBoxDetail(country, typeNumber);
                box->SetCategory(type->category);
                box->FillTextBoxes(text);
                box->BuildBox(first.c_str(), second.c_str(), panel);
                g_lastBox = box;
                ++g_boxesOpened;
                break;
            }
            default:
                // Answered in a proposal popup: no box of its own.
                break;
        }
        return;
    }
    char date[kShortStringSize];
    FormatDate(date, GetCurrentDate());
    char line[kLogLineSize];
    // The date and the finished text are the two arguments of the HISTORYLOG template. The text
    // can hold up to 2047 characters but the line only 1023, so a long notice is cut in the log.
    FormatTextTemplate(line, sizeof line, GetText("HISTORYLOG"), {date, Safe(text)});
    MessageText* record = MakeMessageText(line);
    record->province = province;
    record->panel = panel;
    AddGameLogEntry(record, true, typeNumber);
}

// Both texts are used as written, so this suits templates without %s places.
void PostGameMessage(std::int32_t type, std::int32_t country) {
    Record(type, country, {}, -1, -1);
    Post(type, country, {false, {}}, {false, {}}, -1, -1);
}

// The log template is used as written, while the box template is filled with one empty text, which
// takes the place the lead text has in other calls.
void PostGameMessageEmptyArg(std::int32_t type, std::int32_t country) {
    Record(type, country, {}, -1, -1);
    Post(type, country, {false, {}}, {true, {""}}, -1, -1);
}

void PostGameMessageOneArg(std::int32_t type, std::int32_t country, const char* text, const char* lead,
                           std::int32_t province) {
    Record(type, country, {text}, -1, province);
    PostTexts(type, country, lead, province, -1, Safe(text));
}

void PostGameMessageTwoArgs(std::int32_t type, std::int32_t country, const char* first, const char* second,
                            const char* lead, std::int32_t province) {
    // Hands over before Record, because the "At" function records the call itself and it would
    // otherwise be listed twice. Without a province the two battle types do not get their log
    // texts swapped.
    if (province != -1) {
        PostGameMessageTwoArgsAt(type, country, first, second, lead, province);
        return;
    }
    Record(type, country, {first, second}, -1, province);
    PostTexts(type, country, lead, province, -1, Safe(first), Safe(second));
}

void PostGameMessageThreeArgs(std::int32_t type, std::int32_t country, const char* first, const char* second,
                              const char* third, const char* lead, std::int32_t province) {
    Record(type, country, {first, second, third}, -1, province);
    PostTexts(type, country, lead, province, -1, Safe(first), Safe(second), Safe(third));
}

void PostGameMessageOneArgAt(std::int32_t type, std::int32_t country, const char* text, const char* lead,
                             std::int32_t province) {
    PostGameMessageOneArg(type, country, text, lead, province);
}

void PostGameMessageTwoArgsAt(std::int32_t type, std::int32_t country, const char* first, const char* second,
                              const char* lead, std::int32_t province) {
    Record(type, country, {first, second}, -1, province);
    // With first "A" and second "B" the log line of these two types is filled with B, A, while the
    // box gets the lead text, A, B.
    if (type == kMessageTheyStartNavalCombat || type == kMessageTheyStartLandCombat)
        Post(type, country, {true, {Safe(second), Safe(first)}}, {true, {Safe(lead), Safe(first), Safe(second)}},
             province, -1);
    else
        PostTexts(type, country, lead, province, -1, Safe(first), Safe(second));
}

void PostGameMessageThreeArgsAt(std::int32_t type, std::int32_t country, const char* first, const char* second,
                                const char* third, const char* lead, std::int32_t province) {
    PostGameMessageThreeArgs(type, country, first, second, third, lead, province);
}

// Texts beyond the third are dropped. An empty list is posted as one empty text, because t starts
// out filled with empty strings.
void PostProvinceMessage(std::int32_t type, std::int32_t country, std::int32_t province,
                         std::initializer_list<const char*> texts) {
    const char* t[3] = {"", "", ""};
    std::size_t count = 0;
    for (const char* text : texts)
        if (count < 3) t[count++] = Safe(text);
    if (count <= 1)
        PostGameMessageOneArgAt(type, country, t[0], "", province);
    else if (count == 2)
        PostGameMessageTwoArgsAt(type, country, t[0], t[1], "", province);
    else
        PostGameMessageThreeArgsAt(type, country, t[0], t[1], t[2], "", province);
}

// The texts go in as d, then a. The box gets an empty lead text in front, so its template has one
// more place to fill than the log's: "", d, a against d, a.
void PostGameMessageWithPanel(const char* a, std::int32_t type, std::int32_t country, const char* d,
                              std::int32_t panel) {
    Record(type, country, {d, a}, panel, -1);
    Post(type, country, {true, {Safe(d), Safe(a)}}, {true, {"", Safe(d), Safe(a)}}, -1, panel);
}

// Takes the country before the type, the reverse of PostGameMessage; both are std::int32_t, so
// swapped arguments would still compile.
void PostStabilityMessage(std::int32_t country, std::int32_t type) {
    Record(type, country, {}, kPanelTreasury, -1);
    Post(type, country, {false, {}}, {false, {}}, -1, kPanelTreasury);
}

void PostNewMissionMessage(std::int32_t country, const char* title) {
    Record(kMessageNewMission, country, {title}, kPanelMissions, -1);
    Post(kMessageNewMission, country, {true, {Safe(title)}}, {true, {"", Safe(title)}}, -1, kPanelMissions);
}

void PostRelationChangeMessage(std::int32_t country, const char* action, const char* change, const char* name,
                               const char* standing, const char* lead, std::int32_t province) {
    Record(kMessageRelationChange, country, {action, change, name, standing}, -1, province);
    PostTexts(kMessageRelationChange, country, lead, province, -1, Safe(action), Safe(change), Safe(name),
              Safe(standing));
}

// The number is the position in the table, so the range check is what keeps the index inside the
// array.
MessageType* GetMessageType(std::int32_t type) {
    if (type < 0 || type >= kMessageTypeCount) return nullptr;
    return &MessageTypes()[static_cast<std::size_t>(type)];
}

// Assigns into the existing array, so pointers handed out earlier stay valid but see the start
// values, including the saved flags.
void ResetMessageTypes() { MessageTypes() = BuiltInMessageTypes(); }

// The record's arrays are indexed by type number. The saved flags are not touched, so a snapshot
// taken earlier survives a load.
void LoadMessageFlags() {
    const ConfigRecord& record = GetConfigRecord();
    for (std::size_t i = 0; i < MessageTypes().size(); ++i) {
        MessageType& type = MessageTypes()[i];
        type.enabled = record.messageEnabled[i];
        type.box = record.messageBox[i];
        type.pause = record.messagePause[i];
    }
}

void SaveMessageFlags() {
    ConfigRecord& record = GetConfigRecord();
    for (std::size_t i = 0; i < MessageTypes().size(); ++i) {
        const MessageType& type = MessageTypes()[i];
        record.messageEnabled[i] = type.enabled;
        record.messageBox[i] = type.box;
        record.messagePause[i] = type.pause;
    }
}

const std::vector<PostedMessage>& GetPostedMessages() { return g_posted; }

void ResetPostedMessages() { g_posted.clear(); }
