/*
 * Runs the yearly report: a fixed table of pages spread over seven chapters, with a frame of
 * pictures and buttons around the current page. Pages are built once, at game start or when a
 * saved section is read, and the rest of the code finds them by a running index that counts
 * through the chapters in order. Input moves between pages and chapters, leaving the old page and
 * entering the new one. A file-wide flag tells whether the report is shown; drawing and ordinary
 * input stop at it, but the yearly sample is taken even while the report is closed.
 */
#include "windows/end_of_year_report.h"

#include <cstring>
#include <string_view>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/script_lexer.h"
#include "core/script_reader.h"
#include "core/script_token.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/ledger.h"
#include "frontend/new_front_end.h"
#include "shell/DirectDraw.h"
#include "ui/interface.h"
#include "ui/player.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/widget_support.h"
#include "windows/report_forces.h"
#include "windows/report_frame.h"
#include "windows/report_land.h"
#include "windows/report_economy.h"
#include "windows/report_comparison.h"
#include "windows/report_diplomacy.h"
#include "windows/report_graph.h"
#include "windows/report_ruler.h"
#include "windows/report_page.h"

namespace {

// Kept outside the class so that the two free functions below can read and set it without a report
// object.
bool g_shown = false;

// One chapter's button: its picture, its x offset from the report's origin and the key of its
// roll-over text. The place in the table is the chapter number.
struct ChapterButton {
    const char* picture;
    std::int32_t x;
    const char* rollOver;
};
constexpr ChapterButton kChapterButtons[CKVEndOfYearReport::kChapterCount] = {
    {"eyr\\eyr_btn_monarchy.bmp", 50, "CHAPTER_MONARCH"},
    {"eyr\\eyr_btn_economy.bmp", 146, "CHAPTER_ECONOMY"},
    {"eyr\\eyr_btn_diplomacy.bmp", 230, "CHAPTER_DIPLOMACY"},
    {"eyr\\eyr_btn_technology.bmp", 314, "CHAPTER_TECHNOLOGY"},
    {"eyr\\eyr_btn_military.bmp", 398, "CHAPTER_MILITARY"},
    {"eyr\\eyr_btn_establishments.bmp", 482, "CHAPTER_ESTABLISHMENTS"},
    {"eyr\\eyr_btn_history.bmp", 562, "CHAPTER_HISTORY"},
};

// The pages in running order: chapter, title key, and the save section's
// keyword of the pages that keep a yearly memory.
struct PageEntry {
    std::int32_t chapter;
    const char* titleKey;
    const char* saveKey;
};
// The place in this table is the page's running index. Pages of a chapter must stand together and
// chapters must rise, because GetPage counts through them in that order; a page added or moved
// also shifts the first indexes below. Save keywords have to be lower case for SameKeyword to find
// them.
constexpr PageEntry kPages[CKVEndOfYearReport::kPageCount] = {
    {0, "EYRVP", "vp"},
    {0, "EYRHISTVP", nullptr},
    {0, "EYRBASEVP", nullptr},
    {0, "EYRPREVMON", "monarch"},
    {1, "EYRWEALTH", "wealth"},
    {1, "EYRPE", "pe"},
    {1, "EYRTE", "te"},
    {1, "EYRINFLATION", "inflation"},
    {1, "EYRINCOME", nullptr},
    {1, "EYREXPENSE", nullptr},
    {1, "EYRINCOMES", "income"},
    {1, "EYREXPENSES", "expense"},
    {1, "EYRPROVINCEVALUE", nullptr},
    {1, "EYRTRADE", nullptr},
    {1, "EYRLOANS", nullptr},
    {1, "EYRMAINTENANCE", nullptr},
    {2, "EYRFRIEND", nullptr},
    {2, "EYRNMY", nullptr},
    {2, "EYRALLIANCES", nullptr},
    {2, "EYRWARS", nullptr},
    {3, "EYRLANDTECH", "landtech"},
    {3, "EYRNAVALTECH", "navaltech"},
    {4, "EYRLEADERS", nullptr},
    {4, "EYRARMYSIZE", "army"},
    {4, "NAVYSIZE", "navy"},
    {4, "EYRARMIES", nullptr},
    {4, "EYRFLEETS", nullptr},
    {4, "EYRRECRUITS", nullptr},
    {4, "EYRLOSSES", nullptr},
    {5, "EYRTSIZE", "size"},
    {5, "EYRTSPROVINCES", nullptr},
    {5, "EYRCOLONIES", nullptr},
    {5, "EYRSTRUCTURES", nullptr},
    {5, "EYRCOMPARISON", nullptr},
    {6, "EYRHISTORY", "history"},
};

// The first running index of each chapter.
constexpr std::int32_t kChapterFirstPage[CKVEndOfYearReport::kChapterCount] = {0, 4, 16, 20, 22, 29, 34};

// Climbs while the next chapter has already begun: index 17 passes 4 and 16 but not 20, so it
// gives chapter 2. Anything beyond the last page gives the last chapter.
std::int32_t ChapterOfPage(std::int32_t index) {
    std::int32_t chapter = 0;
    while (chapter + 1 < CKVEndOfYearReport::kChapterCount && index >= kChapterFirstPage[chapter + 1]) ++chapter;
    return chapter;
}

// Only the key is lowered, so "LandTech" matches "landtech" but a name with capitals could never
// match. The cast keeps negative characters out of tolower, which is undefined for them.
bool SameKeyword(std::string_view key, std::string_view name) {
    return key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

bool IsOver(CSprite* sprite, std::int32_t x, std::int32_t y) {
    if (sprite == nullptr) return false;
    const Point at = sprite->GetScreenPosition();
    return x >= at.x && y >= at.y && x < at.x + sprite->GetWidth() && y < at.y + sprite->GetHeight();
}

std::unique_ptr<CSprite> FramePicture(const char* file, std::int32_t x, std::int32_t y) {
    auto sprite = std::make_unique<CSprite>(GetInterfaceImagePath(file).c_str());
    sprite->SetPosition(x, y);
    return sprite;
}

std::unique_ptr<CKVBtn> FrameButton(const char* file, std::int32_t x, std::int32_t y, std::int32_t hotkey) {
    auto button = std::make_unique<CKVBtn>(GetInterfaceImagePath(file).c_str(), 0);
    button->SetPosition(x, y);
    button->hotkey = hotkey;
    return button;
}

// A null sprite is passed over, since the four outer edge pictures are made only on larger
// screens. The target is set before each draw because the caller may hand in a different image.
void DrawInto(CSprite* sprite, CImage* target) {
    if (sprite == nullptr) return;
    sprite->SetTargetImage(target);
    sprite->Draw(0);
}

}  // namespace

bool IsEndOfYearReportShown() { return g_shown; }
void SetEndOfYearReportShown(bool shown) { g_shown = shown; }

// Empty country slots and countries without a ledger are skipped.
void CloseEveryLedgerYear() {
    for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
        if (CKVCountry* country = GetCountryByIndex(index))
            if (country->ledger != nullptr) country->ledger->CloseYear();
}

// Pages without a keyword keep no yearly memory and are never found. A null or unknown keyword
// gives -1, which the reader treats as an error.
std::int32_t FindReportSectionPage(const char* keyword) {
    if (keyword == nullptr) return -1;
    for (std::int32_t index = 0; index < CKVEndOfYearReport::kPageCount; ++index)
        if (kPages[index].saveKey != nullptr && SameKeyword(keyword, kPages[index].saveKey)) return index;
    return -1;
}

ReportFrame::ReportFrame() {
    const ReportOrigin o = GetReportOrigin();
    top = FramePicture("eyr\\eyr_top.bmp", o.x, o.y);
    bottom = FramePicture("eyr\\eyr_bottom.bmp", o.x, o.y + 522);
    right = FramePicture("eyr\\eyr_right.bmp", o.x + 696, o.y + 33);
    CImage* back = CVideo::GetBackBuffer();
    // The edges reach up to 50 pixels outside the report, so they are made only if the back buffer
    // is wider than 800 or higher than 600. Without a back buffer they stay null.
    if (back != nullptr && (back->GetWidth() > 800 || back->GetHeight() > 600)) {
        leftEdge = FramePicture("eyr\\eyr_highl.bmp", o.x - 50, o.y - 50);
        topEdge = FramePicture("eyr\\eyr_hight.bmp", o.x + 10, o.y - 50);
        rightEdge = FramePicture("eyr\\eyr_highr.bmp", o.x + 790, o.y + 10);
        bottomEdge = FramePicture("eyr\\eyr_highb.bmp", o.x - 50, o.y + 590);
    }
    // The local back buffer hides the member of the same name, so the button needs the explicit
    // this.
    this->back = FrameButton("eyr\\eyr_btn_back.bmp", o.x + 272, o.y + 481, 3);
    forward = FrameButton("eyr\\eyr_btn_forward.bmp", o.x + 388, o.y + 481, 4);
    exit = FrameButton("eyr\\eyr_btn_exit.bmp", o.x + 720, o.y + 196, 14);
    chapters = std::make_unique<CNewRadioButton>();
    for (std::int32_t chapter = 0; chapter < CKVEndOfYearReport::kChapterCount; ++chapter) {
        const ChapterButton& entry = kChapterButtons[chapter];
        CKVMenuBtn* button = chapters->AddButton(GetInterfaceImagePath(entry.picture).c_str(), chapter,
                                                 o.x + entry.x, o.y + 522);
        button->springsBack = 0;
        // Inserting at the front leaves the last chapter first in this list. Look up a chapter by
        // the button's id, not by its position here; the roll-over texts are stored by chapter
        // number.
        chapterButtons.insert(chapterButtons.begin(), button);
        chapterRollOvers[static_cast<std::size_t>(chapter)] = GetText(entry.rollOver);
    }
    chapters->SetSelected(0);
}

// ---- The report -----------------------------------------------------------------

CKVEndOfYearReport::CKVEndOfYearReport() {
    // The chapters exist from here on, though empty, so the other methods use them without a null
    // test. Their pages come later, from BuildReportPages.
    for (auto& chapter : chapters_) chapter = std::make_unique<CKVChapter>();
}

CKVEndOfYearReport::~CKVEndOfYearReport() {
    frame_.reset();
    for (auto& chapter : chapters_) chapter.reset();
}

// The frame is made at first use. PressChapterButton does nothing before that, so the chapter
// chosen in the meantime is pressed here.
ReportFrame& CKVEndOfYearReport::GetFrame() {
    if (frame_ == nullptr) {
        frame_ = std::make_unique<ReportFrame>();
        frame_->chapters->SetSelected(currentChapter_);
    }
    return *frame_;
}

// Appends to the chapters, so it must run on empty ones: a second run over filled chapters would
// double the pages and shift every running index.
void CKVEndOfYearReport::BuildReportPages() {
    for (std::int32_t index = 0; index < kPageCount; ++index) {
        const PageEntry& entry = kPages[index];
        std::unique_ptr<CKVPage> page;
        if (index == kHistoryPage) {
            page = std::make_unique<CKVEYRHistoryPage>();
        } else {
            // Each maker is asked in turn and a null answer passes the index on to the next, so
            // the first one that returns a page decides.
            page = MakeEconomyTable(index);
            if (page == nullptr) page = MakeGraphPage(index);
            if (page == nullptr) page = MakeRulerPage(index);
            if (page == nullptr) page = MakeDiplomacyPage(index);
            if (page == nullptr) page = MakeComparisonTable(index);
            if (page == nullptr) page = MakeForcesTable(index);
            if (page == nullptr) page = MakeLandTable(index);
        }
        if (page == nullptr) {
            // Every index has its maker; a page without one would leave its
            // chapter a hole.
            MOD_LOG("Report page %d has no maker: an empty page stands there\n", static_cast<int>(index));
            page = std::make_unique<CKVTextPage>(GetText(entry.titleKey));
            page->SetPageIndex(index);
        }
        // Adding in table order makes a page's place in its chapter equal to its running index
        // minus the chapter's first index, which OpenPage depends on.
        chapters_[static_cast<std::size_t>(entry.chapter)]->AddPage(std::move(page));
    }
    pagesBuilt_ = true;
}

void CKVEndOfYearReport::Show() {
    chapters_[static_cast<std::size_t>(currentChapter_)]->EnterCurrentPage();
    SetEndOfYearReportShown(true);
}

// Index 18 opens chapter 2 at place 18 - 16 = 2, its third page. A place past the chapter's pages
// keeps the page it was on. The shown flag is not touched here; Show raises it.
void CKVEndOfYearReport::OpenPage(std::int32_t index) {
    if (index < 0) {
        MOD_LOG("Report page %d refused: no such page\n", static_cast<int>(index));
        return;
    }
    currentChapter_ = ChapterOfPage(index);
    PressChapterButton(currentChapter_);
    CKVChapter& chapter = *chapters_[static_cast<std::size_t>(currentChapter_)];
    chapter.LeaveCurrentPage();
    const std::int32_t within = index - kChapterFirstPage[currentChapter_];
    if (within < chapter.GetCount()) chapter.SetCurrent(within);
    chapter.EnterCurrentPage();
}

// Starts the chapter at its first page, with the shown flag down during the switch and up at the
// end, so a call also shows the report. It does not press the chapter's button: callers that did
// not come from that button do so themselves.
void CKVEndOfYearReport::SelectChapter(std::int32_t chapter) {
    if (chapter < 0 || chapter >= kChapterCount) return;
    chapters_[static_cast<std::size_t>(currentChapter_)]->LeaveCurrentPage();
    currentChapter_ = chapter;
    SetEndOfYearReportShown(false);
    CKVChapter& now = *chapters_[static_cast<std::size_t>(chapter)];
    now.LeaveCurrentPage();
    if (now.GetCount() > 0) now.SetCurrent(0);
    now.EnterCurrentPage();
    SetEndOfYearReportShown(true);
}

// The test keeps the page from being left a second time when the report is already closed.
void CKVEndOfYearReport::CloseReport() {
    if (!IsEndOfYearReportShown()) return;
    chapters_[static_cast<std::size_t>(currentChapter_)]->LeaveCurrentPage();
    SetEndOfYearReportShown(false);
}

void CKVEndOfYearReport::RefreshChapters() {
    for (auto& chapter : chapters_) chapter->TakeYearlySample();
}

void CKVEndOfYearReport::OnReportGameStarted() {
    // When ReadReportSection has already built the pages, they keep what it read, without a second
    // set or an extra sample. Otherwise the new pages take their first sample at once.
    if (pagesBuilt_) return;
    BuildReportPages();
    RefreshChapters();
}

void CKVEndOfYearReport::PressChapterButton(std::int32_t chapter) {
    if (frame_ != nullptr) frame_->chapters->SetSelected(chapter);
}

// Forward is locked only on the last page of the last chapter, and back only on the first page of
// the first. At a chapter's edge elsewhere the arrows cross into the neighbouring chapter.
void CKVEndOfYearReport::UpdateArrowButtons() {
    ReportFrame& frame = GetFrame();
    const CKVChapter& chapter = *chapters_[static_cast<std::size_t>(currentChapter_)];
    if (chapter.GetCurrent() < chapter.GetCount() - 1 || currentChapter_ < kChapterCount - 1) {
        if (frame.forward->disabled != 0) frame.forward->Enable();
    } else {
        frame.forward->Disable();
    }
    if (chapter.GetCurrent() > 0 || currentChapter_ != 0) {
        if (frame.back->disabled != 0) frame.back->Enable();
    } else {
        frame.back->Disable();
    }
}

int CKVEndOfYearReport::HandleReportInput(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    // Stands before the shown test so that a closed report misses no year. The pages sample first
    // and the ledgers close their year afterwards; the other way round, the pages would look at
    // ledgers already closed.
    if (event->GetType() == _CKVEVT_YEARLY_REPORT_SAMPLE_) {
        RefreshChapters();
        CloseEveryLedgerYear();
        return kEventTaken;
    }
    if (!IsEndOfYearReportShown()) return kEventNotTaken;
    // The page may have changed since the last event, through OpenPage for instance, so the arrows
    // are set right before they see this one.
    UpdateArrowButtons();
    ReportFrame& frame = GetFrame();
    CKVChapter* chapter = chapters_[static_cast<std::size_t>(currentChapter_)].get();

    frame.exit->HandleEvent(event);
    if (frame.exit->clicked != 0) {
        chapter->LeaveCurrentPage();
        SetEndOfYearReportShown(false);
        frame.exit->Release();
        return kEventTaken;
    }
    if (frame.chapters->HandleEvent(event) != 0) {
        // The button group already has the new choice, so no PressChapterButton is needed, unlike
        // in the arrow branches.
        SelectChapter(frame.chapters->GetSelected());
        return kEventTaken;
    }
    frame.back->HandleEvent(event);
    if (frame.back->clicked != 0 && frame.back->disabled == 0) {
        if (chapter->GetCurrent() > 0) {
            chapter->LeaveCurrentPage();
            chapter->SetCurrent(chapter->GetCurrent() - 1);
            chapter->EnterCurrentPage();
        } else if (currentChapter_ > 0) {
            // SelectChapter lands on the first page, but going back should reach the chapter's
            // last, so the loop walks there. From index 16 this means chapter 1 and eleven steps
            // through its twelve pages, to index 15.
            SelectChapter(currentChapter_ - 1);
            PressChapterButton(currentChapter_);
            CKVChapter& previous = *chapters_[static_cast<std::size_t>(currentChapter_)];
            while (previous.GetCurrent() < previous.GetCount() - 1) previous.NextPage();
        }
        frame.back->Release();
        UpdateArrowButtons();
        return kEventTaken;
    }
    frame.forward->HandleEvent(event);
    if (frame.forward->clicked != 0 && frame.forward->disabled == 0) {
        if (chapter->GetCurrent() < chapter->GetCount() - 1) {
            chapter->NextPage();
            frame.back->Enable();
        } else if (currentChapter_ < kChapterCount - 1) {
            // The next chapter opens at its first page, so the running index grows by one here
            // too: from 3 to 4, for example.
            SelectChapter(currentChapter_ + 1);
            PressChapterButton(currentChapter_);
        }
        frame.forward->Release();
        UpdateArrowButtons();
        return kEventTaken;
    }
    chapter = chapters_[static_cast<std::size_t>(currentChapter_)].get();
    const int answer = chapter->HandleEvent(event);
    if (answer != 0) return answer;
    // Mouse and key-up events that the page left alone still count as taken while the report is
    // open. Others, such as timer ticks, are handed back as not taken.
    switch (event->GetType()) {
        case _CKVEVT_MOUSEMOVE_:
        case _CKVEVT_MOUSELBUP_:
        case _CKVEVT_MOUSELBDOWN_:
        case _CKVEVT_MOUSELBHELD_:
        case _CKVEVT_MOUSELBDOUBLECLICK_:
        case _CKVEVT_KEYUP_:
            return kEventTaken;
        default:
            return kEventNotTaken;
    }
}

int CKVEndOfYearReport::Draw(CImage* target) {
    if (!IsEndOfYearReportShown()) return 0;
    ReportFrame& frame = GetFrame();
    DrawInto(frame.top.get(), target);
    DrawInto(frame.bottom.get(), target);
    DrawInto(frame.right.get(), target);
    // The page is painted after the frame pictures and before the buttons, which thus stay on top
    // of it. The chapter buttons get the target one by one as well as through their group.
    CKVChapter& chapter = *chapters_[static_cast<std::size_t>(currentChapter_)];
    chapter.SetTarget(target);
    chapter.Draw(0);
    DrawInto(frame.back.get(), target);
    DrawInto(frame.forward.get(), target);
    frame.chapters->SetTarget(target);
    for (CKVMenuBtn* button : frame.chapterButtons) button->SetTargetImage(target);
    frame.chapters->Draw(0);
    DrawInto(frame.exit.get(), target);
    DrawInto(frame.leftEdge.get(), target);
    DrawInto(frame.topEdge.get(), target);
    DrawInto(frame.rightEdge.get(), target);
    DrawInto(frame.bottomEdge.get(), target);
    return 0;
}

CKVPage* CKVEndOfYearReport::GetPage(std::int32_t index) {
    if (index < 0 || index >= kPageCount) {
        MOD_LOG("Report page %d refused: the pages run from 0 to %d\n", static_cast<int>(index),
                static_cast<int>(kPageCount - 1));
        return nullptr;
    }
    // The index shrinks by each chapter passed: 21 becomes 17, 5 and then 1, the second page of
    // chapter 3. Before the pages are built all counts are 0 and the answer is null.
    for (auto& chapter : chapters_) {
        if (index < chapter->GetCount()) return chapter->GetPageAt(index);
        index -= chapter->GetCount();
    }
    return nullptr;
}

const char* CKVEndOfYearReport::GetExitRolloverText(std::int32_t x, std::int32_t y) {
    CKVChapter& chapter = *chapters_[static_cast<std::size_t>(currentChapter_)];
    // The page's own text goes before that of the frame. The arrows then answer with the title of
    // the page they would open, across a chapter's edge too, and with null where there is none.
    if (CKVPage* page = chapter.GetCurrentPage())
        if (const char* text = page->GetRollOverText(x, y)) return text;
    ReportFrame& frame = GetFrame();
    if (IsOver(frame.exit.get(), x, y)) return GetText("EYR_EXIT_ROLLOVER");
    if (IsOver(frame.back.get(), x, y)) {
        if (chapter.GetCurrent() > 0) return chapter.GetPageAt(chapter.GetCurrent() - 1)->GetTitle();
        if (currentChapter_ == 0) return nullptr;
        CKVChapter& previous = *chapters_[static_cast<std::size_t>(currentChapter_ - 1)];
        CKVPage* last = previous.GetPageAt(previous.GetCount() - 1);
        return last != nullptr ? last->GetTitle() : nullptr;
    }
    if (IsOver(frame.forward.get(), x, y)) {
        if (chapter.GetCurrent() < chapter.GetCount() - 1) return chapter.GetPageAt(chapter.GetCurrent() + 1)->GetTitle();
        if (currentChapter_ >= kChapterCount - 1) return nullptr;
        CKVPage* first = chapters_[static_cast<std::size_t>(currentChapter_ + 1)]->GetPageAt(0);
        return first != nullptr ? first->GetTitle() : nullptr;
    }
    for (CKVMenuBtn* button : frame.chapterButtons)
        if (IsOver(button, x, y) && button->id >= 0 && button->id < kChapterCount) {
            // The text belongs to the frame, so the pointer holds only as long as the frame and
            // its string do.
            const std::string& text = frame.chapterRollOvers[static_cast<std::size_t>(button->id)];
            return text.empty() ? nullptr : text.c_str();
        }
    return nullptr;
}

// A line is dropped, not kept for later, when there are no pages yet, the front end is active, no
// game exists or there is no local player.
void CKVEndOfYearReport::AddHistoryLine(const char* text) {
    if (text == nullptr || !pagesBuilt_) return;
    const CNewFrontEnd* frontEnd = GetFrontEnd();
    if (frontEnd != nullptr && frontEnd->IsActive()) return;
    if (!GetGameServices().gameFlags().exists || GetLocalPlayer() == nullptr) return;
    auto* history = dynamic_cast<CKVTextPage*>(GetPage(kHistoryPage));
    if (history == nullptr || history->GetList() == nullptr) return;
    CNewListBox* list = history->GetList();
    list->AddWrappedText(text, list->colour);
}

// The new index comes first and the old one second; both are plain integers, so a swapped call
// would still compile.
void CKVEndOfYearReport::RenameCountry(std::int32_t newIndex, std::int32_t oldIndex) {
    for (auto& chapter : chapters_) chapter->RenameCountry(newIndex, oldIndex);
}

// Returns a newly allocated list, never null: before the pages are built it is simply empty.
CLSList* CKVEndOfYearReport::WriteReportSection() {
    auto* section = new CLSList();
    if (!pagesBuilt_) return section;
    for (std::int32_t index = 0; index < kPageCount; ++index) {
        if (kPages[index].saveKey == nullptr) continue;
        CKVPage* page = GetPage(index);
        CLSList* block = page != nullptr ? page->WriteScript() : nullptr;
        // A page with nothing to write still gets its keyword with an empty block, so a built
        // report names all its keyed pages.
        if (block == nullptr) block = new CLSList();
        section->Append(new CLSymbol(kPages[index].saveKey, block));
    }
    return section;
}

// Returns 0 at the end of the section and -2 when it cannot be read. Blocks are matched by
// keyword, so their order in the save does not matter.
int CKVEndOfYearReport::ReadReportSection(ParseContext* context) {
    // A report that already has pages (a game loaded over another) starts
    // again from empty pages, so that nothing of the old game is kept.
    if (pagesBuilt_) {
        // Closing leaves the current page, so it must come before the pages are removed and before
        // the current chapter goes back to 0.
        CloseReport();
        for (auto& chapter : chapters_) chapter->RemoveAllPages();
        currentChapter_ = 0;
        PressChapterButton(0);
    }
    BuildReportPages();
    for (;;) {
        const int triple = ReadTriple(context);
        // 0 ends the section, and one more token is taken before returning. -1 gives up, while -2
        // only moves on to the next entry.
        if (triple == 0) {
            context->lexer->NextToken();
            return 0;
        }
        if (triple == -1) return -2;
        if (triple == -2) continue;
        const std::int32_t index = FindReportSectionPage(context->key.text);
        if (index < 0) {
            ReportParseError(context, "unknown EYR page");
            return -2;
        }
        // A page reads only a braced block; a keyword with a plain value is passed over without an
        // error.
        if (context->value.type != kTokenOpenBrace) continue;
        if (CKVPage* page = GetPage(index)) page->ReadScript(context);
    }
}
