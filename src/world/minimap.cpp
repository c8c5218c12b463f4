/*
 * Merges two 16-bit bitmaps into one image according to the terra incognita bytes and draws it at
 * a fixed screen point. Loading the pictures fixes the size and scales and raises the rebuild
 * flag; the next Draw does the merge. The view rectangle is painted straight into the back buffer,
 * with the covered pixels kept in saved_ and savedRect_, so an old rectangle must be restored
 * before a new one is painted. Clicks and the free functions convert between minimap pixels and
 * world coordinates by the same ratio of sizes. One global instance serves them all and may be
 * absent.
 */
#include "world/minimap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/input.h"
#include "shell/blitter.h"
#include "shell/imagebase.h"
#include "ui/interface.h"
#include "world/GameMapBase.h"
#include "world/incognita.h"

namespace {

std::unique_ptr<CMiniMap> g_minimap;

// Reads one two-byte pixel, or 0 beyond the right or bottom edge. Negative coordinates are not
// checked, so the caller must pass x and y from 0 up.
std::uint16_t Pixel(CBitmap& picture, std::uint8_t* bits, std::int32_t x, std::int32_t y) {
    if (bits == nullptr || x >= picture.GetWidth() || y >= picture.GetHeight()) return 0;
    std::uint16_t value;
    std::memcpy(&value, bits + static_cast<std::int64_t>(y) * picture.GetPitch() + 2 * x, 2);
    return value;
}

bool Is16Bit(const CBitmap& picture) { return picture.GetBitsPerPixel() == 16 && picture.GetWidth() > 0 && picture.GetHeight() > 0; }

// Saturates at the 32-bit limits, so a far-off point stays on its own side instead of wrapping
// round.
std::int32_t Narrow(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// Only the pointer to the terra incognita map is kept and each merge reads through it, so the map
// must outlive the minimap.
CMiniMap::CMiniMap(const std::uint8_t* terraIncognita) : terra_(terraIncognita) { LoadPictures(); }

CMiniMap::~CMiniMap() = default;

void CMiniMap::LoadPictures() {
    empty_.LoadBmp(GetInterfaceImagePath("map\\minimapempty.bmp").c_str());
    full_.LoadBmp(GetInterfaceImagePath("map\\minimapfull.bmp").c_str());
    MakeImage();
}

void CMiniMap::MakeImage() {
    // Everything follows from the empty picture's size; a picture that is
    // not 16-bit counts as empty.
    width_ = Is16Bit(empty_) ? empty_.GetWidth() : 0;
    height_ = Is16Bit(empty_) ? empty_.GetHeight() : 0;
    // Minimap pixels per world unit; both scales are 0 when there is no usable empty picture.
    xScale_ = static_cast<float>(width_) / static_cast<float>(kMapWidth);
    yScale_ = static_cast<float>(height_) / static_cast<float>(kMapHeight);
    image_.reset();
    if (width_ > 0 && height_ > 0) {
        image_ = std::make_unique<CImage>(16, width_, height_, kBlitSystemSurface);
        image_->SetHasTransparentPixels(true);
    }
    saved_.clear();
    // Room for the longest outline the picture can hold, so painting the rectangle does not
    // reallocate.
    saved_.reserve(static_cast<std::size_t>(2 * (width_ + height_) + 8));
    savedRect_ = Rect{-1, 0, 0, 0};
    rebuild_ = 1;
}

void CMiniMap::Rebuild() {
    rebuild_ = 0;
    // An image is made only when both sizes are above zero, so passing this test also rules out a
    // division by zero in the steps below.
    if (image_ == nullptr || image_->GetWidth() < width_ || image_->GetHeight() < height_) return;
    std::uint8_t* out = image_->GetBits();
    if (out == nullptr) return;
    image_->SetHeldForCopy(true);
    std::uint8_t* emptyBits = empty_.GetBits();
    std::uint8_t* fullBits = Is16Bit(full_) ? full_.GetBits() : nullptr;
    // Steps in 16.16 fixed point: 100 columns over 200 pixels would give 32768, half a cell per
    // pixel. The division rounds down, so the last pixel still falls inside the last column.
    const std::int32_t stepX = kIncognitaColumns * 65536 / width_;
    const std::int32_t stepY = kIncognitaRows * 65536 / height_;
    std::int32_t fy = 0;
    for (std::int32_t y = 0; y < height_; ++y) {
        std::int32_t fx = 0;
        for (std::int32_t x = 0; x < width_; ++x) {
            const std::int32_t cell = (fy >> 16) * kIncognitaColumns + (fx >> 16);
            // Cells are stored row by row. A cell past the end of the map reads as 127, which is
            // above the limit of 4 and so shows the empty picture.
            const std::uint8_t v = cell < kTerraIncognitaBytes ? terra_[cell] : 127;
            // A full picture of another size shows the empty one where it
            // has no pixel.
            const bool known = v <= 4 && fullBits != nullptr && x < full_.GetWidth() && y < full_.GetHeight();
            const std::uint16_t pixel = known ? Pixel(full_, fullBits, x, y) : Pixel(empty_, emptyBits, x, y);
            std::memcpy(out + static_cast<std::int64_t>(y) * image_->GetPitch() + 2 * x, &pixel, 2);
            fx += stepX;
        }
        fy += stepY;
    }
    image_->SetHeldForCopy(false);
    image_->ReleaseBits();
    empty_.ReleaseBits();
    if (fullBits != nullptr) full_.ReleaseBits();
}

int CMiniMap::Draw(std::int32_t /*pass*/) {
    // Merging waits for the next draw, so several rebuild requests in between cost one merge.
    if (rebuild_ != 0) Rebuild();
    if (image_ != nullptr)
        BlitImage(*CVideo::GetBackBuffer(), *image_, kMiniMapOrigin.x, kMiniMapOrigin.y, Rect{0, 0, width_, height_}, nullptr);
    return 0;
}

void CMiniMap::PaintViewRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    CImage* back = CVideo::GetBackBuffer();
    // Inside the minimap and inside the back buffer.
    left = std::max(left, kMiniMapOrigin.x);
    top = std::max(top, kMiniMapOrigin.y);
    right = std::min({right, kMiniMapOrigin.x + width_ - 1, back->GetWidth() - 1});
    bottom = std::min({bottom, kMiniMapOrigin.y + height_ - 1, back->GetHeight() - 1});
    // Pixels saved earlier are discarded here without being put back, which is why RestoreViewRect
    // has to run first.
    saved_.clear();
    savedRect_ = Rect{-1, 0, 0, 0};
    if (left > right || top > bottom || back->GetBitsPerPixel() != 16) return;
    std::uint8_t* bits = back->GetBits();
    if (bits == nullptr) return;
    const std::int32_t pitch = back->GetPitch();
    // Set only once the pixels can be reached, so a left of -1 reliably means there is nothing to
    // restore.
    savedRect_ = Rect{left, top, right, bottom};
    auto take = [&](std::int32_t x, std::int32_t y) {
        std::uint8_t* p = bits + static_cast<std::int64_t>(y) * pitch + 2 * x;
        std::uint16_t value;
        std::memcpy(&value, p, 2);
        saved_.push_back(value);
        p[0] = p[1] = 0xFF;
    };
    for (std::int32_t x = left; x <= right; ++x) {
        take(x, top);
        take(x, bottom);
    }
    // The sides skip the top and bottom rows, which already hold the corners. A rectangle from
    // (10, 20) to (13, 22) saves 8 pixels in the rows and 2 at the sides.
    for (std::int32_t y = top + 1; y < bottom; ++y) {
        take(left, y);
        take(right, y);
    }
    back->ReleaseBits();
}

// Walks the outline in the same order as PaintViewRect, since saved_ holds bare pixel values
// without positions. The rectangle is forgotten before the checks, so one that no longer fits the
// back buffer is dropped whole.
void CMiniMap::RestoreViewRect() {
    if (savedRect_.left < 0) return;
    CImage* back = CVideo::GetBackBuffer();
    const Rect r = savedRect_;
    savedRect_ = Rect{-1, 0, 0, 0};
    // The back buffer may have changed size since: put back only what
    // still lies on it.
    if (back->GetBitsPerPixel() != 16 || r.right >= back->GetWidth() || r.bottom >= back->GetHeight()) return;
    std::uint8_t* bits = back->GetBits();
    if (bits == nullptr) return;
    const std::int32_t pitch = back->GetPitch();
    std::size_t i = 0;
    auto put = [&](std::int32_t x, std::int32_t y) {
        if (i < saved_.size()) std::memcpy(bits + static_cast<std::int64_t>(y) * pitch + 2 * x, &saved_[i++], 2);
    };
    for (std::int32_t x = r.left; x <= r.right; ++x) {
        put(x, r.top);
        put(x, r.bottom);
    }
    for (std::int32_t y = r.top + 1; y < r.bottom; ++y) {
        put(r.left, y);
        put(r.right, y);
    }
    back->ReleaseBits();
}

int CMiniMap::HandleEvent(CKVEvent* event) {
    // The size is checked before the cast, so an event with too little data is passed on unread.
    if (event == nullptr || event->GetDataSize() < CKVInputEventData::kSize) return kEventNotTaken;
    const auto* data = static_cast<const CKVInputEventData*>(event->GetData());
    switch (data->type) {
    case input_event::kLeftButtonUp: return JumpToPoint(data->x, data->y) ? 3 : 0;
    case input_event::kLeftButtonDown:
    case input_event::kLeftButtonHeld:
    case input_event::kLeftDoubleClick: return ContainsPoint(data->x, data->y) ? 3 : 0;
    default: return kEventNotTaken;
    }
}

bool CMiniMap::ContainsPoint(std::int32_t x, std::int32_t y) const {
    const std::int32_t dx = x - kMiniMapOrigin.x, dy = y - kMiniMapOrigin.y;
    return image_ != nullptr && dx >= 0 && dx <= width_ && dy >= 0 && dy <= height_;
}

bool CMiniMap::JumpToPoint(std::int32_t x, std::int32_t y) {
    // Works in 64 bits so the product with the map size cannot overflow. On a picture 200 pixels
    // wide, dx 50 lands at a quarter of kMapWidth.
    const std::int64_t dx = std::int64_t{x} - kMiniMapOrigin.x, dy = std::int64_t{y} - kMiniMapOrigin.y;
    if (dx < 0 || dx >= width_ || dy < 0 || dy >= height_) return false;
    CGameMapBase::SetFullRedraw(true);
    CGameMapBase::SetMapViewCentre(static_cast<std::int32_t>(dx * kMapWidth / width_),
                                   static_cast<std::int32_t>(dy * kMapHeight / height_));
    return true;
}

CMiniMap* GetMiniMap() { return g_minimap.get(); }
void CreateMiniMap() { g_minimap = std::make_unique<CMiniMap>(GetTerraIncognitaMap()); }
void DestroyMiniMap() { g_minimap.reset(); }

void UpdateMiniMapViewRect() {
    CMiniMap* minimap = GetMiniMap();
    if (minimap == nullptr) return;
    const Rect view = CGameMapBase::GetViewRect();
    const Point centre = CGameMapBase::GetViewCentre();
    const std::int32_t zoom = CGameMapBase::GetZoomShift();
    const double xs = minimap->GetXScale(), ys = minimap->GetYScale();
    // Half the view in minimap pixels, cut to a whole number before the zoom shift: a width of 800
    // at scale 0.0625 gives 25, and a zoom shift of 1 makes it 50.
    const std::int32_t hw = static_cast<std::int32_t>(std::trunc(view.Width() * xs * 0.5)) << zoom;
    const std::int32_t hh = static_cast<std::int32_t>(std::trunc(view.Height() * ys * 0.5)) << zoom;
    const std::int32_t cx = static_cast<std::int32_t>(std::trunc(centre.x * xs)) + kMiniMapOrigin.x;
    const std::int32_t cy = static_cast<std::int32_t>(std::trunc(centre.y * ys)) + kMiniMapOrigin.y;
    // The old outline goes first; otherwise its white pixels could be saved as background where
    // the two rectangles overlap.
    minimap->RestoreViewRect();
    minimap->PaintViewRect(cx - hw, cy - hh, cx + hw, cy + hh);
}

Point WorldToMiniMapPoint(std::int32_t x, std::int32_t y) {
    const CMiniMap* m = GetMiniMap();
    // Without a minimap the size counts as 0, so every world point maps to the minimap's origin.
    const std::int64_t w = m != nullptr ? m->GetWidth() : 0, h = m != nullptr ? m->GetHeight() : 0;
    return Point{Narrow(std::int64_t{x} * w / kMapWidth + kMiniMapOrigin.x),
                 Narrow(std::int64_t{y} * h / kMapHeight + kMiniMapOrigin.y)};
}

Point MiniMapToWorldPoint(std::int32_t x, std::int32_t y) {
    const CMiniMap* m = GetMiniMap();
    const std::int64_t w = m != nullptr ? m->GetWidth() : 0, h = m != nullptr ? m->GetHeight() : 0;
    // Guards the divisions below; without a minimap or a picture the answer is the world's origin.
    if (w <= 0 || h <= 0) return Point{0, 0};
    return Point{Narrow((std::int64_t{x} - kMiniMapOrigin.x) * kMapWidth / w),
                 Narrow((std::int64_t{y} - kMiniMapOrigin.y) * kMapHeight / h)};
}
