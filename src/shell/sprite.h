// Sprites: the on-screen pictures almost everything visible derives from
// (buttons, windows, panels, map sprites, the map's overlay pictures).
//
// A sprite owns a position, a hot spot (the origin: the frame is drawn at
// position minus origin), an animation over the frames of a horizontal film
// strip, the image it draws into and a shared picture. Pictures are
// CImageNode objects kept in one program-wide picture cache keyed by file
// name: a picture file used by many sprites is loaded once and freed when
// its last sprite lets go of it.
//
// The cache has 511 buckets chosen by ImageNameHash of the name. Names are
// compared without regard to letter case, but the bucket depends on it: a
// name that differs from a cached one only in case usually lands in another
// bucket and is loaded again (it finds the cached picture only when as many
// of its letters are raised as lowered, which keeps the byte sum).
//
// Sprites animate on the clock: the animation tick (CKVAnimTickEvent, the
// raw ticks since the last frame) reaches every pass-0 drawable of the
// display list, and an animated sprite steps its frames by it. A sprite
// whose user set "remove when finished" asks the list to delete it on the
// tick its animation runs past the last frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/list.h"
#include "core/records.h"
#include "shell/display_list.h"
#include "shell/imagebase.h"

// A cached picture: the file name it was loaded from and how many sprites
// hold it.
class CImageNode : public CImage {
public:
    static constexpr std::size_t kMaxFileNameLength = 255;

    // The picture of a .bmp file as a system picture (gfx\empty.bmp when
    // the file cannot be read); count 1.
    explicit CImageNode(const char* fileName);
    // An empty picture of the size and depth (8 or 16 bits); no file name;
    // count 1.
    CImageNode(std::int32_t bitsPerPixel, std::int32_t width, std::int32_t height);

    // The name it was loaded by (at most 255 characters), empty for a
    // picture made at a size.
    const char* GetFileName() const { return fileName_.c_str(); }
    std::int32_t GetRefCount() const { return refCount_; }
    void AddRef() { ++refCount_; }
    // One holder less; the new count.
    std::int32_t DropRef() { return --refCount_; }

private:
    std::string fileName_;
    std::int32_t refCount_ = 1;
};

// The picture cache (reached only through these).
inline constexpr std::uint32_t kImageCacheBuckets = 511;
// 511 empty buckets (program start).
void CreateImageCache();
// Frees the chains, not the pictures; the cache has no buckets afterwards
// (program end, tests).
void ClearImageCache();
// The first cached picture of the name's bucket whose name equals it,
// ignoring case; null when there is none or the cache has no buckets.
CImageNode* FindCachedImage(const char* name);
// Enters the picture at the front of its name's bucket (nothing without
// buckets).
void AddCachedImage(CImageNode* node);
// Takes that very picture out of its bucket; false when it is not there.
bool RemoveCachedImage(CImageNode* node);
// How many pictures the cache holds.
std::int32_t CountCachedImages();

// Hands a sprite's opacity to its picture, which only a picture with a
// run-length table shows: below 32 it draws translucent at that level
// (blit mode 4), from 32 on opaque (mode 1). Other pictures keep their
// mode.
void ApplySpriteOpacity(CImageBase& picture, std::int32_t opacity);

// The sprite's animation step (AdvanceFrames) and tick (NextFrame) are
// virtual so that map and unit sprites can change them.
class CSprite : public CDrawable {
public:
    // The picture of the file, through the cache.
    explicit CSprite(const char* fileName);
    // A private picture of the size and depth (8 or 16 bits), every pixel
    // transparent (index 0, or pure green).
    CSprite(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel);
    // The picture gfx\empty.bmp.
    CSprite();
    // Lets go of the picture and deletes the attached object.
    ~CSprite() override;

    // The animation tick: an animated sprite advances by the event's ticks
    // and answers 1 (remove and delete me) once its animation has finished
    // when its user asked for that; 0 otherwise and for other events.
    int HandleEvent(CKVEvent* event) override;
    // Draws the current frame (any pass). Answers 0.
    int Draw(std::int32_t pass) override;

    virtual void SetPosition(std::int32_t x, std::int32_t y);
    virtual void MoveBy(std::int32_t dx, std::int32_t dy);
    // Whether the point lies on a visible pixel of the frame as drawn (or
    // anywhere in its box with the box hit test).
    virtual bool HitTest(std::int32_t x, std::int32_t y);
    // Position plus offset.
    virtual Point GetScreenPosition();
    // Origin (0, 0), the picture of the file, one frame.
    virtual bool LoadImage(const char* fileName);
    // A new private empty picture of the size and depth.
    virtual void CreateImage(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel);
    // Cuts the picture into n frames (at least 1) and shows frame 0.
    virtual void SetFrameCount(std::int32_t n);
    // Shows frame n: its part of the strip becomes the source rectangle
    // (without a picture only the number is kept).
    virtual void SetFrame(std::int32_t n);
    // One clock tick of a looping animation.
    virtual void NextFrame();
    // Moves the animation on by the ticks; a play-once sprite stops on
    // frame 0 after its last frame.
    virtual void AdvanceFrames(std::int32_t ticks);
    virtual bool IsAnimated();

    // Takes the picture of the file from the cache (loading and entering
    // it when it is not there), letting go of the current one. True.
    bool SetImageFile(const char* fileName);
    // Lets go of the picture (freed with its last holder); false without one.
    bool ReleaseImage();
    // Gives the sprite a private copy of its picture, loaded again from the
    // file it came from, so that drawing onto it leaves the shared one
    // alone. False, keeping the picture, for a picture not made from a file.
    bool ReloadImage();
    bool SetTargetImage(CImage* image);
    CImage* GetTargetImage() const { return target_; }
    CImageNode* GetImage() const { return picture_; }

    // Frame width and picture height, shrunk by the zoom shift.
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;

    Point GetPosition() const { return position_; }
    Point GetOrigin() const { return origin_; }
    void SetOrigin(std::int32_t x, std::int32_t y) { origin_ = Point{x, y}; }
    Point GetOffset() const { return offset_; }
    void SetOffset(std::int32_t x, std::int32_t y) { offset_ = Point{x, y}; }
    bool IsHidden() const { return hidden_ != 0; }
    void SetHidden(bool hidden) { hidden_ = hidden ? 1 : 0; }
    bool IsPlayOnce() const { return playOnce_ != 0; }
    void SetPlayOnce(bool once) { playOnce_ = once ? 1 : 0; }
    std::int32_t GetZoomShift() const { return zoomShift_; }
    void SetZoomShift(std::int32_t shift) { zoomShift_ = shift; }
    std::int32_t GetTickAccumulator() const { return tickAccumulator_; }
    void SetTickAccumulator(std::int32_t ticks) { tickAccumulator_ = ticks; }
    std::int32_t GetTicksPerFrame() const { return ticksPerFrame_; }
    void SetTicksPerFrame(std::int32_t ticks) { ticksPerFrame_ = ticks; }
    const Rect& GetSourceRect() const { return sourceRect_; }
    const Rect& GetClipRect() const { return clipRect_; }
    void SetClipRect(const Rect& clip) { clipRect_ = clip; }
    std::int32_t GetFrameCount() const { return frameCount_; }
    std::int32_t GetFrame() const { return currentFrame_; }
    std::int32_t GetFrameWidth() const { return frameWidth_; }
    bool IsRemoveWhenFinished() const { return removeWhenFinished_ != 0; }
    void SetRemoveWhenFinished(bool remove) { removeWhenFinished_ = remove ? 1 : 0; }
    bool IsFinished() const { return finished_ != 0; }
    void SetFinished(bool finished) { finished_ = finished ? 1 : 0; }
    bool IsBoxHitTest() const { return boxHitTest_ != 0; }
    void SetBoxHitTest(bool box) { boxHitTest_ = box ? 1 : 0; }
    std::int32_t GetDrawStyle() const { return drawStyle_; }
    void SetDrawStyle(std::int32_t style) { drawStyle_ = style; }
    std::int32_t GetOpacity() const { return opacity_; }
    void SetOpacity(std::int32_t opacity) { opacity_ = opacity; }

    // Something the sprite's user hangs on it; deleted with the sprite.
    class Attachment {
    public:
        virtual ~Attachment() = default;
    };
    void Attach(std::unique_ptr<Attachment> object) { attached_ = std::move(object); }
    Attachment* GetAttached() const { return attached_.get(); }

    // Opacity 32 and above draws opaque; 0..31 translucent.
    static constexpr std::int32_t kOpaque = 32;

private:
    // Every constructor's common part.
    void CommonSetup();
    // The zoom shift drawing uses: 0..4.
    std::int32_t DrawnZoomShift() const;

    std::uint8_t hidden_ = 0;
    std::uint8_t playOnce_ = 0;
    std::int32_t zoomShift_ = 0;
    Point position_{0, 0};
    Point origin_{0, 0};
    std::int32_t tickAccumulator_ = 0;
    std::int32_t ticksPerFrame_ = 0;
    CImage* target_ = nullptr;
    Rect sourceRect_{0, 0, 0, 0};
    Rect clipRect_{0, 0, 0, 0};
    std::int32_t frameCount_ = 1;
    std::int32_t currentFrame_ = 0;
    std::int32_t frameWidth_ = 0;
    CImageNode* picture_ = nullptr;
    std::uint8_t removeWhenFinished_ = 0;
    std::uint8_t finished_ = 0;
    std::uint8_t boxHitTest_ = 0;
    std::int32_t drawStyle_ = 0;
    Point offset_{0, 0};
    std::unique_ptr<Attachment> attached_;
    std::int32_t opacity_ = kOpaque;
};

// A drawable list of drawables that owns its members: it draws them from
// head to tail (later members on top) and offers them events from the
// tail (topmost first).
class CSpriteList : public CList<CDrawable*>, public CDrawable {
public:
    CSpriteList() = default;
    // Deletes every member.
    ~CSpriteList() override;

    // Draws every member with the pass. Answers 0.
    virtual int DrawMembers(std::int32_t pass);
    // Draws every member from the newest (the tail) to the oldest: the
    // interface root draws its windows so, the topmost first.
    virtual int DrawNewestFirst(std::int32_t pass);
    int Draw(std::int32_t pass) override;
    // Offers the event to the members from the tail to the head. A member
    // answering 1 is removed and deleted, one answering 2 moves to the
    // tail; any non-zero answer ends the offer with 3. 0 when no member
    // took it.
    int HandleEvent(CKVEvent* event) override;
};

// The list of open windows held by the interface root.
class CWindowList : public CSpriteList {};
