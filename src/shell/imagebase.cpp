/*
 * Gives images their pixel memory in offscreen surfaces, fills it from .bmp files and answers
 * questions about transparent pixels and scroll origins. A load runs from LoadImageSurface, which
 * reads the file, to LoadImageSurfaceBytes, which copies a kept decoded picture or decodes through
 * LoadVideoSurface or LoadSystemSurface. MakeSurface and DropSurface are the pair that keeps the
 * surface and its share of the memory budget in step. Pixels are reached between GetBits and
 * ReleaseBits. The store of kept pictures is shared by all images and guarded by its own mutex.
 */
#include "shell/imagebase.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/byte_order.h"
#include "core/mod_file.h"
#include "platform/video.h"
#include "shell/kept_pictures.h"
#include "shell/kept_store.h"
#include "shell/run_length.h"
#include "world/GameMapBase.h"

namespace {

// The name an image keeps: at most 511 characters.
std::string ImageName(const char* name) {
    std::string text = name != nullptr ? name : "";
    if (text.size() > CImageBase::kMaxNameLength) text.resize(CImageBase::kMaxNameLength);
    return text;
}

// Whether a picture of the size and depth can be made.
bool AcceptedSize(std::int32_t bitsPerPixel, std::int32_t width, std::int32_t height) {
    return (bitsPerPixel == 8 || bitsPerPixel == 16) && width > 0 && height > 0 &&
           width <= platform::Surface::kMaxSide && height <= platform::Surface::kMaxSide;
}

// The width in 16-bit surface pixels that holds a row of the picture. An
// 8-bit (or 1-bit) picture takes half as many, rounded up so that the last
// byte of an odd row fits; 16-bit pictures and 24-bit files (read as
// 16-bit) take one per pixel.
std::int32_t SystemSurfaceWidth(std::int32_t fileBits, std::int32_t width) {
    // An 8-bit row of 5 pixels needs 2 + 1 = 3 surface pixels, which are 6 bytes; a 16-bit row of
    // 5 needs 5.
    return fileBits == 16 || fileBits == 24 ? width : width / 2 + width % 2;
}

// The uncut names of a loader's file, for the log.
const char* LogName(const char* name) { return name != nullptr ? name : ""; }

}  // namespace

// --------------------------------------------------------------- CImageBase

CImageBase::CImageBase() : name_(kSizedImageName) {}

CImageBase::CImageBase(const char* fileName, std::int32_t blitMode, bool encoded)
    : name_(ImageName(fileName)), palette_(GetScreenPalette()), encoded_(encoded ? 1 : 0) {
    // A file that cannot be loaded is replaced by the empty picture in the same mode, and the
    // image then goes by that picture's name. The log line uses the name asked for.
    if (!LoadImageSurface(blitMode, *this, fileName)) {
        LoadImageSurface(blitMode, *this, kEmptyImageName);
        MOD_LOG(" \nCImageBase FAILED to created surface %s \n", LogName(fileName));
        name_ = kEmptyImageName;
    }
}

CImageBase::CImageBase(std::int32_t bitsPerPixel, std::int32_t width, std::int32_t height,
                       std::int32_t blitMode)
    : name_(kSizedImageName), palette_(GetScreenPalette()) {
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    bytesPerPixel_ = bitsPerPixel / 8;
    // Only 8 and 16 reach the shift, giving 256 and 65536 colours; shifting by an arbitrary depth,
    // such as 32, would be undefined.
    colourCount_ = bitsPerPixel == 8 || bitsPerPixel == 16 ? 1 << bitsPerPixel : 0;
    const bool accepted = AcceptedSize(bitsPerPixel, width, height);
    blitMode_ = blitMode;
    switch (blitMode) {
        case kBlitVideoSurface:
            if (!accepted || !MakeSurface(width, height)) {
                // A video surface that fails is replaced by the empty picture in system memory.
                // The two modes below instead keep the width and height asked for and show the
                // failure by a pitch of 0.
                if (!LoadImageSurface(kBlitSystemSurface, *this, kEmptyImageName)) Empty();
                name_ = kEmptyImageName;
            }
            break;
        case kBlitSystemSurface:
            if (!accepted || !MakeSurface(SystemSurfaceWidth(bitsPerPixel, width), height))
                pitch_ = 0;
            break;
        case kBlitMovieSurface:
            if (!accepted || !MakeSurface(width, height)) pitch_ = 0;
            break;
        default:
            break;
    }
}

CImageBase::~CImageBase() { DropSurface(); }

// Locks on the first call and hands out the same pointer until ReleaseBits, so nested calls do not
// lock twice. The lock is not counted: one ReleaseBits ends it for all callers. Without a surface
// the pixels are those of CBitmap, and nothing is locked.
std::uint8_t* CImageBase::GetBits() {
    if (locked_) return pixels_;
    if (surface_ == nullptr) return CBitmap::GetBits();
    std::uint8_t* pixels = LockSurface(surface_);
    if (pixels == nullptr) return nullptr;
    pixels_ = pixels;
    locked_ = 1;
    return pixels;
}

void CImageBase::ReleaseBits() {
    if (!locked_) return;
    locked_ = 0;
    pixels_ = nullptr;
}

// Drops the old surface first, so that its share is returned before the new one is taken. The
// width counts 16-bit pixels, so callers with 8-bit pictures in system memory pass the halved
// width. Only the surface and the pitch are set here; the picture's size and depth are left to the
// caller.
bool CImageBase::MakeSurface(std::int32_t surfaceWidth, std::int32_t height) {
    DropSurface();
    SurfaceDescription description;
    description.width = surfaceWidth;
    description.height = height;
    description.bytesPerPixel = 2;
    // The share is counted in bytes, 800 × 600 taking 960000, and in 64 bits so that large sides
    // cannot overflow the product.
    if (surfaceWidth <= 0 || height <= 0 ||
        !surfaceShare_.Take(std::int64_t{surfaceWidth} * height * 2, name_.c_str()))
        return false;
    ownSurface_ = CreateOffscreenSurface(description);
    if (!ownSurface_) {
        // The share was taken before the surface was tried, so it must go back, or the budget
        // would shrink with each failure.
        surfaceShare_.Return();
        return false;
    }
    surface_ = ownSurface_.get();
    pitch_ = surface_->Pitch();
    return true;
}

// The lock goes first because its pointer leads into the surface. An attached surface is only
// forgotten, since ownSurface_ is empty then; one made by MakeSurface is destroyed.
void CImageBase::DropSurface() {
    ReleaseBits();
    surface_ = nullptr;
    ownSurface_.reset();
    surfaceShare_.Return();
}

// Zeroes the size only; the surface, depth and name stay, so the loaders call DropSurface beside
// it.
void CImageBase::Empty() { width_ = height_ = pitch_ = 0; }

bool CImageBase::Resize(std::int32_t bitsPerPixel, std::int32_t width, std::int32_t height) {
    // The old picture goes before the new size is checked, so a refused size or a failed surface
    // leaves the image cleared.
    Clear();
    if (!AcceptedSize(bitsPerPixel, width, height)) return false;
    std::int32_t surfaceWidth = width;
    if (blitMode_ == kBlitSystemSurface) {
        surfaceWidth = SystemSurfaceWidth(bitsPerPixel, width);
    } else if (blitMode_ != kBlitVideoSurface && blitMode_ != kBlitMovieSurface) {
        // In other modes the image makes no surface of its own, so there is nothing to resize.
        return false;
    }
    if (!MakeSurface(surfaceWidth, height)) return false;
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    bytesPerPixel_ = bitsPerPixel / 8;
    colourCount_ = 1 << bitsPerPixel;
    // Rounds the row up to a multiple of 4 bytes: an 8-bit width of 5 gives 8, a 16-bit width of 5
    // gives 12. The surface's own pitch, set by MakeSurface, may differ.
    rowLength_ = (width * bytesPerPixel_ + 3) & ~3;
    hasTransparentPixels_ = 0;
    name_ = kSizedImageName;
    return true;
}

void CImageBase::Clear() {
    DropSurface();
    runLengths_.reset();
    encoded_ = 0;
    CBitmap::Clear();
}

// Borrows the surface: ownSurface_ stays empty, so the image never frees it, and the caller must
// keep it alive while it is attached. A null or empty surface still switches the mode, but leaves
// the size at 0.
void CImageBase::AttachSurface(platform::Surface* surface) {
    DropSurface();
    blitMode_ = kBlitAttachedSurface;
    surface_ = surface;
    if (surface == nullptr || surface->Empty()) {
        Empty();
        return;
    }
    width_ = surface->Width();
    height_ = surface->Height();
    pitch_ = surface->Pitch();
    bytesPerPixel_ = surface->BytesPerPixel();
    bitsPerPixel_ = bytesPerPixel_ * 8;
    colourCount_ = 1 << bitsPerPixel_;
}

void CImageBase::SetName(const char* name) { name_ = ImageName(name); }

// ------------------------------------------------------------------ loading

bool LoadImageSurface(std::int32_t blitMode, CImageBase& image, const char* fileName) {
    // Only the video and system modes read a file; the others go on with no bytes.
    if (blitMode != kBlitVideoSurface && blitMode != kBlitSystemSurface)
        return LoadImageSurfaceBytes(blitMode, image, {}, fileName);
    std::vector<std::uint8_t> bytes;
    if (!ReadBmpFile(fileName, bytes)) {
        // A failed read empties the image too, so the previous picture does not survive under a
        // failed load.
        image.DropSurface();
        image.Empty();
        return false;
    }
    return LoadImageSurfaceBytes(blitMode, image, bytes, fileName);
}

namespace {

// A picture kept decoded (keep_decoded_pictures): the file's bytes, the
// load that read them, and what the load left in the image.
struct KeptPicture {
    std::vector<std::uint8_t> file;
    // The mode asked for, which can differ from blitMode below: a video load that fell back to
    // system memory has the system mode there.
    std::int32_t requestedMode = 0;
    // The format and green mask at the time of the load are part of the match, so a change of
    // display format does not bring back pixels decoded for the old one.
    std::int32_t pixelFormat = 0;
    std::uint32_t greenMask = 0;
    std::int32_t blitMode = 0;
    // In 16-bit surface pixels, so an 8-bit system picture 5 wide has 3 here and 5 in width.
    std::int32_t surfaceWidth = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytesPerPixel = 0;
    std::int32_t bitsPerPixel = 0;
    std::int32_t rowLength = 0;
    std::int32_t colourCount = 0;
    std::int32_t pitch = 0;
    std::uint8_t hasTransparentPixels = 0;
    std::vector<std::uint8_t> pixels;  // pitch × height
};

// Files and pixels kept at most 256 MB.
struct KeptPictures : KeptStore<KeptPicture, std::size_t{256} << 20> {
    bool on = false;
};
KeptPictures& Kept() {
    static KeptPictures* kept = new KeptPictures();  // outlives every exit-time load
    return *kept;
}

// Takes the store's mutex, which is not recursive, so it must not be called with that mutex held.
bool KeepingPictures() {
    KeptPictures& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    return kept.on;
}

}  // namespace

bool keeping_decoded_pictures() { return KeepingPictures(); }

// Switching off empties the picture store and the kept run lengths as well. Images already loaded
// are not touched, as the store holds copies of their pixels.
void keep_decoded_pictures(bool on) {
    KeptPictures& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.on = on;
    if (!on) {
        kept.Clear();
        ForgetKeptRunLengths();
    }
}

// With keeping on, a picture already decoded is copied into a new surface; otherwise it is decoded
// and a copy stored for the next load. With keeping off, or for modes that read no file, only the
// decoding runs.
bool LoadImageSurfaceBytes(std::int32_t blitMode, CImageBase& image,
                           std::span<const std::uint8_t> file, const char* name) {
    // The decoding itself.
    auto decode = [&]() -> bool {
        switch (blitMode) {
            case kBlitVideoSurface: {
                // Checked once here, so that a refused picture is logged once.
                BmpHeader header;
                if (!AcceptBmpFile(file, header, LogName(name))) {
                    image.DropSurface();
                    image.Empty();
                    return false;
                }
                // A video load that fails is tried again in system memory; the loader that
                // succeeds writes its own mode into the image.
                return LoadVideoSurface(image, file, name) || LoadSystemSurface(image, file, name);
            }
            case kBlitSystemSurface:
                return LoadSystemSurface(image, file, name);
            case kBlitAttachedSurface:
                image.blitMode_ = kBlitAttachedSurface;
                return true;
            default:
                return true;
        }
    };
    const bool keeping =
        (blitMode == kBlitVideoSurface || blitMode == kBlitSystemSurface) && !file.empty() && KeepingPictures();
    if (!keeping) return decode();
    // The key only narrows the search. The match below also compares the mode, the format and the
    // whole file, so two files with the same key are not confused.
    const std::size_t key = KeptBytesKey(file.data(), file.size());
    const std::int32_t format = GetPixelFormat();
    const std::uint32_t green = GetGreenMask();
    KeptPictures& kept = Kept();
    {
        // Held until the copy is done, because found points into the store and another thread
        // could clear it meanwhile.
        std::lock_guard<std::mutex> lock(kept.mutex);
        const KeptPicture* found = kept.Find(key, [&](const KeptPicture& k) {
            return k.requestedMode == blitMode && k.pixelFormat == format && k.greenMask == green &&
                   k.file.size() == file.size() && std::memcmp(k.file.data(), file.data(), file.size()) == 0;
        });
        if (found != nullptr) {
            image.DropSurface();
            image.Empty();
        }
        // A surface that cannot be made is decoded (and refused) below.
        if (found != nullptr && image.MakeSurface(found->surfaceWidth, found->height)) {
            const KeptPicture& k = *found;
            std::uint8_t* pixels = image.GetBits();
            const std::int32_t pitch = image.GetSurface()->Pitch();
            // The new surface may have another pitch than the kept one, so rows are copied singly
            // and only as far as both reach: pitches of 1600 and 1664 copy 1600 bytes a row.
            const std::size_t row = static_cast<std::size_t>(std::min(pitch, k.pitch));
            for (std::int32_t y = 0; pixels != nullptr && y < k.height; ++y)
                std::memcpy(pixels + std::ptrdiff_t{y} * pitch, k.pixels.data() + std::ptrdiff_t{y} * k.pitch, row);
            image.ReleaseBits();
            image.width_ = k.width;
            image.height_ = k.height;
            image.bytesPerPixel_ = k.bytesPerPixel;
            image.bitsPerPixel_ = k.bitsPerPixel;
            image.rowLength_ = k.rowLength;
            image.colourCount_ = k.colourCount;
            image.pitch_ = pitch;
            image.blitMode_ = k.blitMode;
            // LoadSystemSurface alone works this flag out; a video load leaves it as it was, and
            // so does a copy.
            if (k.blitMode == kBlitSystemSurface) image.hasTransparentPixels_ = k.hasTransparentPixels;
            return true;
        }
    }
    // Decoding runs without the lock, so other threads can use the store meanwhile. Once it
    // succeeds the answer is true whatever happens below, since failing to keep a copy does not
    // spoil the loaded image.
    if (!decode()) return false;
    platform::Surface* surface = image.GetSurface();
    if (surface == nullptr) return true;
    KeptPicture k;
    k.requestedMode = blitMode;
    k.pixelFormat = format;
    k.greenMask = green;
    k.blitMode = image.blitMode_;
    k.surfaceWidth = surface->Width();
    k.width = image.width_;
    k.height = image.height_;
    k.bytesPerPixel = image.bytesPerPixel_;
    k.bitsPerPixel = image.bitsPerPixel_;
    k.rowLength = image.rowLength_;
    k.colourCount = image.colourCount_;
    k.pitch = surface->Pitch();
    k.hasTransparentPixels = image.hasTransparentPixels_;
    // The copy takes pitch × height bytes, so the picture's height must be the surface's.
    if (k.height != surface->Height() || k.pitch <= 0) return true;
    const std::uint8_t* pixels = image.GetBits();
    if (pixels == nullptr) return true;
    k.pixels.assign(pixels, pixels + static_cast<std::size_t>(k.pitch) * static_cast<std::size_t>(k.height));
    image.ReleaseBits();
    k.file.assign(file.begin(), file.end());
    std::lock_guard<std::mutex> lock(kept.mutex);
    // Asked again because keeping may have been switched off during the decoding; adding now would
    // refill a store just emptied.
    if (!kept.on) return true;
    // Summed before the move, which takes the vectors' contents away.
    const std::size_t bytes = k.file.size() + k.pixels.size();
    kept.Add(key, std::move(k), bytes);
    return true;
}

namespace {

// Reads the file's rows into the image's (locked) surface with the
// surface's pitch. False, and no surface, when the picture is refused.
bool ReadIntoSurface(CImageBase& image, std::span<const std::uint8_t> file, const char* name) {
    // The reader gets the surface's size in bytes, pitch × height, along with the pitch. The lock
    // is released on failure too, and the callers then drop the surface.
    std::uint8_t* pixels = image.GetBits();
    platform::Surface* surface = image.GetSurface();
    bool read = pixels != nullptr && surface != nullptr &&
                ReadBmpPixels(pixels,
                              static_cast<std::size_t>(surface->Pitch()) *
                                  static_cast<std::size_t>(surface->Height()),
                              surface->Pitch(), file, image, LogName(name));
    image.ReleaseBits();
    return read;
}

}  // namespace

// Takes one 16-bit surface pixel per picture pixel whatever the file's depth. The header is
// checked before memory is asked for, and the mode is set only on success, so the caller can go on
// to LoadSystemSurface after a failure.
bool LoadVideoSurface(CImageBase& image, std::span<const std::uint8_t> file, const char* name) {
    image.DropSurface();
    image.Empty();
    BmpHeader header;
    if (!AcceptBmpFile(file, header, LogName(name))) return false;
    if (!image.MakeSurface(header.width, header.height) || !ReadIntoSurface(image, file, name)) {
        image.DropSurface();
        image.Empty();
        return false;
    }
    image.blitMode_ = kBlitVideoSurface;
    return true;
}

bool LoadSystemSurface(CImageBase& image, std::span<const std::uint8_t> file, const char* name) {
    image.DropSurface();
    image.Empty();
    BmpHeader header;
    if (!AcceptBmpFile(file, header, LogName(name))) return false;
    if (!image.MakeSurface(SystemSurfaceWidth(header.bitCount, header.width), header.height) ||
        !ReadIntoSurface(image, file, name)) {
        image.DropSurface();
        image.Empty();
        return false;
    }
    image.blitMode_ = kBlitSystemSurface;
    // Must follow the reading, as it scans the finished pixels with the image's own depth and
    // pitch.
    image.hasTransparentPixels_ = HasTransparentPixels(image) ? 1 : 0;
    return true;
}

// ---------------------------------------------------------------- queries

bool IsTransparentAt(std::int32_t x, std::int32_t y, CImageBase& image) {
    // An image with a run-length table answers false for any point, even one outside it; without a
    // table, points outside count as transparent.
    if (image.GetRunLengthTable() != nullptr) return false;
    if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight()) return true;
    const std::uint8_t* pixels = image.GetBits();
    bool transparent = false;
    if (pixels == nullptr) {
        transparent = true;
    } else if (image.GetBitsPerPixel() == 8) {
        std::uint8_t index = pixels[std::ptrdiff_t{y} * image.GetPitch() + x];
        // In 8-bit pictures the two lowest palette indexes are both transparent.
        transparent = index == 0 || index == 1;
    } else if (image.GetBitsPerPixel() == 16) {
        const std::uint8_t* p = pixels + std::ptrdiff_t{y} * image.GetPitch() + 2 * x;
        // The transparent colour is pure green, all green bits set and no others: 0x07E0 where
        // pixels are 5-6-5.
        transparent = ReadU16LE(p) == GetGreenMask();
    }
    image.ReleaseBits();
    return transparent;
}

bool HasTransparentPixels(CImageBase& image) {
    // Only 16-bit pictures are scanned; an 8-bit one answers false even if it holds the indexes
    // IsTransparentAt calls transparent.
    if (image.GetBytesPerPixel() != 2) return false;
    const std::uint8_t* pixels = image.GetBits();
    if (pixels == nullptr) return false;
    // Every word of the rows, padding included.
    const std::size_t words =
        static_cast<std::size_t>(image.GetPitch()) * static_cast<std::size_t>(image.GetHeight()) / 2;
    const auto key = static_cast<std::uint16_t>(GetGreenMask());
    bool found = false;
    for (std::size_t i = 0; i < words && !found; ++i) found = ReadU16LE(pixels + 2 * i) == key;
    image.ReleaseBits();
    return found;
}

void ResetScrollOrigin(CImageBase& image) { image.SetScrollOrigin(Point{0, 0}); }

void ScrollImageOrigin(CImageBase& image, std::int32_t dx, std::int32_t dy) {
    // Brings the origin into 0..size - 1, or to 0 for an image without size. The remainder of a
    // negative number is negative in C++, hence the correction: 10 moved by -30 in a width of 800
    // gives -20, then 780. The 64-bit sum cannot overflow.
    auto wrap = [](std::int64_t value, std::int32_t size) {
        if (size <= 0) return std::int32_t{0};
        value %= size;
        if (value < 0) value += size;
        return static_cast<std::int32_t>(value);
    };
    Point origin = image.GetScrollOrigin();
    origin.x = wrap(std::int64_t{origin.x} + dx, image.GetWidth());
    origin.y = wrap(std::int64_t{origin.y} + dy, image.GetHeight());
    image.SetScrollOrigin(origin);
}

void ScrollMapLayer(std::int32_t dx, std::int32_t dy) {
    if (CImage* layer = GetMapLayerImage()) ScrollImageOrigin(*layer, dx, dy);
}

std::uint32_t ImageNameHash(const char* name, std::uint32_t bucketCount) {
    // Also keeps the remainder below from dividing by zero.
    if (bucketCount == 0 || name == nullptr) return 0;
    // Adds the bytes as signed values, so those above 127 subtract, and the sum wraps in unsigned
    // arithmetic. "ab" gives 97 + 98 = 195, bucket 95 of 100; a single byte 0xE4 gives -28, taken
    // as 4294967268, bucket 68.
    std::int32_t sum = 0;
    for (const char* p = name; *p != '\0'; ++p)
        sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) +
                                        static_cast<std::uint32_t>(static_cast<signed char>(*p)));
    return static_cast<std::uint32_t>(sum) % bucketCount;
}
