// The front end: the full-screen pages shown before and after a game.
//
// One controller, CNewFrontEnd, owns the page on screen. It hands the page
// the events and draw calls of each front-end frame and, when the page says
// it is done, opens the next page (remembering the page left on a stack),
// goes back to the page before, or leaves the front end so that the main
// loop starts the chosen scenario or save with the controller's seed (page
// id 14). Every move back and the start of a game write the options record.
//
// Every page derives from CFrontEndPageBase: its 800 x 600 background, the
// black backdrop and the four border pictures around it on larger screens,
// and an input guard that makes a new page deaf to its first 60 events (5
// for the pages that lower it), so the click that ended the page before
// does not act on the new one. The base also keeps the four shadow
// pictures every page shares (drawn 8 pixels to the left of a button or a
// box, just before it).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/current_object.h"
#include "core/text_helpers.h"
#include "shell/display_list.h"

class CFont;
class CImage;
class CKVBtn;
class CKVEvent;
class CSprite;

namespace platform {
struct SystemTime;
}

// The four shared shadow pictures, by what they are drawn under.
enum FrontEndShadow : std::int32_t {
    kShadowButton = 0,      // the ordinary front-end buttons
    kShadowBigButton = 1,   // the large main-menu buttons
    kShadowDoubleBox = 2,   // double-height boxes
    kShadowTripleBox = 3,   // triple-height boxes
};
inline constexpr const char* kFrontEndShadowFiles[4] = {
    "ibb\\btn_frontend_shadow.bmp", "ibb\\btn_frontend_big_shadow.bmp",
    "ibb\\box_doublesize_shadow.bmp", "ibb\\box_triplesize_shadow.bmp"};

// Deletes the four shared shadow pictures, so that the next page made loads
// them again from the interface style then active.
void FreeFrontEndImages();
// A shared shadow picture, or null before the first page is made.
CSprite* GetFrontEndShadow(FrontEndShadow which);
// Draws a shared shadow picture 8 pixels to the left of (x, y).
void DrawFrontEndShadow(FrontEndShadow which, std::int32_t x, std::int32_t y);

// Writes the text of the key into the button's four-frame picture, centred
// on each frame and shadowed: plain in `info`, over and down in `standard`,
// disabled in `disabled`. The button first gets its own copy of its
// picture, so the picture other buttons share stays clean.
void DrawButtonCaption(CKVBtn& button, const char* key, CFont* font);

class CFrontEndPageBase : public CDrawable {
public:
    // The events a new page takes and ignores; some pages lower it.
    static constexpr std::int32_t kInputGuard = 60;
    static constexpr std::int32_t kLoweredInputGuard = 5;

    // The background file, or null for none.
    explicit CFrontEndPageBase(const char* background);
    ~CFrontEndPageBase() override;
    CFrontEndPageBase(const CFrontEndPageBase&) = delete;
    CFrontEndPageBase& operator=(const CFrontEndPageBase&) = delete;

    // 0 not taken, 3 taken, 1 the page is done. The base runs the input
    // guard and takes nothing else.
    int HandleEvent(CKVEvent* event) override;
    // The backdrop and the border pictures of a larger screen and the
    // background at the centred 800 x 600 area. Answers 0.
    int Draw(std::int32_t pass) override;
    virtual std::int32_t GetPageID() const { return -1; }
    // The page to open when the page is done going forward.
    virtual std::int32_t GetNextPageID() const { return -1; }
    // The scenario or save to start (page 14), without its extension.
    virtual const char* GetChosenPath() const { return "scenarios\\Race For The Gold"; }
    // Whether the main loop offers the page events while the window is
    // inactive.
    virtual bool RunsWhileInactive() const { return false; }
    // The player name typed on the page (the connection page's), or null.
    virtual const char* GetTypedPlayerName() const { return nullptr; }

    // 1 when the page goes on to its next page, 0 when it goes back.
    bool GoesForward() const { return forward_ != 0; }
    void SetForward(bool forward) { forward_ = forward ? 1 : 0; }
    std::int32_t GetInputGuard() const { return inputGuard_; }

    CImage* GetBackground() const { return background_.get(); }
    CImage* GetBackdrop() const { return backdrop_.get(); }
    // The border pictures of a larger screen: left, top, right, bottom.
    CSprite* GetBorder(std::int32_t which) const;

protected:
    // The first step of every page's HandleEvent: true (the page answers
    // 3) while the guard counts the new page's first events down.
    bool RunInputGuard();
    void LowerInputGuard() { inputGuard_ = kLoweredInputGuard; }

private:
    std::unique_ptr<CImage> background_;
    std::unique_ptr<CImage> backdrop_;
    std::array<std::unique_ptr<CSprite>, 4> borders_;
    std::uint8_t forward_ = 1;
    std::int32_t inputGuard_ = kInputGuard;
};

class CNewFrontEnd : public CDrawable, public CurrentObject<CNewFrontEnd> {
public:
    // The seed a game gets until a page reseeds it from the clock.
    static constexpr std::int32_t kInitialSeed = 4711;
    // The page id that leaves the front end and starts the chosen game.
    static constexpr std::int32_t kStartGame = 14;
    // The ids the page stack holds at most.
    static constexpr std::int32_t kStackSize = 10;

    // Makes a page; null when it cannot be made.
    using PageMaker = std::function<std::unique_ptr<CFrontEndPageBase>()>;

    CNewFrontEnd();
    ~CNewFrontEnd() override;

    // The active flag: a page is shown.
    bool HasActivePage() const { return active_ != 0; }
    bool IsActive() const { return active_ != 0; }
    void SetActivePage(bool active) { active_ = active ? 1 : 0; }

    // Makes the page of the id current and sets the active flag: page 0
    // also empties the page stack, pages 2 and 7 first take a new seed
    // from the clock. An id without a page changes nothing. The caller
    // closes the current page first.
    void OpenPage(std::int32_t id);
    // Deletes the current page and clears the active flag.
    void ClosePage();
    CFrontEndPageBase* GetCurrentPage() const { return page_.get(); }
    // Puts a page in place as the current one and sets the active flag,
    // leaving the stack alone (the end-of-game step's winner and loser
    // pages).
    void SetCurrentPage(std::unique_ptr<CFrontEndPageBase> page);

    // Offers the event to the current page and carries out its end: 0
    // without a page, else the page's answer, or 3 after the page ended.
    int HandleEvent(CKVEvent* event) override;
    // Draws the current page, if any. Answers 0.
    int Draw(std::int32_t pass) override;

    // The scenario or save to start, without its extension; the lobbies
    // write the name the host announced into it.
    char* GetGameName() { return gameName_; }
    // A scenario or save chosen (its path without ".kvs", as the pages and
    // the lobbies name it): it becomes the game to start, its header's
    // options fill the option list, and when the header names an option
    // file the record kept beside the save replaces the player's.
    void ChooseGame(const char* name);
    std::int32_t GetSeed() const { return seed_; }
    void SetSeed(std::int32_t seed) { seed_ = seed; }
    // A new seed from the system time.
    void SeedFromClock();

    // The page stack, oldest first.
    std::int32_t GetStackCount() const { return stackCount_; }
    std::int32_t GetStackEntry(std::int32_t index) const;

    // The maker of a page id (0 to 13); a null maker leaves the id without
    // a page. ResetPageMakers brings back the game's own pages.
    static void SetPageMaker(std::int32_t id, PageMaker maker);
    static void ResetPageMakers();

private:
    // Makes the page of the id; false, nothing changed, without one.
    bool MakePage(std::int32_t id);
    // Opens the page; one that cannot be made opens the main page.
    void OpenPageOrMain(std::int32_t id);

    std::unique_ptr<CFrontEndPageBase> page_;
    std::uint8_t active_ = 0;
    std::array<std::int32_t, kStackSize> stack_{};
    std::int32_t stackCount_ = 0;
    char gameName_[kShortStringSize] = "";
    std::int32_t seed_ = kInitialSeed;
};

// The seed of a moment: (day of week + 1) x (hour + 1) x (minute + 1) x
// (second + 1) x (milliseconds + 1) x year x month x day, wrapping at 32
// bits.
std::int32_t SeedFromTime(const platform::SystemTime& time);

inline CNewFrontEnd* GetFrontEnd() { return CNewFrontEnd::GetCurrent(); }
