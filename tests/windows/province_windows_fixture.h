// The side-bar province windows' fixture: the sample game with a local
// player whose panels a test shows on provinces it picks, and (on demand)
// an interface root with the player's main-interface buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/scheduler.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_economy.h"
#include "shell/unit_sprite.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/interface_buttons.h"
#include "windows/province_window.h"
#include "windows/sea_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"

class ProvinceWindowsTest : public test::InterfaceTest {
protected:
    ProvinceWindowsTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
    }
    ~ProvinceWindowsTest() override {
        if (root != nullptr) {
            root->SetPlayerButtons(nullptr);
            DeleteInterfaceButtons(buttons);
            root.reset();
        }
        CGameMapBase::ResetView();
    }

    CSidebarPanels& Panels() { return player->GetSidebarPanels(); }
    CHProvinceWindow& ProvinceWindow() { return *dynamic_cast<CHProvinceWindow*>(Panels().Get(kPanelProvince)); }
    CSeaWindow& SeaWindow() { return *dynamic_cast<CSeaWindow*>(Panels().Get(kPanelSea)); }

    // Selects the province and shows the panel, as a click on the map does.
    static void Select(std::int32_t province) {
        if (CGameMapBase::GetSelectedProvince() != province) {
            ASSERT_TRUE(CGameMapBase::SelectMapProvince(province));
        }
    }
    void Show(std::int32_t province, std::int32_t panel) {
        Select(province);
        Panels().Show(panel, true);
    }

    // The main-interface buttons with the burn button, on an interface root.
    void MakeBurnButton() {
        root = std::make_unique<CInterface>();
        data.Write("db/interface/burn_buttons.txt", "press = { id = BUTTON_BURN_TP }\n");
        LoadInterfaceButtonsFrom(buttons, "db\\interface\\burn_buttons.txt");
        root->SetPlayerButtons(&buttons);
    }
    // The sample world's main-interface buttons, on an interface root.
    void MakeInterfaceButtons() {
        root = std::make_unique<CInterface>();
        LoadInterfaceButtonsFrom(buttons, "db\\interface\\buttons.txt");
        root->SetPlayerButtons(&buttons);
    }

    // A land province of another country with a city (and no centre of
    // trade seat); a land province nobody owns; a sea zone; a river.
    std::int32_t ForeignCity() const {
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* p = GetProvince(id);
            if (p->IsLand() && p->GetOwner() != nullptr && p->GetOwner() != player && p->HasCity() && !p->IsCOTSeat())
                return id;
        }
        return 0;
    }
    std::int32_t OwnCity() const {
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id) {
            const CProvince* p = GetProvince(id);
            if (p->IsLand() && p->GetOwner() == player && p->GetController() == player && p->HasCity()) return id;
        }
        return 0;
    }
    static std::int32_t Find(bool (*test)(const CProvince&)) {
        for (std::int32_t id = kFirstProvinceId; id <= kLastProvinceId; ++id)
            if (test(*GetProvince(id))) return id;
        return 0;
    }
    static std::int32_t UnownedLand() {
        return Find([](const CProvince& p) { return p.IsLand() && p.GetOwner() == nullptr && p.GetSettlement() == nullptr; });
    }
    static std::int32_t SeaZone() { return Find([](const CProvince& p) { return p.IsSea() && p.GetOwner() == nullptr; }); }
    static std::int32_t River() { return Find([](const CProvince& p) { return p.IsRiver(); }); }

    static Point Middle(CSprite& sprite) {
        const Point at = sprite.GetPosition();
        return Point{at.x + sprite.GetFrameWidth() / 2, at.y + sprite.GetHeight() / 2};
    }
    static void AtWar(CKVCountry* a, CKVCountry* b) {
        a->GetDiplomacy()->SetAtWar(b->GetIndex(), true);
        b->GetDiplomacy()->SetAtWar(a->GetIndex(), true);
    }
    // The province ids of the waiting requests to burn a trading post.
    static std::vector<std::int32_t> BurnRequests() {
        std::vector<std::int32_t> provinces;
        GetScheduler().ForEachEvent([&](CKVEvent* event) {
            if (event->GetType() == _CKVEVT_REQ_DESTROY_TPOST_)
                provinces.push_back(static_cast<CKVProvEvent*>(event)->GetProvince());
        });
        return provinces;
    }

    // The settlements' map pictures the window reads are made from the unit
    // sprite definitions, which hold this test's palettes: they go after
    // the game and before the palettes.
    struct UnitSpriteDefinitions {
        ~UnitSpriteDefinitions() { ResetUnitSpriteDefinitions(); }
    } definitions;
    test::SampleGame game;
    CKVPlayer* player = nullptr;
    std::unique_ptr<CInterface> root;
    CInterfaceButtonSet buttons;
};
