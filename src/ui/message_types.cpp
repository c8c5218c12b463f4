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

const std::vector<PostedMessage>& GetPostedMessages() { return g_posted; }

void ResetPostedMessages() { g_posted.clear(); }
