// Carrying out the commands of a chosen event action. Each command becomes
// one or more game events addressed to countries, provinces or servers, so
// that every machine applies the same change; the authority sends them.
// Targets and applicability: game/event_targets.h.
#pragma once

#include <cstdint>

#include "game/event_targets.h"

// Called with every command of the applied action whose trigger holds, on
// every machine. The few commands that change a province or a country
// directly (empire membership, goods, terrain, elector) do so everywhere
// from the targets every machine resolved alike; the others run on the
// authority only and reach the other machines as events.
void ExecuteEventCommand(CKVGameEvent& event, CKVCommand& command);

// Whether every command of the action can be carried out. In a random event
// one that cannot makes the action inapplicable; a historical event drops
// such a command from the action for good and goes on.
bool IsActionApplicable(CKVGameEvent& event, CKVCommandList& action);

// The population an event gives the city of a province for a change:
// never below the colonial city population (a colony: the least colony
// population; a smaller city keeps its own), capped at the highest
// population; a colony growing past the colonial threshold takes in its
// natives (absorbsNatives).
struct EventPopulation {
    std::int32_t population = 0;
    bool absorbsNatives = false;
    bool growsIntoCity = false;
};
EventPopulation ComputeEventPopulation(const CProvince& province, std::int32_t change);
