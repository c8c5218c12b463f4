// The computer player's plan kinds: the id each plan class answers from
// GetPlanType, by which the ministers count their plans, the king reacts to
// a finished plan and the requests pass over units held by a transport.
// The ids are those of the plan-type name table that the debug output
// prints; kinds no plan class answers are left out.
#pragma once

#include <cstdint>

enum AIPlanKind : std::int32_t {
    kPlanLandAttack = 2,
    kPlanNavalAttack = 3,
    kPlanTransport = 6,
    kPlanBuildArmy = 7,
    kPlanBuildFleet = 8,
    kPlanConquer = 11,
    kPlanDefend = 12,
    kPlanBreakBlockade = 14,
    kPlanBlockade = 15,
    kPlanInvasion = 16,
    kPlanGarrison = 17,
    kPlanSendColonist = 23,
    kPlanSendMerchant = 24,
    kPlanSendTrader = 25,
    kPlanBuildManufactory = 26,
    // The diplomats' plans.
    kPlanDeclareWar = 27,
    kPlanOfferRoyalMarriage = 28,
    kPlanOfferVassalization = 29,
    kPlanCancelVassalization = 31,
    kPlanOfferAnnexation = 32,
    kPlanRefuseTrade = 34,
    kPlanAllowTrade = 35,
    kPlanLeaveAlliance = 41,
    kPlanOfferPeace = 46,
    kPlanInviteToAlliance = 47,
    kPlanAskToJoinAlliance = 48,
    kPlanOfferAlliance = 49,
    // The expansion plans.
    kPlanExploreSeaZone = 50,
    kPlanExploreProvince = 51,
    kPlanGenocide = 52,
    // The six building plans.
    kPlanBuildBailiff = 53,
    kPlanBuildCityRights = 54,
    kPlanBuildCourthouse = 55,
    kPlanBuildFortress = 56,
    kPlanBuildBarrack = 57,
    kPlanBuildShipyard = 58,
    // The diplomats' plans that cost money besides the diplomat.
    kPlanInsult = 60,
    kPlanClaimThrone = 61,
    kPlanOfferTradeAgreement = 62,
    kPlanDemandMilitaryAccess = 64,
    kPlanCancelMilitaryAccess = 66,
    kPlanGuarantee = 67,
    kPlanWarning = 68,
};
