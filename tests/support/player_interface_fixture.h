// The sample game played through the interface as a player meets it: the
// interface root is made before the game, so that the local player joins it
// with its side bar, its side-bar panels and its main-interface buttons
// (placed where the player puts them), and clicks go through the root in
// the order the game's input takes (windows, then the main-interface
// buttons, then the player and its shown panel).
#pragma once

#include <cstdint>
#include <memory>

#include "core/event_ids.h"
#include "core/event_routes.h"
#include "core/input.h"
#include "core/scheduler.h"
#include "country/countrydb.h"
#include "shell/route_setup.h"
#include "shell/sprite.h"
#include "shell/unit_sprite.h"
#include "support/interface_fixture.h"
#include "support/sample_game_setup.h"
#include "ui/console_switches.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "world/GameMapBase.h"

namespace test {

class PlayerInterfaceTest : public InterfaceTest {
protected:
    PlayerInterfaceTest() : root(MakeRoot()), game(data.Root(), SampleGame::WithLocalPlayer{}) {
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        // Requests are carried out by the country they are addressed to.
        ConnectEventRoutes();
        ClearConsoleSwitches();
        GetScheduler().Clear();
        // Showing a panel places the main-interface buttons.
        if (player != nullptr) player->ShowSidebarPanel(kPanelNone);
    }
    ~PlayerInterfaceTest() override {
        ClearConsoleSwitches();
        GetScheduler().Clear();
        ResetEventRoutes();
        CGameMapBase::ResetView();
    }

    // A press and a release at the point, offered to the interface root,
    // then the frame's tick to the player (which keeps its buttons' states).
    void ClickThroughRoot(std::int32_t x, std::int32_t y) {
        MoveCursor(x, y);
        GetInputDevice()->PollMouse();
        HoldLeft(true);
        auto down = Input(_CKVEVT_MOUSELBDOWN_, x, y);
        root->HandleInput(down.get());
        HoldLeft(false);
        auto up = Input(_CKVEVT_MOUSELBUP_, x, y);
        root->HandleInput(up.get());
        Tick(*player);
    }
    // The same at the middle of the sprite's frame.
    void ClickOn(CSprite& sprite) {
        const Point at = sprite.GetPosition();
        ClickThroughRoot(at.x + sprite.GetFrameWidth() / 2, at.y + sprite.GetHeight() / 2);
    }

private:
    // The unit pictures' definitions that panels read go after the game.
    struct UnitSpriteDefinitions {
        ~UnitSpriteDefinitions() { ResetUnitSpriteDefinitions(); }
    } definitions_;

protected:
    std::unique_ptr<CInterface> root;
    SampleGame game;
    CKVPlayer* player = nullptr;

private:
    static std::unique_ptr<CInterface> MakeRoot() {
        Screen(800, 600);
        return std::make_unique<CInterface>();
    }
};

}  // namespace test
