// The screen: pixel surfaces in memory, the display modes the desktop
// offers, and the presenter that shows a 16-bit picture in the window,
// scaled to fit and centred (letterboxed when the window's shape differs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/geometry.h"

namespace platform {

class Window;

// A block of pixel rows in main memory. Rows are Pitch() bytes apart, the
// first row starts on an 8-byte boundary, and every pixel starts zero.
class Surface {
public:
    // The largest side and the most bytes a surface may have.
    static constexpr std::int32_t kMaxSide = 16384;
    static constexpr std::int64_t kMaxBytes = std::int64_t{256} << 20;

    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Makes the surface width × height pixels of the given size (1 or 2
    // bytes), cleared to zero. The object stays the same; its old pixels go.
    // False (and an empty surface) when a side is not positive or the
    // surface would be too large.
    bool Resize(std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel);
    void Release();

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t Pitch() const { return pitch_; }
    std::int32_t BytesPerPixel() const { return bytesPerPixel_; }
    bool Empty() const { return pixels_ == nullptr; }

    std::uint8_t* Pixels() { return pixels_; }
    const std::uint8_t* Pixels() const { return pixels_; }
    std::uint16_t* Row16(std::int32_t y) {
        return reinterpret_cast<std::uint16_t*>(pixels_ + std::ptrdiff_t{y} * pitch_);
    }
    const std::uint16_t* Row16(std::int32_t y) const {
        return reinterpret_cast<const std::uint16_t*>(pixels_ + std::ptrdiff_t{y} * pitch_);
    }

private:
    std::unique_ptr<std::uint64_t[]> storage_;
    std::uint8_t* pixels_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t pitch_ = 0;
    std::int32_t bytesPerPixel_ = 0;
};

struct DisplayMode {
    std::int32_t width;
    std::int32_t height;
    std::int32_t bitsPerPixel;
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

// The modes the game can be shown in, from what the desktop reports:
// every size once at its own depth and once at 16 bits (the game's
// pictures are 16-bit and are converted when shown), in the desktop's
// order, without entries of zero size or depth and without repeats
// (modes that differ only in refresh rate).
std::vector<DisplayMode> OfferedDisplayModes(const std::vector<DisplayMode>& desktopModes);
// The desktop's modes on the first display, as OfferedDisplayModes gives
// them. Empty when there is no video.
std::vector<DisplayMode> ListDisplayModes();

// The pixel layouts a presented picture may have.
enum class PixelLayout { Rgb565, Rgb555 };

// Shows 16-bit pictures in a window. The picture is scaled by the largest
// factor that fits the window and centred; the bars around it are black.
class Presenter {
public:
    Presenter();
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // Prepares to show pictures of width × height in the window. The
    // window's cursor mapping follows the picture's place. False when the
    // window cannot show them.
    bool Open(Window& window, std::int32_t width, std::int32_t height, PixelLayout layout);
    void Close();
    bool IsOpen() const;

    // Shows the picture (of the size given to Open). With a part, only
    // that rectangle of the picture is brought up to date before showing.
    bool Present(const Surface& picture, const Rect* part = nullptr);

    // The green mask of the pixels this presenter shows: 0x07E0 for 565,
    // 0x03E0 for 555.
    std::uint32_t GreenMask() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
