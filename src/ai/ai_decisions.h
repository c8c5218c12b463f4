// The computer's decisions that leave its country (its diplomatic acts and
// its answers to proposals) go out at the start of the next frame, as a
// player's input does, so that every machine meets their results at the
// same point of its frame. A decision is a call of the country's senders;
// it runs then only while the same country is still in play and, when a
// king decided, that king still runs it. Authority only.
#pragma once

#include <cstdint>
#include <functional>

class CAIKing;
class CKVCountry;
class CKVEvent;

using AIDecisionAct = std::function<void(CKVCountry& country)>;

// Queues the act of the country for the start of the next frame (null
// king: the country alone must still be there).
void PostAIDecision(CKVCountry& country, const CAIKing* king, AIDecisionAct act);
// Queues a ready event for the start of the next frame: a request to a
// server stays on the authority (everyMachine false), a decision goes to
// every machine.
void PostAIDecision(CKVEvent* event, bool everyMachine);
// The country's decisions still waiting are dropped (it leaves play or
// the game is torn down: none may reach another game).
void ForgetAIDecisionsOf(const CKVCountry& country);
// Decisions waiting for the next frame.
std::int32_t CountWaitingAIDecisions();
