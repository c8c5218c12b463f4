/*
 * Draws one picture onto another row by row. BlitImage rounds the horizontal edges, bounds the
 * source rectangle to its picture, clips it, and then either hands over to the run-length drawing
 * or adds the target's scroll origin and picks a copy routine by blit mode and depth. The copy
 * routines fetch both pixel blocks, check them and their formats, limit the size to the target,
 * copy, and release both blocks. They do not check the rectangle against the source, so callers
 * must bound it first, as BlitImage does. The ring-buffer functions at the end bypass this path
 * and do their own limiting.
 */
#include "shell/blitter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "shell/imagebase.h"
#include "shell/palette.h"
#include "shell/pixel_ops.h"
#include "shell/run_length.h"
#include "world/GameMapBase.h"

namespace {

// Clearing the lowest bit rounds towards minus infinity, also below zero: 7 becomes 6 and -3
// becomes -4.
constexpr std::int32_t RoundDownEven(std::int32_t value) { return value & ~1; }

// Brings a value into 0..size − 1 by one subtraction or addition of size.
std::int32_t WrapOnce(std::int32_t value, std::int32_t size) {
    // A value more than one size away is still outside after this, so callers either limit their
    // range first or test the result.
    if (value >= size) return value - size;
    if (value < 0) return value + size;
    return value;
}

// Keeps the source rectangle inside the source picture; a left or top
// edge moved inward moves the drawing position with it.
void BoundSourceRect(Rect& source, std::int32_t& x, std::int32_t& y, const CImageBase& image,
                     std::int32_t shift) {
    // The edge moves in source pixels but the position in target pixels, hence the shift: left -6
    // at shift 1 moves x by 3. The sum is made in 64 bits because the negated edge may not fit in
    // 32; only growth is possible, so only the upper limit is applied.
    if (source.left < 0) {
        x = static_cast<std::int32_t>(std::min<std::int64_t>(
            std::int64_t{x} + ((-std::int64_t{source.left}) >> shift),
            std::numeric_limits<std::int32_t>::max()));
        source.left = 0;
    }
    if (source.top < 0) {
        y = static_cast<std::int32_t>(std::min<std::int64_t>(
            std::int64_t{y} + ((-std::int64_t{source.top}) >> shift),
            std::numeric_limits<std::int32_t>::max()));
        source.top = 0;
    }
    // This can leave right at or below left when the rectangle lies wholly beyond the picture;
    // ClipBlit then refuses the empty rectangle.
    source.right = std::min(source.right, image.GetWidth());
    source.bottom = std::min(source.bottom, image.GetHeight());
}

// Copies n pixels, leaving those of the key colour out.
inline void CopyKeyedRow(std::uint16_t* __restrict target, const std::uint16_t* __restrict source,
                         std::int32_t n, std::uint16_t key) {
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint16_t pixel = source[i];
        // The target is written for every pixel, with its own value where the key is met, so the
        // loop body needs no branch. The two rows must not overlap, as __restrict promises.
        target[i] = pixel == key ? target[i] : pixel;
    }
}

// Every step-th source pixel, leaving the key colour out.
inline void CopyKeyedRowZoomed(std::uint16_t* __restrict target,
                               const std::uint16_t* __restrict source, std::int32_t n,
                               std::int32_t shift, std::uint16_t key) {
    for (std::int32_t i = 0; i < n; ++i) {
        // The last pixel read is (n - 1) << shift, so with n taken as the source width >> shift
        // the read stays inside the rectangle.
        const std::uint16_t pixel = source[std::ptrdiff_t{i} << shift];
        target[i] = pixel == key ? target[i] : pixel;
    }
}

// Copies n bytes, leaving index 0 out.
inline void CopyIndexRow(std::uint8_t* __restrict target, const std::uint8_t* __restrict source,
                         std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
        const std::uint8_t index = source[i];
        target[i] = index == 0 ? target[i] : index;
    }
}

// n target pixels from every step-th source index. Entry 0 of the table is
// set to the target pixels themselves and entry 1 to them at half
// brightness, so index 0 keeps the target, 1 darkens it and every other
// index writes its colour, without a branch. Two pixels share one table
// word: the first takes its low half, the second its high half.
// Whether one of the four indices packed in the word is 0 or 1: a byte is
// one of them exactly when its top seven bits are clear.
inline bool HasKeepOrDarkenIndex(std::uint32_t four) {
    // Clearing each byte's lowest bit turns 0 and 1 both into 0, and the next line is the usual
    // test for a zero byte. Index 1 gives 0, then 0 - 1 = 0xFF, and its top bit survives; index 2
    // gives 2 - 1 = 1, and no bit survives. A borrow can only mark a higher byte wrongly when a
    // lower one really was zero, so the yes or no for the whole word is exact.
    const std::uint32_t high = four & 0xFEFEFEFEu;
    return ((high - 0x01010101u) & ~high & 0x80808080u) != 0;
}

// Entries 0 and 1 of the table are overwritten as the row is drawn, so the caller must pass a copy
// of its own. Groups of four come first, then pairs, then a single last pixel; i stays even until
// that last pixel, which keeps the low and high halves alternating from the start of the call.
inline void ExpandRow(std::uint16_t* target, const std::uint8_t* source, std::int32_t n,
                      std::int32_t shift, std::uint32_t* table, bool is555) {
    const std::int32_t step = 1 << shift;
    std::int32_t i = 0;
    // Unzoomed, four indices are read as one word; when none of them keeps
    // or darkens the target, the four colours are written as one word
    // without reading it (the pixels are those the pairs below give). Fewer
    // reads and writes pay in the sanitizer build, where each one is checked.
    if constexpr (std::endian::native == std::endian::little) {
        if (shift == 0) {
            for (; i + 3 < n; i += 4) {
                std::uint32_t four;
                // Copying the bytes into a word avoids any demand on the alignment of source + i.
                // On a little-endian machine source byte k then sits at bits 8k, which the colour
                // lookup below relies on.
                std::memcpy(&four, source + i, sizeof four);
                if (HasKeepOrDarkenIndex(four)) {
                    // The group is drawn as two pairs because entries 0 and 1 must hold the target
                    // pixels of the very pair being drawn. With target pixels 0x1234 and 0x5678
                    // the pair is 0x56781234; index 0 gives the first its low half and the second
                    // its high half, so both stay as they were.
                    for (std::int32_t k = i; k < i + 4; k += 2) {
                        const std::uint32_t pair = target[k] | (std::uint32_t{target[k + 1]} << 16);
                        table[0] = pair;
                        table[1] = HalvePixelPair(pair, is555);
                        target[k] = static_cast<std::uint16_t>(table[source[k]]);
                        target[k + 1] = static_cast<std::uint16_t>(table[source[k + 1]] >> 16);
                    }
                    continue;
                }
                // Even places take a word's low half, odd ones its high half.
                const auto colour = [&](int k) {
                    // No index here is 0 or 1, so stale values in those two entries from an
                    // earlier pair are not picked up.
                    const std::uint32_t word = table[(four >> (8 * k)) & 0xFFu];
                    return std::uint64_t{(k % 2 == 0 ? word : word >> 16) & 0xFFFFu} << (16 * k);
                };
                const std::uint64_t pixels = colour(0) | colour(1) | colour(2) | colour(3);
                // Pixel k was placed at bits 16k, so these eight bytes land as target[i] to
                // target[i + 3] in order.
                std::memcpy(target + i, &pixels, sizeof pixels);
            }
        }
    }
    // This loop draws all zoomed rows, and the two or three pixels that the groups of four leave
    // over. The table entries are set before the target is written, because they hold its old
    // pixels.
    for (; i + 1 < n; i += 2) {
        const std::uint32_t pair = target[i] | (std::uint32_t{target[i + 1]} << 16);
        table[0] = pair;
        table[1] = HalvePixelPair(pair, is555);
        const std::uint8_t a = source[std::ptrdiff_t{i} * step];
        const std::uint8_t b = source[std::ptrdiff_t{i + 1} * step];
        target[i] = static_cast<std::uint16_t>(table[a]);
        target[i + 1] = static_cast<std::uint16_t>(table[b] >> 16);
    }
    // An odd last pixel has no partner: the high half of the pair stays zero and only the low half
    // is used.
    if (i < n) {
        const std::uint32_t pair = target[i];
        table[0] = pair;
        table[1] = HalvePixelPair(pair, is555);
        target[i] = static_cast<std::uint16_t>(table[source[std::ptrdiff_t{i} * step]]);
    }
}

}  // namespace

// ------------------------------------------------------------------ clipping

bool ClipBlit(std::int32_t& x, std::int32_t& y, Rect& source, const Rect& clip,
              std::int32_t shift) {
    // The work is done in 64 bits because the differences of 32-bit edges, shifted by the zoom,
    // may not fit in 32.
    const std::int64_t x0 = x;
    const std::int64_t y0 = y;
    const std::int64_t width = std::int64_t{source.right} - source.left;
    const std::int64_t height = std::int64_t{source.bottom} - source.top;
    if (width <= 0 || height <= 0) return false;
    std::int64_t left = source.left;
    std::int64_t top = source.top;
    std::int64_t right = source.right;
    std::int64_t bottom = source.bottom;
    std::int64_t nx = x0;
    std::int64_t ny = y0;
    if (nx < clip.left) {
        // One target pixel covers 2^shift source pixels, so a cut measured on the target is
        // shifted up before it is taken from the source. At shift 1, with x = -4 and a clip
        // starting at 0, the source loses 8 columns and x becomes 0.
        left += (clip.left - nx) << shift;
        nx = clip.left;
    }
    if (ny < clip.top) {
        top += (clip.top - ny) << shift;
        ny = clip.top;
    }
    // The right edge is measured from the original x and width, so the cut on the left does not
    // count twice. With source 0..40 at shift 1, x = -4 and clip 0..10, the end is -4 + 20 = 16; 6
    // target pixels too many take 12 from the right, leaving 8..28, which is 10 target pixels.
    if (x0 + (width >> shift) > clip.right) right -= (x0 + (width >> shift) - clip.right) << shift;
    if (y0 + (height >> shift) > clip.bottom)
        bottom -= (y0 + (height >> shift) - clip.bottom) << shift;
    // The arguments are still untouched here, so a refused blit leaves the caller's position and
    // rectangle as they were.
    if (left >= right || top >= bottom) return false;
    // Left < right and top < bottom lie between the rectangle's own edges
    // and the clip's: they fit.
    source = Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                  static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
    x = static_cast<std::int32_t>(nx);
    y = static_cast<std::int32_t>(ny);
    return true;
}

// ------------------------------------------------------------------- blits

bool BlitImage(CImageBase& target, CImageBase& source, std::int32_t x, std::int32_t y,
               const Rect& sourceRect, const Rect* clipRect) {
    const std::int32_t shift = source.GetZoomShift();
    // The check comes before any use of the shift, since the bounding and clipping below shift by
    // it.
    if (shift < 0 || shift > kMaxZoomShift) return false;
    // Rounding, bounding and clipping all change x and y; the run-length branch needs the values
    // from before.
    const std::int32_t callerX = x;
    const std::int32_t callerY = y;
    Rect src = sourceRect;
    Rect clip = clipRect != nullptr ? *clipRect : Rect{0, 0, target.GetWidth(), target.GetHeight()};
    x = RoundDownEven(x);
    src.left = RoundDownEven(src.left);
    src.right = RoundDownEven(src.right);
    clip.left = RoundDownEven(clip.left);
    clip.right = RoundDownEven(clip.right);
    // Bounding must come before clipping: ClipBlit only shrinks the rectangle, so one that starts
    // inside the source stays inside it. Edges can become odd again here, for example when the
    // source's width is odd.
    BoundSourceRect(src, x, y, source, shift);
    if (!ClipBlit(x, y, src, clip, shift)) return false;

    if (CRunLengthTable* table = source.GetRunLengthTable()) {
        // The chunk the rectangle starts in, drawn at the caller's own
        // (unrounded) position.
        const std::int32_t chunkWidth = table->chunkWidth;
        // The test also keeps the division below from dividing by zero. src.left is not negative
        // after the bounding, so the chunk number is not either.
        if (chunkWidth <= 0) return true;
        const std::int32_t chunk = src.left / chunkWidth;
        if (chunk >= table->chunkCount) return true;
        table->currentChunk = static_cast<std::int16_t>(chunk);
        // The rectangle is passed relative to its chunk: with chunks 64 wide, a left edge of 130
        // falls in chunk 2, which starts at 128, and becomes 2.
        const std::int32_t first = chunk * chunkWidth;
        DrawRunLengths(target, source, callerX, callerY,
                       Rect{src.left - first, src.top, src.right - first, src.bottom});
        return true;
    }

    // The target's scroll origin: the map layer is a ring buffer.
    const Point origin = target.GetScrollOrigin();
    // Only the starting point is wrapped here: x = 600 with origin 100 on a target 640 wide starts
    // at 60. Expand8To16 carries on past the far edge by wrapping, while Copy8 and Copy16 stop at
    // it. The sum is clamped because it may pass the 32-bit range.
    x = WrapOnce(static_cast<std::int32_t>(std::clamp<std::int64_t>(
                     std::int64_t{x} + origin.x, std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::max())),
                 target.GetWidth());
    y = WrapOnce(static_cast<std::int32_t>(std::clamp<std::int64_t>(
                     std::int64_t{y} + origin.y, std::numeric_limits<std::int32_t>::min(),
                     std::numeric_limits<std::int32_t>::max())),
                 target.GetHeight());
    // A position still outside the target (a clip rectangle beyond it)
    // draws nothing.
    if (x < 0 || y < 0 || x >= target.GetWidth() || y >= target.GetHeight()) return true;

    const std::int32_t targetMode = target.GetBlitMode();
    switch (source.GetBlitMode()) {
        case kBlitVideoSurface:
            if (targetMode == kBlitVideoSurface || targetMode == kBlitSystemSurface ||
                targetMode == kBlitAttachedSurface)
                DeviceBlit(target, source, x, y, src);
            break;
        case kBlitSystemSurface:
            if (targetMode == kBlitSystemSurface) {
                // Other pairs of depths, such as 16-bit onto 8-bit, draw nothing, and the function
                // still returns true.
                const std::int32_t from = source.GetBitsPerPixel();
                const std::int32_t to = target.GetBitsPerPixel();
                if (from == 8 && to == 8) {
                    Copy8(target, source, x, y, src);
                } else if (from == 16 && to == 16) {
                    Copy16(target, source, x, y, src);
                } else if (from == 8 && to == 16) {
                    Expand8To16(target, source, x, y, src);
                }
            } else if (targetMode == kBlitAttachedSurface && clipRect != nullptr) {
                // The position is given by the clip rectangle's corner, not by x and y, which is
                // why this case needs a clip rectangle from the caller.
                CopyToScreen(target, source, src, clip);
            }
            break;
        case kBlitMovieSurface:
            if (source.HasSurface()) {
                // The flag is raised before Copy16 and lowered after it, so it spans that
                // routine's own GetBits and ReleaseBits calls on the source.
                source.SetHeldForCopy(true);
                Copy16(target, source, x, y, src);
                source.SetHeldForCopy(false);
            }
            break;
        default:
            break;
    }
    return true;
}

// The source comes first and the target last, the reverse of BlitImage; both have the same type,
// so the compiler does not notice a swap. As no clip rectangle is passed, a system picture is not
// drawn onto an attached target this way.
bool BlitImageAt(CImageBase& source, std::int32_t x, std::int32_t y, CImageBase& target) {
    return BlitImage(target, source, x, y, Rect{0, 0, source.GetWidth(), source.GetHeight()},
                     nullptr);
}

// ------------------------------------------------------------------ copies

void Copy8(CImageBase& target, CImageBase& source, std::int32_t x, std::int32_t y,
           const Rect& rect) {
    // The edges are rounded again because bounding to a picture of odd width can leave right odd;
    // a right edge of 7 becomes 6 and the last column is dropped.
    const std::int32_t left = RoundDownEven(rect.left);
    const std::int32_t right = RoundDownEven(rect.right);
    const std::uint8_t* from = source.GetBits();
    std::uint8_t* to = target.GetBits();
    if (from != nullptr && to != nullptr && x >= 0 && y >= 0) {
        // The width is cut to what is left of the target, without wrapping. It may come out zero
        // or negative, which the loop condition catches.
        const std::int32_t w = std::min(right - left, target.GetWidth() - x);
        const std::int32_t h = std::min(rect.bottom - rect.top, target.GetHeight() - y);
        for (std::int32_t j = 0; j < h && w > 0; ++j) {
            CopyIndexRow(to + std::ptrdiff_t{y + j} * target.GetPitch() + x,
                         from + std::ptrdiff_t{rect.top + j} * source.GetPitch() + left, w);
        }
    }
    // Both releases stand outside the test, so every GetBits is matched even when a block was null
    // and nothing was drawn.
    source.ReleaseBits();
    target.ReleaseBits();
}

void Copy16(CImageBase& target, CImageBase& source, std::int32_t x, std::int32_t y,
            const Rect& rect) {
    const std::int32_t shift = source.GetZoomShift();
    const std::uint8_t* from = source.GetBits();
    std::uint8_t* to = target.GetBits();
    // Both pictures must have two bytes per pixel because the rows are addressed as 16-bit words
    // below.
    if (from != nullptr && to != nullptr && x >= 0 && y >= 0 && shift >= 0 &&
        shift <= kMaxZoomShift && source.GetBytesPerPixel() == 2 &&
        target.GetBytesPerPixel() == 2) {
        const std::int32_t w = std::min((rect.right - rect.left) >> shift, target.GetWidth() - x);
        const std::int32_t h = std::min((rect.bottom - rect.top) >> shift, target.GetHeight() - y);
        const std::int32_t sourcePitch = source.GetPitch();
        const std::int32_t targetPitch = target.GetPitch();
        const auto key = static_cast<std::uint16_t>(GetGreenMask());
        // A zoomed copy takes the keyed way even without the flag, since the plain memmove copies
        // neighbouring pixels and cannot skip any.
        const bool keyed = source.HasTransparentPixelsFlag() || shift != 0;
        for (std::int32_t j = 0; j < h && w > 0; ++j) {
            std::uint16_t* row = PixelRow16(to, targetPitch, y + j) + x;
            // Target row j reads source row j << shift below the top: at shift 2, row 3 reads
            // rect.top + 12.
            const std::uint16_t* in =
                PixelRow16(from, sourcePitch, rect.top + (j << shift)) + rect.left;
            if (!keyed) {
                // memmove allows the two rows to overlap, as they may when a picture is copied
                // within itself.
                std::memmove(row, in, static_cast<std::size_t>(w) * 2);
            } else if (shift == 0) {
                CopyKeyedRow(row, in, w, key);
            } else {
                CopyKeyedRowZoomed(row, in, w, shift, key);
            }
        }
    }
    source.ReleaseBits();
    target.ReleaseBits();
}

void Expand8To16(CImageBase& target, CImageBase& source, std::int32_t x, std::int32_t y,
                 const Rect& rect) {
    const std::int32_t shift = source.GetZoomShift();
    const CPalette* palette = source.GetPalette();
    // Each member of the family needs 2^(shift + 1) source columns and rows
    // and uses whole groups of that many columns.
    const std::int32_t group = 2 << std::clamp(shift, 0, kMaxZoomShift);
    const std::int32_t width = rect.right - rect.left;
    const std::int32_t height = rect.bottom - rect.top;
    // This return must stay ahead of the GetBits calls, or the blocks would be left without their
    // release.
    if (shift < 0 || shift > kMaxZoomShift || palette == nullptr || width < group ||
        height < group)
        return;
    const std::uint8_t* from = source.GetBits();
    std::uint8_t* to = target.GetBits();
    const std::int32_t targetWidth = target.GetWidth();
    const std::int32_t targetHeight = target.GetHeight();
    if (from != nullptr && to != nullptr && x >= 0 && y >= 0 && x < targetWidth &&
        y < targetHeight && source.GetBytesPerPixel() == 1 && target.GetBytesPerPixel() == 2) {
        // At most the target's size, so that one wrap at each edge reaches
        // every pixel drawn.
        const std::int32_t w = std::min((width / group * group) >> shift, targetWidth);
        const std::int32_t h = std::min(height >> shift, targetHeight);
        // What does not fit before the right edge goes on at column 0 of the same row: with x =
        // 636, w = 10 and a target 640 wide, 4 pixels are drawn at the edge and 6 at the start.
        const std::int32_t firstPart = std::min(w, targetWidth - x);
        // The table is a local copy because ExpandRow writes its entries 0 and 1; the palette's
        // own colours must not change with the target's pixels.
        std::array<std::uint32_t, 256> table = palette->GetTable(source.GetDrawStyle());
        const bool is555 = ScreenIs555();
        for (std::int32_t j = 0; j < h; ++j) {
            const std::int32_t ty = WrapOnce(y + j, targetHeight);
            std::uint16_t* row = PixelRow16(to, target.GetPitch(), ty);
            const std::uint8_t* in =
                from + std::ptrdiff_t{rect.top + (j << shift)} * source.GetPitch() + rect.left;
            ExpandRow(row + x, in, firstPart, shift, table.data(), is555);
            // The second part starts firstPart << shift source columns further on, so it continues
            // where the first part stopped.
            if (firstPart < w)
                ExpandRow(row, in + (std::ptrdiff_t{firstPart} << shift), w - firstPart, shift,
                          table.data(), is555);
        }
    }
    source.ReleaseBits();
    target.ReleaseBits();
}

void CopyToScreen(CImageBase& target, CImageBase& source, const Rect& rect, const Rect& clip) {
    const std::uint8_t* from = source.GetBits();
    std::uint8_t* to = target.GetBits();
    const std::int32_t bytes = source.GetBytesPerPixel();
    if (from != nullptr && to != nullptr && bytes == target.GetBytesPerPixel() && bytes > 0) {
        // Source pixel (rect.left + i, rect.top + j) lands at
        // (clip.left + i, clip.top + j); only what falls on the screen is
        // copied.
        const std::int64_t i0 = std::max<std::int64_t>(0, -std::int64_t{clip.left});
        const std::int64_t j0 = std::max<std::int64_t>(0, -std::int64_t{clip.top});
        const std::int64_t i1 = std::min<std::int64_t>(std::int64_t{rect.right} - rect.left,
                                                       std::int64_t{target.GetWidth()} - clip.left);
        const std::int64_t j1 = std::min<std::int64_t>(std::int64_t{rect.bottom} - rect.top,
                                                       std::int64_t{target.GetHeight()} - clip.top);
        // The test i0 < i1 keeps a negative count from becoming a huge size in memcpy.
        for (std::int64_t j = j0; j < j1 && i0 < i1; ++j) {
            std::memcpy(to + (clip.top + j) * target.GetPitch() + (clip.left + i0) * bytes,
                        from + (rect.top + j) * source.GetPitch() + (rect.left + i0) * bytes,
                        static_cast<std::size_t>((i1 - i0) * bytes));
        }
    }
    target.ReleaseBits();
    source.ReleaseBits();
}

void DeviceBlit(CImageBase& target, CImageBase& source, std::int32_t x, std::int32_t y,
                const Rect& rect) {
    const std::uint8_t* from = source.GetBits();
    std::uint8_t* to = target.GetBits();
    if (from != nullptr && to != nullptr && x >= 0 && y >= 0 &&
        source.GetBytesPerPixel() == 2 && target.GetBytesPerPixel() == 2) {
        // The rectangle is taken one to one; the source's zoom shift is not applied here.
        const std::int32_t w = std::min(rect.right - rect.left, target.GetWidth() - x);
        const std::int32_t h = std::min(rect.bottom - rect.top, target.GetHeight() - y);
        const auto key = static_cast<std::uint16_t>(GetGreenMask());
        for (std::int32_t j = 0; j < h && w > 0; ++j) {
            // The key colour is left out whatever the source's transparency flag says, unlike in
            // Copy16.
            CopyKeyedRow(PixelRow16(to, target.GetPitch(), y + j) + x,
                         PixelRow16(from, source.GetPitch(), rect.top + j) + rect.left, w, key);
        }
    }
    source.ReleaseBits();
    target.ReleaseBits();
}

// --------------------------------------------------------------- map layer

void BlitFromRingImage(CImageBase& layer, std::int32_t y, std::int32_t x, std::int32_t originX,
                       std::int32_t originY, CImageBase& target) {
    // Note the order of the parameters: y comes before x, but originX before originY.
    const std::int32_t width = layer.GetWidth();
    const std::int32_t height = layer.GetHeight();
    const std::int32_t bytes = layer.GetBytesPerPixel();
    const std::uint8_t* from = layer.GetBits();
    std::uint8_t* to = target.GetBits();
    if (from != nullptr && to != nullptr && width > 0 && height > 0 && bytes > 0 &&
        bytes == target.GetBytesPerPixel()) {
        // The remainder keeps the sign of the origin, so the width is added and the remainder
        // taken again: -10 on a layer 640 wide becomes 630.
        originX = ((originX % width) + width) % width;
        originY = ((originY % height) + height) % height;
        // Unrolled column i (layer column (origin x + i) mod width) lands at
        // target column x + i; only what falls on the target is copied.
        const std::int64_t i0 = std::max<std::int64_t>(0, -std::int64_t{x});
        const std::int64_t i1 =
            std::min<std::int64_t>(width, std::int64_t{target.GetWidth()} - x);
        const std::int64_t j0 = std::max<std::int64_t>(0, -std::int64_t{y});
        const std::int64_t j1 =
            std::min<std::int64_t>(height, std::int64_t{target.GetHeight()} - y);
        // With width 640 and origin 630 the split is 10: unrolled columns 0 to 9 come from layer
        // columns 630 to 639, and the rest from column 0 on.
        const std::int64_t split = width - originX;  // unrolled columns before the wrap
        for (std::int64_t j = j0; j < j1 && i0 < i1; ++j) {
            const std::uint8_t* in = from + ((originY + j) % height) * layer.GetPitch();
            std::uint8_t* out = to + (y + j) * target.GetPitch() + x * std::int64_t{bytes};
            // Either part may be missing when the target shows only one side of the wrap. These
            // two tests, with i0 < i1, keep both copy lengths above zero.
            if (i0 < split) {
                const std::int64_t end = std::min(i1, split);
                std::memcpy(out + i0 * bytes, in + (originX + i0) * bytes,
                            static_cast<std::size_t>((end - i0) * bytes));
            }
            if (i1 > split) {
                const std::int64_t begin = std::max(i0, split);
                std::memcpy(out + begin * bytes, in + (begin - split) * bytes,
                            static_cast<std::size_t>((i1 - begin) * bytes));
            }
        }
    }
    layer.ReleaseBits();
    target.ReleaseBits();
}

// Without a map layer nothing is drawn and the target keeps its pixels.
void BlitFromMapImage(std::int32_t y, std::int32_t x, std::int32_t originX,
                      std::int32_t originY, CImageBase& target) {
    if (CImage* layer = GetMapLayerImage()) BlitFromRingImage(*layer, y, x, originX, originY, target);
}
