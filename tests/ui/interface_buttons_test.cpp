// The main-interface buttons: buttons.txt (kinds, shortcuts, radio pairs,
// roll-over texts, damaged files), clicks that stay down, the hold kind's
// repeat, the lighted kind's draw modes and the shadow over disabled
// buttons.
#include "ui/widgets/interface_buttons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/event_ids.h"
#include "core/game_services.h"
#include "frontend/tutorial_player.h"
#include "game/scenario_information.h"
#include "support/bmp_builder.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"

namespace {

// Keeps the ids in the order they were reported. It belongs to the fixture, so the list runs on
// over a second Load within a test.
class InterfaceButtonsCountingHandler : public CButtonHandler {
public:
    void OnButton(std::int32_t id) override { pressed.push_back(id); }
    std::vector<std::int32_t> pressed;
};

class InterfaceButtonsTest : public test::InterfaceTest {
protected:
    // The root has to exist before a set is read, because the loaded buttons are entered in the
    // root's list.
    InterfaceButtonsTest() : root(std::make_unique<CInterface>()) {}
    ~InterfaceButtonsTest() override {
        // Deleting the set takes its buttons out of the root's list, so it must go while the root
        // is still there.
        set.reset();
        root.reset();
    }
    // Reads a buttons file into a new set; every button gets the handler
    // and stands at (10 + 40 x its place, 10).
    CInterfaceButtonSet& Load(const std::string& text) {
        data.Write("db/interface/test_buttons.txt", text);
        // The earlier set is deleted here, so after a second Load the tests fetch their buttons
        // again with Get.
        set = std::make_unique<CInterfaceButtonSet>();
        LoadInterfaceButtonsFrom(*set, "db\\interface\\test_buttons.txt");
        int place = 0;
        // Places follow the ids, not the order in the file, and missing ids take no place. With
        // ids 41 and 56 loaded, 41 stands at x = 10 and 56 at x = 50, even if the file names 56
        // first.
        for (std::int32_t id = 0; id < kInterfaceButtonCount; ++id)
            if (CKVInterfaceBaseBtn* button = set->Get(id)) {
                button->handler = &handler;
                button->SetPosition(10 + 40 * place++, 10);
            }
        return *set;
    }
    // The body supplies the id and the keys under test; an empty body therefore makes a block
    // without an id.
    static std::string Block(const std::string& kind, const std::string& body) {
        return kind + " = { background = \"btn_bg.bmp\" bitmap = \"empty.bmp\" " + body + " }\n";
    }
    // A running total of the dialogs shown, so tests take the difference from a count made
    // earlier.
    int Reports() const { return dialog.ShownCount(); }
    static std::uint16_t Pixel(int x, int y) {
        CImage& back = Back();
        // The pitch is applied before the cast to 16-bit values and x after it, so rows with
        // padding are still read correctly. The point must lie on the screen, as nothing is
        // checked here.
        return reinterpret_cast<const std::uint16_t*>(back.GetBits() + y * back.GetPitch())[x];
    }

    std::unique_ptr<CInterface> root;
    std::unique_ptr<CInterfaceButtonSet> set;
    InterfaceButtonsCountingHandler handler;
};

TEST_F(InterfaceButtonsTest, ShortcutsNameKeysOrGiveTheirFirstCharacter) {
    // Function keys count down from 255, so f3 is 256 - 3 = 253 and f10 is 246. Their names are
    // matched in either case, but a single character keeps its own. The name f11 is not known and
    // falls back to its first letter; an empty text gives -1.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"f3", 253}, {"F1", 255}, {"f10", 246}, {"esc", 14}, {"enter", 13}, {"del", 7},
        {"m", 'm'},  {"Q", 'Q'},  {"f11", 'f'}, {"5", '5'},  {"", -1},
    };
    for (const auto& [value, key] : cases) EXPECT_EQ(InterfaceShortcutKey(value), key) << value;
    Load(Block("press", "id = BUTTON_MERGE shortcut = \"f3\""));
    EXPECT_EQ(set->Get(20)->hotkey, 253);
}

TEST_F(InterfaceButtonsTest, NamesAreLookedUpWithoutRegardToCase) {
    EXPECT_EQ(GetInterfaceButtonId("BUTTON_LOCATE_ARMIES"), 0);
    EXPECT_EQ(GetInterfaceButtonId("button_pause"), 93);
    EXPECT_EQ(GetInterfaceButtonId("BUTTON_EDITOR_DELETE"), 101);
    // A name that is not in the table and a null pointer both give -1, so one check covers the
    // two.
    EXPECT_EQ(GetInterfaceButtonId("BUTTON_NONE"), -1);
    EXPECT_EQ(GetInterfaceButtonId(nullptr), -1);
}

TEST_F(InterfaceButtonsTest, PressButtonsNamingEachOtherActAsAPair) {
    // The second list ends in a comma, which the reader must accept. Goods (58) stands at x = 10
    // and normal (60) at x = 50, which is why the clicks land at 12 and 52.
    Load(Block("press", "id = BUTTON_MAPMODE_GOODS up = { \"BUTTON_MAPMODE_NORMAL\" }") +
         Block("press", "id = BUTTON_MAPMODE_NORMAL up = { \"BUTTON_MAPMODE_GOODS\", }"));
    CKVInterfaceBaseBtn& goods = *set->Get(58);
    CKVInterfaceBaseBtn& normal = *set->Get(60);
    EXPECT_EQ(goods.GetReleases(), std::vector<std::int32_t>{60});
    Click(goods, 12, 12);
    EXPECT_EQ(goods.state, 1);
    EXPECT_EQ(goods.GetFrame(), CKVBtn::kFrameDown);
    Click(normal, 52, 12);
    EXPECT_EQ(normal.state, 1);
    EXPECT_EQ(goods.state, 0) << "pressing one puts the other up";
    EXPECT_EQ(goods.GetFrame(), CKVBtn::kFramePlain);
    // Putting goods up from its partner is not a press: the handler hears of the two clicks and
    // nothing else.
    EXPECT_EQ(handler.pressed, (std::vector<std::int32_t>{58, 60}));
}

TEST_F(InterfaceButtonsTest, APressButtonWithoutUpPopsUpAfterItsClick) {
    // With no up list there is no partner to release the button, so it must come up by itself or
    // it would stay down after one use.
    Load(Block("press", "id = BUTTON_GIFT"));
    CKVInterfaceBaseBtn& gift = *set->Get(56);
    Click(gift, 12, 12);
    EXPECT_EQ(gift.state, 0);
    EXPECT_EQ(gift.GetFrame(), CKVBtn::kFramePlain);
    EXPECT_EQ(handler.pressed, std::vector<std::int32_t>{56});
    // The hotkey presses it the same way.
    Load(Block("press", "id = BUTTON_GIFT shortcut = g"));
    Key(*set->Get(56), 'g');
    EXPECT_EQ(set->Get(56)->state, 0);
    // The first 56 is from the click on the earlier set, the second from the hotkey.
    EXPECT_EQ(handler.pressed, (std::vector<std::int32_t>{56, 56}));
}

TEST_F(InterfaceButtonsTest, InATutorialGameTheTutorialSeesPressesAndKeepsItsButtonsDisabled) {
    struct Case {
        const char* what;
        bool tutorialHeader;
        bool tutorialPlayer;
        // True where the tutorial must take effect, which needs both the tutorial header and the
        // tutorial player; either one alone changes nothing.
        bool followed;
    };
    const Case cases[] = {
        {"a tutorial game", true, true, true},
        {"a tutorial player in a game whose header is no tutorial", false, true, false},
        {"a tutorial header with a plain player", true, false, false},
    };
    for (const Case& c : cases) {
        CKVScenarioInformation header;
        header.tutorial = c.tutorialHeader ? 1 : 0;
        std::unique_ptr<CKVPlayer> player =
            c.tutorialPlayer ? std::make_unique<CKVTutorial>() : std::make_unique<CKVPlayer>();
        // Null for the plain player, whose case therefore skips the checks on the tutorial's own
        // fields.
        auto* tutorial = dynamic_cast<CKVTutorial*>(player.get());
        // Button 56 is listed and 41 is not, so each case has one button the tutorial may hold and
        // one it must leave alone.
        if (tutorial != nullptr) tutorial->disabledButtons = {56};
        Load(Block("press", "id = BUTTON_GIFT") + Block("press", "id = BUTTON_MERCHANT"));
        CKVInterfaceBaseBtn& gift = *set->Get(56);
        CKVInterfaceBaseBtn& merchant = *set->Get(41);

        Click(merchant, 12, 12);  // id 41 comes first in the row
        if (tutorial != nullptr) {
            // Where the game is not a tutorial the click leaves the field at its starting -1.
            EXPECT_EQ(tutorial->lastButton, c.followed ? 41 : -1) << c.what;
        }
        // Enable is the call under test: in a tutorial game it must not lift the disabled state of
        // a listed button, while elsewhere the pair of calls leaves the button as it was.
        gift.Disable();
        gift.Enable();
        EXPECT_EQ(gift.disabled != 0, c.followed) << c.what;
        EXPECT_EQ(gift.GetFrame(), c.followed ? CKVBtn::kFrameDisabled : CKVBtn::kFramePlain) << c.what;
        merchant.Disable();
        merchant.Enable();
        EXPECT_EQ(merchant.disabled, 0) << c.what << ": a button the tutorial does not list";
        if (tutorial != nullptr) {
            // The list is consulted when Enable is called, so clearing it does nothing to the
            // button until the next Enable.
            tutorial->disabledButtons.clear();
            gift.Enable();
            EXPECT_EQ(gift.disabled, 0) << c.what << ": let go once the tutorial unlists it";
        }
        // The buttons go before the player and the header, which end with the loop body.
        set.reset();
    }
}

TEST_F(InterfaceButtonsTest, APressLetGoOutsideStaysDownUntilClickedAgain) {
    Load(Block("press", "id = BUTTON_GIFT"));
    CKVInterfaceBaseBtn& gift = *set->Get(56);
    // The button goes down inside its area but the mouse is let go outside, so no click is
    // completed and nothing is reported.
    Down(gift, 12, 12);
    Up(gift, 300, 300);
    // The tick gives the button a chance to spring back, which it must not take.
    Tick(gift);
    EXPECT_EQ(gift.state, 1) << "interface buttons do not spring back";
    EXPECT_EQ(gift.GetFrame(), CKVBtn::kFrameDown);
    // The button is already down, so this click releases it without a report; the handler's list
    // stays empty through both steps.
    Click(gift, 12, 12);
    EXPECT_EQ(gift.state, 0);
    EXPECT_TRUE(handler.pressed.empty()) << "the second click only puts it up";
}

TEST_F(InterfaceButtonsTest, AHeldHoldButtonRepeatsFasterAndFaster) {
    Load(Block("hold", "id = BUTTON_ZOOM_IN"));
    CKVInterfaceBaseBtn& zoom = *set->Get(6);
    Down(zoom, 12, 12);
    std::vector<std::size_t> perTick;
    for (int tick = 1; tick <= 21; ++tick) {
        // The handler's list keeps growing, so the presses of one tick are the growth across that
        // tick.
        const std::size_t before = handler.pressed.size();
        Tick(zoom);
        perTick.push_back(handler.pressed.size() - before);
    }
    // Ticks 1 to 6 give nothing, 7 to 13 one press each, 14 to 20 two each and tick 21 three: 7 +
    // 14 + 3 = 24.
    EXPECT_EQ(handler.pressed.size(), 24u);
    for (int tick = 1; tick <= 21; ++tick) {
        const std::size_t expected = tick < 7 ? 0 : tick < 14 ? 1 : tick < 21 ? 2 : 3;
        EXPECT_EQ(perTick[static_cast<std::size_t>(tick - 1)], expected) << "tick " << tick;
    }
    // Let go: one more press, and the counter starts again.
    Up(zoom, 12, 12);
    Tick(zoom);
    // The cast relies on the block's kind being hold, which makes the button a
    // CKVInterfaceHoldButton.
    EXPECT_EQ(static_cast<CKVInterfaceHoldButton&>(zoom).GetHeldTicks(), 0);
}

TEST_F(InterfaceButtonsTest, ALightedButtonIgnoresItsBackgroundAndChangesItsDrawMode) {
    // Written out instead of using Block, because this kind needs a picture of its own and a
    // background that must be ignored.
    Load("lighted = { id = BUTTON_VIEW_EYR_PAGE background = \"btn_bg.bmp\" bitmap = \"btn_yr_92.bmp\" }\n");
    CKVInterfaceBaseBtn& lighted = *set->Get(92);
    EXPECT_STREQ(lighted.GetImage()->GetFileName(), "gfx\\empty.bmp");
    EXPECT_EQ(lighted.GetFrameCount(), 1);
    // With a single frame the states cannot differ by frame, so the draw style carries them: 2 for
    // down and over, 1 for disabled, 0 for plain. ShowPlain comes last to show that the style goes
    // back to 0.
    const std::pair<void (CKVBtn::*)(), std::int32_t> modes[] = {
        {&CKVBtn::ShowDown, 2}, {&CKVBtn::ShowOver, 2}, {&CKVBtn::ShowDisabled, 1}, {&CKVBtn::ShowPlain, 0}};
    for (const auto& [show, mode] : modes) {
        (lighted.*show)();
        EXPECT_EQ(lighted.GetDrawStyle(), mode);
        EXPECT_EQ(lighted.GetFrame(), 0);
    }
}

TEST_F(InterfaceButtonsTest, RollOverTextsAreFilledWithTheValueNeverAsAFormat) {
    // The text comes from data files. Handed to printf as a format, %n and %x would look for
    // arguments that are not there, so they must come out as written, while %d takes the value and
    // %s leaves nothing.
    SetText("GIFT_UPPER", "Give %d ducats%s %n %x");
    Load(Block("generic", "id = BUTTON_GIFT upper = GIFT_UPPER lower = \"\""));
    CKVInterfaceBaseBtn& gift = *set->Get(56);
    gift.value = 25;
    EXPECT_EQ(gift.FormatUpper(), "Give 25 ducats %n %x");
    EXPECT_EQ(gift.FormatLower(), "");
    // A text longer than the field is cut.
    SetTexts(std::string(400, 'a').c_str(), &gift, "b");
    EXPECT_EQ(std::string(gift.GetUpper()).size(), 255u);
    EXPECT_STREQ(gift.GetLower(), "b");
    SetTexts("x", nullptr, "y");  // no button: nothing
}

TEST_F(InterfaceButtonsTest, DamagedFilesAreReportedAndTheRestRead) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::int32_t> ids;  // the buttons the set holds after it
        // How many dialogs the load may show. Several faults are passed over silently, so 0 does
        // not mean the file was whole.
        int reports;
        std::vector<std::int32_t> releases;  // of the first button
    };
    // How far a fault reaches depends on where it stands. An unknown key inside a block costs the
    // rest of that block, so VP and the GIFT after it both load; an unknown key at the top costs
    // the rest of the file, so GIFT is missing. In the up list the stray "17 =" is stepped over
    // with one report, and the names on both sides of it, 63 and 65, are kept.
    const Case cases[] = {
        {"an id that names no entry is dropped",
         Block("press", "id = BUTTON_NOTHING") + Block("press", "id = BUTTON_GIFT"), {56}, 1, {}},
        {"a block without an id is dropped", Block("press", "") + Block("press", "id = BUTTON_OK"), {10}, 0, {}},
        {"an up token that is neither a name nor a comma is skipped",
         Block("press", "id = BUTTON_VP up = { \"BUTTON_CHURCH\" 17 = \"BUTTON_MISSION\" }"), {64}, 1, {63, 65}},
        {"a file cut inside a block ends that block",
         "press = { id = BUTTON_GIFT shortcut = g", {56}, 0, {}},
        {"a file cut inside an up list ends the block",
         "press = { id = BUTTON_VP up = { \"BUTTON_CHURCH\"", {64}, 0, {63}},
        {"a kind without a block is skipped",
         "press = BUTTON_GIFT\n" + Block("press", "id = BUTTON_VP"), {64}, 1, {}},
        {"an unknown key at the top ends the file",
         Block("press", "id = BUTTON_VP") + "window = { }\n" + Block("press", "id = BUTTON_GIFT"), {64}, 1, {}},
        {"an unknown key in a block ends that block",
         Block("press", "id = BUTTON_VP colour = red") + Block("press", "id = BUTTON_GIFT"), {56, 64}, 1, {}},
        {"an unknown shadow value is reported",
         Block("press", "id = BUTTON_VP shadow = maybe"), {64}, 1, {}},
        {"a second button of an id replaces the first",
         Block("press", "id = BUTTON_VP shortcut = a") + Block("press", "id = BUTTON_VP shortcut = b"), {64}, 0, {}},
    };
    for (const Case& c : cases) {
        const int before = Reports();
        Load(c.file);
        std::vector<std::int32_t> ids;
        // Ids are gathered in rising order, so VP followed by GIFT in a file is expected as {56,
        // 64}.
        for (std::int32_t id = 0; id < kInterfaceButtonCount; ++id)
            if (set->Get(id) != nullptr) ids.push_back(id);
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_EQ(Reports() - before, c.reports) << c.what << ": " << dialog.LastText();
        if (!ids.empty()) {
            EXPECT_EQ(set->Get(ids[0])->GetReleases(), c.releases) << c.what;
        }
        // The root's list must match the set. A replaced button that stayed behind in the root
        // would make the two counts differ.
        EXPECT_EQ(static_cast<std::int32_t>(root->GetInterfaceButtons().size()), set->GetCount()) << c.what;
    }
    // Reads the set left by the last case, so the case with two buttons of one id must stay at the
    // end of the table; b is the shortcut of the second block.
    EXPECT_EQ(set->Get(64)->hotkey, 'b');
}

TEST_F(InterfaceButtonsTest, TheSampleWorldDeclaresEveryButtonButTheEditors) {
    // Made without Load, which would move the buttons and hide the starting position checked
    // below.
    set = std::make_unique<CInterfaceButtonSet>();
    const int before = Reports();
    LoadInterfaceButtons(*set);
    EXPECT_EQ(Reports(), before) << dialog.LastText();
    for (std::int32_t id = 0; id < kInterfaceButtonCount; ++id) {
        CKVInterfaceBaseBtn* button = set->Get(id);
        // Ids 0 to 95 must be declared and those from 96 on must not; the latter are skipped, as
        // there is no button to look at.
        ASSERT_EQ(button != nullptr, id < 96) << id;
        if (button == nullptr) continue;
        EXPECT_EQ(button->id, id);
        EXPECT_GT(std::string(button->GetUpper()).size(), 0u) << id;
        // A button starts off the screen until something places it.
        EXPECT_EQ(button->GetPosition(), (Point{-1000, -1000})) << id;
    }
    // The map modes 58 to 62 form one radio group, and each list names the others but not the
    // button itself.
    EXPECT_EQ(set->Get(60)->GetReleases(), (std::vector<std::int32_t>{58, 59, 61, 62}));
    EXPECT_NE(set->GetShadow(), nullptr);
    // A missing file leaves the set empty.
    LoadInterfaceButtonsFrom(*set, "db\\interface\\missing.txt");
    // Reading into a set that is already filled replaces its contents even when the file cannot be
    // found, and the root's list is emptied along with it.
    EXPECT_EQ(set->GetCount(), 0);
    EXPECT_TRUE(root->GetInterfaceButtons().empty());
}

TEST_F(InterfaceButtonsTest, ADisabledShadowedButtonIsVeiledWhenTheStyleHasAShadow) {
    // This replaces a program-wide service, so ResetGameServices has to undo it at the end of the
    // test.
    GetGameServices().gameFlags = [] { return GameFlags{true, true, false, false, false}; };
    // A white screen and two buttons with the same pictures: whatever differs between them comes
    // from the shadow key.
    Screen(200, 100, 0xFFFF);
    Load(Block("press", "id = BUTTON_MERGE shadow = yes") + Block("press", "id = BUTTON_GIFT"));
    ASSERT_NE(set->GetShadow(), nullptr);
    // Both are disabled, so that the disabled frame is the same on each and the veil is the one
    // difference left.
    DisableInterfaceButton(*set, 20);
    DisableInterfaceButton(*set, 56);
    DisableInterfaceButton(*set, 99);  // none: nothing
    EXPECT_TRUE(set->Get(20)->disabled);
    root->Draw(kInterfaceButtonPass);
    // The veil darkens every other pixel of the shadowed button only.
    EXPECT_NE(Pixel(12, 12), Pixel(52, 12));
    EXPECT_EQ(Pixel(13, 12), Pixel(53, 12));
    // Without a shadow picture the button is drawn plainly.
    set->SetShadow(nullptr);
    // The second pass paints over the first, so no trace of the earlier veil may remain.
    root->Draw(kInterfaceButtonPass);
    EXPECT_EQ(Pixel(12, 12), Pixel(52, 12));
    // Hidden buttons go off the screen with their overlays.
    HideInterfaceButtons(*set);
    EXPECT_EQ(set->Get(20)->GetOverlay().GetPosition(), (Point{-1000, -1000}));
    EXPECT_EQ(root->GetInterfaceButtonAt(12, 12), -1);
    ResetGameServices();
}

TEST_F(InterfaceButtonsTest, TheFaceIsDrawnWholeOverTheButton) {
    // A 20 x 12 face of pure red with a transparent (pure green) border of
    // two pixels; every kind but the text button draws it over its frame.
    std::vector<std::vector<test::Rgb>> rows(12, std::vector<test::Rgb>(20, test::Rgb{0, 255, 0}));
    // Rows 2 to 9 and columns 2 to 17 become red, which is 16 x 8 = 128 pixels inside the border.
    for (std::size_t y = 2; y < 10; ++y)
        for (std::size_t x = 2; x < 18; ++x) rows[y][x] = test::Rgb{255, 0, 0};
    // The bitmap key gives a bare file name; the picture is looked up in the button folder of the
    // current style.
    data.Write("gfx/interface/sorvel/buttons/test_face.bmp", test::MakeBmp24(rows));
    // The root draws its buttons while a game runs.
    GetGameServices().gameFlags = [] { return GameFlags{true, true, false, false, false}; };
    struct Case {
        const char* kind;
        const char* bitmap;
        // Zero for the text button, which names no picture file and so has no face to draw.
        int redPixels;
    };
    const Case cases[] = {
        {"press", "test_face.bmp", 16 * 8},
        {"hold", "test_face.bmp", 16 * 8},
        {"lighted", "test_face.bmp", 16 * 8},
        {"generic", "BUTTON_TEXT", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The screen is cleared for each kind, or the red of the case before would be counted
        // again.
        Screen(200, 100, 0);
        Load(std::string(c.kind) + " = { background = \"btn_bg.bmp\" bitmap = \"" + c.bitmap +
             "\" id = BUTTON_MERGE }\n");
        CKVInterfaceBaseBtn& button = *set->Get(20);
        if (c.redPixels > 0) {
            EXPECT_EQ(button.GetOverlay().GetWidth(), 20);
            EXPECT_EQ(button.GetOverlay().GetHeight(), 12);
        }
        root->Draw(kInterfaceButtonPass);
        int red = 0;
        // Pure red is 0xF800 in the 5-6-5 format. Counting over the whole screen also catches a
        // face that is cut short or drawn twice.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) red += Pixel(x, y) == 0xF800 ? 1 : 0;
        EXPECT_EQ(red, c.redPixels);
    }
    ResetGameServices();
}

TEST_F(InterfaceButtonsTest, TheRootFindsTheButtonUnderAPoint) {
    Load(Block("press", "id = BUTTON_MERGE") + Block("press", "id = BUTTON_GIFT"));
    EXPECT_EQ(root->GetInterfaceButtonAt(12, 12), 20);
    EXPECT_EQ(root->GetInterfaceButtonAt(52, 12), 56);
    EXPECT_EQ(root->GetInterfaceButtonAt(200, 200), -1);
    // Deleting the set takes the buttons out of the root's list.
    set.reset();
    EXPECT_TRUE(root->GetInterfaceButtons().empty());
}

}  // namespace
