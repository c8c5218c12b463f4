/*
 * Turns the local player's view into keyed entries for a save and applies such entries back to the
 * running game. Both directions work on the one state behind GetViewState and on the map's own
 * centre, zoom and mode. Reading takes effect entry by entry, so what came before a failing entry
 * stays applied. Group members are checked for life on writing and on reading, so the objects must
 * exist before the block is read. The map mode is applied at once and also kept until
 * TakeFileMapMode collects it.
 */
#include "game/interface_section.h"

#include "core/identity.h"
#include "core/list.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "game/scenario_information.h"
#include "ui/player.h"
#include "ui/view_state.h"
#include "world/GameMapBase.h"
#include "world/map_modes.h"
#include "world/religion.h"

namespace {

// The position is the group's index and the value its key in the save, so index 9 goes with
// KW_group0. Writer and reader share this order; changing it would move the groups of existing
// saves.
constexpr std::int32_t kGroupKeys[kSelectionGroups] = {KW_group1, KW_group2, KW_group3, KW_group4, KW_group5,
                                                       KW_group6, KW_group7, KW_group8, KW_group9, KW_group0};

CLSymbol* SectionPair(std::int32_t key, CLLiteral* value) { return new CLSymbol(value, key); }

// Any nonzero byte is written as 1, so the list holds only 0 and 1, the values ReadToggles tells
// apart.
CLSList* WriteToggles(const std::uint8_t* toggles, std::size_t count) {
    auto* list = new CLSList();
    for (std::size_t i = 0; i < count; ++i) list->Append(new CLInteger(toggles[i] != 0 ? 1 : 0));
    return list;
}

// An identity may be known to either registry, so being found in one is enough.
bool IsLive(const CKVID& id) { return ResolveDynamicObject(id) != nullptr || ResolveIdentity(id) != nullptr; }

// { id = { type = N id = M } ... }: the identities that still name a live
// object join the group.
int ReadGroup(ParseContext* context, std::vector<CKVID>& group) {
    // In these callbacks 1 goes on to the next entry and a negative value ends the block. Members
    // are appended to what the group already holds, and the size limit counts both.
    return ReadBlockTriples(context, [&]() {
        if (context->key.type != KW_id || context->value.type != kTokenOpenBrace) {
            ReportParseError(context, "not id field in unitlist");
            // A block under a wrong key has to be read to its end, or its contents would be taken
            // for entries of the group.
            if (context->value.type == kTokenOpenBrace && SkipBlock(context) != 0) return -1;
            return 1;
        }
        CKVID id;
        const int r = ReadIDBlock(context, id);
        if (r < 0) return r;
        // Dead identities are dropped without a report and before the size test, so they use up no
        // place in the group.
        if (!IsLive(id)) return 1;
        if (group.size() >= kMaxGroupUnits) {
            ReportParseError(context, "unit group too long");
            return 1;
        }
        group.push_back(id);
        return 1;
    });
}

// { N N ... }: the first `count` values; a positive one turns its toggle
// on, the others leave it.
void ReadToggles(ParseContext* context, std::uint8_t* toggles, std::size_t count) {
    // With count 3, the values 1 0 5 1 turn on toggles 0 and 2; the second leaves its toggle alone
    // and the fourth lies past the end and is ignored.
    CList<int> values;
    ReadIntList(values, context);
    std::size_t at = 0;
    values.ForEach([&](int value) {
        if (at < count && value > 0) toggles[at] = 1;
        ++at;
    });
}

bool TakeInt(ParseContext* context, std::int32_t low, std::int32_t high, std::int32_t& out) {
    const ScriptToken& value = context->value;
    // A value that is no number becomes low - 1 and so fails the range test below: for the range 0
    // to 2 a word counts as -1. On failure the caller's variable keeps its value.
    const std::int32_t number = value.type == kTokenNumber ? ScriptTextToInt(value.text) : low - 1;
    if (number < low || number > high) {
        ReportParseError(context, "Illegal Argument");
        return false;
    }
    out = number;
    return true;
}

// The map mode the last section read named, -1 for none.
std::int32_t g_fileMapMode = -1;

}  // namespace

std::int32_t TakeFileMapMode() {
    const std::int32_t mode = g_fileMapMode;
    g_fileMapMode = -1;
    return mode;
}

CLSList* WriteInterfaceSection() {
    CKVViewState& view = GetViewState();
    auto* list = new CLSList();
    list->Append(SectionPair(KW_mouse, WritePointBlock(view.mouse)));
    list->Append(SectionPair(KW_map, WritePointBlock(CGameMapBase::GetViewCentre())));
    list->Append(SectionPair(KW_mapmode, new CLInteger(GetCurrentMapMode())));
    list->Append(SectionPair(KW_zoom, new CLInteger(CGameMapBase::GetZoomShift())));
    list->Append(SectionPair(KW_merchant, new CLBool(view.merchant)));
    // The reader takes this key in any scenario; only the writing depends on the tutorial.
    if (IsTutorialScenario()) {
        const CKVPlayer* player = GetLocalPlayer();
        list->Append(SectionPair(KW_tutorial, new CLInteger(player != nullptr ? player->GetHistoryCount() : 0)));
    }
    for (int g = 0; g < kSelectionGroups; ++g) {
        // An empty group is still written, as an empty list under its key.
        auto* group = new CLSList();
        for (const CKVID& id : view.groups[static_cast<std::size_t>(g)])
            if (IsLive(id)) group->Append(SectionPair(KW_id, NewCLID(id)));
        list->Append(SectionPair(kGroupKeys[g], group));
    }
    // The list gets one toggle for each religion of this game, new ones off. A count below 0 is
    // taken as 0, since the cast would turn it into a huge size.
    view.religion.resize(static_cast<std::size_t>(GetReligionCount() > 0 ? GetReligionCount() : 0));
    list->Append(SectionPair(KW_religion, WriteToggles(view.religion.data(), view.religion.size())));
    list->Append(SectionPair(KW_treasury, WriteToggles(view.treasury.data(), view.treasury.size())));
    return list;
}

int ReadInterfaceSection(ParseContext* context) {
    CKVViewState& view = GetViewState();
    const int result = ReadBlockTriples(context, [&]() -> int {
        const std::int32_t key = context->key.type;
        const bool block = context->value.type == kTokenOpenBrace;
        for (int g = 0; g < kSelectionGroups; ++g)
            if (key == kGroupKeys[g]) {
                if (!block) return 1;
                // The end of the group's block lets the section go on; any failure inside it ends
                // the whole section.
                return ReadGroup(context, view.groups[static_cast<std::size_t>(g)]) == 0 ? 1 : -2;
            }
        std::int32_t number = 0;
        switch (key) {
            case KW_mouse:
            case KW_map: {
                if (!block) return 1;
                // A coordinate the block leaves out stays as it was.
                Point point = key == KW_mouse ? view.mouse : CGameMapBase::GetViewCentre();
                ReadPointBlock(context, point);
                if (key == KW_mouse)
                    view.mouse = point;
                else
                    CGameMapBase::SetMapViewCentre(point.x, point.y);
                return 1;
            }
            case KW_mapmode:
                if (TakeInt(context, 0, kMapModeCount - 1, number)) {
                    // Only a mode that passed the range test is remembered, so a bad value leaves
                    // an earlier one in place.
                    g_fileMapMode = number;
                    const CKVPlayer* player = GetLocalPlayer();
                    SetMapMode(player != nullptr ? player->GetIndex() : GetMapModeReferenceCountry(), number);
                }
                return 1;
            case KW_zoom:
                if (TakeInt(context, 0, 2, number)) CGameMapBase::SetZoomShift(number);
                return 1;
            case KW_merchant:
                if (context->value.type == KW_yes)
                    view.merchant = true;
                else if (context->value.type != KW_no)
                    ReportParseError(context, "Illegal Argument");
                return 1;
            case KW_tutorial:
                // The tutorial player drops the steps already begun.
                if (TakeInt(context, 0, 1000000, number))
                    if (CKVPlayer* player = GetLocalPlayer()) player->SetHistoryCount(number);
                return 1;
            case KW_religion:
                if (!block) return 1;
                // Sized as in the writer before the values come in: a list longer than this game's
                // religions is cut, and a shorter one leaves the rest unchanged.
                view.religion.resize(static_cast<std::size_t>(GetReligionCount() > 0 ? GetReligionCount() : 0));
                ReadToggles(context, view.religion.data(), view.religion.size());
                return 1;
            case KW_treasury:
                if (!block) return 1;
                ReadToggles(context, view.treasury.data(), view.treasury.size());
                return 1;
            default:
                ReportParseError(context, "unknown interface data");
                return -2;
        }
    });
    return result == 0 ? 0 : -2;
}
