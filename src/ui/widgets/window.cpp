/*
 * Builds framed windows and paints them into the back buffer without one overwriting another.
 * Create rounds the size to whole tiles, makes the background picture, chooses the position and
 * lets Layout tile the frame into the picture. The windows share a table of free spans per screen
 * row: once ResetWindowRowSpans has refilled it for a frame, Draw paints the free parts of a
 * window's rows and takes them out of the table, so drawing must run from the topmost window down.
 * HandleEvent offers an event to the children first and then drags, raises or closes the window.
 */
#include "ui/widgets/window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_services.h"
#include "shell/DirectDraw.h"
#include "shell/blitter.h"
#include "shell/imagebase.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/interface_resources.h"
#include "ui/message_log.h"
#include "ui/widgets/widget_support.h"

namespace {

// Free spans by screen row, from left to right and without overlap; Draw keeps that order when it
// splits them.
std::vector<std::vector<WindowRowSpan>> g_rows;
std::vector<std::vector<WindowRowSpan>> g_keptRows;
std::vector<WindowRowSpan> g_scratch;
Point g_cascade{0, 0};
CWindow* g_lastCreated = nullptr;

// Frame pieces in the order of the set: b, bl, br, c, cl, cr, t, tl, tr.
enum Piece : std::size_t { kB, kBL, kBR, kC, kCL, kCR, kT, kTL, kTR };

}  // namespace

void CreateWindowRowBuffers() { g_rows.assign(kWindowRowCount, {}); }

bool WindowRowBuffersExist() { return !g_rows.empty(); }

void FreeWindowRowBuffers() {
    g_rows.clear();
    g_rows.shrink_to_fit();
    g_keptRows.clear();
    g_keptRows.shrink_to_fit();
    g_scratch.clear();
    g_scratch.shrink_to_fit();
}

void ResetWindowRowSpans() {
    // Two bytes a pixel: a screen 800 wide gives the span 0 to 1600.
    const std::int32_t rowBytes = 2 * GetScreenWidth();
    for (std::vector<WindowRowSpan>& row : g_rows) {
        row.clear();
        row.push_back(WindowRowSpan{0, rowBytes});
    }
}

void KeepWindowRowSpans() {
    g_keptRows.resize(g_rows.size());
    // Assigned row by row: each kept row reuses its storage.
    for (std::size_t r = 0; r < g_rows.size(); ++r) g_keptRows[r] = g_rows[r];
}

void RestoreWindowRowSpans() {
    // Without a matching KeepWindowRowSpans the sizes differ and the table stays as it is. The
    // swap leaves the discarded spans in the kept rows, so one Keep serves one Restore.
    if (g_keptRows.size() != g_rows.size()) return;
    for (std::size_t r = 0; r < g_rows.size(); ++r) g_rows[r].swap(g_keptRows[r]);
}

std::int32_t GetWindowRowSpanCount(std::int32_t row) {
    if (row < 0 || row >= static_cast<std::int32_t>(g_rows.size())) return 0;
    return static_cast<std::int32_t>(g_rows[static_cast<std::size_t>(row)].size());
}

WindowRowSpan GetWindowRowSpan(std::int32_t row, std::int32_t index) {
    if (index < 0 || index >= GetWindowRowSpanCount(row)) return {};
    return g_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(index)];
}

Point GetWindowCascadePoint() { return g_cascade; }

void ResetWindowCascade() { g_cascade = Point{0, 0}; }

CWindow* GetLastCreatedWindow() { return g_lastCreated; }

// ------------------------------------------------------------------ CWindow

CWindow::CWindow() { SetName("d"); }

CWindow::CWindow(const Point* position, std::int32_t tile, bool top, std::int32_t width, std::int32_t height) {
    SetName("d");
    if (position != nullptr) {
        Point p = *position;
        // The upper bound is applied last and wins: a window 700 wide on a screen of 800 opens at
        // x 100, not at 224.
        p.x = std::min(std::max(p.x, 224), GetScreenWidth() - width);
        p.y = std::min(std::max(p.y, 32), GetScreenHeight() - height);
        Create(top, &p, width, height, tile);
    } else {
        Create(top, nullptr, width, height, tile);
    }
}

CWindow::~CWindow() {
    // Keeps GetLastCreatedWindow from answering a deleted window.
    if (g_lastCreated == this) g_lastCreated = nullptr;
}

void CWindow::Create(bool top, const Point* position, std::int32_t width, std::int32_t height, std::int32_t tile) {
    dragging_ = 0;
    tile_ = tile == 16 ? 16 : 8;
    top_ = top ? 1 : 0;
    frames_ = GetWindowFrames(tile_, top);
    children_ = std::make_unique<CSpriteList>();
    // At least three tiles, for two corners and one edge cell between them, then cut down to whole
    // tiles: a width of 100 with tile 16 becomes 96.
    width_ = std::max(width, 3 * tile_) / tile_ * tile_;
    height_ = std::max(height, 3 * tile_) / tile_ * tile_;
    background_ = std::make_unique<CImage>(16, width_, height_, kBlitSystemSurface);
    if (position != nullptr) {
        x_ = position->x;
        y_ = position->y;
    } else {
        // Copied before the shared point moves on, since PlaceClearOfGameBars needs the point this
        // window opens at, not the next one's.
        const Point cascade = g_cascade;
        x_ = g_cascade.x;
        y_ = g_cascade.y;
        g_cascade.x += 8;
        g_cascade.y += 8;
        // Starting from (0, 0) the steps of 8 reach x 400, which is still used; the next step,
        // 408, goes back to (200, 100) instead.
        if (g_cascade.x > 400) g_cascade = Point{200, 100};
        if (y_ + height_ > 500) y_ = 500 - height_;
        PlaceClearOfGameBars(cascade);
    }
    // Needs the background, the frames and the rounded size set above. When Create runs from the
    // constructor with a position, the call reaches CWindow's own Layout and not a subclass's.
    Layout();
    g_lastCreated = this;
}

void CWindow::Layout() {
    if (!background_ || frames_ == nullptr) return;
    const std::int32_t T = tile_;
    const std::int32_t columns = width_ / T;
    const std::int32_t rows = height_ / T;
    // Each piece is cut to its own cell, so a picture larger than the tile
    // stays inside it, and one smaller or missing leaves the cell's rest.
    auto place = [&](std::size_t piece, std::int32_t column, std::int32_t row) {
        CImage* picture = frames_->pictures[piece].get();
        if (picture == nullptr || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) return;
        const Rect cell{column * T, row * T, column * T + T, row * T + T};
        BlitImage(*background_, *picture, cell.left, cell.top, Rect{0, 0, picture->GetWidth(), picture->GetHeight()},
                  &cell);
    };
    place(kTL, 0, 0);
    place(kTR, columns - 1, 0);
    for (std::int32_t i = 1; i <= columns - 2; ++i) place(kT, i, 0);
    place(kBL, 0, rows - 1);
    place(kBR, columns - 1, rows - 1);
    for (std::int32_t i = 1; i <= columns - 2; ++i) place(kB, i, rows - 1);
    for (std::int32_t j = 1; j <= rows - 2; ++j) {
        place(kCL, 0, j);
        place(kCR, columns - 1, j);
        for (std::int32_t i = 1; i <= columns - 2; ++i) place(kC, i, j);
    }
}

void CWindow::PlaceClearOfGameBars(Point cascade) {
    // On the front end's pages the cascade point is the screen's. Over a
    // game it counts from the map's corner below the top bar and right of
    // the side bar, and the window stays above the message log: a box
    // opened at the screen's corner would lie under the bars it covers.
    if (!IsGameRunning()) return;
    const Rect area = GameWindowArea();
    x_ = area.left + kGameWindowMargin + cascade.x;
    // With the cascade at (0, 0) the window opens at x 224 + 8 = 232 and y 32 + 24 + 8 = 64.
    y_ = area.top + kGameWindowMargin + cascade.y;
    // A window wider than the area starts at the area's left edge and runs out on the right.
    if (x_ + width_ > area.right) x_ = std::max(area.left, area.right - width_);
    if (y_ + height_ > area.bottom) y_ = std::max(area.top, area.bottom - height_);
}

// The row of notifiers under the top bar (their pictures are 20 high): a
// box opens below it, so that the warnings stay in sight.
constexpr std::int32_t kGameNotifierRowHeight = 24;

Rect GameWindowArea() {
    // A negative top stands for no log to keep clear of, and the area then reaches the bottom of
    // the screen.
    const std::int32_t logTop = GetMessageLogTop();
    return Rect{kGameSidebarWidth, kGameTopBarHeight + kGameNotifierRowHeight, GetScreenWidth(),
                logTop >= 0 ? std::min(logTop, GetScreenHeight()) : GetScreenHeight()};
}

const char* CWindow::GetRollOverText(Point /*point*/) { return nullptr; }

const char* CWindow::GetRollOverDescription(Point /*point*/) { return nullptr; }

int CWindow::ReadDefinition(ParseContext* /*context*/) { return -2; }

void CWindow::ClampToScreen() {
    x_ = std::max(x_, 0);
    y_ = std::max(y_, 0);
    // The far edge is applied last, so a window larger than the screen gets a negative position
    // and keeps its right and bottom edges in view.
    x_ = std::min(x_, GetScreenWidth() - width_);
    y_ = std::min(y_, GetScreenHeight() - height_);
}

bool CWindow::ContainsPoint(std::int32_t px, std::int32_t py) const {
    return x_ <= px && px <= x_ + width_ && y_ <= py && py <= y_ + height_;
}

int CWindow::HandleEvent(CKVEvent* event) {
    if (event == nullptr) return kEventNotTaken;
    const std::uint16_t type = event->GetType();
    // A child may keep the window open (a window it must answer first).
    if (children_) {
        const int answer = children_->HandleEvent(event);
        if (answer != kEventNotTaken) return answer;
    }
    if (type == _CKVEVT_CLOSEALLWINDOWS_) return kEventRemoveAndDelete;

    const Point cursor = WidgetCursor();
    const bool held = WidgetLeftButtonHeld();
    // Tested before ContainsPoint, so that a drag goes on when the cursor has run ahead of the
    // window. The offset taken at the press holds the grip: pressed at 110 on a window at 100 it
    // is 10, and a cursor at 150 puts the window at 140.
    if (type == _CKVEVT_MOUSELBHELD_ && dragging_ && held) {
        x_ = cursor.x - dragX_;
        y_ = cursor.y - dragY_;
        ClampToScreen();
        return kEventTaken;
    }
    int answer = kEventNotTaken;
    if (ContainsPoint(cursor.x, cursor.y)) {
        switch (type) {
            case _CKVEVT_MOUSELBUP_:
                dragging_ = 0;
                answer = kEventTaken;
                break;
            case _CKVEVT_MOUSEMOVE_:
            case _CKVEVT_MOUSELBDOUBLECLICK_:
                answer = kEventTaken;
                break;
            case _CKVEVT_MOUSELBDOWN_:
                // The button may be up again by the time the press is handled; the window is still
                // raised, but no drag begins.
                if (held) {
                    dragging_ = 1;
                    dragX_ = cursor.x - x_;
                    dragY_ = cursor.y - y_;
                }
                answer = kEventBringToTop;
                break;
            default:
                break;
        }
    }
    // Ends a drag whose release happened outside the window, where the case above does not see it.
    if (!held) dragging_ = 0;
    return answer;
}

int CWindow::Draw(std::int32_t pass) {
    CImage* screen = CVideo::GetBackBuffer();
    if (screen == nullptr || !background_) return 0;
    const std::int32_t screenHeight = GetScreenHeight();
    const std::int32_t screenWidth = GetScreenWidth();
    if (y_ > screenHeight || y_ + height_ <= 0) return 0;
    const std::int32_t firstRow = std::max(y_, 0);
    // Also bound by the table: without row buffers the last row is -1, the loop does not run, and
    // only the children are drawn.
    const std::int32_t lastRow =
        std::min({y_ + height_, screenHeight, static_cast<std::int32_t>(g_rows.size())}) - 1;

    std::uint8_t* screenBits = screen->GetBits();
    std::uint8_t* backBits = background_->GetBits();
    if (screenBits != nullptr && backBits != nullptr) {
        const auto key = static_cast<std::uint16_t>(GetInterfaceColour(kColourWindowTranslucent));
        const auto mask = static_cast<std::uint16_t>(GetInterfaceColour(kColourWindowAndValue));
        // Multiplying a 16-bit value by this copies it into the four lanes of a 64-bit word.
        constexpr std::uint64_t kLanes = 0x0001000100010001ull;
        constexpr std::uint64_t kLow15 = 0x7FFF * kLanes;
        constexpr std::uint64_t kLow14 = 0x3FFF * kLanes;
        constexpr std::uint64_t kTopBits = 0x8000 * kLanes;
        const std::uint64_t keys = key * kLanes;
        const std::uint64_t masks = mask * kLanes;
        const std::int32_t screenPitch = screen->GetPitch();
        const std::int32_t backPitch = background_->GetPitch();
        const std::int32_t left = 2 * x_;
        const std::int32_t right = 2 * (x_ + width_);
        const std::int32_t rowBytes = 2 * screenWidth;

        for (std::int32_t r = firstRow; r <= lastRow; ++r) {
            std::vector<WindowRowSpan>& spans = g_rows[static_cast<std::size_t>(r)];
            auto* out = reinterpret_cast<std::uint16_t*>(screenBits + static_cast<std::ptrdiff_t>(r) * screenPitch);
            const auto* in =
                reinterpret_cast<const std::uint16_t*>(backBits + static_cast<std::ptrdiff_t>(r - y_) * backPitch);
            auto paint = [&](std::int32_t a, std::int32_t b) {
                // Byte offsets, kept inside the screen row.
                a = std::max(a, 0);
                b = std::min(b, rowBytes);
                std::int32_t column = a / 2;
                // Four pixels a word: a lane that holds the key takes the
                // screen's pixel at a quarter (shifted within its lane),
                // any other the window's.
                for (; column + 4 <= b / 2; column += 4) {
                    std::uint64_t window, under;
                    std::memcpy(&window, in + (column - x_), sizeof window);
                    std::memcpy(&under, out + column, sizeof under);
                    const std::uint64_t diff = window ^ keys;
                    // Bit 15 of a lane is clear exactly where diff's lane is 0.
                    const std::uint64_t nonzero = ((diff & kLow15) + kLow15) | diff;
                    // The marker moves down to bit 0 and is multiplied into a full lane: 0xFFFF
                    // for a key pixel, 0 for another.
                    const std::uint64_t isKey = ((~nonzero & kTopBits) >> 15) * 0xFFFF;
                    // The shift pushes two bits of each lane into the one below; kLow14 clears
                    // them before the mask is applied.
                    const std::uint64_t quarter = (under >> 2) & kLow14 & masks;
                    const std::uint64_t result = (quarter & isKey) | (window & ~isKey);
                    std::memcpy(out + column, &result, sizeof result);
                }
                // The up to three pixels left over, by the same rule one at a time.
                for (; column < b / 2; ++column) {
                    // With the window partly left of the screen x_ is negative, and the index
                    // skips the hidden columns.
                    const std::uint16_t w = in[column - x_];
                    out[column] = w == key ? static_cast<std::uint16_t>((out[column] >> 2) & mask) : w;
                }
            };
            g_scratch.clear();
            for (const WindowRowSpan& span : spans) {
                const std::int32_t a = span.start;
                const std::int32_t b = span.end;
                // What lies outside the window goes back to the free list, and what lies inside is
                // painted. For the span 0 to 1600 and a window at x 100, 200 wide, the edges are
                // 200 and 600: 0 to 200 and 600 to 1600 stay free. A span wholly inside vanishes
                // from the list.
                if (b <= left || a >= right) {
                    g_scratch.push_back(span);
                } else if (a < left && right < b) {
                    g_scratch.push_back({a, left});
                    g_scratch.push_back({right, b});
                    paint(left, right);
                } else if (a < left) {
                    g_scratch.push_back({a, left});
                    paint(left, b);
                } else if (right < b) {
                    g_scratch.push_back({right, b});
                    paint(a, right);
                } else {
                    paint(a, b);
                }
            }
            // Done after the loop, which still reads the old spans; swapping lets both lists keep
            // their storage.
            spans.swap(g_scratch);
        }
    }
    background_->ReleaseBits();
    screen->ReleaseBits();
    // Windows below find these spans taken, so they do not paint over the children inside this
    // window.
    if (children_) children_->Draw(pass);
    return 0;
}
