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

CSidebarPanels::CSidebarPanels(CKVPlayer* owner) {
    panels_[0] = std::make_unique<CEmptyPanel>(owner);
    panels_[1] = std::make_unique<CSeaWindow>(owner);
    panels_[2] = std::make_unique<CDiplomacyWindow>(owner);
    panels_[3] = std::make_unique<CArmyWindow>(owner);
    panels_[4] = std::make_unique<CCoTWindow>(owner);
    panels_[5] = std::make_unique<CLandBattleWindow>(owner);
    panels_[6] = std::make_unique<CSiegeWindow>(owner);
    panels_[7] = std::make_unique<CNavalBattleWindow>(owner);
    panels_[8] = std::make_unique<CNavyWindow>(owner);
    panels_[9] = std::make_unique<CProvinceWindow>(owner);
    panels_[10] = std::make_unique<CHProvinceWindow>(owner);
    panels_[11] = std::make_unique<CPurchaseArmyWindow>(owner);
    panels_[12] = std::make_unique<CPurchaseNavyWindow>(owner);
    panels_[13] = std::make_unique<CTreasuryWindow>(owner);
    panels_[14] = std::make_unique<CColonistWindow>(owner);
    panels_[15] = std::make_unique<CMerchantWindow>(owner);
    panels_[16] = std::make_unique<CPeaceOfferWindow>(owner);
    panels_[17] = std::make_unique<CGoodsWindow>(owner);
    panels_[18] = std::make_unique<CMissionWindow>(owner);
    panels_[19] = std::make_unique<CLoansWindow>(owner);
    panels_[20] = std::make_unique<CFinancialWindow>(owner);
    panels_[21] = std::make_unique<CCountryWindow>(owner);
    panels_[22] = std::make_unique<CLandMilitaryWindow>(owner);
    panels_[23] = std::make_unique<CNavalMilitaryWindow>(owner);
    panels_[24] = std::make_unique<CReligionWindow>(owner);
    panels_[25] = std::make_unique<CDomesticWindow>(owner);
    panels_[26] = std::make_unique<CMissionaryWindow>(owner);
    panels_[27] = std::make_unique<CVassalWindow>(owner);
    panels_[0]->SetPosition(kPanelX, kPanelY);
}

CSidebarPanels::~CSidebarPanels() = default;

CInformationWindow* CSidebarPanels::Get(std::int32_t panel) const {
    return panel >= 0 && panel < kPanelCount ? panels_[static_cast<std::size_t>(panel)].get() : nullptr;
}

void CSidebarPanels::Show(std::int32_t panel, bool hasUnits) {
    if (panel < 0 || panel >= kPanelCount) {
        MOD_LOG("Side-bar panel %d refused: the panels run from 0 to %d\n", static_cast<int>(panel),
                static_cast<int>(kPanelCount - 1));
        return;
    }
    if (CInformationWindow* shown = GetShown()) shown->OnHide();
    previous_ = shown_;
    const bool unitPanel = panel == 3 || panel == 5 || panel == 7 || panel == 8;
    shown_ = unitPanel && !hasUnits ? 0 : panel;
    CInformationWindow* window = GetShown();
    window->SetPosition(kPanelX, kPanelY);
    window->Refresh();
}
