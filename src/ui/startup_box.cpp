#include "ui/startup_box.h"

#include <algorithm>
#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/text_helpers.h"
#include "country/event_kinds_game.h"
#include "frontend/config_record.h"
#include "game/game.h"
#include "game/scenario_information.h"
#include "game/victory_targets.h"
#include "shell/network.h"
#include "ui/hints.h"
#include "ui/widgets/button.h"

namespace {
constexpr std::size_t kStartTextSize = 2048;
// The start box's frame keeps whole tiles of this many pixels (LayOutFrame).
constexpr std::int32_t kStartBoxFrameTile = 16;
}  // namespace

CStartupBox::CStartupBox(std::int32_t country) : CScenarioWindow(Kind::kStart, country) {}

CStartupBox::~CStartupBox() = default;

void CStartupBox::SetTexts(const char* base) {
    const std::string key = base != nullptr ? base : "";
    std::string text = TextOrEmpty(key, "_HEADER");
    text += ';';
    text += TextOrEmpty(key, "_1");
    for (const char* line : {"_2", "_3", "_4"}) {
        const char* piece = TextOrEmpty(key, line);
        if (piece[0] == '\0') break;
        text += ';';
        text += piece;
    }
    const std::int32_t type = GetGameType();
    char formatted[kStartTextSize];
    if (type == 2) {
        text += ';';
        text.append(TextOrEmpty("SCENARIO_F1INFO")).append("\n \n");
        text.append(TextOrEmpty("SCENARIO_DEATHMATCH_INFO1")).append("\n \n");
        text.append(TextOrEmpty("SCENARIO_DEATHMATCH_INFO2"));
        if (text.size() >= kStartTextSize) text.resize(kStartTextSize - 1);
        // The texts come from the data files: filled, never used as formats.
        FormatArgsTemplate(formatted, sizeof formatted, text.c_str(), {GetDeathmatchTarget()});
        text = formatted;
    } else if (type == 0 || type == 1) {
        text += ';';
        text.append(TextOrEmpty("SCENARIO_STANDSUP_INFO1")).append("\n\n");
        if (GetMissionsSetting() != 0) text.append(TextOrEmpty("SCENARIO_STANDSUP_MISSION")).append("\n\n");
        if (GetBaseVPSetting()) text.append(TextOrEmpty("SCENARIO_STANDSUP_BASEVP"));
        if (text.size() >= kStartTextSize) text.resize(kStartTextSize - 1);
        const std::string date = DayBeforeEndDateText();
        if (type == 0)
            FormatArgsTemplate(formatted, sizeof formatted, text.c_str(), {date.c_str()});
        else
            FormatArgsTemplate(formatted, sizeof formatted, text.c_str(), {GetSupremacyTarget()});
        text = formatted;
    }
    if (text.size() >= kStartTextSize) text.resize(kStartTextSize - 1);
    SplitTexts(text.c_str());
}

void CStartupBox::Build() {
    // The texts end above the button: the frame keeps whole tiles of 16
    // pixels, and a heading that wraps to more than its usual line pushes
    // the texts down, so the box is asked for as much as they and the
    // button need, to the next whole tile (else its last lines ran under
    // the button).
    const std::int32_t needed = std::max(GetTextHeight(), GetTextBottom() + GetButtonRoom("BOX_BUTTON"));
    LayOutFrame((needed + kStartBoxFrameTile - 1) / kStartBoxFrameTile * kStartBoxFrameTile);
    JoinWindowList();
    MakeButton("BOX_BUTTON");
}

int CStartupBox::HandleEvent(CKVEvent* event) {
    int answer = 0;
    if (OfferToButton(event, answer)) {
        PressStart();
        return kEventRemoveAndDelete;
    }
    if (answer != 0) return answer;
    return CWindow::HandleEvent(event);
}

void CStartupBox::PressStart() {
    if (!IsMultiplayerGame()) {
        PushUndatedEvent(new CKVGenericEvent(_CKVEVT_START_GAME_TIMER_, kGlobalID));
    } else {
        auto* start = new CKVBootUpEvent(_CKVEVT_PLAYER_START_);
        start->GetRecord().player = CNetwork::GetLocalPlayerIndex();
        const CKVGame* game = GetCurrentGame();
        start->GetRecord().value = game != nullptr ? game->GetConsistencyValue() : 0;
        if (IsNotNetworkHost()) {
            QueueEvent(start);
        } else {
            start->SetFlags(false, true);
            PushUndatedEvent(start);
        }
    }
    if (GetConfigRecord().showHints != 0) OpenHints();
}
