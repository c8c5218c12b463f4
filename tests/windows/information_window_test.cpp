// The side-bar panels' base window: value dots, the buttons it passes on,
// the river province's status texts, and the panel table.
#include "windows/information_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/new_text.h"
#include "shell/sprite.h"
#include "support/interface_fixture.h"
#include "support/pixels.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "windows/country_window.h"
#include "windows/vassal_window.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/terrain.h"

namespace {

// A player that only records the button numbers it is given, in order. The override doesn't call
// the base, so a forwarded press has no further effect in these tests.
class RecordingPlayer : public CKVPlayer {
public:
    void OnButton(std::int32_t id) override { buttons.push_back(id); }
    std::vector<std::int32_t> buttons;
};

// The base window on "iw_none.bmp" whose Refresh writes its title key's
// text into the status title, as every panel does.
class TitledPanel : public CInformationWindow {
public:
    // The key is kept as a bare pointer and looked up again on each Refresh, so it must outlive
    // the panel; the tests pass string literals.
    TitledPanel(CKVPlayer* owner, const char* titleKey)
        : CInformationWindow(GetInterfaceImagePath("iw_none.bmp").c_str(), owner), titleKey_(titleKey) {}
    void Refresh() override {
        // The owner may be null, and a panel without one has no status lines to write to.
        if (GetOwner() == nullptr) return;
        GetOwner()->SetStatusTitle(GetText(titleKey_));
        GetOwner()->SetStatusInfo("");
    }

private:
    const char* titleKey_;
};

// The player is a member, so it is built before the constructor body calls Screen and outlives
// every window a test makes on its stack. Those windows keep a pointer to it.
class InformationWindowTest : public test::InterfaceTest {
protected:
    InformationWindowTest() { Screen(640, 480); }
    RecordingPlayer player;
};

// The share of the maximum is cut into fifths and rounded up, then held between 1 and 5. So 1.8 of
// 9 is exactly one fifth and gives 1 dot, while 1.89 of 9 is 0.21 and gives 2. Zero and negative
// values still show one dot, and values above the maximum stop at five.
TEST_F(InformationWindowTest, DotCountsFollowTheValueAgainstTheMaximum) {
    struct Case {
        float value;
        float maximum;
        std::int32_t dots;
    };
    const std::vector<Case> cases = {
        {0.0f, 9.0f, 1},   {9.0f, 9.0f, 5},    {1.8f, 9.0f, 1},  {1.89f, 9.0f, 2}, {0.2f, 1.0f, 1},
        {0.21f, 1.0f, 2},  {1.0f, 1.0f, 5},    {3.0f, 1.0f, 5},  {-4.0f, 9.0f, 1},
        // A maximum below 1 counts as 1.
        {0.5f, 0.0f, 3},   {0.5f, 0.5f, 3},    {1.0f, 0.0f, 5},
    };
    TitledPanel window(&player, "HEAD_DIP");
    for (const Case& c : cases) {
        EXPECT_EQ(window.DrawValueDots(c.value, c.maximum, 2, 100, 50), c.dots) << c.value << " of " << c.maximum;
        EXPECT_EQ(window.GetRememberedDots(2), c.dots);
        EXPECT_EQ(window.GetValueDots().GetFrame(), c.dots - 1) << "the frame shows the count";
    }
    // Slot -1 remembers nothing.
    EXPECT_EQ(window.DrawValueDots(0.0f, 9.0f, -1, 100, 50), 1);
    // Slot 2 still holds the 5 of the last case, 1.0 against a maximum of 0, although the call
    // before drew a single dot.
    EXPECT_EQ(window.GetRememberedDots(2), 5);
}

TEST_F(InformationWindowTest, FiveDotsOfATenPixelFrameCentredOnAHundredStartAtSeventyTwoAndStepTwelve) {
    TitledPanel window(&player, "HEAD_DIP");
    // The pixel columns below hold only for a frame ten pixels wide, so another picture stops the
    // test here.
    ASSERT_EQ(window.GetValueDots().GetWidth(), 10);
    window.DrawValueDots(9.0f, 9.0f, 0, 100, 50);
    // Each dot is round around the middle of its frame: the middles of the
    // five lie at 77, 89, ..., 125; nothing is drawn left of 72 or
    // between two dots' frames.
    for (int k = 0; k < 5; ++k) EXPECT_NE(test::Pixel16(Back(), 77 + 12 * k, 55), 0) << "dot " << k;
    EXPECT_EQ(test::Pixel16(Back(), 71, 55), 0);
    // The first frame covers columns 72 to 81 and the second starts at 84, so 83 lies in the gap.
    // The fifth starts at 120 and ends at 129, so 131 is past the row.
    EXPECT_EQ(test::Pixel16(Back(), 83, 55), 0);
    EXPECT_EQ(test::Pixel16(Back(), 131, 55), 0);
}

TEST_F(InformationWindowTest, ThePlacementOverlaysAreOwnCopiesOfThePictureWithTheirTextsWritten) {
    const std::string path = GetInterfaceImagePath("iw_mecenatplacement.bmp");
    TitledPanel window(&player, "HEAD_DIP");
    // Neither overlay holds the shared picture, and neither holds the other's.
    EXPECT_EQ(FindCachedImage(path.c_str()), nullptr);
    ASSERT_NE(window.GetPlacementOverlay(0).GetImage(), nullptr);
    ASSERT_NE(window.GetPlacementOverlay(1).GetImage(), nullptr);
    EXPECT_NE(window.GetPlacementOverlay(0).GetImage(), window.GetPlacementOverlay(1).GetImage());
    // What a new read of the file gives; each overlay is that picture with its
    // text written into the box from column 34 to 179.
    CImageNode file(path.c_str());
    // Pixel16 reads two bytes a pixel, so the comparison needs this depth. The width check then
    // makes sure there are columns to the right of the text box to compare as well.
    ASSERT_EQ(file.GetBitsPerPixel(), 16);
    ASSERT_GT(file.GetWidth(), 180);
    std::vector<std::uint16_t> written[2];
    for (int which = 0; which < 2; ++which) {
        CImageNode& own = *window.GetPlacementOverlay(which).GetImage();
        ASSERT_EQ(own.GetWidth(), file.GetWidth());
        ASSERT_EQ(own.GetHeight(), file.GetHeight());
        ASSERT_EQ(own.GetBitsPerPixel(), 16);
        EXPECT_EQ(own.HasTransparentPixelsFlag(), file.HasTransparentPixelsFlag());
        // Differences are counted and judged once per overlay, so a misplaced text gives one
        // failure and not one for each pixel.
        int outside = 0;
        for (int y = 0; y < file.GetHeight(); ++y) {
            for (int x = 0; x < file.GetWidth(); ++x) {
                const std::uint16_t pixel = test::Pixel16(own, x, y);
                // The box pixels are collected row by row in the same order for both overlays,
                // which lets the two vectors be compared directly afterwards.
                if (x >= 34 && x < 180) written[which].push_back(pixel);
                else if (pixel != test::Pixel16(file, x, y)) ++outside;
            }
        }
        EXPECT_EQ(outside, 0) << "overlay " << which << " outside its text box";
    }
    // The two texts differ, so the boxes do.
    EXPECT_NE(written[0], written[1]);
}

// Buttons 96, 97 and 101 end at the window. The others arrive at the player in the order they were
// pressed, which the comparison with 95, 11 also checks.
TEST_F(InformationWindowTest, EditorButtonsStopAndOthersReachThePlayer) {
    TitledPanel window(&player, "HEAD_DIP");
    for (std::int32_t id : {96, 97, 101, 95, 11}) window.OnButton(id);
    EXPECT_EQ(player.buttons, (std::vector<std::int32_t>{95, 11}));
}

TEST_F(InformationWindowTest, ASelectedRiverProvinceWritesItsNameAndAnotherTerrainLeavesTheTexts) {
    // The provinces and terrains are shared by the whole program, so they are made here and taken
    // down at the end of the test, after the view has been reset.
    CreateProvinceArray();
    LoadTerrains();
    const std::int32_t river = FindTerrainIndex("river");
    const std::int32_t plains = FindTerrainIndex("plains");
    ASSERT_GE(river, 0);
    ASSERT_GE(plains, 0);
    GetProvince(3)->SetTerrain(river);
    GetProvince(3)->SetName("Long Water");
    GetProvince(4)->SetTerrain(plains);
    GetProvince(4)->SetName("Flatland");

    TitledPanel window(&player, "HEAD_DIP");
    // The text has to be set before Refresh, because the panel looks its key up at that moment.
    SetText("HEAD_DIP", "Diplomacy");
    window.Refresh();
    EXPECT_STREQ(player.GetStatusTitle(), "Diplomacy");

    // The plains province comes first: once the river has written its name, an unchanged
    // "Diplomacy" could no longer be seen.
    ASSERT_TRUE(CGameMapBase::SelectMapProvince(4));
    Tick(window);
    EXPECT_STREQ(player.GetStatusTitle(), "Diplomacy");

    ASSERT_TRUE(CGameMapBase::SelectMapProvince(3));
    Tick(window);
    EXPECT_STREQ(player.GetStatusTitle(), "Long Water");
    EXPECT_STREQ(player.GetStatusInfo(), "") << "a province without a settlement has an empty title";

    CGameMapBase::ResetView();
    DestroyTerrains();
    DestroyMapData();
}

// 255 characters are kept whole, but one more empties the line: the text is neither cut to fit nor
// is the earlier title kept.
TEST_F(InformationWindowTest, AStatusTextThatDoesNotFitLeavesTheLineEmpty) {
    player.SetStatusTitle("Before");
    player.SetStatusTitle(std::string(255, 'a').c_str());
    EXPECT_EQ(std::string(player.GetStatusTitle()), std::string(255, 'a'));
    player.SetStatusTitle(std::string(256, 'b').c_str());
    EXPECT_STREQ(player.GetStatusTitle(), "");
}

TEST_F(InformationWindowTest, ThePanelTableShowsOnePanelAtATimeWithUnitPanelsFallingBack) {
    CSidebarPanels& panels = player.GetSidebarPanels();
    // Set before the siege panel is shown, so that finding "Siege" as the title proves that Show
    // also refreshes the panel.
    SetText("HEAD_SIE", "Siege");
    for (std::int32_t n = 0; n < CSidebarPanels::kPanelCount; ++n) EXPECT_NE(panels.Get(n), nullptr) << n;
    EXPECT_NE(dynamic_cast<CCountryWindow*>(panels.Get(kPanelCountry)), nullptr);
    EXPECT_NE(dynamic_cast<CVassalWindow*>(panels.Get(kPanelVassal)), nullptr);

    panels.Show(3, false);
    EXPECT_EQ(panels.GetShownNumber(), kPanelNone) << "no unit selected: the empty panel";
    panels.Show(6, false);
    EXPECT_EQ(panels.GetShownNumber(), kPanelSiege) << "the siege panel shows without units";
    EXPECT_STREQ(player.GetStatusTitle(), "Siege");
    EXPECT_EQ(panels.GetShown()->GetPosition().x, 0);
    EXPECT_EQ(panels.GetShown()->GetPosition().y, 103);
    // Nothing has selected a unit here either, yet with true the navy panel is shown and does not
    // give way to the empty one as panel 3 did with false.
    panels.Show(8, true);
    EXPECT_EQ(panels.GetShownNumber(), kPanelNavy);
    EXPECT_EQ(panels.GetPreviousNumber(), 6);
    panels.Show(28, true);
    panels.Show(-1, true);
    EXPECT_EQ(panels.GetShownNumber(), kPanelNavy) << "a number outside the table is refused";
}

}  // namespace
