#include "platform/video.h"

#include <SDL.h>

#include <algorithm>
#include <new>

#include "core/mod_file.h"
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

struct Presenter::Impl {
    Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelLayout layout = PixelLayout::Rgb565;

    void DestroyTexture() {
        if (texture != nullptr) SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    void DestroyRenderer() {
        DestroyTexture();
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }

    // Where the picture goes in the renderer's output: as large as fits,
    // centred. Also tells the window, in its own points.
    SDL_Rect Place() {
        int outW = 0;
        int outH = 0;
        if (SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0 || outW <= 0 || outH <= 0) {
            outW = width;
            outH = height;
        }
        SDL_Rect dst{0, 0, outW, outH};
        if (std::int64_t{outW} * height <= std::int64_t{outH} * width) {
            dst.h = static_cast<int>(std::int64_t{height} * outW / width);
        } else {
            dst.w = static_cast<int>(std::int64_t{width} * outH / height);
        }
        dst.x = (outW - dst.w) / 2;
        dst.y = (outH - dst.h) / 2;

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
};

Presenter::Presenter() : impl_(std::make_unique<Impl>()) {}

Presenter::~Presenter() { Close(); }

bool Presenter::Open(Window& window, std::int32_t width, std::int32_t height, PixelLayout layout) {
    if (!window.IsOpen() || width <= 0 || height <= 0) return false;
    Impl& d = *impl_;
    if (d.window != &window) {
        d.DestroyRenderer();
        d.window = &window;
    }
    if (d.renderer == nullptr) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        d.renderer = SDL_CreateRenderer(window.Handle(), -1, 0);
        if (d.renderer == nullptr)
            d.renderer = SDL_CreateRenderer(window.Handle(), -1, SDL_RENDERER_SOFTWARE);
        if (d.renderer == nullptr) {
            MOD_LOG("No renderer for the window: %s\n", SDL_GetError());
            d.window = nullptr;
            return false;
        }
    }
    d.DestroyTexture();
    Uint32 format = layout == PixelLayout::Rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555;
    d.texture = SDL_CreateTexture(d.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (d.texture == nullptr) {
        MOD_LOG("No %dx%d screen texture: %s\n", width, height, SDL_GetError());
        return false;
    }
    d.width = width;
    d.height = height;
    d.layout = layout;
    d.Place();
    return true;
}

void Presenter::Close() {
    if (impl_) {
        impl_->DestroyRenderer();
        impl_->window = nullptr;
    }
}

bool Presenter::IsOpen() const { return impl_->texture != nullptr; }

bool Presenter::Present(const Surface& picture, const Rect* part) {
    Impl& d = *impl_;
    if (d.texture == nullptr || picture.Empty() || picture.BytesPerPixel() != 2 ||
        picture.Width() < d.width || picture.Height() < d.height)
        return false;
    SDL_Rect area{0, 0, d.width, d.height};
    if (part != nullptr) {
        std::int32_t left = std::max(part->left, 0);
        std::int32_t top = std::max(part->top, 0);
        std::int32_t right = std::min(part->right, d.width);
        std::int32_t bottom = std::min(part->bottom, d.height);
        if (right <= left || bottom <= top) return true;
        area = SDL_Rect{left, top, right - left, bottom - top};
    }
    const std::uint8_t* first = picture.Pixels() + std::ptrdiff_t{area.y} * picture.Pitch() +
                                std::ptrdiff_t{area.x} * 2;
    if (SDL_UpdateTexture(d.texture, &area, first, picture.Pitch()) != 0) return false;
    SDL_Rect dst = d.Place();
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.renderer);
    SDL_RenderCopy(d.renderer, d.texture, nullptr, &dst);
    SDL_RenderPresent(d.renderer);
    return true;
}

std::uint32_t Presenter::GreenMask() const {
    return impl_->layout == PixelLayout::Rgb565 ? 0x07E0u : 0x03E0u;
}

}  // namespace platform
