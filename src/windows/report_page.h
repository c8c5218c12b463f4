// The pages of the end-of-year report and the chapters that hold them.
//
// A page draws its background picture (one of four, by its index), the
// title on a small or a large banner and its number; the report drives it
// through OnShow / OnHide when it becomes or stops being the visible page,
// OnYearlySample at every new year, and WriteScript / ReadScript for the
// pages kept in a save's report section. A text page shows a scrolling
// list of lines; the history page keeps its lines for the whole game.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "shell/display_list.h"

class CImage;
class CLSList;
class CNewListBox;
class CSprite;
class ParseContext;

// The interface origin: the top-left corner of the centred 800 x 600 area
// of a screen of the back buffer's size.
struct ReportOrigin {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
ReportOrigin GetReportOrigin();

// The title font and the widest title the small banner takes.
inline constexpr const char* kReportTitleFont = "18bold.bmp";
inline constexpr std::int32_t kSmallBannerWidth = 131;

class CKVPage : public CDrawable {
public:
    static constexpr std::size_t kMaxTitleLength = 255;

    // The title (cut at 255 characters), the content place and the seven
    // pictures of the current interface origin.
    explicit CKVPage(const char* title);
    ~CKVPage() override;
    CKVPage(const CKVPage&) = delete;
    CKVPage& operator=(const CKVPage&) = delete;

    int HandleEvent(CKVEvent* /*event*/) override { return kEventNotTaken; }
    // The page's block of the save, whose "{" was just read; the base
    // reads nothing.
    virtual int ReadScript(ParseContext* /*context*/) { return kEventNotTaken; }
    // The page picture, the banner with the title and the page number,
    // into the page's target (the back buffer unless set). Answers 0.
    int Draw(std::int32_t pass) override;
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnYearlySample() {}
    virtual std::int32_t GetLeft() { return x_ - 260; }
    virtual std::int32_t GetTop() { return y_; }
    virtual const char* GetRollOverText(std::int32_t /*x*/, std::int32_t /*y*/) { return nullptr; }
    virtual const char* GetRollOverDescription(std::int32_t /*x*/, std::int32_t /*y*/) { return nullptr; }
    // The page's block for the save; null when the page keeps nothing.
    virtual CLSList* WriteScript() { return nullptr; }
    virtual void RenameCountry(std::int32_t /*newIndex*/, std::int32_t /*oldIndex*/) {}
    virtual void SetPosition(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }

    const char* GetTitle() const { return title_; }
    void SetTitle(const char* title);
    std::int32_t GetPageIndex() const { return pageIndex_; }
    void SetPageIndex(std::int32_t index) { pageIndex_ = index; }
    void SetTarget(CImage* target) { target_ = target; }
    CImage* GetTarget() const { return target_; }

    // What the last Draw chose: the page picture (1 to 4), the large
    // banner, and the number shown.
    std::int32_t GetDrawnPicture() const { return drawnPicture_; }
    bool DrewLargeBanner() const { return drewLargeBanner_; }
    const char* GetDrawnNumber() const { return drawnNumber_; }

private:
    char title_[kMaxTitleLength + 1] = {};
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::int32_t pageIndex_ = 0;
    std::array<std::unique_ptr<CSprite>, 4> pictures_;
    std::unique_ptr<CSprite> smallBanner_;
    std::unique_ptr<CSprite> largeBanner_;
    std::unique_ptr<CSprite> numberFrame_;
    CImage* target_ = nullptr;
    std::int32_t drawnPicture_ = 0;
    bool drewLargeBanner_ = false;
    char drawnNumber_[12] = {};
};

// A page of text lines in a list box 520 x 300 with the report's scroll
// bar. Page Up and Page Down scroll 30 lines.
class CKVTextPage : public CKVPage {
public:
    static constexpr std::int32_t kKeyPageUp = 260;
    static constexpr std::int32_t kKeyPageDown = 261;
    static constexpr std::int32_t kPageScrollLines = 30;
    // The most lines a save's block gives a text page, and the longest line.
    static constexpr std::int32_t kMaxReadLines = 20000;

    explicit CKVTextPage(const char* title);
    ~CKVTextPage() override;

    // 0 without a list; Page Up / Page Down scroll and are taken (3);
    // every other event goes to the list.
    int HandleEvent(CKVEvent* event) override;
    // "name" = "line" entries up to the "}": each line is added wrapped in
    // the list's colour. Another key: "unknown lhs in eyr history", -2. A
    // key without "=" is dropped; the end of the file ends the block (0).
    int ReadScript(ParseContext* context) override;
    int Draw(std::int32_t pass) override;
    // A new, empty list.
    void OnShow() override;
    // One "name" = "line" entry per line, double quotes made single in
    // the line itself first.
    CLSList* WriteScript() override;

    CNewListBox* GetList() const { return list_.get(); }

protected:
    void SetList(std::unique_ptr<CNewListBox> list);

private:
    std::unique_ptr<CNewListBox> list_;
};

// The last page: the lines the game adds while it runs, kept through
// showing and hiding, and saved.
class CKVEYRHistoryPage : public CKVTextPage {
public:
    static constexpr std::int32_t kIndex = 34;
    CKVEYRHistoryPage();
    void OnShow() override {}
    void OnHide() override {}
    void OnYearlySample() override {}
};

// A chapter of the report: its pages in order and the one shown.
class CKVChapter : public CDrawable {
public:
    CKVChapter();
    ~CKVChapter() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    virtual void TakeYearlySample();
    virtual void EnterCurrentPage();
    virtual void LeaveCurrentPage();
    // Takes the page.
    virtual void AddPage(std::unique_ptr<CKVPage> page);
    virtual void RenameCountry(std::int32_t newIndex, std::int32_t oldIndex);

    // Deletes every page; the first becomes current again.
    void RemoveAllPages();
    // Leaves the page, moves on unless on the last, enters the page.
    void NextPage();
    // The page at the index, or the first page for an index outside the
    // table; null for a chapter without pages.
    CKVPage* GetPageAt(std::int32_t index) const;
    CKVPage* GetCurrentPage() const { return GetPageAt(current_); }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(pages_.size()); }
    std::int32_t GetCurrent() const { return current_; }
    void SetCurrent(std::int32_t index) { current_ = index; }
    void SetTarget(CImage* target);

private:
    std::vector<std::unique_ptr<CKVPage>> pages_;
    std::int32_t current_ = 0;
};
