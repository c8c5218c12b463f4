// The tutorial: the chapter page, the tutorial player's rules, reading the
// step tables, a save's count of steps begun, and the step runner on small
// tables the tests write.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/defines.h"
#include "core/keyword_text.h"
#include "core/scheduler.h"
#include "core/event_routes.h"
#include "core/identity.h"
#include "platform/dialog.h"
#include "world/cot.h"
#include "world/province_rules_fixture.h"
#include "country/country_factory.h"
#include "country/countrydb.h"
#include "frontend/config_record.h"
#include "frontend/front_tutorial.h"
#include "frontend/new_front_end.h"
#include "frontend/tutorial_player.h"
#include "frontend/tutorial_window.h"
#include "game/game.h"
#include "game/game_setup.h"
#include "game/scenario_information.h"
#include "shell/shell_settings.h"
#include "support/interface_fixture.h"
#include "world/GameMapBase.h"
#include "support/unit_world.h"
#include "ui/interface.h"
#include "ui/message_types.h"
#include "ui/player_info.h"
#include "ui/widgets/button.h"
#include "ui/widgets/interface_buttons.h"
#include "world/colour_scales.h"
#include "world/technology.h"

namespace {

constexpr const char* kHeader = "command;all;amount;level;arguments\n";

// ------------------------------------------------------------ the page

class TutorialPageTest : public test::InterfaceTest {
protected:
    TutorialPageTest() {
        ResetShellSettings();
        GetConfigRecord() = ConfigRecord{};
        Screen(800, 600);
        GetShellSettings().ScreenWidth = 800;
        GetShellSettings().ScreenHeight = 600;
        ComputeScreenOffsets();
        InitDefines();
        LoadColourScales();
        CreateTechGroupTable();
        CreateCountryDB();
        BuildKeywordLookup();
        AllocateControllerKinds();
        ResetCountryControllers();
    }
    ~TutorialPageTest() override {
        FreeControllerKinds();
        ResetKeywordLookup();
        DestroyCountryDB();
        DestroyTechGroupTable();
        FreeColourScales();
        DestroyDefines();
        FreeFrontEndImages();
        ResetShellSettings();
    }
    static void PassGuard(CNewFrontEnd& front) {
        for (int i = 0; i < CFrontEndPageBase::kInputGuard; ++i) Tick(front);
    }
    static void Press(CNewFrontEnd& front, CKVBtn& button) {
        const Point at = button.GetScreenPosition();
        Click(front, at.x + button.GetFrameWidth() / 2, at.y + button.GetHeight() / 2);
    }
};

TEST_F(TutorialPageTest, TheNinthChapterStartsWithEnglandHumanAndTheTutorialsEndYear) {
    const std::int32_t eng = CountryIndexFromTag("ENG");
    ASSERT_GT(eng, 0) << "the sample world has a country of tag ENG";
    const std::int32_t other = eng == 2 ? 3 : 2;
    SetControllerKind(other, kControllerLocalHuman);
    CNewFrontEnd front;
    front.OpenPage(CFrontEndTutorial::kPageId);
    auto* page = dynamic_cast<CFrontEndTutorial*>(front.GetCurrentPage());
    ASSERT_NE(page, nullptr);
    // Ten buttons centred on x 400, 40 pixels apart from y 100.
    for (std::int32_t i = 0; i < CFrontEndTutorial::kButtonCount; ++i) {
        const CKVBtn& button = page->GetButton(i);
        EXPECT_EQ(button.GetPosition().y, 100 + 40 * i);
        EXPECT_EQ(button.GetPosition().x + button.GetFrameWidth() / 2, 400);
    }
    PassGuard(front);
    Press(front, page->GetButton(8));
    EXPECT_FALSE(front.IsActive()) << "the front end closes for the game";
    EXPECT_STREQ(front.GetGameName(), "Tutorial\\Chapter9");
    EXPECT_EQ(GetControllerKind(eng), kControllerLocalHuman);
    EXPECT_EQ(GetControllerKind(other), kControllerComputer) << "every controller is reset first";
    EXPECT_EQ(GetGameEndDate(), CFrontEndTutorial::kEndYear);
    EXPECT_EQ(front.GetSeed(), CNewFrontEnd::kInitialSeed) << "right after start-up the seed is 4711";
}

TEST_F(TutorialPageTest, TheTenthButtonGoesBackWithoutTouchingControllersOrTheEndYear) {
    SetControllerKind(1, kControllerLocalHuman);
    SetGameEndDate(1500);
    CNewFrontEnd front;
    front.OpenPage(CFrontEndTutorial::kPageId);
    auto* page = dynamic_cast<CFrontEndTutorial*>(front.GetCurrentPage());
    ASSERT_NE(page, nullptr);
    PassGuard(front);
    Press(front, page->GetButton(9));
    ASSERT_NE(front.GetCurrentPage(), nullptr);
    EXPECT_EQ(front.GetCurrentPage()->GetPageID(), 0) << "the main menu";
    EXPECT_EQ(GetControllerKind(1), kControllerLocalHuman);
    EXPECT_EQ(GetGameEndDate(), 1500);
}

// ------------------------------------------------- the tutorial player

class TutorialTest : public test::InterfaceTest {
protected:
    static constexpr std::int32_t kCountry = 3;

    TutorialTest() {
        Screen(800, 600);
        ResetShellSettings();
        GetShellSettings().ScreenWidth = 800;
        GetShellSettings().ScreenHeight = 600;
        ComputeScreenOffsets();
        root = std::make_unique<CInterface>();
        game.SetRunning(true);
        game.SetHeld(false);
        ResetPostedMessages();
    }
    ~TutorialTest() override {
        tutorial.reset();
        root->CloseAllWindows();
        root.reset();
        ResetShellSettings();
    }
    // A tutorial reading the rows (after the header row).
    CKVTutorial& Load(const std::string& rows) {
        data.Write("db/tutorial_test.csv", kHeader + rows);
        tutorial = std::make_unique<CKVTutorial>(kCountry);
        LoadTutorialSteps(*tutorial, "db\\tutorial_test.csv");
        return *tutorial;
    }
    std::int32_t Current() const {
        const SPart* step = tutorial->GetCurrentStep();
        return step != nullptr ? step->command : -2;
    }

    std::unique_ptr<CInterface> root;
    CKVGame game;
    std::unique_ptr<CKVTutorial> tutorial;
};

TEST_F(TutorialTest, TheTutorialForbidsWarshipsGalleysAndWarAndAllowsCavalryAndSureColoniesWhenTold) {
    CKVTutorial& t = Load("EnableCavalry;0;0;0\nAlwaysSuccess;0;0;0;5\n");
    EXPECT_FALSE(t.CanBuildWarships(1));
    EXPECT_FALSE(t.CanBuildGalleys(1));
    EXPECT_FALSE(t.CanDeclareWar(4));
    EXPECT_FALSE(t.CanBuildCavalry(1)) << "no cavalry before EnableCavalry";
    EXPECT_FALSE(t.IsCavalryAllowed());
    t.RunStep();
    EXPECT_TRUE(t.IsCavalryAllowed());
    EXPECT_FALSE(t.AlwaysSucceeds());
    t.RunStep();
    EXPECT_TRUE(t.AlwaysSucceeds());
    EXPECT_EQ(t.GetColonisationChance(1), 100.0f);
}

TEST_F(TutorialTest, ReadingATableSkipsUnknownNamesTagsZerosAndBlankRowsAndKeepsUnknownCommands) {
    CKVTutorial& t = Load(
        "disablebuttons;0;0;0;BUTTON_GAME_MENU;NO_SUCH_BUTTON;;BUTTON_PAUSE\n"
        "DeclareWar;0;0;0;XX1;XX2\n"
        "\n"
        "Dance;1;2;3;4\n"
        "ShowMessage;0;7;0;TUT_KEY;ignored\n"
        "AddArrowsPos;0;0;0;10;20;no;0;5;no;30;40;no\n"
        "CheckTradeLevel;0;0;4\n");
    auto& steps = t.GetSteps();
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0]->command, kTutDisableButtons) << "names are compared without regard to case";
    EXPECT_EQ(steps[0]->values, (std::vector<std::int32_t>{GetInterfaceButtonId("BUTTON_GAME_MENU"), kButtonPause}));
    EXPECT_TRUE(steps[1]->values.empty()) << "unknown tags are skipped";
    EXPECT_EQ(steps[2]->command, -1);
    EXPECT_EQ(steps[3]->amount, -1);
    EXPECT_EQ(steps[3]->texts, (std::vector<std::string>{"TUT_KEY_NAME", "TUT_KEY_DESC"}));
    EXPECT_EQ(steps[4]->values, (std::vector<std::int32_t>{10, 20})) << "reading stops at the first pair with a 0";
    EXPECT_EQ(steps[5]->level, 4);

    // The unknown command stops the script there.
    for (int frame = 0; frame < 10; ++frame) t.RunStep();
    EXPECT_EQ(Current(), -1);
    EXPECT_EQ(t.GetSteps().size(), 3u);
}

TEST_F(TutorialTest, AHeaderOnlyTableGivesNoStepsAndAMissingOneShowsTheBox) {
    CKVTutorial& t = Load("");
    EXPECT_TRUE(t.GetSteps().empty());
    t.RunStep();
    EXPECT_EQ(t.GetCurrentStep(), nullptr) << "the game plays without a script";
    EXPECT_EQ(t.GetHistoryCount(), 0);

    CKVTutorial other(kCountry);
    EXPECT_EQ(LoadTutorialSteps(other, "db\\no_such_tutorial.csv"), 0u);
    EXPECT_NE(dialog.LastText().find("excel file not found\n"), std::string::npos);
}

TEST_F(TutorialTest, ASavesCountDropsTheStepsBegunBeforeTheRunningOne) {
    struct Case {
        std::int32_t count;
        std::size_t left;
        std::int32_t firstAmount;
    };
    for (const Case& c : {Case{5, 4, 5}, Case{1, 8, 1}, Case{0, 8, 1}, Case{-3, 8, 1}, Case{9, 0, 0}, Case{1000000, 0, 0}}) {
        std::string rows;
        for (int i = 1; i <= 8; ++i) rows += "WaitForScroll;0;" + std::to_string(i) + ";0\n";
        CKVTutorial& t = Load(rows);
        t.SetHistoryCount(c.count);
        EXPECT_EQ(t.GetSteps().size(), c.left) << c.count;
        EXPECT_EQ(t.GetHistoryCount(), static_cast<std::int32_t>(8 - c.left)) << c.count;
        if (c.left > 0) {
            EXPECT_EQ(t.GetSteps().front()->amount, c.firstAmount) << c.count;
        }
    }
    // The fifth step resumes with the count it had, so saving and loading
    // again in it keeps it.
    std::string rows;
    for (int i = 1; i <= 8; ++i) rows += "WaitForScroll;0;" + std::to_string(i) + ";0\n";
    CKVTutorial& t = Load(rows);
    t.SetHistoryCount(5);
    t.RunStep();
    ASSERT_NE(t.GetCurrentStep(), nullptr);
    EXPECT_EQ(t.GetCurrentStep()->amount, 5);
    EXPECT_EQ(t.GetHistoryCount(), 5);
    const std::int32_t saved = t.GetHistoryCount();
    CKVTutorial& again = Load(rows);  // the first tutorial goes
    again.SetHistoryCount(saved);
    again.RunStep();
    EXPECT_EQ(again.GetCurrentStep()->amount, 5);
}

TEST_F(TutorialTest, AtMostOneStepBeginsAFrameAndNothingRunsWhileTheGameIsHeld) {
    CKVTutorial& t = Load("EnableCavalry;0;0;0\nAlwaysSuccess;0;0;0\nGameSpeed;0;9;0\n");
    game.SetHeld(true);
    t.RunStep();
    EXPECT_EQ(t.GetHistoryCount(), 0);
    EXPECT_FALSE(t.IsCavalryAllowed());
    game.SetHeld(false);
    t.RunStep();
    EXPECT_TRUE(t.IsCavalryAllowed());
    EXPECT_FALSE(t.AlwaysSucceeds()) << "the next step waits for the next frame";
    EXPECT_EQ(t.GetHistoryCount(), 1);
    t.RunStep();
    t.RunStep();
    EXPECT_EQ(GetConfigRecord().gameSpeed, 7) << "GameSpeed sets the speed within 0 to 7 and completes";
    EXPECT_EQ(t.GetHistoryCount(), 3);
    // The frame tick runs the script through the player's handler.
    CKVTutorial& u = Load("EnableCavalry;0;0;0\n");
    Tick(u);
    EXPECT_TRUE(u.IsCavalryAllowed());
}

TEST_F(TutorialTest, ShowMessagePausesUntilItsBoxIsClosedAndTheNextStepStartsOnTheFollowingFrame) {
    SetText("TUT_HELLO_NAME", "Hello");
    SetText("TUT_HELLO_DESC", "The body");
    CKVTutorial& t = Load("ShowMessage;0;0;0;TUT_HELLO\nEnableCavalry;0;0;0\n");
    t.RunStep();
    ASSERT_EQ(Current(), kTutShowMessage);
    const auto& posted = GetPostedMessages();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().type, kMessageTutorial);
    EXPECT_EQ(posted.back().texts, (std::vector<std::string>{"Hello", "The body"}));
    CWindow* box = t.GetMessageBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(root->GetWindows().Contains(box));
    t.RunStep();
    t.RunStep();
    EXPECT_EQ(Current(), kTutShowMessage) << "waits while the box is open";
    delete box;  // closed
    t.RunStep();
    EXPECT_EQ(t.GetCurrentStep(), nullptr);
    EXPECT_FALSE(t.IsCavalryAllowed());
    t.RunStep();
    EXPECT_TRUE(t.IsCavalryAllowed());
}

TEST_F(TutorialTest, WaitForScrollEndsAtTheThirdScrollAndCountsAgainFromZero) {
    CKVTutorial& t = Load("WaitForScroll;0;3;0\nWaitForScroll;0;1;0\n");
    t.RunStep();
    t.AddScroll();
    t.AddScroll();
    t.RunStep();
    EXPECT_EQ(Current(), kTutWaitForScroll);
    t.AddScroll();
    t.RunStep();
    EXPECT_EQ(t.GetCurrentStep(), nullptr);
    EXPECT_EQ(t.GetScrollCount(), 0);
    t.RunStep();
    EXPECT_EQ(Current(), kTutWaitForScroll) << "the count starts again from 0";
}

TEST_F(TutorialTest, AScrollLockHoldsTheViewUntilTheNextStepEnds) {
    CKVTutorial& t = Load("LockScroll;0;0;0\nWaitForScroll;0;1;0\nWaitForScroll;0;1;0\n");
    t.RunStep();
    EXPECT_TRUE(CGameMapBase::IsScrollLocked());
    EXPECT_TRUE(t.IsScrollLocked());
    t.RunStep();
    ASSERT_EQ(Current(), kTutWaitForScroll);
    EXPECT_TRUE(CGameMapBase::IsScrollLocked()) << "while the next step runs";
    t.AddScroll();
    t.RunStep();
    EXPECT_FALSE(CGameMapBase::IsScrollLocked()) << "the step after the lock ended";
    EXPECT_FALSE(t.IsScrollLocked());
    CGameMapBase::ResetView();
}

TEST_F(TutorialTest, ArrowStepsMakeTheirArrowsInTheNextPassTwo) {
    Screen(1024, 768);
    GetShellSettings().ScreenWidth = 1024;
    GetShellSettings().ScreenHeight = 768;
    ComputeScreenOffsets();
    CKVTutorial& t = Load("AddArrowsPos;0;0;0;100;50;yes;300;200;no\nRemoveArrows;0;0;0\n");
    ASSERT_EQ(t.GetSteps().size(), 2u);
    EXPECT_EQ(t.GetSteps().front()->values, (std::vector<std::int32_t>{212, 134, 300, 200}))
        << "the flag yes adds the centred area's origin";
    t.RunStep();
    t.RunStep();
    EXPECT_EQ(Current(), kTutAddArrowsPos) << "waits for the drawing pass";
    EXPECT_TRUE(t.GetArrows().empty());
    t.DrawPass(1);
    EXPECT_TRUE(t.GetArrows().empty());
    t.DrawPass(2);
    ASSERT_EQ(t.GetArrows().size(), 2u);
    EXPECT_EQ(t.GetArrows()[0]->GetTarget(), (Point{212, 134}));
    t.RunStep();
    EXPECT_EQ(t.GetCurrentStep(), nullptr);
    t.RunStep();
    EXPECT_TRUE(t.GetArrows().empty());
}

TEST_F(TutorialTest, LockedButtonsAndTheLastButtonPressedDriveTheButtonSteps) {
    CKVTutorial& t = Load("DisableButtons;0;0;0;BUTTON_GAME_MENU\nIsButtonPress;0;0;0;BUTTON_PAUSE\n"
                          "EnableButtons;0;0;0;BUTTON_GAME_MENU\n");
    const std::int32_t menu = GetInterfaceButtonId("BUTTON_GAME_MENU");
    t.RunStep();
    EXPECT_TRUE(t.KeepsButtonDisabled(menu));
    t.RunStep();
    t.lastButton = menu;
    t.RunStep();
    EXPECT_EQ(Current(), kTutIsButtonPress);
    t.lastButton = kButtonPause;
    t.RunStep();
    t.RunStep();
    EXPECT_FALSE(t.KeepsButtonDisabled(menu));
}

TEST_F(TutorialTest, ATutorialWindowWithALongBodyGrowsInStepsOfSixteen) {
    CTutorialWindow shortWindow(kCountry, "Title", "A line.");
    std::string longBody;
    for (int i = 0; i < 40; ++i) longBody += "A body that goes on and on over many lines. ";
    CTutorialWindow longWindow(kCountry, "Title", longBody.c_str());
    EXPECT_EQ(shortWindow.GetWidth(), CTutorialWindow::kWidth);
    EXPECT_EQ(shortWindow.GetHeight() % 16, 0);
    EXPECT_EQ(longWindow.GetHeight() % 16, 0);
    EXPECT_GT(longWindow.GetHeight(), shortWindow.GetHeight());
    for (int h = 0; h < 64; ++h) EXPECT_EQ(CTutorialWindow::HeightFor(h, 0), (h + 88) / 16 * 16 + 16) << h;
}

TEST_F(TutorialTest, AddMessageOpensWindowsWithoutPausingAndRemoveMessageClosesThem) {
    CKVTutorial& t = Load("AddMessage;0;0;0;TUT_A\nAddMessage;0;0;0;TUT_B\nRemoveMessage;0;0;0\n");
    for (int frame = 0; frame < 2; ++frame) t.RunStep();
    ASSERT_EQ(t.GetTutorialWindows().size(), 2u);
    for (CWindow* window : t.GetTutorialWindows()) EXPECT_TRUE(root->GetWindows().Contains(window));
    EXPECT_FALSE(t.IsPausingWindowOpen());
    CWindow* first = t.GetTutorialWindows()[0];
    t.RunStep();
    EXPECT_TRUE(t.GetTutorialWindows().empty());
    EXPECT_FALSE(root->GetWindows().Contains(first));
}

// ------------------------------------------------ steps on a small map

class TutorialMapTest : public unit_world::UnitWorldTest {
protected:
    static constexpr std::int32_t kMe = 5;
    CKVTutorial& Load(const std::string& rows) {
        data.Write("db/tutorial_map.csv", kHeader + rows);
        me = std::make_unique<CKVTutorial>(kMe);
        LoadTutorialSteps(*me, "db\\tutorial_map.csv");
        return *me;
    }
    void TearDown() override {
        me.reset();
        UnitWorldTest::TearDown();
    }
    std::unique_ptr<CKVTutorial> me;
};

TEST_F(TutorialMapTest, DiscoverWaitsForEveryProvinceWithAllAndForOneWithout) {
    struct Case {
        int all;
        int discoveredBeforeEnd;
    };
    for (const Case& c : {Case{1, 3}, Case{0, 1}}) {
        for (std::int32_t id : {1, 2, 4}) P(id).ClearDiscovery();
        CKVTutorial& t = Load("Discover;" + std::to_string(c.all) + ";0;0;1;2;0;4;9999\n");
        ASSERT_EQ(t.GetSteps().front()->values, (std::vector<std::int32_t>{1, 2, 4}))
            << "zeros and provinces outside the map are skipped";
        t.RunStep();
        int discovered = 0;
        for (std::int32_t id : {1, 2, 4}) {
            EXPECT_NE(t.GetCurrentStep(), nullptr) << "all " << c.all << ", " << discovered << " discovered";
            P(id).Discover(kMe);
            ++discovered;
            t.RunStep();
            if (discovered == c.discoveredBeforeEnd) break;
        }
        EXPECT_EQ(t.GetCurrentStep(), nullptr) << "all " << c.all;
    }
}

// ---------------------------------------- merchants in centres of trade

class TutorialMerchantTest : public test::ProvinceRulesTest {
protected:
    static constexpr std::int32_t kMe = 5;
    TutorialMerchantTest() {
        platform::SetDialog(&dialog);
        ConnectEventRoutes();
        InitIdentityRegistries(kNullID);
        manager = CreateCOTManager();
        SetCountryTag(kMe, "MER");
        me = std::make_unique<CKVTutorial>(kMe);
        for (std::int32_t seat : {7, 8}) {
            Land(seat, me.get());
            centres.push_back(manager->NewCOT(seat));
        }
    }
    ~TutorialMerchantTest() override {
        for (std::int32_t seat : {7, 8}) {
            P(seat)->SetOwner(nullptr);
            P(seat)->SetController(nullptr);
        }
        DestroyCOTManager();
        me.reset();
        GetScheduler().Clear();
        FreeIdentityRegistries();
        ResetEventRoutes();
        platform::SetDialog(nullptr);
    }
    platform::NonInteractiveDialog dialog;
    CKVCOTManager* manager = nullptr;
    std::vector<CKVCOT*> centres;
    std::unique_ptr<CKVTutorial> me;
};

TEST_F(TutorialMerchantTest, AddMerchantsGivesTheMerchantsAndPlacesThemInEachCentre) {
    data.Write("db/tutorial_merchants.csv", std::string(kHeader) + "AddMerchants;0;2;0;7;8\n");
    ASSERT_EQ(LoadTutorialSteps(*me, "db\\tutorial_merchants.csv"), 1u);
    me->merchants = 0.0f;
    me->treasury = 0.0f;
    me->RunStep();
    EXPECT_EQ(me->GetCurrentStep(), nullptr) << "the step completes at once";
    // The merchants arrive in the next pass of today's events.
    GetScheduler().RunReadyEvents();
    EXPECT_FLOAT_EQ(me->merchants, 4.0f) << "two merchants for each of the two centres";
    for (CKVCOT* centre : centres) {
        const CKVCOTMerchant* entry = centre->FindMerchant(kMe);
        ASSERT_NE(entry, nullptr) << "centre at " << centre->GetLocation();
        EXPECT_FLOAT_EQ(entry->GetLevel(), 2.0f) << "centre at " << centre->GetLocation();
        EXPECT_EQ(entry->enroute.GetCount(), 0);
    }
    EXPECT_FLOAT_EQ(me->treasury, 0.0f) << "the tutorial's merchants travel free";
}

}  // namespace
