// The front end: the full-screen pages shown before and after a game.
// Stand-in until the front end is built: the controller keeps the page on
// screen, the active flag, the chosen name and the seed; page 0 is a
// stand-in main page that draws its background (and the frame around it on
// larger screens) and takes no input, so the program stays on it until the
// window closes. Other page ids make no page yet.
#pragma once

#include <cstdint>
#include <memory>

#include "core/current_object.h"
#include "core/text_helpers.h"

class CKVEvent;
class CImage;

// Deletes the front end's shared background pictures (none yet).
void FreeFrontEndImages();

// The base of every page: its 800 x 600 background picture.
class CFrontEndPageBase {
public:
    // The background file, or null for none.
    explicit CFrontEndPageBase(const char* background);
    virtual ~CFrontEndPageBase();
    CFrontEndPageBase(const CFrontEndPageBase&) = delete;
    CFrontEndPageBase& operator=(const CFrontEndPageBase&) = delete;

    // 0 not taken, 3 taken, 1 the page is done. The stand-in takes nothing.
    virtual int HandleEvent(CKVEvent* event);
    // Draws the backdrop and the frame of a larger screen and the
    // background at the centred 800 x 600 area. Answers 0.
    virtual int Draw(std::int32_t pass);
    virtual std::int32_t GetPageID() const { return -1; }
    virtual std::int32_t GetNextPageID() const { return -1; }
    virtual const char* GetChosenPath() const { return "scenarios\\Race For The Gold"; }

    CImage* GetBackground() const { return background_.get(); }

private:
    std::unique_ptr<CImage> background_;
};

// Page 0, the main page. Stand-in: its background only.
class CFrontEndMain : public CFrontEndPageBase {
public:
    static constexpr const char* kBackground = "gfx\\frontend\\bg_start.bmp";
    CFrontEndMain();
    std::int32_t GetPageID() const override { return 0; }
};

class CNewFrontEnd : public CurrentObject<CNewFrontEnd> {
public:
    // The seed a game gets until a page reseeds it from the clock.
    static constexpr std::int32_t kInitialSeed = 4711;

    CNewFrontEnd();
    virtual ~CNewFrontEnd();

    // The active flag: a page is shown.
    bool HasActivePage() const { return active_; }
    bool IsActive() const { return active_; }
    void SetActivePage(bool active) { active_ = active; }

    // Makes the page of the id current and sets the active flag; an id
    // without a page changes nothing. The caller closes the current page
    // first.
    void OpenPage(std::int32_t id);
    // Deletes the current page and clears the active flag.
    void ClosePage();
    CFrontEndPageBase* GetCurrentPage() const { return page_.get(); }

    // Asked for global events while no game runs, after the options menu;
    // offers the event to the current page (0 without one).
    virtual int HandleEvent(CKVEvent* event);
    // Draws the current page, if any. Answers 0.
    virtual int Draw(std::int32_t pass);

    // The scenario or save to start, without its extension.
    char* GetGameName() { return gameName_; }
    // A scenario or save chosen (its path without ".kvs", as the pages and
    // the lobbies name it): it becomes the game to start, its header's
    // options fill the option list, and when the header names an option
    // file the record kept beside the save replaces the player's.
    void ChooseGame(const char* name);
    std::int32_t GetSeed() const { return seed_; }
    void SetSeed(std::int32_t seed) { seed_ = seed; }

private:
    std::unique_ptr<CFrontEndPageBase> page_;
    bool active_ = false;
    char gameName_[kShortStringSize] = "";
    std::int32_t seed_ = kInitialSeed;
};

inline CNewFrontEnd* GetFrontEnd() { return CNewFrontEnd::GetCurrent(); }
