/*
 * Lays out the report's pages on the centred 800 x 600 area and passes events and drawing on to
 * the one being shown. A chapter owns its pages and sends HandleEvent and Draw to the current
 * page, while yearly samples, country renames and targets go to every page. CKVPage::Draw paints
 * the frame, and a text page then draws its list over it. An ordinary text page gets a new list
 * each time it is shown, whereas the history page makes one in its constructor and keeps it.
 * WriteScript turns the list's lines into save entries, which ReadScript adds back.
 */
#include "windows/report_page.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/script_lexer.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/widget_support.h"

namespace {

constexpr std::int32_t kHeaderColour = 36;      // "eyr_header"
constexpr std::int32_t kPageNumberColour = 37;  // "eyr_pagenumber"
constexpr std::int32_t kHistoryColour = 4;
constexpr std::int32_t kReportScrollBar = 3;

std::unique_ptr<CSprite> InterfaceSprite(const char* file, std::int32_t x, std::int32_t y) {
    auto sprite = std::make_unique<CSprite>(GetInterfaceImagePath(file).c_str());
    sprite->SetPosition(x, y);
    return sprite;
}

void DrawSpriteInto(CSprite& sprite, CImage* target) {
    sprite.SetTargetImage(target);
    sprite.Draw(0);
}

std::unique_ptr<CNewListBox> NewTextList() {
    return std::make_unique<CNewListBox>(520, 300, kReportScrollBar);
}

}  // namespace

// A back buffer of 1024 x 768 gives (112, 84). One smaller than 800 x 600 gives negative offsets,
// and without a back buffer the origin is (0, 0).
ReportOrigin GetReportOrigin() {
    CImage* back = CVideo::GetBackBuffer();
    if (back == nullptr) return {};
    return {(back->GetWidth() - 800) / 2, (back->GetHeight() - 600) / 2};
}

// ---- Pages ----------------------------------------------------------------------

CKVPage::CKVPage(const char* title) : target_(CVideo::GetBackBuffer()) {
    SetName("d");
    SetTitle(title);
    const ReportOrigin origin = GetReportOrigin();
    // The content place and the sprites keep the origin of the moment the page is built. GetLeft
    // takes 260 off x_, so the base page's content starts 86 pixels right of the origin.
    x_ = origin.x + 346;
    y_ = origin.y + 110;
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "eyr\\eyr_page%d.bmp", static_cast<int>(i + 1));
        pictures_[i] = InterfaceSprite(file, origin.x, origin.y + 33);
    }
    smallBanner_ = InterfaceSprite("eyr\\eyr_banner_small.bmp", origin.x + 180, origin.y + 46);
    largeBanner_ = InterfaceSprite("eyr\\eyr_banner_large.bmp", origin.x + 178, origin.y + 46);
    numberFrame_ = InterfaceSprite("eyr\\eyr_sidenumber_frame.bmp", origin.x + 308, origin.y + 472);
}

CKVPage::~CKVPage() = default;

void CKVPage::SetTitle(const char* title) {
    std::snprintf(title_, sizeof title_, "%s", title != nullptr ? title : "");
}

int CKVPage::Draw(std::int32_t /*pass*/) {
    const ReportOrigin origin = GetReportOrigin();
    // The pictures repeat every four pages: index 34 gives 34 % 4 + 1 = 3. A negative index gets
    // picture 1, which keeps the array access below in range.
    const std::int32_t picture = pageIndex_ >= 0 ? pageIndex_ % 4 + 1 : 1;
    drawnPicture_ = picture;
    DrawSpriteInto(*pictures_[static_cast<std::size_t>(picture - 1)], target_);
    CFont* font = GetFont(kReportTitleFont);
    // A title exactly 131 wide still takes the small banner. Without the font the small banner is
    // drawn and both texts are left out.
    drewLargeBanner_ = font != nullptr && font->MeasureText(title_) > kSmallBannerWidth;
    DrawSpriteInto(drewLargeBanner_ ? *largeBanner_ : *smallBanner_, target_);
    const std::int32_t titleY = origin.y + (drewLargeBanner_ ? 55 : 58);
    if (font != nullptr && target_ != nullptr)
        font->DrawCentred(title_, origin.x + 348, titleY, *target_, GetInterfaceColour(kHeaderColour));
    DrawSpriteInto(*numberFrame_, target_);
    // Indexes count from 0 but the number shown counts from 1, so index 34 is shown as 35.
    std::snprintf(drawnNumber_, sizeof drawnNumber_, "%d", static_cast<int>(pageIndex_ + 1));
    if (font != nullptr && target_ != nullptr)
        font->DrawCentred(drawnNumber_, origin.x + 348, origin.y + 480, *target_,
                          GetInterfaceColour(kPageNumberColour));
    return 0;
}

// ---- Text pages -----------------------------------------------------------------

CKVTextPage::CKVTextPage(const char* title) : CKVPage(title) {}

CKVTextPage::~CKVTextPage() = default;

// The list held before is destroyed here, so a pointer taken from GetList earlier must not be used
// afterwards.
void CKVTextPage::SetList(std::unique_ptr<CNewListBox> list) { list_ = std::move(list); }

// All lines of the last showing go with the old list. A derived page that fills its list on
// showing must call this first and add its lines after.
void CKVTextPage::OnShow() { list_ = NewTextList(); }

int CKVTextPage::HandleEvent(CKVEvent* event) {
    if (list_ == nullptr || event == nullptr) return kEventNotTaken;
    if (event->GetType() == _CKVEVT_KEYUP_) {
        const std::int32_t code = ReadWidgetInput(event).code;
        if (code == kKeyPageUp || code == kKeyPageDown) {
            // The list is moved one line at a time, so a page step is 30 single scrolls. Only the
            // key's release counts; its press goes to the list like other input.
            for (std::int32_t i = 0; i < kPageScrollLines; ++i) code == kKeyPageUp ? list_->ScrollUp() : list_->ScrollDown();
            return kEventTaken;
        }
    }
    return list_->HandleInput(event);
}

int CKVTextPage::Draw(std::int32_t pass) {
    CKVPage::Draw(pass);
    if (list_ != nullptr) {
        // Target and position are handed over at every draw, so a later SetTarget or SetPosition
        // on the page also moves its list.
        list_->SetTarget(GetTarget());
        list_->SetPosition(GetLeft(), GetTop());
        list_->Draw(0);
    }
    return 0;
}

CLSList* CKVTextPage::WriteScript() {
    auto* block = new CLSList();
    if (list_ == nullptr) return block;
    list_->ForEach([block](CNewListBoxEntry* entry) {
        auto* line = dynamic_cast<CNewListBoxString*>(entry);
        if (line == nullptr) return;
        // Both texts of the line are changed in place, so the screen and the save agree: "Great"
        // in double quotes becomes 'Great'. Only the full text is saved.
        for (char* text : {line->shown, line->full})
            for (char* c = text; *c != '\0'; ++c)
                if (*c == '"') *c = '\'';
        block->Append(new CLSymbol(new CLString(line->full), KW_name));
    });
    return block;
}

int CKVTextPage::ReadScript(ParseContext* context) {
    std::int32_t read = 0;
    bool cut = false;
    for (;;) {
        const int triple = ReadTriple(context);
        if (triple == 0) {
            // Steps over the closing "}" so that the caller reads on behind this block.
            context->lexer->NextToken();
            return 0;
        }
        if (triple == -1) return 0;
        if (triple == -2) continue;
        if (context->key.type != KW_name) {
            ReportParseError(context, "unknown lhs in eyr history");
            return -2;
        }
        // A block is no line of text. It is skipped whole, or its inner entries would be taken for
        // entries of this one.
        if (context->value.type == kTokenOpenBrace) {
            SkipBlock(context);
            continue;
        }
        if (list_ == nullptr) continue;
        // Entries past the limit are still parsed, so reading ends behind the block's "}". The
        // flag keeps the log to one message per call. The count is of save entries, not of the
        // lines they wrap into.
        if (read >= kMaxReadLines) {
            if (!cut) MOD_LOG("Report page \"%s\": more than %d lines in the save; the rest is skipped\n", GetTitle(),
                              static_cast<int>(kMaxReadLines));
            cut = true;
            continue;
        }
        std::string line = context->value.text;
        if (line.size() > kMaxListTextLength) {
            MOD_LOG("Report page \"%s\": a line of %zu characters is cut to %zu\n", GetTitle(), line.size(),
                    kMaxListTextLength);
            line.resize(kMaxListTextLength);
        }
        list_->AddWrappedText(line.c_str(), list_->colour);
        ++read;
    }
}

CKVEYRHistoryPage::CKVEYRHistoryPage() : CKVTextPage(GetText("EYRHISTORY")) {
    // The list has to be made here because this page's OnShow does nothing. Font and colour are
    // set before any line is added.
    auto list = NewTextList();
    list->font = GetFont("14.bmp");
    list->colour = GetInterfaceColour(kHistoryColour);
    SetList(std::move(list));
    SetPageIndex(kIndex);
}


// ---- Chapters -------------------------------------------------------------------

CKVChapter::CKVChapter() { SetName("d"); }

CKVChapter::~CKVChapter() = default;

int CKVChapter::HandleEvent(CKVEvent* event) {
    CKVPage* page = GetCurrentPage();
    return page != nullptr ? page->HandleEvent(event) : 0;
}

int CKVChapter::Draw(std::int32_t pass) {
    if (CKVPage* page = GetCurrentPage()) page->Draw(pass);
    return 0;
}

void CKVChapter::TakeYearlySample() {
    for (auto& page : pages_) page->OnYearlySample();
}

void CKVChapter::EnterCurrentPage() {
    if (CKVPage* page = GetCurrentPage()) page->OnShow();
}

void CKVChapter::LeaveCurrentPage() {
    if (CKVPage* page = GetCurrentPage()) page->OnHide();
}

void CKVChapter::AddPage(std::unique_ptr<CKVPage> page) {
    // Null pages are dropped, so the loops over pages_ may use each pointer without a check.
    if (page != nullptr) pages_.push_back(std::move(page));
}

void CKVChapter::RenameCountry(std::int32_t newIndex, std::int32_t oldIndex) {
    for (auto& page : pages_) page->RenameCountry(newIndex, oldIndex);
}

void CKVChapter::RemoveAllPages() {
    pages_.clear();
    current_ = 0;
}

void CKVChapter::NextPage() {
    LeaveCurrentPage();
    // On the last page the index stays, but the page is still left and entered again, so its
    // OnHide and OnShow both run.
    if (current_ < GetCount() - 1) ++current_;
    EnterCurrentPage();
}

CKVPage* CKVChapter::GetPageAt(std::int32_t index) const {
    if (pages_.empty()) return nullptr;
    // SetCurrent stores any index unchecked; the fallback to the first page here is what makes
    // GetCurrentPage usable with it.
    if (index < 0 || index >= GetCount()) return pages_.front().get();
    return pages_[static_cast<std::size_t>(index)].get();
}

void CKVChapter::SetTarget(CImage* target) {
    // Reaches only the pages held now. A page added later keeps the target it was built with until
    // this is called again.
    for (auto& page : pages_) page->SetTarget(target);
}
