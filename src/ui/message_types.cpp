#include "ui/message_types.h"

#include <array>
#include <utility>

#include "frontend/config_record.h"

namespace {
std::vector<PostedMessage> g_posted;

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

std::array<MessageType, kMessageTypeCount>& MessageTypes() {
    static std::array<MessageType, kMessageTypeCount> types = BuiltInMessageTypes();
    return types;
}

std::string TextOf(const char* text) { return text != nullptr ? text : ""; }
}  // namespace

void PostGameMessageWithPanel(const char* a, std::int32_t type, std::int32_t country,
                              const char* d, std::int32_t panel) {
    g_posted.push_back(PostedMessage{type, country, {TextOf(d), TextOf(a)}, panel});
}

void PostStabilityMessage(std::int32_t country, std::int32_t type) {
    g_posted.push_back(PostedMessage{type, country, {}, kPanelDomestic});
}

void PostProvinceMessage(std::int32_t type, std::int32_t country, std::int32_t province,
                         std::initializer_list<const char*> texts) {
    PostedMessage message{type, country, {}, -1, province};
    for (const char* text : texts) message.texts.push_back(TextOf(text));
    g_posted.push_back(std::move(message));
}

void PostGameMessageOneArg(std::int32_t type, std::int32_t country, const char* text, const char* /*logLead*/,
                           std::int32_t province) {
    g_posted.push_back(PostedMessage{type, country, {TextOf(text)}, -1, province});
}

void PostGameMessageTwoArgs(std::int32_t type, std::int32_t country, const char* first, const char* second,
                            const char* /*logLead*/, std::int32_t province) {
    g_posted.push_back(PostedMessage{type, country, {TextOf(first), TextOf(second)}, -1, province});
}

void PostNewMissionMessage(std::int32_t country, const char* title) {
    g_posted.push_back(PostedMessage{0, country, {TextOf(title)}, -1, -1});
}

void PostRelationChangeMessage(std::int32_t country, const char* action, const char* change, const char* name,
                               const char* standing, const char* /*logLead*/, std::int32_t province) {
    g_posted.push_back(PostedMessage{92, country, {TextOf(action), TextOf(change), TextOf(name), TextOf(standing)},
                                     -1, province});
}

MessageType* GetMessageType(std::int32_t type) {
    if (type < 0 || type >= kMessageTypeCount) return nullptr;
    return &MessageTypes()[static_cast<std::size_t>(type)];
}

void ResetMessageTypes() { MessageTypes() = BuiltInMessageTypes(); }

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
