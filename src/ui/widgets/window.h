// Framed windows.
//
// A window is a 16-bit background picture whose border is tiled once (at
// Create) from the nine frame pictures of the style, a list of child
// drawables drawn over it and offered input first, and a screen position.
// The interface root keeps its windows in a CWindowList and draws them
// from the newest (topmost) to the oldest after ResetWindowRowSpans: each
// screen row keeps the spans no window has covered yet this frame, so a
// screen pixel is written by the topmost window only. Background pixels
// of the colour "window_translucent" show what lay on the screen before any
// window was drawn, at a quarter of its brightness.
#pragma once

#include <cstdint>
#include <memory>

#include "core/records.h"
#include "shell/display_list.h"

class CImage;
class CSpriteList;
struct WindowFrameSet;

// The row-span table: one record per screen row, 2400 rows.
inline constexpr std::int32_t kWindowRowCount = 2400;
void CreateWindowRowBuffers();
void FreeWindowRowBuffers();
// Whether the table is made.
bool WindowRowBuffersExist();
// Every row gets the single span of the whole screen row.
void ResetWindowRowSpans();
// A free stretch of a row: byte offsets into a 16-bit screen row, the end
// exclusive.
struct WindowRowSpan {
    std::int32_t start = 0;
    std::int32_t end = 0;
};
// What is drawn over every window (the roll-over box) frees the rows for
// itself between these two: the spans the frame's windows left are kept
// and come back, so that what lies under a window is still known.
void KeepWindowRowSpans();
void RestoreWindowRowSpans();
// The free spans of a row (tests); empty outside the table.
std::int32_t GetWindowRowSpanCount(std::int32_t row);
WindowRowSpan GetWindowRowSpan(std::int32_t row, std::int32_t index);

// The point the next window without a position opens at: (0, 0) at start.
Point GetWindowCascadePoint();
void ResetWindowCascade();

// The part of the screen a game leaves to its windows: right of the side
// bar, below the top bar and above the message log.
inline constexpr std::int32_t kGameSidebarWidth = 224;
inline constexpr std::int32_t kGameTopBarHeight = 32;
// How far a game's window without a position opens inside that part.
inline constexpr std::int32_t kGameWindowMargin = 8;
Rect GameWindowArea();

class CWindow : public CDrawable {
public:
    // Nothing but the name; the subclass calls Create later.
    CWindow();
    // With a position, x is raised to at least 224 and lowered to at most
    // screen width - width, y raised to at least 32 and lowered to at most
    // screen height - height; then Create.
    CWindow(const Point* position, std::int32_t tile, bool top, std::int32_t width, std::int32_t height);
    ~CWindow() override;

    void Create(bool top, const Point* position, std::int32_t width, std::int32_t height, std::int32_t tile);

    int HandleEvent(CKVEvent* event) override;
    int ReadDefinition(ParseContext* context) override;
    int Draw(std::int32_t pass) override;
    // Tiles the frame into the background.
    virtual void Layout();
    // The roll-over box's two texts for a point on the window; none for a
    // plain window.
    virtual const char* GetRollOverText(Point point);
    virtual const char* GetRollOverDescription(Point point);

    void ClampToScreen();
    // Edges inclusive.
    bool ContainsPoint(std::int32_t px, std::int32_t py) const;

    CSpriteList* GetChildren() const { return children_.get(); }
    CImage* GetBackground() const { return background_.get(); }
    WindowFrameSet* GetFrames() const { return frames_; }
    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetX() const { return x_; }
    std::int32_t GetY() const { return y_; }
    void SetPosition(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    bool IsDragging() const { return dragging_ != 0; }
    std::int32_t GetTile() const { return tile_; }

private:
    // Over a running game, a window that took the cascade point opens that
    // far into the game's window area, inside it where it fits.
    void PlaceClearOfGameBars(Point cascade);

    std::unique_ptr<CSpriteList> children_;
    std::unique_ptr<CImage> background_;
    WindowFrameSet* frames_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;
    std::uint8_t dragging_ = 0;
    std::int32_t tile_ = 16;
    std::uint8_t top_ = 0;
    std::int32_t dragX_ = 0;
    std::int32_t dragY_ = 0;
};

// The most recently created window (null before the first or after it is
// deleted).
CWindow* GetLastCreatedWindow();
