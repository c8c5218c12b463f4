/*
 * Turns a marked-up text file into credits that scroll upwards without end between two bars. The
 * constructor parses the file, wraps its lines into rows owned by store_, and keeps plain pointers
 * to them in rows_. Each timer tick runs Scroll, which moves the text one pixel and feeds the next
 * row into slots_ when the newest one has fully entered. Draw only reads slots_ and countdown_, so
 * the speed depends on ticks and not on frames.
 */
#include "frontend/front_credits.h"

#include <algorithm>
#include <cstdio>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/kv_object.h"
#include "core/mod_file.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "shell/shell_settings.h"
#include "shell/sprite.h"
#include "ui/interface_colours.h"
#include "ui/widgets/list_box.h"

namespace {

// The most bytes read of a credits file: far more than the kept lines.
constexpr std::size_t kMaxCreditsFileBytes = 8u << 20;

// The next piece of a line: up to the line end (included) and at most
// kCreditPieceLength characters.
std::string_view NextPiece(std::string_view& rest) {
    // A line longer than the limit comes out as several pieces, and ParseCredits treats each as a
    // line of its own, marks at its start included.
    std::size_t length = std::min(rest.size(), kCreditPieceLength);
    if (const std::size_t end = rest.substr(0, length).find('\n'); end != std::string_view::npos)
        length = end + 1;
    const std::string_view piece = rest.substr(0, length);
    rest.remove_prefix(length);
    return piece;
}

// A piece without its line end; a NUL ends the text as it ends a string.
std::string_view PieceText(std::string_view piece) {
    if (const std::size_t nul = piece.find('\0'); nul != std::string_view::npos) piece = piece.substr(0, nul);
    while (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r')) piece.remove_suffix(1);
    return piece;
}

// A row starting with '!' is not drawn but keeps its height, so it makes a gap in the text.
bool IsBlankRow(CNewListBoxEntry* row) { return row->GetText()[0] == '!'; }

}  // namespace

// "-END" stops the reading and other lines starting with '-' are skipped. "#3Name" gives "Name" in
// font 3; "#3-" gives no line but sets font 3 for the next one. "#7Name" is no mark and is kept
// whole in the current font. Empty lines are kept.
std::vector<CreditLine> ParseCredits(std::string_view bytes) {
    std::vector<CreditLine> lines;
    std::int32_t font = kCreditDefaultFont;
    while (!bytes.empty()) {
        const std::string_view text = PieceText(NextPiece(bytes));
        // Must come before the test for a single '-', which would otherwise skip the end mark like
        // any other such line.
        if (text.starts_with("-END")) break;
        if (text.starts_with('-')) continue;
        if (lines.size() == kMaxCreditLines) {
            MOD_LOG("The credits hold more than %zu lines: the rest is left out.\n", kMaxCreditLines);
            break;
        }
        if (text.size() >= 2 && text[0] == '#' && text[1] >= '0' && text[1] <= '5') {
            const std::int32_t chosen = text[1] - '0';
            if (text.size() > 2 && text[2] == '-') {
                font = chosen;  // for the next line
                continue;
            }
            lines.push_back(CreditLine{chosen, std::string(text.substr(2))});
        } else {
            lines.push_back(CreditLine{font, std::string(text)});
        }
        // A font chosen with "#3-" lasts for one kept line. Skipped lines do not reach this point,
        // so the choice survives them.
        font = kCreditDefaultFont;
    }
    return lines;
}

std::vector<CreditLine> ReadCreditsFile(const char* path) {
    std::FILE* file = open_file_logged("vanilla", "rb", path);
    if (file == nullptr) {
        MOD_LOG("Could not open the credits \"%s\": the credits page scrolls empty.\n", path);
        return {};
    }
    std::string bytes;
    char buffer[4096];
    bool failed = false;
    for (;;) {
        const std::size_t read = std::fread(buffer, 1, sizeof buffer, file);
        bytes.append(buffer, read);
        // A short read means the end of the file or an error, and only ferror tells them apart.
        // After an error the part already read is dropped.
        if (read < sizeof buffer) {
            failed = std::ferror(file) != 0;
            break;
        }
        if (bytes.size() >= kMaxCreditsFileBytes) {
            MOD_LOG("The credits \"%s\" are larger than %zu bytes: the rest is left out.\n", path,
                    kMaxCreditsFileBytes);
            break;
        }
    }
    std::fclose(file);
    if (failed) {
        MOD_LOG("Could not read the credits \"%s\": the credits page scrolls empty.\n", path);
        return {};
    }
    // The lines hold copies of their text, so they outlive the local buffer.
    return ParseCredits(bytes);
}

CFrontCredits::CFrontCredits()
    : CFrontEndPageBase(kBackground),
      store_(std::make_unique<CNewListBox>(kStoreSize, kStoreSize, 0)),
      defaultFont_(GetFont(kCreditFonts[kCreditDefaultFont])),
      blank_(std::make_unique<CNewListBoxString>(defaultFont_, " ", kBlankWidth, 0, false)) {
    const std::int32_t colour = GetInterfaceColour(kColourStandard);
    for (const CreditLine& line : ReadCreditsFile(kCreditsFile)) {
        // The font is set before the text is added, because wrapping depends on it. One line may
        // become several rows.
        store_->font = GetFont(kCreditFonts[static_cast<std::size_t>(line.font)]);
        store_->AddWrappedText(line.text.c_str(), colour);
    }
    store_->font = defaultFont_;
    // Collected after all text is in. The pointers belong to store_, so its rows must not be
    // removed while the page lives.
    store_->ForEach([this](CNewListBoxEntry* row) { rows_.push_back(row); });
    // Every slot starts on the shared blank row, so the first line rises from the bottom into an
    // empty page and Draw never meets a null slot.
    slots_.fill(blank_.get());
    for (auto& bar : bars_) bar = std::make_unique<CSprite>(kBarFile);
}

CFrontCredits::~CFrontCredits() = default;

const CNewListBoxEntry* CFrontCredits::GetBlankRow() const { return blank_.get(); }

int CFrontCredits::HandleEvent(CKVEvent* event) {
    if (RunInputGuard()) return kEventTaken;
    if (event == nullptr) return kEventNotTaken;
    switch (event->GetType()) {
        // Any key or mouse button release leaves the page; the presses do nothing.
        case _CKVEVT_MOUSELBUP_:
        case _CKVEVT_KEYUP_:
            SetForward(false);
            return kEventRemoveAndDelete;
        case _CKVEVT_TIMER_TICK_LOOP_:
            Scroll();
            // Reported as not taken, so the tick remains available to others.
            return kEventNotTaken;
        default:
            return kEventNotTaken;
    }
}

// With rows A, B and C the order is A, B, C, blank, A. Without rows the blank one enters again and
// again.
void CFrontCredits::Scroll() {
    if (countdown_ <= 0) {
        CNewListBoxEntry* entering = blank_.get();
        if (nextLine_ >= 0 && static_cast<std::size_t>(nextLine_) < rows_.size()) {
            entering = rows_[static_cast<std::size_t>(nextLine_)];
            ++nextLine_;
        } else {
            // One blank row after the last line, then from the first again.
            nextLine_ = 0;
        }
        // Moves every row one slot towards the front; the oldest falls out and the last slot
        // becomes free for the new row.
        std::copy(slots_.begin() + 1, slots_.end(), slots_.begin());
        slots_.back() = entering;
        countdown_ = entering->GetHeight();
    }
    --countdown_;
}

int CFrontCredits::Draw(std::int32_t pass) {
    CFrontEndPageBase::Draw(pass);
    const ShellSettings& settings = GetShellSettings();
    const std::int32_t ox = settings.ScreenOffsetX;
    const std::int32_t oy = settings.ScreenOffsetY;
    CImage* back = CVideo::GetBackBuffer();
    // The newest row starts countdown_ pixels below its resting place. A row 20 high is first
    // drawn at 19 below, while the row above it moves from 0 to 1 above: one pixel per tick,
    // without a jump at the change.
    std::int32_t y = oy + kTextBottom + countdown_;
    for (std::int32_t i = 0; i < kDrawnSlots; ++i) {
        CNewListBoxEntry* row = slots_[static_cast<std::size_t>(kVisibleSlots - 1 - i)];
        if (!IsBlankRow(row)) {
            row->target = back;
            row->SetPosition(ox + kTextLeft, y);
            row->Draw(pass);
        }
        // Done for undrawn rows too, or the rows above would close the gap.
        y -= row->GetHeight();
    }
    // The bars are drawn after the text so that they cover the rows sliding in and out beneath
    // them.
    const std::int32_t barTops[2] = {oy, oy + kLowerBarTop};
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        bars_[i]->SetTargetImage(back);
        bars_[i]->SetPosition(ox + kTextLeft, barTops[i]);
        bars_[i]->Draw(pass);
    }
    return 0;
}
