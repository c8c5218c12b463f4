/*
 * Builds front-end pages on demand from a table of makers indexed by page id and moves between
 * them. An event goes from CNewFrontEnd to the current page; when the page answers that it is
 * done, the controller reads what it needs from it, destroys it and only then makes the next one,
 * pushing or popping page ids on its stack. The maker table and the four shadow sprites are shared
 * by the whole program, while page, stack, game name and seed belong to the controller.
 */
#include "frontend/new_front_end.h"

#include <array>
#include <utility>

#include "core/fault_report.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "frontend/config_record.h"
#include "frontend/front_connection.h"
#include "frontend/front_credits.h"
#include "frontend/front_end_game.h"
#include "frontend/front_main.h"
#include "frontend/front_single_player.h"
#include "frontend/front_tutorial.h"
#include "frontend/frontsettings.h"
#include "frontend/lobby_pages.h"
#include "frontend/scenario_options.h"
#include "platform/system.h"
#include "shell/DirectDraw.h"
#include "shell/backdrop.h"
#include "shell/blitter.h"
#include "shell/font.h"
#include "shell/imagebase.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/button.h"

namespace {

// The page ids a maker can stand for: 0 to 13.
constexpr std::int32_t kPageIdCount = 14;

// Slot 0 alone tells the page constructor whether the set is loaded, so the four slots must be
// filled and emptied together.
std::array<std::unique_ptr<CSprite>, 4> g_shadows;

// Twelve makers go into fourteen slots; a slot left out holds an empty std::function, which
// MakePage tests before calling.
std::array<CNewFrontEnd::PageMaker, kPageIdCount> BuiltInPageMakers() {
    std::array<CNewFrontEnd::PageMaker, kPageIdCount> makers;
    makers[CFrontEndMain::kPageId] = [] { return std::make_unique<CFrontEndMain>(); };
    makers[CFrontCredits::kPageID] = [] { return std::make_unique<CFrontCredits>(); };
    makers[CFrontSettings::kPageId] = [] { return std::make_unique<CFrontSettings>(); };
    makers[CFrontEndWinner::kPageId] = [] { return std::make_unique<CFrontEndWinner>(); };
    makers[CFrontEndLoser::kPageId] = [] { return std::make_unique<CFrontEndLoser>(); };
    makers[CFrontEndSinglePlayer::kPageId] = [] { return std::make_unique<CFrontEndSinglePlayer>(); };
    makers[CFrontEndConnection::kPageId] = [] { return std::make_unique<CFrontEndConnection>(); };
    makers[CFrontEndIpx::kPageId] = [] { return std::make_unique<CFrontEndIpx>(); };
    makers[CFrontEndTcpIp::kPageId] = [] { return std::make_unique<CFrontEndTcpIp>(); };
    makers[kPageClientLobby] = [] { return std::make_unique<CFrontEndClient>(); };
    makers[kPageHostLobby] = [] { return std::make_unique<CFrontEndHost>(); };
    makers[CFrontEndTutorial::kPageId] = [] { return std::make_unique<CFrontEndTutorial>(); };
    return makers;
}

// Built on first use, so it is ready whenever it is first asked for. The reference lets
// SetPageMaker and ResetPageMakers change the very table MakePage reads.
std::array<CNewFrontEnd::PageMaker, kPageIdCount>& PageMakers() {
    static std::array<CNewFrontEnd::PageMaker, kPageIdCount> makers = BuiltInPageMakers();
    return makers;
}

// kStartGame, 14, fails this test, and so does -1, the next page id a page gives by default.
bool IsPageId(std::int32_t id) { return id >= 0 && id < kPageIdCount; }

void LoadFrontEndShadows() {
    for (std::size_t i = 0; i < g_shadows.size(); ++i) {
        auto shadow = std::make_unique<CSprite>(GetInterfaceImagePath(kFrontEndShadowFiles[i]).c_str());
        // A private copy: the run-length form and the shadow mode belong
        // to this sprite alone.
        shadow->ReloadImage();
        if (CImageNode* picture = shadow->GetImage()) {
            // Only 8-bit pictures not yet encoded are run-length encoded; the darken mode is set
            // on the others too.
            if (picture->GetBitsPerPixel() == 8 && !picture->IsEncoded()) picture->EncodeRunLengths(1);
            picture->SetBlitMode(kBlitDarkenMask);
        }
        g_shadows[i] = std::move(shadow);
    }
}

}  // namespace

// Sprite pointers handed out earlier by GetFrontEndShadow dangle after this, so fetch them anew
// for each use.
void FreeFrontEndImages() {
    for (auto& shadow : g_shadows) shadow.reset();
}

CSprite* GetFrontEndShadow(FrontEndShadow which) {
    // A negative value becomes a huge unsigned index, so the single comparison below rejects both
    // ends of the range.
    const auto index = static_cast<std::size_t>(which);
    return index < g_shadows.size() ? g_shadows[index].get() : nullptr;
}

void DrawFrontEndShadow(FrontEndShadow which, std::int32_t x, std::int32_t y) {
    CSprite* shadow = GetFrontEndShadow(which);
    if (shadow == nullptr) return;
    shadow->SetTargetImage(CVideo::GetBackBuffer());
    shadow->SetPosition(x - 8, y);
    shadow->Draw(0);
}

void DrawButtonCaption(CKVBtn& button, const char* key, CFont* font) {
    if (font == nullptr) return;
    // Must come before GetImage, or the captions would go into the shared picture.
    button.ReloadImage();
    CImage* picture = button.GetImage();
    if (picture == nullptr) return;
    const char* text = GetText(key);
    // The frames lie side by side, q pixels wide, and x0 is the middle of the first. A 400-pixel
    // picture gives q = 100 and centres at 50, 150, 250 and 350.
    const std::int32_t q = picture->GetWidth() / 4;
    const std::int32_t x0 = q / 2;
    const std::int32_t y = (picture->GetHeight() - font->GetLineHeight()) / 2;
    font->DrawCentredShadowed(text, x0, y, *picture, GetInterfaceColour(kColourInfo));
    font->DrawCentredShadowed(text, q + x0, y, *picture, GetInterfaceColour(kColourStandard));
    font->DrawCentredShadowed(text, 2 * q + x0, y, *picture, GetInterfaceColour(kColourStandard));
    font->DrawCentredShadowed(text, 3 * q + x0, y, *picture, GetInterfaceColour(kColourDisabled));
}

// ------------------------------------------------------------ page base

CFrontEndPageBase::CFrontEndPageBase(const char* background) {
    if (!g_shadows[0]) LoadFrontEndShadows();
    if (background != nullptr) background_ = std::make_unique<CImage>(background, kBlitSystemSurface);
    // Draw tests these pointers, not the screen size, so what a page shows around its background
    // is settled when it is made.
    if (IsLargeScreen()) {
        backdrop_ = std::make_unique<CImage>(16, GetScreenWidth(), GetScreenHeight(), kBlitSystemSurface);
        for (std::size_t i = 0; i < borders_.size(); ++i)
            borders_[i] = std::make_unique<CSprite>(kBorderPictureFiles[i]);
    }
}

CFrontEndPageBase::~CFrontEndPageBase() = default;

CSprite* CFrontEndPageBase::GetBorder(std::int32_t which) const {
    return which >= 0 && which < static_cast<std::int32_t>(borders_.size()) ? borders_[which].get()
                                                                             : nullptr;
}

// Starting from 60, calls 1 to 60 answer true and the 61st answers false. The count stops at 0.
bool CFrontEndPageBase::RunInputGuard() {
    if (inputGuard_ <= 0) return false;
    --inputGuard_;
    return true;
}

int CFrontEndPageBase::HandleEvent(CKVEvent* /*event*/) { return RunInputGuard() ? 3 : 0; }

int CFrontEndPageBase::Draw(std::int32_t /*pass*/) {
    CImage& back = *CVideo::GetBackBuffer();
    const ShellSettings& settings = GetShellSettings();
    // Painted from back to front: the backdrop starts at the screen's corner and would cover the
    // background if it came later.
    if (backdrop_) BlitImageAt(*backdrop_, 0, 0, back);
    if (background_) BlitImageAt(*background_, settings.ScreenOffsetX, settings.ScreenOffsetY, back);
    // The constructor makes all four borders or none, so the first stands for the set.
    if (borders_[0]) {
        const std::array<Point, 4> places = BorderPlaces();
        for (std::size_t i = 0; i < borders_.size(); ++i) {
            borders_[i]->SetTargetImage(&back);
            borders_[i]->SetPosition(places[i].x, places[i].y);
            borders_[i]->Draw(0);
        }
    }
    return 0;
}

// ------------------------------------------------------------ controller

std::int32_t SeedFromTime(const platform::SystemTime& time) {
    // Unsigned arithmetic wraps where signed overflow would be undefined;
    // the bits are the same.
    std::uint32_t seed = static_cast<std::uint32_t>(time.dayOfWeek + 1);
    // The added ones keep a zero field, such as the hour at midnight, from turning the whole
    // product into 0. Exactly midnight on 1 January 2000, a Saturday (day 6), gives 7 x 1 x 1 x 1
    // x 1 x 2000 x 1 x 1 = 14000.
    seed *= static_cast<std::uint32_t>(time.hour + 1);
    seed *= static_cast<std::uint32_t>(time.minute + 1);
    seed *= static_cast<std::uint32_t>(time.second + 1);
    seed *= static_cast<std::uint32_t>(time.milliseconds + 1);
    seed *= static_cast<std::uint32_t>(time.year);
    seed *= static_cast<std::uint32_t>(time.month);
    seed *= static_cast<std::uint32_t>(time.day);
    return static_cast<std::int32_t>(seed);
}

CNewFrontEnd::CNewFrontEnd() = default;

CNewFrontEnd::~CNewFrontEnd() = default;

void CNewFrontEnd::SetPageMaker(std::int32_t id, PageMaker maker) {
    if (IsPageId(id)) PageMakers()[static_cast<std::size_t>(id)] = std::move(maker);
}

void CNewFrontEnd::ResetPageMakers() { PageMakers() = BuiltInPageMakers(); }

void CNewFrontEnd::SeedFromClock() { seed_ = SeedFromTime(platform::GetSystemTimeUtc()); }

std::int32_t CNewFrontEnd::GetStackEntry(std::int32_t index) const {
    // Popping only lowers stackCount_, so slots at or above it may hold old ids and must not be
    // read.
    return index >= 0 && index < stackCount_ ? stack_[static_cast<std::size_t>(index)] : -1;
}

bool CNewFrontEnd::MakePage(std::int32_t id) {
    if (!IsPageId(id)) return false;
    const PageMaker& maker = PageMakers()[static_cast<std::size_t>(id)];
    if (!maker) return false;
    // The single-player page and the host lobby see their new seed.
    if (id == 2 || id == 7) SeedFromClock();
    // The new page is complete before page_, the stack or the active flag is touched, so a maker
    // that returns null leaves those three as they were.
    std::unique_ptr<CFrontEndPageBase> page = maker();
    if (!page) return false;
    if (id == 0) stackCount_ = 0;
    page_ = std::move(page);
    active_ = 1;
    return true;
}

// Failure is silent here; HandleEvent uses OpenPageOrMain instead, because it has already closed
// the old page and would otherwise leave the screen without one.
void CNewFrontEnd::OpenPage(std::int32_t id) { MakePage(id); }

void CNewFrontEnd::OpenPageOrMain(std::int32_t id) {
    if (MakePage(id)) return;
    ReportFault("The front end has no page %d; the main page opens instead.\n", id);
    MakePage(0);
}

void CNewFrontEnd::ClosePage() {
    page_.reset();
    active_ = 0;
}

// A null page is accepted and has the same effect as ClosePage.
void CNewFrontEnd::SetCurrentPage(std::unique_ptr<CFrontEndPageBase> page) {
    page_ = std::move(page);
    active_ = page_ ? 1 : 0;
}

int CNewFrontEnd::HandleEvent(CKVEvent* event) {
    if (!page_) return kEventNotTaken;
    const int answer = page_->HandleEvent(event);
    // page_ is tested again because the page's handler may have closed it through the controller
    // during the call.
    if (answer != kEventRemoveAndDelete || !page_) return answer;

    const CFrontEndPageBase& page = *page_;
    // Copied now because the reference dies with ClosePage, while the id is still needed for the
    // stack and the fault report.
    const std::int32_t pageId = page.GetPageID();
    // Runs whether the page goes forward or back.
    if (pageId == 3) {
        if (const char* name = page.GetTypedPlayerName()) SetPlayerName(name);
        SaveConfig();
    }
    if (page.GoesForward()) {
        const std::int32_t next = page.GetNextPageID();
        if (next == kStartGame) {
            const char* path = page.GetChosenPath();
            // The path may point into the page, so it is copied before ClosePage destroys its
            // owner.
            CopyShortString(gameName_, path != nullptr ? path : "");
            stackCount_ = 0;
            ClosePage();
            SaveConfig();
            return kEventTaken;
        }
        bool pushed = false;
        // The id of the page being left is pushed, not that of the next. Going from page 0 to page
        // 2 stores 0, which is what going back from 2 pops.
        if (stackCount_ < kStackSize) {
            stack_[static_cast<std::size_t>(stackCount_++)] = pageId;
            pushed = true;
        }
        ClosePage();
        if (pushed) {
            OpenPageOrMain(next);
        } else {
            ReportFault("The front end's page stack is full; the main page opens instead of page %d.\n",
                        next);
            // Opening page 0 also empties the full stack, so later moves can push again.
            MakePage(0);
        }
        return kEventTaken;
    }
    ClosePage();
    if (stackCount_ > 0) {
        // The count drops before the read: with 0 and 2 stacked, page 2 opens and 0 stays for the
        // next step back.
        OpenPageOrMain(stack_[static_cast<std::size_t>(--stackCount_)]);
    } else {
        ReportFault("Page %d went back with no page before it; the main page opens.\n", pageId);
        MakePage(0);
    }
    SaveConfig();
    return kEventTaken;
}

int CNewFrontEnd::Draw(std::int32_t pass) {
    if (page_) page_->Draw(pass);
    return 0;
}

void CNewFrontEnd::ChooseGame(const char* name) {
    // The name is passed as an argument, not as the format, so a percent sign in a file name is
    // copied literally.
    FormatShortString(gameName_, "%s", name != nullptr ? name : "");
    char path[kShortStringSize];
    // gameName_ keeps the bare name; the extension is added just in this local path, so "a" is
    // looked up as "a.kvs".
    FormatShortString(path, "%s.kvs", gameName_);
    TakeChosenGameOptions(path);
}
