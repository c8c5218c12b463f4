#include "game/event_commands.h"

#include "game/game_event.h"

namespace {
std::int32_t g_aiChoiceSetting = 0;
}

bool IsCommandApplicable(CKVGameEvent& /*event*/, CKVCommand& /*command*/) { return true; }

void ResolveActionTargets(CKVGameEvent& /*event*/, CKVCommandList& action) {
    for (auto it = action.Begin(); it.IsValid(); it.Advance()) {
        it.Get()->which = it.Get()->readWhich;
        it.Get()->value = it.Get()->readValue;
    }
}

void ExecuteEventCommand(CKVGameEvent& /*event*/, CKVCommand& /*command*/) {}

bool IsActionApplicable(CKVGameEvent& event, CKVCommandList& action) {
    for (auto it = action.Begin(); it.IsValid();) {
        CKVCommand* command = it.Get();
        auto* node = it.GetNode();
        it.Advance();
        if (IsCommandApplicable(event, *command)) continue;
        if (event.random != 0) return false;
        action.RemoveNode(node);
        delete command;
    }
    return true;
}

std::int32_t GetAIChoiceSetting() { return g_aiChoiceSetting; }
void SetAIChoiceSetting(std::int32_t setting) { g_aiChoiceSetting = setting; }
