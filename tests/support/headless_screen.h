// The off-screen interface of a headless game's local player: what the
// interface fixture gives a test, without the test framework, so that the
// player's report and panels are built and draw as on a display. It sets
// up 16-bit 565 pixels, the picture cache, a back buffer of the size, the
// interface style with its fonts, text-button pictures and window frames,
// and the input device with a cursor the caller places. The texts are the
// game's (loaded by the headless game). Made before the game and gone
// after it; one at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

class CImage;
class CKVEvent;
struct WindowFrameSet;

namespace test {

class HeadlessScreen {
public:
    explicit HeadlessScreen(std::int32_t width = 800, std::int32_t height = 600);
    ~HeadlessScreen();
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;

    static CImage& Back();
    // Fills the back buffer with black.
    static void Clear();
    static void MoveCursor(std::int32_t x, std::int32_t y);
    // A left-button press and release at the point handed to `handler` (an
    // input handler), the cursor and the button's held flag moved as a
    // player's hand would.
    static void Click(std::int32_t x, std::int32_t y, const std::function<int(CKVEvent*)>& handler);
    // Every pixel of the back buffer, row by row.
    static std::vector<std::uint16_t> Pixels();
    // The back buffer as a 24-bit .bmp file; false when it cannot be written.
    static bool WriteBmp(const std::filesystem::path& file);

private:
    WindowFrameSet* frames_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace test
