#include "ui/message_types.h"

#include <utility>

namespace {
std::vector<PostedMessage> g_posted;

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

const std::vector<PostedMessage>& GetPostedMessages() { return g_posted; }

void ResetPostedMessages() { g_posted.clear(); }
