// What the event engine asks of the event commands: whether a command can be
// carried out, the targets its `which` codes stand for, and carrying it out.
//
// Stand-in until the event commands are built: a command is always
// applicable, its targets are the values read, and carrying it out does
// nothing.
#pragma once

#include <cstdint>

class CKVCommand;
class CKVCommandList;
class CKVGameEvent;

bool IsCommandApplicable(CKVGameEvent& event, CKVCommand& command);
void ResolveActionTargets(CKVGameEvent& event, CKVCommandList& action);
void ExecuteEventCommand(CKVGameEvent& event, CKVCommand& command);

// Whether every command of the action can be carried out. In a random event
// one that cannot makes the action inapplicable; a historical event drops
// such a command from the action for good and goes on.
bool IsActionApplicable(CKVGameEvent& event, CKVCommandList& action);

// The AI event choice setting of the options record: 0 normal, 1
// historical, 2 random. Stand-in until the options record holds it.
std::int32_t GetAIChoiceSetting();
void SetAIChoiceSetting(std::int32_t setting);
