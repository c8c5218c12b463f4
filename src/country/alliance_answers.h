// Answers that an alliance waits for: its invitations and join requests,
// and the calls to arms between the members of a military alliance.
//
// An offer (an invitation or a join request) is counted by its alliance
// until it is answered; an offer that cannot be answered lapses, the count
// falling as an answer's would (an alliance of one member with no offer
// out dissolves):
//   - an answer the diplomacy server refuses still ends its offer;
//   - a computer-run country without a running king, or whose king has no
//     view of the other country, lets the offer lapse.
//
// A call to arms, from the call to its end: A called member stays in its alliance's calls until its
// answer is carried out; every way a call can go unanswered ends it too,
// so that no alliance is kept alive, and no member held in it, by a call
// nobody will answer:
//   - an answer the diplomacy server cannot carry out (the member already
//     fights the enemy, or the enemy or the war is gone) withdraws the call;
//   - a computer-run member without a running king, or whose king has no
//     view of the caller, has the call withdrawn;
//   - a member that leaves play leaves its calls;
//   - a loaded game asks every member with a call waiting again, as the
//     answers under way when the game was saved are not in the save.
#pragma once

#include <cstdint>

#include "game/alliance.h"

struct CKVHonorAllianceEventData;
class CKVCountry;

// On the authority: the alliance's offer between the two countries lapses
// unanswered on every machine (the count of offers falls by one; the
// event goes to `country`, which must be in play, the other is named in
// it).
void LapseAllianceOffer(const CKVID& alliance, std::int32_t country, std::int32_t other);

// The call a request to honour the alliance makes of the member.
AllianceCall CallOf(const CKVHonorAllianceEventData& request, std::int32_t member);

// On the authority: the member's call ends unanswered on every machine
// (an executed honour that names no war: nothing is joined and nothing
// is lost). Nothing when the alliance does not wait for the member.
void WithdrawCallToArms(const CKVAlliance& alliance, std::int32_t member);

// Game start: each call waiting for the country's answer is handed to it
// again, on this machine only (every machine does the same), as the
// request that made it: its controller answers as it would have.
void AskWaitingCallsAgain(CKVCountry& country);
