// The go-to box on the sample game: opening it, finding provinces and
// countries by name, the failure prompt, and the pause it holds.
#include "ui/goto_box.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "country/country.h"
#include "country/countrydb.h"
#include "shell/network.h"
#include "support/fake_session.h"
#include "support/interface_fixture.h"
#include "support/sample_game.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/message_box.h"
#include "world/GameMapBase.h"
#include "world/Province.h"

namespace {

// Codes the tests send for keys that are not characters; Type sends a character's own code
// instead.
constexpr std::int32_t kGotoBoxEnter = 13;
constexpr std::int32_t kGotoBoxEscape = 14;
constexpr std::int32_t kBackspace = 8;

class GotoBoxTest : public test::InterfaceTest {
protected:
    // The root is made before the box because the first test expects to find the box in the root's
    // kGotoBox slot.
    GotoBoxTest() : game(data.Root(), test::SampleGame::WithLocalPlayer{}) {
        Screen(800, 600);
        // The cast gives null when the local country is not a CKVPlayer; the first test asserts
        // against that before it reads the capital.
        player = dynamic_cast<CKVPlayer*>(GetCountryByIndex(game.LocalCountry()));
        root = std::make_unique<CInterface>();
        SetText("GOTOBOX", "Where to?");
        SetText("GOTOBOX_FAIL", "Nowhere of that name");
        box = CreateGotoBox();
    }
    // The box goes before the root that lists it. The pause count is reset because the first test
    // adds a pausing window and does not take it away, and the session is closed because the
    // two-player test leaves one open.
    ~GotoBoxTest() override {
        DestroyGotoBox();
        CNiceMsgBoxBasePause::ResetPausingWindows();
        root.reset();
        CNetwork::CloseSessionIfOpen();
    }

    // Keys are sent as key-up events. The temporary event lives until HandleEvent has returned, so
    // passing its raw pointer is enough.
    int Press(std::int32_t code) { return box->HandleEvent(Input(_CKVEVT_KEYUP_, 0, 0, code).get()); }
    void Type(const std::string& text) {
        // Without the cast a character above 127 would become a negative code wherever char is
        // signed.
        for (char c : text) Press(static_cast<unsigned char>(c));
    }
    static std::string Lower(std::string text) {
        // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
        // char before the call.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    // Where the map's centre goes for a province's city.
    static Point CentreFor(std::int32_t id) {
        // The centre is set and read back, so a test compares with what the map makes of a city's
        // position, not with the position itself. The old centre is then put back, so it does not
        // matter which side of an EXPECT_EQ is evaluated first.
        const Point saved = CGameMapBase::GetViewCentre();
        const Point city = GetProvince(id)->GetCityPosition();
        CGameMapBase::SetMapViewCentre(city.x, city.y);
        const Point centre = CGameMapBase::GetViewCentre();
        CGameMapBase::SetMapViewCentre(saved.x, saved.y);
        return centre;
    }
    bool Paused() const { return player->IsPausingWindowOpen(); }

    test::SampleGame game;
    CKVPlayer* player = nullptr;
    std::unique_ptr<CInterface> root;
    CKVGotoBox* box = nullptr;
};

TEST_F(GotoBoxTest, AProvinceNameInLowerCaseCentresTheMapAndTheBoxPausesUntilClosed) {
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(root->GetSlot(InterfaceSlot::kGotoBox), box);
    // A closed box answers 0 to letters, Enter and Escape alike, so these keys stay free for other
    // parts.
    for (std::int32_t code : {97, 120, kGotoBoxEnter, kGotoBoxEscape}) EXPECT_EQ(Press(code), 0) << "closed: " << code;
    EXPECT_EQ(box->HandleEvent(Input(_CKVEVT_MOUSELBUP_, 5, 5).get()), kEventNotTaken);
    EXPECT_FALSE(box->IsOpen());

    EXPECT_EQ(Press('?'), 3);
    EXPECT_TRUE(box->IsOpen());
    EXPECT_STREQ(box->GetPrompt(), "Where to?");
    EXPECT_TRUE(Paused()) << "single player: the game pauses";
    // A province far from the capital, typed in lower case.
    std::int32_t target = -1;
    // Takes the first id whose name leads back to that same id. A name shared with another place
    // could resolve elsewhere, and the capital is left out so that the map has to move.
    for (std::int32_t id = 1; id < 2020 && target < 0; ++id)
        if (const CProvince* p = GetProvince(id); p != nullptr && p->GetName()[0] != '\0' &&
                                                  id != player->capital && FindGotoProvince(p->GetName()) == id)
            target = id;
    ASSERT_GT(target, 0);
    Type(Lower(GetProvince(target)->GetName()));
    Press(kGotoBoxEnter);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(CGameMapBase::GetViewCentre().x, CentreFor(target).x);
    EXPECT_EQ(CGameMapBase::GetViewCentre().y, CentreFor(target).y);
    EXPECT_FALSE(Paused()) << "closing resumes";

    // A pausing message box still open keeps the game paused.
    Press('?');
    // This second hold outlasts the box: Escape gives up the box's own pause, and the added one
    // still counts.
    CNiceMsgBoxBasePause::AddPausingWindow();
    EXPECT_EQ(Press(kGotoBoxEscape), 3);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_TRUE(Paused());
}

TEST_F(GotoBoxTest, AnUnknownNameKeepsTheTextAndACorrectedOneSucceeds) {
    const std::int32_t capital = player->capital;
    const std::string name = GetCountryDisplayName(player->GetIndex());
    ASSERT_EQ(FindGotoProvince(name.c_str()), capital) << "a country's name gives its capital";
    Press('?');
    // One letter too many makes the name unknown. As the text survives the failed Enter, a single
    // backspace is enough to make the second Enter succeed.
    Type(name + "q");
    Press(kGotoBoxEnter);
    EXPECT_TRUE(box->IsOpen());
    EXPECT_STREQ(box->GetPrompt(), "Nowhere of that name");
    EXPECT_EQ(box->GetTypedText(), name + "q");
    Press(kBackspace);
    Press(kGotoBoxEnter);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(CGameMapBase::GetViewCentre().x, CentreFor(capital).x);

    // A province of a country's name wins over the country.
    CProvince* other = nullptr;
    for (std::int32_t id = 1; id < 2020 && other == nullptr; ++id)
        if (CProvince* p = GetProvince(id); p != nullptr && id != capital && p->GetName()[0] != '\0') other = p;
    ASSERT_NE(other, nullptr);
    // The name now fits both the country and this province; the lookup that gave the capital at
    // the start of the test must now give the province.
    other->SetName(name);
    EXPECT_EQ(FindGotoProvince(Lower(name).c_str()), other->GetID().id);
    EXPECT_EQ(FindGotoProvince("no such place anywhere"), -1);
    EXPECT_EQ(FindGotoProvince(""), -1);
}

TEST_F(GotoBoxTest, WithTwoPlayersTheBoxDoesNotPause) {
    // With two players in the session the same key opens the box, but no pause is taken.
    test::OpenFakeSession(true, 2);
    Press('?');
    EXPECT_TRUE(box->IsOpen());
    EXPECT_FALSE(Paused());
    Press(kGotoBoxEscape);
    EXPECT_FALSE(box->IsOpen());
}

TEST_F(GotoBoxTest, TheOpenBoxDrawsItsFrameAndPrompt) {
    Screen(800, 600, 0);
    box->Draw(&Back());
    EXPECT_EQ(test::Pixel16(Back(), 400, 290), 0) << "closed: nothing";
    Press('?');
    box->Draw(&Back());
    // On an 800 x 600 screen the frame's corner is (400 - 300, 300 - 32) = (100, 268), so this
    // pixel lies one step inside it.
    EXPECT_NE(test::Pixel16(Back(), 101, 269), 0) << "the frame at (W/2 - 300, H/2 - 32)";
}

}  // namespace
