/*
 * Puts a pending yes/no question about the player's selection on the screen and settles it by
 * keyboard: HandleEvent turns Enter or Escape into a call of Answer, and Draw centres the question
 * on the back buffer.
 */
#include "windows/unit_confirmation.h"

#include <utility>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/input.h"
#include "military/unit.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "ui/interface_colours.h"
#include "ui/player.h"

namespace {
constexpr std::int32_t kEnter = 13;
constexpr std::int32_t kEscape = 14;
}  // namespace

CUnitConfirmation::CUnitConfirmation(CKVPlayer* player, std::int32_t kind, std::string text)
    : player_(player), kind_(kind), text_(std::move(text)) {}

int CUnitConfirmation::HandleEvent(CKVEvent* event) {
    auto* input = dynamic_cast<CKVInputEvent*>(event);
    if (input == nullptr) return 0;
    // Only the release of a key answers, so holding it down does nothing yet.
    if (event->GetType() == _CKVEVT_KEYUP_) {
        const std::int32_t code = input->GetRecord().code;
        if (code == kEnter || code == kEscape) {
            Answer(code == kEnter);
            return 1;
        }
    }
    return 3;
}

void CUnitConfirmation::Answer(bool yes) {
    if (!yes || player_ == nullptr || kind_ != kDisband) return;
    std::vector<CKVUnit*> units;
    // The units are copied out first, so Disband never runs while ForEach is still walking the
    // selection, which a disbanded unit might leave. Units already removed are passed over.
    player_->GetSelection().ForEach([&](CKVUnit* unit) {
        if (unit != nullptr && unit->removed == 0) units.push_back(unit);
    });
    for (CKVUnit* unit : units) unit->Disband();
}

int CUnitConfirmation::Draw(std::int32_t /*pass*/) {
    CImage* target = CVideo::GetBackBuffer();
    CFont* font = GetFont("14bold.bmp");
    if (target == nullptr || font == nullptr) return 0;
    font->DrawCentredShadowed(text_.c_str(), target->GetWidth() / 2, target->GetHeight() / 2, *target,
                              GetInterfaceColour(FindInterfaceColourIndex("info")));
    return 0;
}
