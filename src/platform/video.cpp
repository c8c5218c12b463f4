#include "platform/video.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "platform/log.h"
#include "platform/window.h"

namespace platform {

// ---------------------------------------------------------------- surfaces

bool Surface::Resize(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel) {
    Release();
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    if (bytesPerPixel != 1 && bytesPerPixel != 2) return false;
    // Rows start on 8-byte boundaries.
    std::int64_t pitch = (std::int64_t{width} * bytesPerPixel + 7) & ~std::int64_t{7};
    std::int64_t bytes = pitch * height;
    if (bytes > kMaxBytes) return false;
    storage_.reset(new (std::nothrow) std::uint64_t[static_cast<std::size_t>(bytes / 8)]());
    if (!storage_) return false;
    pixels_ = reinterpret_cast<std::uint8_t*>(storage_.get());
    width_ = width;
    height_ = height;
    pitch_ = static_cast<std::int32_t>(pitch);
    bytesPerPixel_ = bytesPerPixel;
    return true;
}

void Surface::Release() {
    storage_.reset();
    pixels_ = nullptr;
    width_ = height_ = pitch_ = bytesPerPixel_ = 0;
}

// ----------------------------------------------------------- display modes

std::vector<DisplayMode> OfferedDisplayModes(const std::vector<DisplayMode>& desktopModes) {
    std::vector<DisplayMode> offered;
    auto add = [&offered](const DisplayMode& mode) {
        if (std::find(offered.begin(), offered.end(), mode) == offered.end())
            offered.push_back(mode);
    };
    for (const DisplayMode& mode : desktopModes) {
        if (mode.width <= 0 || mode.height <= 0 || mode.bitsPerPixel <= 0) continue;
        add(mode);
        add(DisplayMode{mode.width, mode.height, 16});
    }
    return offered;
}

std::vector<DisplayMode> ListDisplayModes() {
    std::vector<DisplayMode> desktop;
    if (!StartVideo()) return desktop;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
        // SDL counts 32-bit pixels with an unused byte as 24 bits.
        if (bits == 24 && SDL_BYTESPERPIXEL(mode.format) == 4) bits = 32;
        desktop.push_back(DisplayMode{mode.w, mode.h, bits});
    }
    StopVideo();
    return OfferedDisplayModes(desktop);
}

// --------------------------------------------------------------- presenter

namespace {

// The picture's place in an output of outW × outH pixels: as large as
// fits, centred.
SDL_Rect FitPicture(std::int32_t width, std::int32_t height, int outW, int outH) {
    SDL_Rect dst{0, 0, outW, outH};
    if (std::int64_t{outW} * height <= std::int64_t{outH} * width) {
        dst.h = static_cast<int>(std::int64_t{height} * outW / width);
    } else {
        dst.w = static_cast<int>(std::int64_t{width} * outH / height);
    }
    dst.x = (outW - dst.w) / 2;
    dst.y = (outH - dst.h) / 2;
    return dst;
}

// Where 8-bit channels go in a 32-bit output pixel.
struct Channels {
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
    std::uint32_t opaque;  // the alpha bits, all set
};

// One 16-bit pixel as a 32-bit one; each channel's top bits are repeated
// below it so that full intensity stays full.
template <bool k565>
inline std::uint32_t Expand(std::uint32_t p, const Channels& c) {
    std::uint32_t r = k565 ? (p >> 11) & 31 : (p >> 10) & 31;
    std::uint32_t g = k565 ? (p >> 5) & 63 : (p >> 5) & 31;
    std::uint32_t b = p & 31;
    r = (r << 3) | (r >> 2);
    g = k565 ? (g << 2) | (g >> 4) : (g << 3) | (g >> 2);
    b = (b << 3) | (b >> 2);
    return (r << c.red) | (g << c.green) | (b << c.blue) | c.opaque;
}

template <bool k565>
void ConvertRow(const std::uint16_t* source, std::uint32_t* target, std::int32_t width, const Channels& c) {
    std::int32_t x = 0;
    // Four pixels read as one word and written as two: each read and write
    // is checked in the sanitizer build, and a frame converts every pixel
    // of each changed row.
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 3 < width; x += 4) {
            std::uint64_t four;
            std::memcpy(&four, source + x, sizeof four);
            const auto pixel = [&](int k) {
                return std::uint64_t{Expand<k565>(static_cast<std::uint32_t>((four >> (16 * k)) & 0xFFFFu), c)};
            };
            const std::uint64_t first = pixel(0) | (pixel(1) << 32);
            const std::uint64_t second = pixel(2) | (pixel(3) << 32);
            std::memcpy(target + x, &first, sizeof first);
            std::memcpy(target + x + 2, &second, sizeof second);
        }
    }
    for (; x < width; ++x) target[x] = Expand<k565>(source[x], c);
}

// Converts the picture into a 32-bit output at dst, scaling by nearest
// pixels when the sizes differ. Unscaled and unless `all`, a row whose
// 16-bit pixels equal its copy in `kept` (a row of width pixels for each
// row of the picture) is left as the output holds it; the rows converted
// are copied there.
template <bool k565>
void ConvertPicture(const Surface& picture, std::int32_t width, std::int32_t height,
                    std::uint8_t* out, int outPitch, const SDL_Rect& dst, const Channels& c,
                    std::uint16_t* kept, bool all) {
    if (dst.w == width && dst.h == height) {
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint16_t* source = picture.Row16(y);
            std::uint16_t* copy = kept != nullptr ? kept + std::ptrdiff_t{y} * width : nullptr;
            if (copy != nullptr && !all && std::memcmp(copy, source, rowBytes) == 0) continue;
            auto* target =
                reinterpret_cast<std::uint32_t*>(out + std::ptrdiff_t{dst.y + y} * outPitch) +
                dst.x;
            ConvertRow<k565>(source, target, width, c);
            if (copy != nullptr) std::memcpy(copy, source, rowBytes);
        }
        return;
    }
    // Each source row is widened once (a loop the compiler vectorises),
    // then its pixels are picked for the output's columns.
    std::vector<std::int32_t> columns(static_cast<std::size_t>(dst.w));
    for (int x = 0; x < dst.w; ++x)
        columns[static_cast<std::size_t>(x)] =
            static_cast<std::int32_t>(std::int64_t{x} * width / dst.w);
    std::vector<std::uint32_t> wide(static_cast<std::size_t>(width));
    const std::uint32_t* previous = nullptr;
    std::int32_t previousRow = -1;
    for (int y = 0; y < dst.h; ++y) {
        auto row = static_cast<std::int32_t>(std::int64_t{y} * height / dst.h);
        auto* target =
            reinterpret_cast<std::uint32_t*>(out + std::ptrdiff_t{dst.y + y} * outPitch) + dst.x;
        if (row == previousRow) {
            std::memcpy(target, previous, static_cast<std::size_t>(dst.w) * 4);
        } else {
            const std::uint16_t* source = picture.Row16(row);
            ConvertRow<k565>(source, wide.data(), width, c);
            for (int x = 0; x < dst.w; ++x)
                target[x] = wide[static_cast<std::size_t>(columns[static_cast<std::size_t>(x)])];
        }
        previous = target;
        previousRow = row;
    }
}

}  // namespace

// Pictures reach the window one of two ways: through an accelerated
// renderer (a texture in the picture's own format, scaled by the graphics
// card), or, without one, converted and scaled here straight into the
// window's pixels.
struct Presenter::Impl {
    Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool windowPixels = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelLayout layout = PixelLayout::Rgb565;

    // The picture as the window's pixels show it, row by row, and where it
    // went: a row that has not changed since is not converted again (most
    // of a frame is what the last one showed). Another surface, place or
    // format starts afresh, and so does every kFullPresentEvery-th frame,
    // so that nothing can stay stale for long.
    static constexpr int kFullPresentEvery = 60;
    std::vector<std::uint16_t> shown;
    const void* shownPixels = nullptr;
    SDL_Surface* shownSurface = nullptr;
    int shownPitch = 0;
    SDL_Rect shownPlace{};
    std::uint32_t shownFormat = 0;
    int presentsSinceFull = 0;

    void ForgetShown() {
        shown.clear();
        shownSurface = nullptr;
        shownPixels = nullptr;
    }

    // The copy of the shown rows to compare with (null when the picture
    // is scaled); `all` when every row must be converted, the copy not
    // being what the window shows.
    std::uint16_t* ShownRows(SDL_Surface* out, const SDL_Rect& dst, bool& all) {
        all = true;
        if (dst.w != width || dst.h != height) {
            ForgetShown();
            return nullptr;
        }
        const std::uint32_t format = out->format->format ^ (layout == PixelLayout::Rgb565 ? 0u : 0x80000000u);
        const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        all = shown.size() != size || shownSurface != out || shownPixels != out->pixels ||
              shownPitch != out->pitch || shownFormat != format || shownPlace.x != dst.x || shownPlace.y != dst.y ||
              ++presentsSinceFull >= kFullPresentEvery;
        if (all) {
            shown.assign(size, 0);
            shownSurface = out;
            shownPixels = out->pixels;
            shownPitch = out->pitch;
            shownFormat = format;
            shownPlace = dst;
            presentsSinceFull = 0;
        }
        return shown.data();
    }

    void DestroyTexture() {
        if (texture != nullptr) SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    void DestroyRenderer() {
        DestroyTexture();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        windowPixels = false;
    }

    // Where the picture goes in an output of the given pixel size; tells
    // the window, in its own points.
    SDL_Rect Place(int outW, int outH) {
        if (outW <= 0 || outH <= 0) {
            outW = width;
            outH = height;
        }
        SDL_Rect dst = FitPicture(width, height, outW, outH);
        int winW = outW;
        int winH = outH;
        SDL_GetWindowSize(window->Handle(), &winW, &winH);
        auto toPoints = [](int v, int points, int pixels) {
            return static_cast<std::int32_t>(std::int64_t{v} * points / pixels);
        };
        Rect area{toPoints(dst.x, winW, outW), toPoints(dst.y, winH, outH),
                  toPoints(dst.x + dst.w, winW, outW), toPoints(dst.y + dst.h, winH, outH)};
        window->SetPictureArea(area, width, height);
        return dst;
    }

    SDL_Rect PlaceInRenderer() {
        int outW = 0;
        int outH = 0;
        if (SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0) outW = outH = 0;
        return Place(outW, outH);
    }

    bool PresentThroughRenderer(const Surface& picture, const Rect* part) {
        SDL_Rect area{0, 0, width, height};
        if (part != nullptr) {
            std::int32_t left = std::max(part->left, 0);
            std::int32_t top = std::max(part->top, 0);
            std::int32_t right = std::min(part->right, width);
            std::int32_t bottom = std::min(part->bottom, height);
            if (right <= left || bottom <= top) return true;
            area = SDL_Rect{left, top, right - left, bottom - top};
        }
        const std::uint8_t* first = picture.Pixels() + std::ptrdiff_t{area.y} * picture.Pitch() +
                                    std::ptrdiff_t{area.x} * 2;
        if (SDL_UpdateTexture(texture, &area, first, picture.Pitch()) != 0) return false;
        SDL_Rect dst = PlaceInRenderer();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
        SDL_RenderPresent(renderer);
        return true;
    }

    // The whole picture every time (only its changed rows converted, see
    // `shown`): what lies outside a part is what was shown before, so the
    // window looks the same.
    bool PresentIntoWindowPixels(const Surface& picture) {
        SDL_Surface* out = SDL_GetWindowSurface(window->Handle());
        if (out == nullptr) return false;
        SDL_Rect dst = Place(out->w, out->h);
        if (dst.w <= 0 || dst.h <= 0) return true;
        // The bars around a picture that does not fill the window.
        SDL_Rect bars[4] = {{0, 0, out->w, dst.y},
                            {0, dst.y + dst.h, out->w, out->h - dst.y - dst.h},
                            {0, dst.y, dst.x, dst.h},
                            {dst.x + dst.w, dst.y, out->w - dst.x - dst.w, dst.h}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_FillRect(out, &bar, SDL_MapRGB(out->format, 0, 0, 0));

        const SDL_PixelFormat* f = out->format;
        bool direct = f->BytesPerPixel == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
        if (direct) {
            if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return false;
            Channels c{f->Rshift, f->Gshift, f->Bshift, f->Amask};
            auto* pixels = static_cast<std::uint8_t*>(out->pixels);
            bool all = true;
            std::uint16_t* kept = ShownRows(out, dst, all);
            if (layout == PixelLayout::Rgb565) {
                ConvertPicture<true>(picture, width, height, pixels, out->pitch, dst, c, kept, all);
            } else {
                ConvertPicture<false>(picture, width, height, pixels, out->pitch, dst, c, kept, all);
            }
            if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
        } else {
            ForgetShown();
            // Any other window format: SDL converts and scales.
            Uint32 format =
                layout == PixelLayout::Rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
            SDL_Surface* source =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.Pixels()),
                                                   width, height, 16, picture.Pitch(), format);
            if (source == nullptr) return false;
            int result = SDL_BlitScaled(source, nullptr, out, &dst);
            SDL_FreeSurface(source);
            if (result != 0) return false;
        }
        return SDL_UpdateWindowSurface(window->Handle()) == 0;
    }
};

Presenter::Presenter() : impl_(std::make_unique<Impl>()) {}

Presenter::~Presenter() { Close(); }

bool Presenter::Open(Window& window, std::int32_t width, std::int32_t height, PixelLayout layout) {
    if (!window.IsOpen() || width <= 0 || height <= 0) return false;
    Impl& d = *impl_;
    if (d.window != &window) {
        Close();
        d.window = &window;
        window.SetPresenter(this);
    }
    if (d.renderer == nullptr && !d.windowPixels) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        d.renderer = SDL_CreateRenderer(window.Handle(), -1, SDL_RENDERER_ACCELERATED);
        d.windowPixels = d.renderer == nullptr;
    }
    d.DestroyTexture();
    d.ForgetShown();
    d.width = width;
    d.height = height;
    d.layout = layout;
    if (d.windowPixels) {
        SDL_Surface* out = SDL_GetWindowSurface(window.Handle());
        if (out == nullptr) {
            PLATFORM_LOG("The window shows no pixels: %s\n", SDL_GetError());
            d.width = d.height = 0;
            return false;
        }
        d.Place(out->w, out->h);
        return true;
    }
    Uint32 format = layout == PixelLayout::Rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    d.texture = SDL_CreateTexture(d.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (d.texture == nullptr) {
        PLATFORM_LOG("No %dx%d screen texture: %s\n", width, height, SDL_GetError());
        d.width = d.height = 0;
        return false;
    }
    d.PlaceInRenderer();
    return true;
}

void Presenter::Close() {
    if (impl_) {
        impl_->DestroyRenderer();
        impl_->ForgetShown();
        if (impl_->window != nullptr) impl_->window->SetPresenter(nullptr);
        impl_->window = nullptr;
        impl_->width = impl_->height = 0;
    }
}

bool Presenter::IsOpen() const { return impl_->width > 0; }

bool Presenter::Present(const Surface& picture, const Rect* part) {
    Impl& d = *impl_;
    if (d.width <= 0 || picture.Empty() || picture.BytesPerPixel() != 2 ||
        picture.Width() < d.width || picture.Height() < d.height)
        return false;
    if (d.windowPixels) return d.PresentIntoWindowPixels(picture);
    return d.PresentThroughRenderer(picture, part);
}

std::uint32_t Presenter::GreenMask() const {
    return impl_->layout == PixelLayout::Rgb565 ? 0x07E0u : 0x03E0u;
}

}  // namespace platform
