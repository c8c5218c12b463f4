// Movie decoding: the frames of a video file turned into 16-bit RGB565
// pictures, one after another, with the time each is due.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace platform {

// A 16-bit RGB565 picture: `pitch` pixels from one row to the next.
struct MovieFrame {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t pitch = 0;
    std::vector<std::uint16_t> pixels;

    // Makes it width x height, every pixel 0. (Inline: the movie decoder
    // module fills frames without linking the platform layer.)
    void Reset(std::int32_t w, std::int32_t h) {
        width = w;
        height = h;
        pitch = w;
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    }
    std::uint16_t At(std::int32_t x, std::int32_t y) const { return pixels[y * pitch + x]; }
};

class MovieDecoder {
public:
    // Movies larger than this on either side are refused.
    static constexpr std::int32_t kMaxSide = 4096;

    virtual ~MovieDecoder() = default;

    // Opens a file's first video stream; null when the file is missing, is
    // not a movie or its video cannot be decoded.
    static std::unique_ptr<MovieDecoder> Open(const std::filesystem::path& file);

    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    // Decodes the next frame into `frame` (made the movie's size) and the
    // seconds from the start at which it is due. False at the end of the
    // movie or when the rest cannot be decoded.
    virtual bool NextFrame(MovieFrame& frame, double& seconds) = 0;
};

}  // namespace platform
