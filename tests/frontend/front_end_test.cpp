// The front end's controller and page base: the input guard, the page
// stack and its moves, the options record written on them, the seed from
// the clock, the page's frame on larger screens, the shared shadow
// pictures and button captions.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/config_record.h"
#include "frontend/front_main.h"
#include "frontend/new_front_end.h"
#include "platform/system.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "support/interface_fixture.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"

namespace {

// What a test page does once its guard is down: answer 1 (done) going
// forward to `next`, or back.
struct PagePlan {
    // The defaults describe a page that goes forward to no page (-1). Short lists rely on them:
    // {true, 3} goes on to page 3 and {false} goes back.
    PagePlan(bool forward_ = true, std::int32_t next_ = -1, std::string path_ = "", std::string name_ = "")
        : forward(forward_), next(next_), path(std::move(path_)), typedName(std::move(name_)) {}
    bool forward;
    std::int32_t next;
    std::string path;
    std::string typedName;
};

// The controller makes and destroys the pages itself, so tests steer and watch them through these
// globals. The fixture clears them before each test.
std::map<std::int32_t, PagePlan> g_plans;
std::map<std::int32_t, int> g_eventsSeen;
std::vector<std::int32_t> g_seedsSeen;

// A page that records the events that pass its guard and ends as planned.
class RecordingPage : public CFrontEndPageBase {
public:
    // Notes the controller's seed at the moment the page is made, which shows whether the seed was
    // set before or after. The check for null covers a page made while there is no controller.
    RecordingPage(std::int32_t id, bool lowered) : CFrontEndPageBase(nullptr), id_(id) {
        if (lowered) LowerInputGuard();
        if (CNewFrontEnd* front = GetFrontEnd()) g_seedsSeen.push_back(front->GetSeed());
    }
    // Answers 3 while the guard swallows events, 0 if the page has no plan, and 1 when it is done.
    // The plan is looked up at each event, so a test can change it while the page is open. The
    // fields are filled in before the 1 is returned, because the controller asks for them after
    // it.
    int HandleEvent(CKVEvent* /*event*/) override {
        if (RunInputGuard()) return 3;
        ++g_eventsSeen[id_];
        auto plan = g_plans.find(id_);
        if (plan == g_plans.end()) return 0;
        SetForward(plan->second.forward);
        next_ = plan->second.next;
        path_ = plan->second.path;
        name_ = plan->second.typedName;
        return 1;
    }
    std::int32_t GetPageID() const override { return id_; }
    std::int32_t GetNextPageID() const override { return next_; }
    const char* GetChosenPath() const override {
        // Without a path of its own the page falls back to the base page's scenario.
        return path_.empty() ? CFrontEndPageBase::GetChosenPath() : path_.c_str();
    }
    const char* GetTypedPlayerName() const override { return name_.c_str(); }

private:
    std::int32_t id_;
    std::int32_t next_ = -1;
    std::string path_;
    std::string name_;
};

// The clock reads this variable at each call, so a test moves time by assigning to it.
platform::SystemTime g_now;
platform::SystemTime FakeClock() { return g_now; }

class FrontEndTest : public test::InterfaceTest {
protected:
    // `front` is a member with an initialiser, so the controller already exists when this body
    // runs. The page makers and the clock only have to be set before the first page opens.
    FrontEndTest() {
        g_plans.clear();
        g_eventsSeen.clear();
        g_seedsSeen.clear();
        GetConfigRecord() = ConfigRecord{};
        platform::SetSystemTimeSource(FakeClock);
        g_now = platform::SystemTime{2026, 12, 2, 15, 13, 4, 30, 250};
        ResetShellSettings();
        Screen(800, 600);
        // Pages 0 to 9 and 12 record; 2, 7 and 8 lower their guard as the
        // single-player page, the host lobby and the winner page do.
        for (std::int32_t id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
            const bool lowered = id == 2 || id == 7 || id == 8;
            CNewFrontEnd::SetPageMaker(id, [id, lowered] { return std::make_unique<RecordingPage>(id, lowered); });
        }
    }
    ~FrontEndTest() override {
        // The controller and its page must go first, while the images they use still exist. Left
        // to the member's own destruction, they would go only after this body had freed the
        // images.
        front.reset();
        CNewFrontEnd::ResetPageMakers();
        FreeFrontEndImages();
        platform::SetSystemTimeSource(nullptr);
        GetConfigRecord() = ConfigRecord{};
        ResetShellSettings();
    }

    // Offers events until the page's guard is down, then one that ends it.
    int Finish() {
        // The guard count is read from the page, so this works for both the 60 and the 5 event
        // guards. The answer returned is that of the event which ends the page.
        while (front->GetCurrentPage() != nullptr && front->GetCurrentPage()->GetInputGuard() > 0)
            front->HandleEvent(nullptr);
        return front->HandleEvent(nullptr);
    }
    std::int32_t PageId() const {
        return front->GetCurrentPage() != nullptr ? front->GetCurrentPage()->GetPageID() : -1;
    }
    std::vector<std::int32_t> Stack() const {
        std::vector<std::int32_t> ids;
        // Oldest entry first: going from 0 to 3 to 5 gives {0, 3}, and the current page is not in
        // it.
        for (std::int32_t i = 0; i < front->GetStackCount(); ++i) ids.push_back(front->GetStackEntry(i));
        return ids;
    }
    // Whether the options record was written since the last call.
    bool RecordWritten() {
        const bool written = data.Exists("config.zrk");
        // Removing the file makes the next call report only later writes. Calling this and
        // ignoring the answer therefore just clears the state.
        std::filesystem::remove(data.Root() / "config.zrk");
        return written;
    }

    // Held by pointer so that the destructor can end it ahead of the rest.
    std::unique_ptr<CNewFrontEnd> front = std::make_unique<CNewFrontEnd>();
};

TEST_F(FrontEndTest, ANewPageSwallowsItsFirstEvents) {
    struct Case {
        std::int32_t id;
        int swallowed;
    };
    // Pages 0 and 3 keep the usual guard of 60 events, while 2 and 7 were made with the lowered
    // one of 5. No plans are set, so the first event that gets through is counted and answered
    // with 0.
    for (const Case& c : {Case{0, 60}, Case{2, 5}, Case{3, 60}, Case{7, 5}}) {
        front->ClosePage();
        front->OpenPage(c.id);
        for (int i = 0; i < c.swallowed; ++i) EXPECT_EQ(front->HandleEvent(nullptr), kEventTaken);
        EXPECT_EQ(g_eventsSeen[c.id], 0) << "page " << c.id;
        EXPECT_EQ(front->HandleEvent(nullptr), kEventNotTaken);
        EXPECT_EQ(g_eventsSeen[c.id], 1) << "page " << c.id;
    }
    front->ClosePage();
    EXPECT_EQ(front->HandleEvent(nullptr), kEventNotTaken) << "no page takes nothing";
}

TEST_F(FrontEndTest, ForwardPushesBackPopsAndEachBackWritesTheRecord) {
    front->OpenPage(0);
    EXPECT_TRUE(front->IsActive());
    g_plans[0] = {true, 3};
    // The name stored in the record loses its percent sign and its \xA7, leaving Samuel.
    g_plans[3] = {true, 5, "", "Sa%m\xA7uel"};
    g_plans[5] = {false};
    EXPECT_EQ(Finish(), 3);
    EXPECT_EQ(PageId(), 3);
    EXPECT_EQ(Stack(), (std::vector<std::int32_t>{0}));
    EXPECT_FALSE(RecordWritten()) << "going forward writes nothing";

    EXPECT_EQ(Finish(), 3);
    EXPECT_EQ(PageId(), 5);
    // Going back later returns to the top entry, 3, and removes it.
    EXPECT_EQ(Stack(), (std::vector<std::int32_t>{0, 3}));
    EXPECT_TRUE(RecordWritten()) << "leaving the connection page stores the name";
    EXPECT_STREQ(GetConfigRecord().playerName, "Samuel");

    EXPECT_EQ(Finish(), 3);
    EXPECT_EQ(PageId(), 3);
    EXPECT_EQ(Stack(), (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(RecordWritten());

    // Page 3 is open again, and this new plan turns it round so that it now goes back to 0.
    g_plans[3] = {false, -1, "", "Ann"};
    EXPECT_EQ(Finish(), 3);
    EXPECT_EQ(PageId(), 0);
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(RecordWritten());
    EXPECT_STREQ(GetConfigRecord().playerName, "Ann") << "also when the connection page goes back";
    EXPECT_TRUE(front->IsActive());
}

TEST_F(FrontEndTest, PageFourteenLeavesTheFrontEndWithTheChosenPath) {
    front->OpenPage(0);
    g_plans[0] = {true, 2};
    g_plans[2] = {true, CNewFrontEnd::kStartGame, "scenarios\\campaign"};
    Finish();
    EXPECT_EQ(PageId(), 2);
    // Throws away a write from the earlier step, so that the check below speaks only of leaving
    // the front end.
    RecordWritten();
    EXPECT_EQ(Finish(), 3);
    EXPECT_EQ(front->GetCurrentPage(), nullptr);
    EXPECT_FALSE(front->IsActive());
    EXPECT_TRUE(Stack().empty());
    // The path is read from the controller after its page is gone, so it must have been taken from
    // the page before that.
    EXPECT_STREQ(front->GetGameName(), "scenarios\\campaign");
    EXPECT_TRUE(RecordWritten());

    // A page that names no path starts the base page's scenario.
    front->OpenPage(1);
    // The plan names no path, and the page that left earlier did. The name expected next shows
    // that the old path is not kept.
    g_plans[1] = {true, CNewFrontEnd::kStartGame};
    Finish();
    EXPECT_STREQ(front->GetGameName(), "scenarios\\Race For The Gold");
}

TEST_F(FrontEndTest, AnIdWithoutAPageNeverLeavesTheFrontEndInactive) {
    front->OpenPage(4);
    // Ids 11 and -3 have no maker, and 14 is the code for starting the game and not a page. A
    // direct call with one of them keeps the current page, whereas a finished page that leads to
    // such an id falls back to page 0.
    front->OpenPage(11);
    front->OpenPage(-3);
    front->OpenPage(14);
    EXPECT_EQ(PageId(), 4) << "an id without a page changes nothing";

    // Done towards an id without a page: the main page, with a log line.
    data.StartModLog();
    g_plans[4] = {true, 10};
    Finish();
    EXPECT_EQ(PageId(), 0);
    EXPECT_TRUE(front->IsActive());
    EXPECT_TRUE(Stack().empty());

    // Back with nothing on the stack: the main page again.
    front->OpenPage(12);
    g_plans[12] = {false};
    Finish();
    EXPECT_EQ(PageId(), 0);
    EXPECT_TRUE(front->IsActive());
    const std::string log = data.TakeModLog();
    EXPECT_NE(log.find("no page 10"), std::string::npos) << log;
    EXPECT_NE(log.find("no page before it"), std::string::npos) << log;
}

TEST_F(FrontEndTest, AFullStackOpensTheMainPage) {
    // Pages 4 and 5 lead to each other for ever.
    g_plans[4] = {true, 5};
    g_plans[5] = {true, 4};
    front->OpenPage(4);
    // Each move forward pushes the page it leaves, so this many moves fill the stack exactly. The
    // move after them finds no room: the stack is emptied and page 0 opens.
    for (std::int32_t i = 0; i < CNewFrontEnd::kStackSize; ++i) Finish();
    EXPECT_EQ(front->GetStackCount(), CNewFrontEnd::kStackSize);
    Finish();
    EXPECT_EQ(PageId(), 0);
    EXPECT_TRUE(Stack().empty());
}

TEST_F(FrontEndTest, TheSeedComesFromTheClockWhenPagesTwoAndSevenOpen) {
    // A clock reading and the seed expected from it. The seed is a product of all the fields, with
    // 1 added to the weekday, hour, minute, second and millisecond, because these can be 0 and
    // would wipe out the rest. In the first case that leaves 2000 * 1 * 1 = 2000.
    struct Case {
        platform::SystemTime time;
        std::uint32_t expected;
    };
    // The second product is past 32 bits too. Its 3u keeps the arithmetic unsigned, where wrapping
    // is well defined, and 7ull computes the third in 64 bits before it is cut.
    const Case cases[] = {
        {{2000, 1, 0, 1, 0, 0, 0, 0}, 2000u},
        {{2026, 12, 2, 15, 13, 4, 30, 250}, 3u * 14 * 5 * 31 * 251 * 2026 * 12 * 15},
        // Far past 32 bits: the product wraps.
        {{2026, 12, 6, 31, 23, 59, 59, 999},
         static_cast<std::uint32_t>(7ull * 24 * 60 * 60 * 1000 * 2026 * 12 * 31)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(SeedFromTime(c.time)), c.expected);

    EXPECT_EQ(front->GetSeed(), 4711) << "right after start";
    // These pages leave the starting seed alone, although the clock already has a time set.
    for (std::int32_t id : {0, 1, 3, 12}) {
        front->OpenPage(id);
        EXPECT_EQ(front->GetSeed(), 4711) << "page " << id;
    }
    g_now = cases[1].time;
    front->OpenPage(2);
    EXPECT_EQ(static_cast<std::uint32_t>(front->GetSeed()), cases[1].expected);
    // The page noted the seed in its constructor, so the new value was in place by then.
    EXPECT_EQ(static_cast<std::uint32_t>(g_seedsSeen.back()), cases[1].expected) << "set before the page is made";
    g_now = cases[2].time;
    front->OpenPage(7);
    EXPECT_EQ(static_cast<std::uint32_t>(front->GetSeed()), cases[2].expected);
}

TEST_F(FrontEndTest, OnlyALargerScreenFramesThePage) {
    GetShellSettings().ScreenWidth = 800;
    GetShellSettings().ScreenHeight = 600;
    ComputeScreenOffsets();
    {
        // The inner block ends this page before the screen changes size.
        CFrontEndMain page;
        EXPECT_EQ(page.GetBackdrop(), nullptr);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(page.GetBorder(i), nullptr);
        // A colour that serves as a marker: wherever it is still found, nothing has been drawn.
        Back().FillColour(0x1234);
        page.Draw(0);
        EXPECT_NE(test::Pixel16(Back(), 0, 0), 0x1234) << "the background covers the screen";
    }
    Screen(1024, 768, 0x1234);
    GetShellSettings().ScreenWidth = 1024;
    GetShellSettings().ScreenHeight = 768;
    // The page is 800 by 600 and centred, so the offsets become (1024 - 800) / 2 = 112 and (768 -
    // 600) / 2 = 84. They must be worked out before the page is made, because its borders are
    // placed from them.
    ComputeScreenOffsets();
    CFrontEndMain page;
    ASSERT_NE(page.GetBackdrop(), nullptr);
    for (int i = 0; i < 4; ++i) ASSERT_NE(page.GetBorder(i), nullptr);
    page.Draw(0);
    // The background's corner stands at (112, 84); the borders around it.
    CImage* background = page.GetBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(test::Pixel16(Back(), 112, 84), test::Pixel16(*background, 0, 0));
    // The last pixel of the picture: 112 + 799 = 911 and 84 + 599 = 683.
    EXPECT_EQ(test::Pixel16(Back(), 911, 683), test::Pixel16(*background, 799, 599));
    // The corner piece starts at (-128, -128), so part of it lies off the screen and the drawing
    // has to clip it.
    EXPECT_EQ(page.GetBorder(0)->GetPosition(), (Point{112 - 240, 84 - 212}));
    EXPECT_EQ(page.GetBorder(1)->GetPosition(), (Point{112, 84 - 212}));
    // The right and bottom pieces begin directly after the page, at 112 + 800 = 912 and 84 + 600 =
    // 684.
    EXPECT_EQ(page.GetBorder(2)->GetPosition(), (Point{912, 84}));
    EXPECT_EQ(page.GetBorder(3)->GetPosition(), (Point{112 - 240, 684}));
    EXPECT_NE(test::Pixel16(Back(), 1023, 767), 0x1234) << "the backdrop or a border covers the corner";
}

TEST_F(FrontEndTest, TheShadowsFollowTheInterfaceStyleAfterTheyAreFreed) {
    const std::string style = GetInterfaceStyleName();
    { CFrontEndMain page; }
    // Making a page loads the shadows, and they stay after that page is gone.
    CSprite* shadow = GetFrontEndShadow(kShadowButton);
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(shadow->GetImage(), nullptr);
    EXPECT_NE(std::string(shadow->GetImage()->GetName()).find(style), std::string::npos);
    EXPECT_EQ(shadow->GetImage()->GetBlitMode(), kBlitDarkenMask);
    { CFrontEndMain page; }
    EXPECT_EQ(GetFrontEndShadow(kShadowButton), shadow) << "loaded once and shared";

    // Another style: the next page loads its shadows.
    std::filesystem::copy(data.Root() / "gfx" / "interface" / style, data.Root() / "gfx" / "interface" / "other",
                          std::filesystem::copy_options::recursive);
    SetInterfaceStyle("other");
    // The shadows are cached, so a change of style shows only once they are freed. This also ends
    // `shadow`, which is why the pointers are fetched again below.
    FreeFrontEndImages();
    EXPECT_EQ(GetFrontEndShadow(kShadowButton), nullptr);
    { CFrontEndMain page; }
    for (int i = 0; i < 4; ++i) {
        CSprite* another = GetFrontEndShadow(static_cast<FrontEndShadow>(i));
        ASSERT_NE(another, nullptr);
        EXPECT_NE(std::string(another->GetImage()->GetName()).find("other"), std::string::npos);
    }
    // The fixture does not restore the style, so the test has to do it for the tests that follow.
    SetInterfaceStyle(style.c_str());
}

TEST_F(FrontEndTest, ButtonCaptionsShowInEachFrameInItsColour) {
    CKVBtn shared(GetInterfaceImagePath("ibb\\btn_frontend.bmp").c_str(), 1);
    CKVBtn button(GetInterfaceImagePath("ibb\\btn_frontend.bmp").c_str(), 2);
    // Both buttons come from the same file, so this is the picture the second one also shows until
    // a caption is drawn on it.
    CImage* before = shared.GetImage();
    CFont* font = Font("14bold.bmp");
    ASSERT_NE(font, nullptr);
    SetText("FEBTN_BACK", "BACK");
    DrawButtonCaption(button, "FEBTN_BACK", font);
    EXPECT_NE(button.GetImage(), before) << "the button draws on its own copy";

    CImage& picture = *button.GetImage();
    // The picture holds four frames side by side, each a quarter of its width: 0 is the plain
    // button, 1 and 2 are its other active states and 3 is disabled.
    const std::int32_t q = picture.GetWidth() / 4;
    auto framePixels = [&](int frame) {
        std::vector<std::uint16_t> pixels;
        for (int y = 0; y < picture.GetHeight(); ++y)
            for (int x = frame * q; x < (frame + 1) * q; ++x) pixels.push_back(test::Pixel16(picture, x, y));
        return pixels;
    };
    auto holds = [](const std::vector<std::uint16_t>& pixels, std::int32_t colour) {
        // Cut to 16 bits to match the pixels, since the colour comes in a wider type.
        return std::find(pixels.begin(), pixels.end(), static_cast<std::uint16_t>(colour)) != pixels.end();
    };
    const auto plain = framePixels(0);
    const auto disabled = framePixels(3);
    EXPECT_TRUE(holds(plain, GetInterfaceColour(kColourInfo)));
    // Also checking that the other frame's colour is absent shows that a caption does not spill
    // into another frame or get drawn in every colour.
    EXPECT_FALSE(holds(plain, GetInterfaceColour(kColourDisabled)));
    EXPECT_TRUE(holds(disabled, GetInterfaceColour(kColourDisabled)));
    EXPECT_FALSE(holds(disabled, GetInterfaceColour(kColourInfo)));
    EXPECT_TRUE(holds(framePixels(1), GetInterfaceColour(kColourStandard)));
    EXPECT_TRUE(holds(framePixels(2), GetInterfaceColour(kColourStandard)));

    // The shared picture is left clean.
    CKVBtn fresh(GetInterfaceImagePath("ibb\\btn_frontend.bmp").c_str(), 3);
    EXPECT_EQ(test::Pixels16(*fresh.GetImage()), test::Pixels16(*before));
}

}  // namespace
