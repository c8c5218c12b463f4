/*
 * Owns the side-bar's panels and switches between them. The constructor builds them up front for
 * one player, and Show hides the old panel, records it as the previous one, then places and
 * refreshes the new one. Panels stay alive while hidden, so they keep their state between
 * showings.
 */
#include "core/mod_file.h"
#include "windows/army_window.h"
#include "windows/battle_window.h"
#include "windows/colonist_window.h"
#include "windows/cot_window.h"
#include "windows/country_window.h"
#include "windows/diplomacy_window.h"
#include "windows/domestic_window.h"
#include "windows/financial_window.h"
#include "windows/goods_window.h"
#include "windows/information_window.h"
#include "windows/loans_window.h"
#include "windows/military_window.h"
#include "windows/mission_window.h"
#include "windows/missionary_window.h"
#include "windows/navy_window.h"
#include "windows/own_province_window.h"
#include "windows/peace_offer_window.h"
#include "windows/province_window.h"
#include "windows/purchase_window.h"
#include "windows/religion_window.h"
#include "windows/sea_window.h"
#include "windows/treasury_window.h"
#include "windows/vassal_window.h"

// Show uses the panel it picks without a null test, so a new panel number below kPanelCount needs
// its window created here.
CSidebarPanels::CSidebarPanels(CKVPlayer* owner) {
    panels_[kPanelNone] = std::make_unique<CEmptyPanel>(owner);
    panels_[kPanelSea] = std::make_unique<CSeaWindow>(owner);
    panels_[kPanelDiplomacy] = std::make_unique<CDiplomacyWindow>(owner);
    panels_[kPanelArmy] = std::make_unique<CArmyWindow>(owner);
    panels_[kPanelCot] = std::make_unique<CCoTWindow>(owner);
    panels_[kPanelLandBattle] = std::make_unique<CLandBattleWindow>(owner);
    panels_[kPanelSiege] = std::make_unique<CSiegeWindow>(owner);
    panels_[kPanelNavalBattle] = std::make_unique<CNavalBattleWindow>(owner);
    panels_[kPanelNavy] = std::make_unique<CNavyWindow>(owner);
    panels_[kPanelOwnProvince] = std::make_unique<CProvinceWindow>(owner);
    panels_[kPanelProvince] = std::make_unique<CHProvinceWindow>(owner);
    panels_[kPanelBuyArmy] = std::make_unique<CPurchaseArmyWindow>(owner);
    panels_[kPanelBuyNavy] = std::make_unique<CPurchaseNavyWindow>(owner);
    panels_[kPanelTreasury] = std::make_unique<CTreasuryWindow>(owner);
    panels_[kPanelColonist] = std::make_unique<CColonistWindow>(owner);
    panels_[kPanelMerchant] = std::make_unique<CMerchantWindow>(owner);
    panels_[kPanelPeaceOffer] = std::make_unique<CPeaceOfferWindow>(owner);
    panels_[kPanelGoods] = std::make_unique<CGoodsWindow>(owner);
    panels_[kPanelMissions] = std::make_unique<CMissionWindow>(owner);
    panels_[kPanelLoans] = std::make_unique<CLoansWindow>(owner);
    panels_[kPanelFinancial] = std::make_unique<CFinancialWindow>(owner);
    panels_[kPanelCountry] = std::make_unique<CCountryWindow>(owner);
    panels_[kPanelLandTechnology] = std::make_unique<CLandMilitaryWindow>(owner);
    panels_[kPanelNavalTechnology] = std::make_unique<CNavalMilitaryWindow>(owner);
    panels_[kPanelReligion] = std::make_unique<CReligionWindow>(owner);
    panels_[kPanelDomesticPolicy] = std::make_unique<CDomesticWindow>(owner);
    panels_[kPanelMissionary] = std::make_unique<CMissionaryWindow>(owner);
    panels_[kPanelVassal] = std::make_unique<CVassalWindow>(owner);
    panels_[kPanelNone]->SetPosition(kPanelX, kPanelY);
}

// Defined here, where the window classes are complete, as unique_ptr needs that to delete them.
CSidebarPanels::~CSidebarPanels() = default;

// The pointer is lent; panels_ keeps ownership. A number out of range gives null.
CInformationWindow* CSidebarPanels::Get(std::int32_t panel) const {
    return panel >= 0 && panel < kPanelCount ? panels_[static_cast<std::size_t>(panel)].get() : nullptr;
}

void CSidebarPanels::Show(std::int32_t panel, bool hasUnits) {
    // A refused number returns before anything changes, so the present panel stays shown.
    if (panel < 0 || panel >= kPanelCount) {
        MOD_LOG("Side-bar panel %d refused: the panels run from 0 to %d\n", static_cast<int>(panel),
                static_cast<int>(kPanelCount - 1));
        return;
    }
    // OnHide must run while shown_ still names the old panel; the treasury panel sends its slider
    // shares from there.
    if (CInformationWindow* shown = GetShown()) shown->OnHide();
    // The treasury panel reads this number when it closes, to go back to the own-province panel.
    // Showing the same panel twice makes it its own predecessor.
    previous_ = shown_;
    const bool unitPanel = panel == kPanelArmy || panel == kPanelLandBattle || panel == kPanelNavalBattle || panel == kPanelNavy;
    // The army, navy, land battle and naval battle panels need units to show; without them the
    // empty panel takes their place. A siege is not in this group.
    shown_ = unitPanel && !hasUnits ? kPanelNone : panel;
    CInformationWindow* window = GetShown();
    // The position comes before Refresh because windows such as the sea and treasury panels place
    // their buttons from it there.
    window->SetPosition(kPanelX, kPanelY);
    window->Refresh();
}
