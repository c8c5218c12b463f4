// The side-bar panels by number. The local player keeps one information
// window of each kind and shows one at a time; windows, messages and the
// player's buttons hand over to each other by these numbers.
#pragma once

#include <cstdint>

enum SidebarPanel : std::int32_t {
    kPanelNone = 0,  // the plain window asking the player to select something
    kPanelSea = 1,
    kPanelDiplomacy = 2,
    kPanelArmy = 3,
    kPanelCot = 4,
    kPanelLandBattle = 5,
    kPanelSiege = 6,
    kPanelNavalBattle = 7,
    kPanelNavy = 8,
    kPanelOwnProvince = 9,
    kPanelProvince = 10,  // a province that is not the player's
    kPanelBuyArmy = 11,
    kPanelBuyNavy = 12,
    kPanelTreasury = 13,
    kPanelColonist = 14,
    kPanelMerchant = 15,
    kPanelPeaceOffer = 16,
    kPanelGoods = 17,
    kPanelMissions = 18,
    kPanelLoans = 19,
    kPanelFinancial = 20,
    kPanelCountry = 21,
    kPanelLandTechnology = 22,  // the land military window
    kPanelNavalTechnology = 23,  // the naval military window
    kPanelReligion = 24,
    kPanelDomesticPolicy = 25,
    kPanelMissionary = 26,
    kPanelVassal = 27,
};

inline constexpr std::int32_t kSidebarPanelCount = 28;
