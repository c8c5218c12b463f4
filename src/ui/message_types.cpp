#include "ui/message_types.h"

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

const std::vector<PostedMessage>& GetPostedMessages() { return g_posted; }

void ResetPostedMessages() { g_posted.clear(); }
