/*
 * Loads, shares, animates, draws and hit-tests film-strip pictures. A sprite takes its picture by
 * name through SetImageFile, which asks the cache first and counts holders; ReleaseImage deletes
 * the picture with its last holder. SetFrameCount and SetFrame turn the picture's size into a
 * source rectangle, so they have to run after the picture changes, and Draw blits that rectangle
 * at position plus offset minus origin. Animation ticks arrive through HandleEvent, move the frame
 * in AdvanceFrames and may end in a request for removal. CSpriteList passes drawing and events on
 * to its members.
 */
#include "shell/sprite.h"

#include <algorithm>
#include <forward_list>
#include <limits>
#include <vector>

#include "core/event_kinds.h"
#include "core/text_helpers.h"
#include "shell/blitter.h"
#include "shell/DirectDraw.h"

namespace {

// The picture cache: 511 chains of pictures that the chains do not own.
struct ImageCache {
    std::vector<std::forward_list<CImageNode*>> buckets;
    std::int32_t count = 0;
};
// Without buckets, before CreateImageCache or after ClearImageCache, lookups find nothing and
// additions do nothing, so each sprite then loads a picture of its own.
ImageCache g_imageCache;

std::forward_list<CImageNode*>* BucketOf(const char* name) {
    if (g_imageCache.buckets.empty()) return nullptr;
    return &g_imageCache.buckets[ImageNameHash(name, kImageCacheBuckets)];
}

// n × width as a picture column; numbers beyond the i32 range are held at
// its ends (the blitter cuts such rectangles to nothing).
std::int32_t ColumnOf(std::int64_t frame, std::int32_t width) {
    const std::int64_t column = frame * width;
    // Half the i32 range leaves room for SetFrame to add a frame width, and HitTest a column
    // offset, without overflow.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        column, std::numeric_limits<std::int32_t>::min() / 2,
        std::numeric_limits<std::int32_t>::max() / 2));
}

// The stored name is also the cache key: adding and removing both hash this cut form, so they
// reach the same bucket.
std::string FileNameOf(const char* fileName) {
    std::string name = fileName != nullptr ? fileName : "";
    if (name.size() > CImageNode::kMaxFileNameLength) name.resize(CImageNode::kMaxFileNameLength);
    return name;
}

}  // namespace

// --------------------------------------------------------------- CImageNode

CImageNode::CImageNode(const char* fileName)
    : CImage(fileName != nullptr ? fileName : "", kBlitSystemSurface),
      fileName_(FileNameOf(fileName)) {}

CImageNode::CImageNode(std::int32_t bitsPerPixel, std::int32_t width, std::int32_t height)
    : CImage(bitsPerPixel, width, height, kBlitSystemSurface) {}

// ---------------------------------------------------------- picture cache

void CreateImageCache() {
    g_imageCache.buckets.assign(kImageCacheBuckets, {});
    g_imageCache.count = 0;
}

// Sprites may outlive the cache: RemoveCachedImage then finds no bucket, and ReleaseImage still
// deletes the picture with its last holder.
void ClearImageCache() {
    g_imageCache.buckets.clear();
    g_imageCache.buckets.shrink_to_fit();
    g_imageCache.count = 0;
}

CImageNode* FindCachedImage(const char* name) {
    if (name == nullptr) return nullptr;
    auto* bucket = BucketOf(name);
    if (bucket == nullptr) return nullptr;
    for (CImageNode* node : *bucket)
        if (CompareEntryNames(node->GetFileName(), name) == 0) return node;
    return nullptr;
}

void AddCachedImage(CImageNode* node) {
    if (node == nullptr) return;
    auto* bucket = BucketOf(node->GetFileName());
    if (bucket == nullptr) return;
    bucket->push_front(node);
    ++g_imageCache.count;
}

// Compares pointers, not names. ReloadImage makes a private picture under the same name as the
// cached one, and dropping that copy must leave the shared entry in place.
bool RemoveCachedImage(CImageNode* node) {
    if (node == nullptr) return false;
    auto* bucket = BucketOf(node->GetFileName());
    if (bucket == nullptr) return false;
    // A forward_list can erase only the element after an iterator, so "before" trails one step
    // behind "it".
    for (auto before = bucket->before_begin(), it = bucket->begin(); it != bucket->end();
         before = it++) {
        if (*it == node) {
            bucket->erase_after(before);
            --g_imageCache.count;
            return true;
        }
    }
    return false;
}

std::int32_t CountCachedImages() { return g_imageCache.count; }

// Mode and alpha are written to the picture itself, so they also hold for other sprites sharing it
// until one of them applies its own opacity.
void ApplySpriteOpacity(CImageBase& picture, std::int32_t opacity) {
    if (picture.GetRunLengthTable() == nullptr) return;
    if (opacity < CSprite::kOpaque) {
        picture.SetBlitMode(kBlitTranslucent);
        picture.SetAlpha(opacity);
    } else {
        picture.SetBlitMode(kBlitSystemSurface);
        picture.SetAlpha(0);
    }
}

// ------------------------------------------------------------------ CSprite

CSprite::CSprite(const char* fileName) {
    SetImageFile(fileName);
    SetFrameCount(1);
    CommonSetup();
}

CSprite::CSprite(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) {
    picture_ = new CImageNode(bitsPerPixel, width, height);
    CommonSetup();
    ClearImage(*picture_);
}

CSprite::CSprite() : CSprite(kEmptyImageName) {}

CSprite::~CSprite() { ReleaseImage(); }

// Runs after the constructor has set picture_, because SetFrameCount derives the frame width and
// source rectangle from it. Offset, opacity and the hidden flag are not touched and keep their
// member defaults.
void CSprite::CommonSetup() {
    playOnce_ = 0;
    boxHitTest_ = 0;
    clipRect_ = Rect{0, 0, GetScreenWidth(), GetScreenHeight()};
    target_ = CVideo::GetBackBuffer();
    drawStyle_ = 0;
    zoomShift_ = 0;
    ticksPerFrame_ = 0;
    tickAccumulator_ = 0;
    CSprite::SetPosition(0, 0);
    origin_ = Point{0, 0};
    CSprite::SetFrameCount(1);
    removeWhenFinished_ = 0;
    finished_ = 0;
}

std::int32_t CSprite::DrawnZoomShift() const { return std::clamp(zoomShift_, 0, kMaxZoomShift); }

// ----------------------------------------------------------------- pictures

bool CSprite::SetImageFile(const char* fileName) {
    if (fileName == nullptr) fileName = "";
    // The old picture goes first. A sprite that is the sole holder of the same file therefore
    // frees it and loads it again. The name must not point into the current picture, which may be
    // deleted here.
    ReleaseImage();
    CImageNode* node = FindCachedImage(fileName);
    if (node != nullptr) {
        // Only a picture found in the cache needs another count; a new one starts at 1 for this
        // sprite.
        node->AddRef();
    } else {
        node = new CImageNode(fileName);
        AddCachedImage(node);
    }
    picture_ = node;
    return true;
}

bool CSprite::ReleaseImage() {
    if (picture_ == nullptr) return false;
    if (picture_->DropRef() <= 0) {
        // Pictures that were never cached are simply not found there.
        RemoveCachedImage(picture_);
        delete picture_;
    }
    picture_ = nullptr;
    return true;
}

bool CSprite::LoadImage(const char* fileName) {
    origin_ = Point{0, 0};
    const bool loaded = SetImageFile(fileName);
    SetFrameCount(1);
    return loaded;
}

// Frame width and source rectangle still describe the previous picture afterwards; SetFrameCount
// brings them up to date.
void CSprite::CreateImage(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) {
    ReleaseImage();
    picture_ = new CImageNode(bitsPerPixel, width, height);
}

bool CSprite::ReloadImage() {
    // The file the picture came from; a picture made at a size has none
    // (its image name "sized image" is no file), and keeps its pixels.
    if (picture_ == nullptr || *picture_->GetFileName() == '\0') return false;
    // A copy of the name, because ReleaseImage may delete the picture that holds the characters.
    const std::string fileName = picture_->GetFileName();
    ReleaseImage();
    // Deliberately not entered in the cache, so no other sprite can find this copy.
    picture_ = new CImageNode(fileName.c_str());
    return true;
}

bool CSprite::SetTargetImage(CImage* image) {
    target_ = image;
    return true;
}

std::int32_t CSprite::GetWidth() const { return frameWidth_ >> DrawnZoomShift(); }

std::int32_t CSprite::GetHeight() const {
    return picture_ != nullptr ? picture_->GetHeight() >> DrawnZoomShift() : 0;
}

// ------------------------------------------------- placement and animation

void CSprite::SetPosition(std::int32_t x, std::int32_t y) { position_ = Point{x, y}; }

void CSprite::MoveBy(std::int32_t dx, std::int32_t dy) {
    position_.x += dx;
    position_.y += dy;
}

Point CSprite::GetScreenPosition() {
    return Point{position_.x + offset_.x, position_.y + offset_.y};
}

void CSprite::SetFrameCount(std::int32_t n) {
    // A strip has at least one frame (counts come from sprite definitions).
    frameCount_ = std::max(n, 1);
    // Whole-number division: a strip 100 wide cut into 3 frames gives frames of 33, and the last
    // column is never shown.
    frameWidth_ = picture_ != nullptr ? picture_->GetWidth() / frameCount_ : 0;
    SetFrame(0);
}

void CSprite::SetFrame(std::int32_t n) {
    currentFrame_ = n;
    if (picture_ == nullptr) return;
    const std::int32_t left = ColumnOf(n, frameWidth_);
    sourceRect_ = Rect{left, 0, left + frameWidth_, picture_->GetHeight()};
}

bool CSprite::IsAnimated() { return ticksPerFrame_ != 0; }

void CSprite::AdvanceFrames(std::int32_t ticks) {
    // Only forward, and only at a speed that means something.
    if (ticksPerFrame_ <= 0 || ticks < 0) return;
    // Whole frames are taken from the saved remainder plus the new ticks, and the rest is kept. At
    // 100 ticks per frame with 30 saved, 250 more make 280: two frames on, 80 saved. From frame 3
    // of 4 that reaches 5, which sets finished_ and wraps to frame 1.
    const std::int64_t sum = std::int64_t{tickAccumulator_} + ticks;
    tickAccumulator_ = static_cast<std::int32_t>(sum % ticksPerFrame_);
    const std::int64_t next = std::int64_t{currentFrame_} + sum / ticksPerFrame_;
    if (next >= frameCount_) {
        finished_ = 1;
        if (playOnce_) {
            SetFrame(0);
            tickAccumulator_ = 0;
            // A speed of 0 makes IsAnimated false, so later ticks are ignored until a new speed is
            // set.
            ticksPerFrame_ = 0;
            return;
        }
    }
    SetFrame(static_cast<std::int32_t>(next % frameCount_));
}

void CSprite::NextFrame() {
    // Counts calls, not clock ticks: each call adds one and moves at most one frame, dropping any
    // surplus. finished_ is set on wrapping back to frame 0, and playOnce_ is not consulted.
    ++tickAccumulator_;
    if (ticksPerFrame_ == 0 || tickAccumulator_ < ticksPerFrame_) return;
    const std::int32_t next = static_cast<std::int32_t>((std::int64_t{currentFrame_} + 1) % frameCount_);
    SetFrame(next);
    tickAccumulator_ = 0;
    if (next == 0) finished_ = 1;
}

// -------------------------------------------------------- drawing and input

int CSprite::Draw(std::int32_t /*pass*/) {
    if (hidden_ || picture_ == nullptr || target_ == nullptr) return 0;
    const std::int32_t mode = picture_->GetBlitMode();
    // The lighten and darken modes belong to the picture's look; applying opacity would overwrite
    // them.
    if (mode != kBlitLighten && mode != kBlitDarkenMask) ApplySpriteOpacity(*picture_, opacity_);
    const std::int32_t x = position_.x + offset_.x - origin_.x;
    const std::int32_t y = position_.y + offset_.y - origin_.y;
    // The picture may be shared with sprites of another zoom or style, so both are set before
    // every blit.
    picture_->SetZoomShift(DrawnZoomShift());
    picture_->SetDrawStyle(drawStyle_);
    BlitImage(*target_, *picture_, x, y, sourceRect_, &clipRect_);
    return 0;
}

bool CSprite::HitTest(std::int32_t x, std::int32_t y) {
    // The rectangle that Draw covers, at the scale it draws.
    const std::int32_t shift = DrawnZoomShift();
    const std::int32_t dx = x - (position_.x + offset_.x - origin_.x);
    const std::int32_t dy = y - (position_.y + offset_.y - origin_.y);
    if (dx < 0 || dx >= GetWidth() || dy < 0 || dy >= GetHeight()) return false;
    if (boxHitTest_) return true;
    // The picture's pixel under the point: a zoomed frame shows every
    // 2^shift-th pixel of the picture.
    const std::int32_t column = ColumnOf(currentFrame_, frameWidth_) + (dx << shift);
    return !IsTransparentAt(column, dy << shift, *picture_);
}

int CSprite::HandleEvent(CKVEvent* event) {
    if (event == nullptr || event->GetType() != _CKVEVT_TICK_ANIMATIONS_ || !IsAnimated())
        return kEventNotTaken;
    const auto* tick = dynamic_cast<const CKVAnimTickEvent*>(event);
    if (tick == nullptr) return kEventNotTaken;
    AdvanceFrames(tick->GetTicks());
    // This has to be answered on the tick that finishes the animation: a play-once sprite has lost
    // its speed by the next tick and would return early above.
    return removeWhenFinished_ && finished_ ? kEventRemoveAndDelete : kEventNotTaken;
}

// -------------------------------------------------------------- CSpriteList

CSpriteList::~CSpriteList() { DeleteAll(); }

int CSpriteList::DrawMembers(std::int32_t pass) {
    // Members marked deleted stay linked but are not drawn. The step to the next node reads this
    // one after its Draw, so a Draw must not free its own node.
    for (Node* node = head_; node != nullptr; node = node->next)
        if (!node->deleted) node->item->Draw(pass);
    return 0;
}

int CSpriteList::DrawNewestFirst(std::int32_t pass) {
    for (Node* node = tail_; node != nullptr; node = node->prev)
        if (!node->deleted) node->item->Draw(pass);
    return 0;
}

// DrawMembers is virtual, so a derived list can change the drawing order without overriding Draw.
int CSpriteList::Draw(std::int32_t pass) { return DrawMembers(pass); }

int CSpriteList::HandleEvent(CKVEvent* event) { return OfferEventFromTail(*this, event); }
