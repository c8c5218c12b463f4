// The diplomatic actions by code: the lines of the diplomacy window's
// action menu, their descriptions and confirmations, and the kind of
// relation request (the state gift, the personal gift and the
// introduction) that the diplomacy server prices and decides.
#pragma once

#include <cstdint>

enum DiplomaticAction : std::int32_t {
    kDipOfferRoyalMarriage = 0,
    kDipBreakRoyalMarriage = 1,
    kDipOfferVassalization = 2,
    kDipBreakVassalization = 3,   // the target is the player's vassal
    kDipCancelVassalization = 4,  // the player is the target's vassal
    kDipAnnex = 5,
    kDipDeclareWar = 6,
    kDipOfferPeace = 7,
    kDipInviteToAlliance = 8,
    kDipFormAlliance = 9,
    kDipJoinAlliance = 10,
    kDipBanFromAlliance = 11,
    kDipLeaveAlliance = 12,
    kDipExchangeDiscoveries = 13,
    kDipNothing = 14,  // has no line; running it does nothing
    kDipAllowTrade = 15,
    kDipRefuseTrade = 16,
    kDipOfferLoan = 17,
    kDipStateGift = 18,
    kDipPersonalGift = 19,
    kDipIntroduction = 20,
    kDipWarning = 21,
    kDipInsult = 22,
    kDipClaimThrone = 23,
    kDipGuarantee = 24,
    kDipAskMilitaryAccess = 25,
    kDipRevokeMilitaryAccess = 26,
    kDipCancelMilitaryAccess = 27,
    kDipCancelTradeAgreement = 28,
    kDipOfferTradeAgreement = 29,
};

inline constexpr std::int32_t kDiplomaticActionCount = 30;

// A gift's or an introduction's price in multiples of the giver's
// diplomatic cost factor toward the other country; 0 for any other action.
inline float RelationActionPriceFactor(std::int32_t action) {
    switch (action) {
        case kDipStateGift: return 250.0f;
        case kDipPersonalGift: return 100.0f;
        case kDipIntroduction: return 25.0f;
        default: return 0.0f;
    }
}
