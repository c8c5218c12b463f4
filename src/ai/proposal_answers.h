// How a computer-run country answers what others propose: a loan, a call
// to honour an alliance, a request to join its alliance, annexation, an
// alliance, a marriage or vassalisation, shared exploration, military
// access and a trade agreement; and its own two trade decisions. Each rule
// reads the king's view of the proposer. Most give a chance 0..100 that
// one draw (NextRandom mod 100 below it) turns into the answer, a chance
// under 1 never passing; the others draw themselves. Authority only.
#pragma once

#include <cstdint>

#include "core/kvid.h"

class CAICountryView;
class CAIKing;
class CKVCountry;

// The console switch that makes the computer accept every proposal of a
// country it does not run.
bool AcceptsAllProposalsFrom(const CKVCountry* proposer);
// One draw against a chance: false below 1 (without drawing), else
// NextRandom mod 100 below it.
bool DrawAgainstChance(float chance);

// The foreign minister's war target (read by the honour and alliance
// rules).
std::int32_t ForeignMinisterWarTarget(const CAIKing& king);

// The reject cause: the key of the last step that weighed against an
// annexation or vassalisation a human proposed (empty when none).
const char* GetRejectCause();
void ClearRejectCause();

// A loan of the amount at the yearly interest (percent) until the date:
// 0 or 100.
float LoanOfferChance(const CAICountryView& lender, float amount, float interest, std::int32_t monthsToEnd);
// A country's loan falling due is cancelled when NextRandom mod 100 falls
// below this figure (0 or less: never): 95 (90 with a trade agreement),
// -80 for each vassal link with the lender, -50 / -30 / -10 by the
// lender's relation above 170 / 120 / 70, -25 with a military alliance,
// -10 with a royal marriage, +5 x the interest.
float LoanCancelFigure(const CKVCountry& own, std::int32_t lender, std::int32_t interest);
// The call of the caller into its war with the enemy; draws.
bool AnswerHonourCall(const CAICountryView& caller, std::int32_t enemy, const CKVID& war, const CKVID& alliance);
// The honour figure before the draw (0 or less never honours); the
// caller's relation above 180 answers 1000.
float HonourFigure(const CAICountryView& caller, std::int32_t enemy, const CKVID& war, const CKVID& alliance);
// A request to join the own alliance; draws.
bool AnswerJoinRequest(const CAICountryView& asker, const CKVID& alliance);
float JoinRequestChance(const CAICountryView& asker, const CKVID& alliance);
// The overlord's offer to annex the country.
float AnnexationChance(const CAICountryView& overlord);
// Invitations into an alliance of the proposer, by type; each draws.
bool AnswerMilitaryAllianceInvitation(const CAICountryView& inviter, const CKVID& alliance);
float MilitaryAllianceChance(const CAICountryView& inviter, const CKVID& alliance);
bool AnswerRoyalMarriageInvitation(const CAICountryView& inviter);
float RoyalMarriageChance(const CAICountryView& inviter);
bool AnswerVassalisationInvitation(const CAICountryView& overlord);
float VassalisationChance(const CAICountryView& overlord);
// Shared exploration (proposal kind 7 draws).
float ExplorationSharingChance(const CAICountryView& asker);
bool AnswerExplorationProposal(const CAICountryView& asker);
float MilitaryAccessChance(const CAICountryView& asker);
// Draws once (the relation chance) on the way.
float TradeAgreementChance(const CAICountryView& offering);
// The foreign minister's own trade decisions toward the view's country:
// true when it should start an allow-trade (refuse-trade) plan. Draw.
bool DecideAllowTrade(const CAICountryView& view);
bool DecideRefuseTrade(const CAICountryView& view);
