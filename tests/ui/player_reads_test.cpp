// What the local player reads: the top bar and save messages, the
// buttons it answers and where they stand, the alert notifiers with their
// texts, the relations summary, the roll-over texts and the tooltip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/identity.h"
#include "core/new_text.h"
#include "core/scheduler.h"
#include "core/timer.h"
#include "country/diplomacy.h"
#include "country/event_kinds_game.h"
#include "game/alliance.h"
#include "game/diplomatic_lists.h"
#include "game/scenario_information.h"
#include "shell/display_list.h"
#include "shell/font.h"
#include "shell/network.h"
#include "shell/sprite.h"
#include "support/interface_fixture.h"
#include "support/pixels.h"
#include "ui/confirm_dialog.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/player_texts.h"
#include "ui/question_box.h"
#include "ui/widgets/interface_buttons.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/window.h"
#include "windows/information_window.h"
#include "windows/country_window.h"
#include "world/colour_scales.h"
#include "world/GameMapBase.h"
#include "world/map_modes.h"
#include "world/Province.h"
#include "world/terrain.h"

namespace {

class PlayerReadsTest : public test::InterfaceTest {
protected:
    static constexpr std::int32_t kCountry = 3;

    PlayerReadsTest() {
        Screen(800, 600);
        SetEndOfYearReportShown(false);
        root = std::make_unique<CInterface>();
    }
    ~PlayerReadsTest() override {
        player.reset();
        root.reset();
        CGameMapBase::ResetView();
        SetEndOfYearReportShown(false);
    }
    CKVPlayer& Make() {
        player = std::make_unique<CKVPlayer>(kCountry);
        return *player;
    }
    CKVInterfaceBaseBtn* Button(std::int32_t id) { return player->GetButtonSet()->Get(id); }
    // A checksum of a rectangle of the back buffer.
    static std::uint64_t Sum(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        std::uint64_t sum = 0;
        for (std::uint16_t pixel : test::RectPixels16(Back(), x, y, w, h)) sum = sum * 31 + pixel;
        return sum;
    }

    CDisplayList displayList;
    std::unique_ptr<CInterface> root;
    std::unique_ptr<CKVPlayer> player;
};

TEST(PlayerTexts, TheTopBarsStabilityIsHeldToThreeEachWay) {
    const struct {
        float stability;
        const char* shown;
    } cases[] = {{5.0f, "+3"}, {3.0f, "+3"}, {1.9f, "+1"}, {0.0f, "0"}, {-0.5f, "0"}, {-2.0f, "-2"}, {-4.0f, "-3"}};
    for (const auto& c : cases) EXPECT_EQ(FormatTopBarStability(c.stability), c.shown) << c.stability;
}

TEST(PlayerTexts, TheBudgetDetailNamesTheMonthTheTreasuryRunsDry) {
    std::string text;
    // 100 ducats at -30 a month from March: gone in June (month 2 + 1 + 3).
    EXPECT_TRUE(FormatBudgetDetail(text, 100.0f, -30.0f, 2));
    EXPECT_NE(text.find("ALERT_DEL_BUDGET"), std::string::npos);
    // Only next year: no text.
    EXPECT_FALSE(FormatBudgetDetail(text, 1000.0f, -30.0f, 10));
    EXPECT_TRUE(text.empty());
    // A balance of 0 never empties the treasury (and divides by nothing).
    EXPECT_FALSE(FormatBudgetDetail(text, 100.0f, 0.0f, 2));
    EXPECT_TRUE(text.empty());
}

class PlayerTextsFixture : public test::InterfaceTest {};

TEST_F(PlayerTextsFixture, ElevenProvincesListTenAndTheNumberLeft) {
    SetText("ALERT_DEL_REVOLT_RISK", "Risk:\n");
    SetText("ALERT_DEL_REVOLT_RISK_FMT", "%s %d%s\n");
    SetText("ALERT_DEL_REVOLT_RISK_WEFMT", "%s %d%s (%d)\n");
    SetText("ALERT_DEL_MORE_PROVS", "and %d more\n");
    std::vector<ProvinceLine> lines;
    static const char* const kNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"};
    for (const char* name : kNames) lines.push_back(ProvinceLine{name, 5, 0});
    lines[1].factor = 2;
    std::string text;
    FormatProvinceListDetail(text, "ALERT_DEL_REVOLT_RISK", lines);
    // The fonts show "\%" as a percent sign.
    EXPECT_EQ(text,
              "Risk:\nA 5\\%\nB 5\\% (2)\nC 5\\%\nD 5\\%\nE 5\\%\nF 5\\%\nG 5\\%\nH 5\\%\nI 5\\%\nJ 5\\%\nand 1 "
              "more\n");
}

TEST_F(PlayerReadsTest, SaveMessagesShowOnceAndTheAutosaveWins) {
    CKVPlayer& p = Make();
    p.FlagSaveMessage(CKVPlayer::kSaveMessageQuickSave);
    p.FlagSaveMessage(CKVPlayer::kSaveMessageAutosave);
    p.DrawPass(2);
    EXPECT_STREQ(p.GetLastSaveMessage(), "AUTOSAVE");
    p.DrawPass(2);
    EXPECT_STREQ(p.GetLastSaveMessage(), "") << "the message shows in one frame";
    p.FlagSaveMessage(CKVPlayer::kSaveMessageQuickLoad);
    p.FlagSaveMessage(CKVPlayer::kSaveMessageQuickSave);
    p.DrawPass(2);
    EXPECT_STREQ(p.GetLastSaveMessage(), "QUICKLOAD");
}

// The game's end closes every window, the top bar among them: the player
// forgets it and draws on without it (the sanitizers catch a stale one).
TEST_F(PlayerReadsTest, ClosingEveryWindowLeavesNoStaleTopBar) {
    CKVPlayer& p = Make();
    p.DrawPass(2);
    const std::int32_t before = root->GetWindows().GetCount();
    ASSERT_GT(before, 0);
    root->CloseAllWindows();
    for (int frame = 0; frame < 3; ++frame) {
        p.DrawPass(2);
        p.DrawPass(5);
    }
    EXPECT_EQ(root->GetWindows().GetCount(), 0) << "the closed top bar is not put back";
}

TEST_F(PlayerReadsTest, TheReportHidesTheTopBarOnlyOnTheSmallScreen) {
    const struct {
        int width;
        int height;
        bool drawn;
    } cases[] = {{800, 600, false}, {1024, 768, true}};
    for (const auto& c : cases) {
        player.reset();
        Screen(c.width, c.height);
        CKVPlayer& p = Make();
        p.SetStatusTitle("Status");
        SetEndOfYearReportShown(true);
        const std::uint64_t before = Sum(0, 0, c.width, 100);
        p.DrawPass(5);
        p.DrawPass(2);
        EXPECT_EQ(Sum(0, 0, c.width, 100) != before, c.drawn) << c.width;
        SetEndOfYearReportShown(false);
    }
}

TEST_F(PlayerReadsTest, TheStatusLinesAndTheScoreStandOnTheSideBarsTopPicture) {
    CKVPlayer& p = Make();
    const auto drawn = [&p](const char* status) {
        Screen(800, 600);
        p.SetStatusTitle(status);
        p.SetStatusInfo(status);
        p.DrawPass(2);
        p.DrawPass(5);
        return Sum(0, 66, 224, 34);
    };
    EXPECT_NE(drawn("Status"), drawn("")) << "the top picture does not cover the status lines";

    // The score: victory points, or in a deathmatch the provinces held.
    p.vp[0] = 17.0f;
    p.ownedprovincecount = 4;
    drawn("");
    const std::uint64_t seventeen = Sum(40, 48, 144, 20);
    {
        CKVScenarioInformation header;
        header.gameType = 2;
        p.vp[0] = 4.0f;
        p.ownedprovincecount = 17;
        drawn("");
        EXPECT_EQ(Sum(40, 48, 144, 20), seventeen);
    }
}

// The side-bar banner stands over the top of the panel at (0, 103): its
// band shows and the panel's first row stays readable under it.
TEST_F(PlayerReadsTest, TheSideBarBannerLeavesThePanelsFirstRowInSight) {
    CKVPlayer& p = Make();
    constexpr std::uint16_t kUnder = 0x1234;
    Screen(800, 600, kUnder);
    p.DrawPass(2);
    EXPECT_NE(test::Pixel16(Back(), 112, 104), kUnder) << "the banner's band";
    int covered = 0;
    for (std::uint16_t pixel : test::RectPixels16(Back(), 8, 108, 208, 18)) covered += pixel != kUnder ? 1 : 0;
    EXPECT_EQ(covered, 0) << "the rows where a panel writes its title";
}

TEST_F(PlayerReadsTest, TheTopBarIconsFollowTheScreenWidth) {
    const struct {
        int width;
        std::int32_t e;
    } cases[] = {{800, 0}, {1024, 224}};
    for (const auto& c : cases) {
        player.reset();
        Screen(c.width, 600);
        CKVPlayer& p = Make();
        p.DrawPass(5);
        const std::int32_t centre = 224 + (c.width - 224) / 2;
        // The pause button sits at the centre; the others move by E/4 and E/8.
        EXPECT_EQ(Button(kButtonPause)->GetPosition().x, centre - 60);
        EXPECT_EQ(Button(kButtonPause)->GetPosition().y, 8);
        (void)c.e;
    }
}

TEST_F(PlayerReadsTest, TheButtonLayoutPutsThePlayersButtonsInPlace) {
    CKVPlayer& p = Make();
    p.ShowSidebarPanel(kPanelNone);
    const struct {
        std::int32_t id;
        std::int32_t x;
        std::int32_t y;
    } cases[] = {{60, 47, 480}, {57, 186, 486}, {47, 88, 571}, {64, 84, 3}, {6, 20, 579}, {71, 10000, 10000}};
    for (const auto& c : cases) {
        CKVInterfaceBaseBtn* button = Button(c.id);
        ASSERT_NE(button, nullptr) << c.id;
        EXPECT_EQ(button->GetPosition().x, c.x) << c.id;
        EXPECT_EQ(button->GetPosition().y, c.y) << c.id;
    }
}

// A merchant, a shipyard and barracks are asked for first: the menu's
// province goes to the confirmation of the action's kind with its name in
// the question.
TEST_F(PlayerReadsTest, TheMerchantShipyardAndBarracksButtonsAskFirst) {
    CreateProvinceArray();
    LoadTerrains();
    LoadColourScales();
    CKVPlayer& p = Make();
    const std::int32_t province = 5;
    SetText("CONFIRMMERCHANT", "merchant to %s for %d");
    SetText("CONFIRMSHIPYARD", "shipyard in %s for %d over %d");
    SetText("CONFIRMBARRACKS", "barracks in %s for %d over %d");
    const struct {
        std::int32_t button;
        std::int32_t kind;
        const char* start;
    } cases[] = {{84, 2, "merchant to "}, {87, 9, "shipyard in "}, {88, 8, "barracks in "}};
    for (const auto& c : cases) {
        // A closed menu keeps the selected province as its province.
        CGameMapBase::SelectMapProvince(province);
        p.CloseRightClickMenu();
        ASSERT_EQ(p.GetMenuProvince(), province);
        p.OnButton(c.button);
        auto* dialog = dynamic_cast<CConfirmDialog*>(p.GetConfirmDialog());
        ASSERT_NE(dialog, nullptr) << c.button;
        EXPECT_EQ(dialog->GetKind(), c.kind) << c.button;
        EXPECT_EQ(dialog->GetValue(), province) << c.button;
        const std::string question = GetConfirmQuestion();
        EXPECT_EQ(question.rfind(std::string(c.start) + GetProvince(province)->GetName() + " for ", 0), 0u)
            << question;
    }
}

TEST_F(PlayerReadsTest, ButtonsShowTheirPanelsAndMapModes) {
    CreateProvinceArray();
    LoadTerrains();
    LoadColourScales();
    CKVPlayer& p = Make();
    // 61 with the goods panel shown: panel 0, map mode 9, panel 10.
    p.ShowSidebarPanel(kPanelGoods);
    p.OnButton(61);
    EXPECT_EQ(GetCurrentMapMode(), 9);
    // Panel 10 shows the selected province (the capital); the province
    // panel hands a province of the player's own on to panel 9.
    EXPECT_TRUE(p.GetShownSidebarPanel() == kPanelProvince || p.GetShownSidebarPanel() == kPanelOwnProvince) << p.GetShownSidebarPanel();

    // 59 in map mode 0 alternates the second toggle; elsewhere keeps it.
    SetMapMode(kCountry, 0);
    std::vector<int> seconds;
    for (int k = 0; k < 4; ++k) {
        p.OnButton(59);
        seconds.push_back(p.GetMapToggles()[1]);
        EXPECT_NE(p.GetMapToggles()[0], p.GetMapToggles()[1]);
    }
    EXPECT_EQ(seconds, (std::vector<int>{0, 1, 0, 1}));
    SetMapMode(kCountry, 3);
    p.OnButton(59);
    EXPECT_EQ(p.GetMapToggles()[1], 1);
    EXPECT_EQ(GetCurrentMapMode(), 0);

    // Panels by button; 89 to 91 are not answered.
    const struct {
        std::int32_t id;
        std::int32_t panel;
    } panels[] = {{64, 21}, {65, 18}, {66, 13}, {67, 20}, {68, 22}, {69, 23}, {40, 2}, {42, 14}};
    for (const auto& c : panels) {
        p.OnButton(c.id);
        EXPECT_EQ(p.GetShownSidebarPanel(), c.panel) << c.id;
    }
    for (std::int32_t id : {89, 90, 91, 95, 200, -1}) {
        p.OnButton(id);
        EXPECT_EQ(p.GetShownSidebarPanel(), kPanelColonist) << id;
    }
}

TEST_F(PlayerReadsTest, TheCountryButtonChecksTheCountryInItsValue) {
    CKVPlayer& p = Make();
    auto* window = dynamic_cast<CCountryWindow*>(p.GetSidebarPanels().Get(kPanelCountry));
    ASSERT_NE(window, nullptr);
    Button(79)->value = kCountry;
    p.OnButton(79);
    EXPECT_EQ(window->GetCountry(), kCountry);
    Button(79)->value = 9999;  // no such country: the menu province's owner (none)
    p.OnButton(79);
    EXPECT_EQ(window->GetCountry(), kCountry) << "no country to show: the panel keeps the one it shows";
}

TEST_F(PlayerReadsTest, TheReportMenuOpensItsPage) {
    CKVPlayer& p = Make();
    Button(92)->value = 11;
    p.OnButton(92);
    EXPECT_TRUE(IsEndOfYearReportShown());
}

TEST_F(PlayerReadsTest, NotifiersStandInDisplayOrder) {
    CKVPlayer& p = Make();
    p.DrawPass(4);
    for (std::int32_t k = 0; k < CKVPlayer::kNotifierCount; ++k) {
        EXPECT_EQ(p.GetNotifier(k)->GetPosition().x, -1000) << k;
        EXPECT_EQ(p.GetNotifier(k)->GetPosition().y, -1000) << k;
    }
    // Budget (0), revolt risk (1) and truce (6): budget, truce, revolt.
    auto& flags = p.GetNotifierFlags();
    flags[0] = flags[1] = flags[6] = 1;
    p.DrawPass(4);
    EXPECT_EQ(p.GetNotifier(0)->GetPosition().x, 236);
    EXPECT_EQ(p.GetNotifier(6)->GetPosition().x, 276);
    EXPECT_EQ(p.GetNotifier(1)->GetPosition().x, 316);
    EXPECT_EQ(p.GetNotifier(1)->GetPosition().y, 32);
    EXPECT_EQ(p.GetNotifier(2)->GetPosition().x, -1000);
    // The short text of the notifier under the point.
    EXPECT_STREQ(p.GetNotifierText(236 + 4, 32 + 4), "ALERT_BUDGET");
    EXPECT_TRUE(p.IsOverNotifier(276 + 4, 36));
    EXPECT_FALSE(p.IsOverNotifier(500, 300));
    EXPECT_EQ(p.GetNotifierText(500, 300), nullptr);
}

TEST_F(PlayerReadsTest, ABudgetClickWithTheTreasuryShownTakesNothing) {
    CKVPlayer& p = Make();
    p.GetNotifierFlags()[0] = 1;
    p.DrawPass(4);
    p.ShowSidebarPanel(kPanelTreasury);
    Click(p, 240, 36);
    EXPECT_EQ(p.GetShownSidebarPanel(), kPanelTreasury);
    p.ShowSidebarPanel(kPanelCountry);
    Click(p, 240, 36);
    EXPECT_EQ(p.GetShownSidebarPanel(), kPanelTreasury) << "the budget notifier opens the treasury";
}

TEST_F(PlayerReadsTest, TheRelationIsHeldTo200) {
    CKVPlayer& p = Make();
    p.SetName("Vastland");
    CKVCountry other(4);
    other.SetName("Farland");
    SetText("ALR_RELATION", "%s/%s %s%d");
    p.diplomacy->relationrecords[4].value = 250.0f;
    EXPECT_STREQ(FormatRelationsText(other), "Vastland/Farland +200");
    p.diplomacy->relationrecords[4].value = -250.0f;
    EXPECT_STREQ(FormatRelationsText(other), "Vastland/Farland -200");
    EXPECT_STREQ(FormatRelationsText(p), "") << "nothing for the viewer itself";
}

// The summary's lines in their order: the vassal bond both ways with its
// month, year and whole years, the royal marriage's date, the military
// alliance's members and founding, each temporary casus belli both ways
// with its end; the relation last.
TEST_F(PlayerReadsTest, TheRelationsNameVassalsMarriagesAlliancesAndTemporaryCasusBelli) {
    InitIdentityRegistries(kNullID);
    CKVPlayer& p = Make();
    p.SetName("Vastland");
    CKVCountry other(4);
    other.SetName("Farland");
    SetCurrentDate(GameDate{0, 5, 1510});
    SetText("ALR_RELATION", "R");
    SetText("ALR_VASSAL", "V:%s>%s %s %d (%d);");
    SetText("ALR_DYNASTIC", "D:%s+%s %s %d;");
    SetText("ALR_MILITARY", "M:%s+%s [%s] %s %d;");
    SetText("ALR_TEMPCB", "T:%s>%s %s %d;");
    std::vector<CKVAlliance*> made;
    const auto ally = [&](std::int32_t type, GameDate since) {
        auto* alliance = new CKVAlliance(type, NewDynamicID());
        alliance->members.AddTail(kCountry);
        alliance->members.AddTail(4);
        alliance->startdate = since;
        GetAllianceList().AddTail(alliance);
        made.push_back(alliance);
    };
    ally(kAllianceVassalization, GameDate{0, 2, 1500});
    ally(kAllianceDynastic, GameDate{0, 7, 1505});
    ally(kAllianceMilitary, GameDate{0, 0, 1509});
    CKVDipRelation& mine = p.diplomacy->relationrecords[4];
    CKVDipRelation& theirs = other.diplomacy->relationrecords[kCountry];
    mine.vassal = 1;
    mine.dynastic = 1;
    mine.military = 1;
    auto* cb = new CKVCasusBelli();
    cb->temporary = 1;
    cb->expirydate = GameDate{0, 9, 1511};
    mine.casusbellilist.AddTail(cb);
    auto* permanent = new CKVCasusBelli();
    mine.casusbellilist.AddTail(permanent);
    auto* against = new CKVCasusBelli();
    against->temporary = 1;
    against->expirydate = GameDate{0, 1, 1512};
    theirs.casusbellilist.AddTail(against);

    std::string members;
    for (std::int32_t index : {kCountry, 4})
        if (const CKVCountry* member = GetCountryByIndex(index)) members += (members.empty() ? "" : ", ") + std::string(member->GetName());
    const std::string expected = std::string("V:Vastland>Farland ") + MonthName(2) + " 1500 (10);" + "D:Vastland+Farland " +
                                 MonthName(7) + " 1505;" + "M:Vastland+Farland [" + members + "] " + MonthName(0) +
                                 " 1509;" + "T:Vastland>Farland " + MonthName(9) + " 1511;" + "T:Farland>Vastland " +
                                 MonthName(1) + " 1512;" + "R";
    EXPECT_EQ(std::string(FormatRelationsText(other)), expected);

    // The viewer as the other's vassal: the names swap.
    mine.vassal = 0;
    mine.dynastic = 0;
    mine.military = 0;
    mine.casusbellilist.DeleteAll();
    theirs.casusbellilist.DeleteAll();
    theirs.vassal = 1;
    EXPECT_EQ(std::string(FormatRelationsText(other)), std::string("V:Farland>Vastland ") + MonthName(2) + " 1500 (10);R");
    theirs.vassal = 0;
    for (CKVAlliance* alliance : made) {
        GetAllianceList().Remove(alliance);
        delete alliance;
    }
}

TEST_F(PlayerReadsTest, TheTooltipWrapsRestsAndStaysOnTheScreen) {
    CKVPlayer& p = Make();
    std::string wide;
    for (int k = 0; k < 30; ++k) wide += "word ";
    p.SetRollOverTexts(wide.c_str(), "second");
    MoveCursor(790, 590);
    p.DrawPass(5);
    const auto box = p.GetTooltipBox();
    EXPECT_EQ(box[2], 360) << "a text wider than 337 pixels wraps in a 360-pixel box";
    EXPECT_LE(box[0] + box[2], 800 - 8);
    EXPECT_LE(box[1] + box[3], 600 - 8);
    EXPECT_EQ(box[0] % 2, 0);

    // A title that fits its box stays on one line, its last word included.
    p.SetRollOverTexts("First Army \xA7Y(3)", "");
    p.DrawPass(5);
    EXPECT_EQ(p.GetTooltipBox()[3], Font("14.bmp")->GetLineHeight() + 4 + 10);

    // Only the second text: nothing until the mouse rests past 50 ticks.
    p.SetRollOverTexts("", "second");
    MoveCursor(300, 200);
    p.DrawPass(5);
    EXPECT_EQ(p.GetTooltipBox()[2], 0);
    Ticks(50);
    p.DrawPass(5);
    EXPECT_EQ(p.GetTooltipBox()[2], 0);
    Ticks(1);
    p.DrawPass(5);
    EXPECT_GT(p.GetTooltipBox()[2], 0);
    EXPECT_EQ(p.GetTooltipBox()[0], 356);
    EXPECT_EQ(p.GetTooltipBox()[1], 256);
}

TEST_F(PlayerReadsTest, TheTooltipKeepsItsFrameOverAnOpenWindow) {
    CKVPlayer& p = Make();
    // A window under the mouse, drawn in this frame before the tooltip.
    const Point corner{240, 40};
    CWindow window(&corner, 16, false, 480, 480);
    window.SetPosition(corner.x, corner.y);
    ResetWindowRowSpans();
    window.Draw(2);
    p.SetRollOverTexts("Over the window", "");
    MoveCursor(300, 200);
    p.DrawPass(5);
    const auto box = p.GetTooltipBox();
    ASSERT_GT(box[2], 0);
    // The box's left edge, where no text stands, is the tooltip's frame.
    const std::uint64_t edge = Sum(box[0], box[1], 4, box[3]);
    Screen(800, 600);
    ResetWindowRowSpans();
    window.Draw(2);
    EXPECT_NE(Sum(box[0], box[1], 4, box[3]), edge) << "the window alone shows there";
}

TEST_F(PlayerReadsTest, RollOverTexts) {
    CreateProvinceArray();
    LoadTerrains();
    LoadColourScales();
    CKVPlayer& p = Make();
    p.ShowSidebarPanel(kPanelNone);
    // An interface button's texts are filled with its value.
    CKVInterfaceBaseBtn* shield = Button(66);
    shield->SetTexts("Country %d", "Value %d");
    shield->value = 7;
    const Point at = shield->GetPosition();
    MoveCursor(at.x + shield->GetWidth() / 2, at.y + shield->GetHeight() / 2);
    p.HandleEvent(std::make_unique<CKVGenericEvent>(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID).get());
    EXPECT_STREQ(p.GetRollOverTitle(), "Country 7");
    EXPECT_STREQ(p.GetRollOverDescription(), "Value 7");

    // With the report open the map is never described.
    SetEndOfYearReportShown(true);
    MoveCursor(500, 300);
    p.HandleEvent(std::make_unique<CKVGenericEvent>(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID).get());
    EXPECT_STREQ(p.GetRollOverDescription(), "");
    SetEndOfYearReportShown(false);

    // Nor while a modal box takes every click: the shield beside it is not
    // described, the box itself is (an event's choices).
    MoveCursor(at.x + shield->GetWidth() / 2, at.y + shield->GetHeight() / 2);
    struct DescribedBox : CNiceMsgBoxBase {
        DescribedBox() : CNiceMsgBoxBase(0) {}
        const char* GetRollOverText(Point) override { return "The box"; }
    };
    auto* box = new DescribedBox;
    box->Build();
    box->SetPosition(500, 300);
    box->SetModal(true);
    p.HandleEvent(std::make_unique<CKVGenericEvent>(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID).get());
    EXPECT_STREQ(p.GetRollOverTitle(), "");
    ASSERT_FALSE(box->ContainsPoint(at.x + shield->GetWidth() / 2, at.y + shield->GetHeight() / 2));
    MoveCursor(box->GetX() + box->GetWidth() / 2, box->GetY() + box->GetHeight() / 2);
    p.HandleEvent(std::make_unique<CKVGenericEvent>(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID).get());
    EXPECT_STREQ(p.GetRollOverTitle(), "The box");
    MoveCursor(at.x + shield->GetWidth() / 2, at.y + shield->GetHeight() / 2);
    box->SetModal(false);
    p.HandleEvent(std::make_unique<CKVGenericEvent>(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID).get());
    EXPECT_STREQ(p.GetRollOverTitle(), "Country 7") << "a box that is not modal leaves the rest described";

    // A box that is not modal, over the shield: what lies under it is not
    // described, also once the roll-over's own box was drawn over every
    // window at the end of the frame before.
    box->SetPosition(at.x - 4, at.y - 4);
    const Point middle{at.x + shield->GetWidth() / 2, at.y + shield->GetHeight() / 2};
    ResetWindowRowSpans();
    box->Draw(kWindowListPass);
    ASSERT_TRUE(IsPointUnderWindow(middle.x, middle.y));
    p.DrawPass(5);
    ASSERT_GT(p.GetTooltipBox()[2], 0) << "the shield's roll-over was drawn";
    p.HandleEvent(std::make_unique<CKVGenericEvent>(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID).get());
    EXPECT_STREQ(p.GetRollOverTitle(), "The box") << "the box describes itself, never the shield under it";
    delete box;
}

// Over the merchant, diplomat and missionary icons the roll-over gives the
// pool and the yearly figure, as the colonist's does.
TEST_F(PlayerReadsTest, TheEnvoyRollOversGiveThePoolAndTheYearlyFigure) {
    CKVPlayer& p = Make();
    p.ShowSidebarPanel(0);
    p.DrawPass(2);
    p.DrawPass(5);
    p.merchants = 2.0f;
    p.diplomats = 3.0f;
    p.missionaries = 4.0f;
    // The icons of an 800-pixel screen: the centre 512, every icon 44
    // pixels right of the one before it.
    const struct {
        const char* key;
        std::int32_t x;
        float pool;
        float yearly;
    } cases[] = {
        {"BAR_MERCHANT_I", 224, p.merchants, p.GetYearlyMerchants()},
        {"BAR_DIPLOMAT_I", 312, p.diplomats, p.GetYearlyDiplomats()},
        {"BAR_MISSIONARY_I", 356, p.missionaries, p.GetYearlyMissionaries()},
    };
    for (const auto& c : cases) {
        SetText(c.key, "%.1f now, %.1f a year");
        MoveCursor(c.x + 4, 10);
        p.HandleEvent(std::make_unique<CKVGenericEvent>(_CKVEVT_TIMER_TICK_LOOP_, kGlobalID).get());
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.1f now, %.1f a year", static_cast<double>(c.pool),
                      static_cast<double>(c.yearly));
        EXPECT_STREQ(p.GetRollOverTitle(), expected) << c.key;
    }
}

TEST_F(PlayerReadsTest, ThePauseButtonQueuesThePauseOfTheLocalSession) {
    CKVPlayer& p = Make();
    while (CKVEvent* event = GetScheduler().PopReadyEvent()) delete event;
    p.OnButton(93);
    bool queued = false;
    while (CKVEvent* event = GetScheduler().PopReadyEvent()) {
        std::unique_ptr<CKVEvent> owned(event);
        if (auto* pause = dynamic_cast<CKVPauseEvent*>(event)) {
            EXPECT_EQ(pause->GetType(), _CKVEVT_PAUSE_);
            EXPECT_EQ(pause->GetRecord().value, CNetwork::GetLocalPlayerIndex());
            queued = true;
        }
    }
    EXPECT_TRUE(queued);
}

}  // namespace

namespace {

// The quit question over the running game: Return answers it Yes even
// with the player's top bar (at the front of the window list) and the
// player behind it.
TEST_F(PlayerReadsTest, ReturnAnswersTheQuitQuestionOverTheGame) {
    CKVPlayer& p = Make();
    p.DrawPass(2);
    CQuestionBox* box = CQuestionBox::Open("QUIT");
    ASSERT_NE(box, nullptr);
    p.DrawPass(2);
    root->Draw(0);
    while (CKVEvent* event = GetScheduler().PopReadyEvent()) delete event;
    Key(*root, 13);
    bool yes = false;
    while (CKVEvent* event = GetScheduler().PopReadyEvent()) {
        std::unique_ptr<CKVEvent> owned(event);
        yes = yes || event->GetType() == CQuestionBox::kYesEvent;
    }
    EXPECT_TRUE(yes) << "Return is the question's first button";
}

}  // namespace
