// Images: every picture the game draws or draws into.
//
// An image keeps the fields of a CBitmap but holds its pixels in a surface
// (platform::Surface, a block of rows in memory). Its blit mode says where
// the pixels live and how the blitter treats it:
//
//   0  video surface     drawn by the device's colour-keyed copy
//   1  system surface    drawn by the game's own loops (most pictures)
//   2  attached surface  a surface its owner attaches (the screen picture)
//   3  lighten        run-length pictures (see run_length.h)
//   4  translucent    run-length pictures
//   5  darken mask    run-length pictures
//   6  movie surface     the intro movie's frame
//
// An 8-bit picture in a system surface lives in a surface of 16-bit pixels
// half as wide: a surface row holds the picture's bytes unchanged.
//
// Transparency: pure green of the screen format in 16-bit pictures; in
// 8-bit pictures index 0 is transparent and index 1 a shadow that halves
// what lies beneath.
//
// The pixels are reached between GetBits, which locks the surface, and
// ReleaseBits. A picture that cannot be made from its file shows
// gfx\empty.bmp instead, and is named so; drawing never fails loudly.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/records.h"
#include "shell/DirectDraw.h"
#include "shell/bitmap.h"

class CPalette;
struct CRunLengthTable;
namespace platform {
class Surface;
}

// Blit modes.
inline constexpr std::int32_t kBlitVideoSurface = 0;
inline constexpr std::int32_t kBlitSystemSurface = 1;
inline constexpr std::int32_t kBlitAttachedSurface = 2;
inline constexpr std::int32_t kBlitLighten = 3;
inline constexpr std::int32_t kBlitTranslucent = 4;
inline constexpr std::int32_t kBlitDarkenMask = 5;
inline constexpr std::int32_t kBlitMovieSurface = 6;

// The largest zoom shift: a picture drawn at 1/16 of its size.
inline constexpr std::int32_t kMaxZoomShift = 4;
// Alpha of translucent drawing: 0 (nothing changes) to 31.
inline constexpr std::int32_t kOpaqueAlpha = 31;

// The picture shown in place of one that cannot be made.
inline constexpr const char* kEmptyImageName = "gfx\\empty.bmp";
// The name of an image made empty at a size.
inline constexpr const char* kSizedImageName = "sized image";

class CImageBase : public CBitmap, public CVideo {
public:
    static constexpr std::size_t kMaxNameLength = 511;

    // An image without pixels, in blit mode 1: the back buffer and the
    // screen picture start so and are sized later. Does no other work.
    CImageBase();
    // A picture from a .bmp file in the blit mode (0, 1 or 2; other modes
    // read nothing). A file that cannot become a surface gives
    // gfx\empty.bmp.
    CImageBase(const char* fileName, std::int32_t blitMode, bool encoded = false);
    // An empty picture (every pixel 0) of the size and depth (8 or 16
    // bits) in the blit mode: 0, 1 and 6 get a surface (mode 0 falls back
    // to gfx\empty.bmp when it cannot), 2 waits for one to be attached.
    CImageBase(std::int32_t bitsPerPixel, std::int32_t width, std::int32_t height,
               std::int32_t blitMode);
    ~CImageBase() override;

    // Locks the surface: the first byte of row 0, or null when there are
    // no pixels. A second call while locked gives the same pointer.
    std::uint8_t* GetBits() override;
    // Unlocks the surface.
    void ReleaseBits() override;
    // Makes the image an empty picture of the size and depth, every pixel
    // 0, keeping this object and its blit mode (0, 1 or 6). False, and no
    // pixels, when the size or depth is not accepted.
    bool Resize(std::int32_t bitsPerPixel, std::int32_t width, std::int32_t height) override;
    // Frees the pixels, the surface and any run-length table.
    void Clear() override;

    // Makes the image show the surface (not owned): mode 2, the surface's
    // size and pitch. Attach again after the surface changes size.
    void AttachSurface(platform::Surface* surface);
    platform::Surface* GetSurface() const { return surface_; }
    bool HasSurface() const { return surface_ != nullptr; }

    const char* GetName() const { return name_.c_str(); }
    void SetName(const char* name);

    std::int32_t GetBlitMode() const { return blitMode_; }
    void SetBlitMode(std::int32_t mode) { blitMode_ = mode; }
    std::int32_t GetAlpha() const { return alpha_; }
    void SetAlpha(std::int32_t alpha) { alpha_ = alpha; }
    std::int32_t GetZoomShift() const { return zoomShift_; }
    void SetZoomShift(std::int32_t shift) { zoomShift_ = shift; }
    CPalette* GetPalette() const { return palette_; }
    void SetPalette(CPalette* palette) { palette_ = palette; }
    std::int32_t GetDrawStyle() const { return drawStyle_; }
    void SetDrawStyle(std::int32_t style) { drawStyle_ = style; }
    Point GetScrollOrigin() const { return scrollOrigin_; }
    void SetScrollOrigin(Point origin) { scrollOrigin_ = origin; }
    bool HasTransparentPixelsFlag() const { return hasTransparentPixels_ != 0; }
    void SetHasTransparentPixels(bool has) { hasTransparentPixels_ = has ? 1 : 0; }
    bool IsEncoded() const { return encoded_ != 0; }
    bool IsLocked() const { return locked_ != 0; }
    bool IsHeldForCopy() const { return heldForCopy_ != 0; }
    void SetHeldForCopy(bool held) { heldForCopy_ = held ? 1 : 0; }

    CRunLengthTable* GetRunLengthTable() const { return runLengths_.get(); }

protected:
    friend bool LoadImageSurface(std::int32_t blitMode, CImageBase& image, const char* fileName);
    friend bool LoadImageSurfaceBytes(std::int32_t blitMode, CImageBase& image,
                                      std::span<const std::uint8_t> file, const char* name);
    friend bool LoadVideoSurface(CImageBase& image, std::span<const std::uint8_t> file,
                                 const char* name);
    friend bool LoadSystemSurface(CImageBase& image, std::span<const std::uint8_t> file,
                                  const char* name);

    // Gives the image its own surface of the size (in 16-bit surface
    // pixels), every byte 0; the pitch follows it. False when it cannot be
    // made.
    bool MakeSurface(std::int32_t surfaceWidth, std::int32_t height);
    void DropSurface();
    // Width, height and pitch 0, no pixels; the format stays.
    void Empty();

    platform::Surface* surface_ = nullptr;  // the own surface or an attached one
    std::unique_ptr<platform::Surface> ownSurface_;
    PictureShare surfaceShare_;
    std::int32_t alpha_ = kOpaqueAlpha;
    std::unique_ptr<CRunLengthTable> runLengths_;
    std::string name_;
    std::int32_t blitMode_ = kBlitSystemSurface;
    std::uint8_t heldForCopy_ = 0;
    std::int32_t zoomShift_ = 0;
    CPalette* palette_ = nullptr;
    Point scrollOrigin_{0, 0};
    std::int32_t drawStyle_ = 0;
    std::uint8_t hasTransparentPixels_ = 0;
    std::uint8_t encoded_ = 0;
    std::int32_t locked_ = 0;
};

class CImage : public CImageBase {
public:
    using CImageBase::CImageBase;

    // The colour lines are drawn in (a 16-bit pixel).
    std::int32_t GetPenColour() const { return penColour_; }
    void SetPenColour(std::int32_t colour) { penColour_ = colour; }

    // Turns an 8-bit picture into a run-length table of the number of
    // vertical strips (one per animation frame); the surface and pixel
    // buffer go. False, nothing changed, for other depths, a picture
    // already encoded, or a strip count that leaves strips without columns.
    bool EncodeRunLengths(std::int32_t chunkCount);

    // Drawing primitives (16-bit pictures unless said otherwise).
    // Every pixel becomes the colour.
    void FillColour(std::int32_t colour);
    // The first width bytes of every row become the index (8-bit).
    void FillIndex(std::int32_t index);
    // A line in the pen colour; the ends are brought into the picture.
    void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // The same line kept one pixel inside the border, each pixel's four
    // neighbours blended halfway toward the pen colour.
    void DrawClippedLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // Fills a triangle with one index on an 8-bit picture; points are
    // (x = column, y = row); pixels outside the picture are left out.
    void FillTriangle(const Point (&points)[3], std::int32_t index);
    // Halves every pixel inside the rectangle (brought into the screen and
    // the picture, left and right rounded down to even).
    void DarkenRect(const Rect& rect);
    // Lightens every pixel inside the rectangle toward white by the level
    // (0 keeps the picture, 31 makes it nearly white).
    void FadeRect(std::int32_t level, const Rect& rect);

private:
    std::int32_t penColour_ = 0;
};

// Loads the file's pixels into the image by blit mode: 0 a video surface
// (a system surface when that fails), 1 a system surface, 2 only the mode,
// others nothing. False when the picture cannot be made.
bool LoadImageSurface(std::int32_t blitMode, CImageBase& image, const char* fileName);
// The same from the bytes of a file; the name is for the log.
bool LoadImageSurfaceBytes(std::int32_t blitMode, CImageBase& image,
                           std::span<const std::uint8_t> file, const char* name);
bool LoadVideoSurface(CImageBase& image, std::span<const std::uint8_t> file, const char* name);
bool LoadSystemSurface(CImageBase& image, std::span<const std::uint8_t> file, const char* name);

// Whether the pixel counts as transparent for hit tests: index 0 or 1 of
// an 8-bit picture, pure green of a 16-bit one; a point outside the
// picture does too. False for run-length pictures and other depths.
bool IsTransparentAt(std::int32_t x, std::int32_t y, CImageBase& image);
// Whether a 16-bit picture holds pure green anywhere in its rows.
bool HasTransparentPixels(CImageBase& image);
void ResetScrollOrigin(CImageBase& image);
// Moves the scroll origin of a ring-buffer image by (dx, dy), wrapping it
// into the picture.
void ScrollImageOrigin(CImageBase& image, std::int32_t dx, std::int32_t dy);
// Moves the map layer's scroll origin (nothing while there is no layer).
void ScrollMapLayer(std::int32_t dx, std::int32_t dy);
// The sum of the name's bytes taken as signed values, read as an unsigned
// 32-bit number, modulo the bucket count (0 for no buckets).
std::uint32_t ImageNameHash(const char* name, std::uint32_t bucketCount);

// An 8-bit picture filled with index 0, any other with pure green.
void ClearImage(CImage& image);
// Multiplies each channel of every pixel inside the rectangle by its
// factor (truncated, capped at the channel's largest value).
void TintImageRect(const Rect& rect, CImage& image, float redFactor, float greenFactor,
                   float blueFactor);
// A triangle whose colour follows a ramp of 16-bit pixels: each vertex has
// a ramp position (0..255) that is interpolated across the triangle. With
// an offset other than (0, 0) the triangle is a shadow: every pixel inside
// it is halved.
void DrawShadedTriangle(const Point (&points)[3], CImage& image,
                        const std::int32_t (&rampPositions)[3],
                        std::span<const std::uint16_t> ramp, std::int32_t offsetX,
                        std::int32_t offsetY);
