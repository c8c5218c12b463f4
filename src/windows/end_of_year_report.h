// The end-of-year report: a book of 35 pages in seven chapters (monarch,
// economy, diplomacy, technology, military, establishments, history) that
// covers the 800 x 600 interface area while it is open. The local player
// carries it as a base, so there is one per machine.
//
// Its pages exist from the first start of a new game, or from reading a
// save's report section; every new year each page takes its yearly sample
// and then every country's ledger year is closed. This header stays free
// of drawing and widget headers: the rules reach the report through the
// player.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

class CImage;
class CKVChapter;
class CKVEvent;
class CKVPage;
class CLSList;
class ParseContext;
struct ReportFrame;

// True while the report is on screen.
bool IsEndOfYearReportShown();
void SetEndOfYearReportShown(bool shown);

// Closes the ledger year of every existing country (at each new year, on
// every machine, after the report's samples).
void CloseEveryLedgerYear();

class CKVEndOfYearReport {
public:
    static constexpr std::int32_t kChapterCount = 7;
    static constexpr std::int32_t kPageCount = 35;
    static constexpr std::int32_t kHistoryPage = 34;

    // Seven empty chapters, chapter 0 current, no pages. The frame's
    // pictures and buttons are made when the report is first shown.
    CKVEndOfYearReport();
    virtual ~CKVEndOfYearReport();
    CKVEndOfYearReport(const CKVEndOfYearReport&) = delete;
    CKVEndOfYearReport& operator=(const CKVEndOfYearReport&) = delete;

    // The 35 pages, each into its chapter (called once per report: by the
    // save reader or at the first game start).
    void BuildReportPages();
    bool ArePagesBuilt() const { return pagesBuilt_; }
    // Enters the current page and opens the report.
    void Show();
    // Makes the page's chapter current and shows the page (an index past
    // the last selects the last chapter and keeps its page; a negative one
    // is refused).
    void OpenPage(std::int32_t index);
    void SelectChapter(std::int32_t chapter);
    // Leaves the page shown and closes the report (a game about to load).
    void CloseReport();
    // Every chapter's yearly sample.
    void RefreshChapters();
    // The game has started: builds the pages and takes the first sample
    // unless the pages came from a save.
    void OnReportGameStarted();

    // The new year (taken, 3), and the report's input while it is shown.
    virtual int HandleReportInput(CKVEvent* event);
    // The frame, the current page and the buttons while shown. Answers 0.
    virtual int Draw(CImage* target);

    // The page of the running index 0..34; null (logged) for another.
    CKVPage* GetPage(std::int32_t index);
    const char* GetExitRolloverText(std::int32_t x, std::int32_t y);
    // Appends the text, wrapped, to the history page while a game runs on
    // this machine with its pages built; else nothing.
    void AddHistoryLine(const char* text);
    // A country took another index: every page's lines follow it.
    void RenameCountry(std::int32_t newIndex, std::int32_t oldIndex);

    // The save's report section: one entry per page that keeps a memory.
    CLSList* WriteReportSection();
    // The section whose "{" was just read; builds the pages first (anew
    // when the report had pages). -2 at an unknown page or when the file
    // ends inside it.
    int ReadReportSection(ParseContext* context);

    CKVChapter& GetChapter(std::int32_t chapter) { return *chapters_[static_cast<std::size_t>(chapter)]; }
    std::int32_t GetCurrentChapter() const { return currentChapter_; }
    // The frame (built on first use).
    ReportFrame& GetFrame();

private:
    // Back and forward: enabled while there is a page to go to.
    void UpdateArrowButtons();
    void PressChapterButton(std::int32_t chapter);

    std::array<std::unique_ptr<CKVChapter>, kChapterCount> chapters_;
    std::int32_t currentChapter_ = 0;
    std::unique_ptr<ReportFrame> frame_;
    bool pagesBuilt_ = false;
};

// The save section's page keywords, in the order they are written, and
// the page each names; -1 for a keyword that names no page.
std::int32_t FindReportSectionPage(const char* keyword);
