// The program as the player runs it, with one helper thread acting as the
// player: once the front end shows its first frame it presses F11 (an SDL
// key event, the way the keyboard's reaches the window procedure), waits
// for the screenshot and asks the program to stop with SIGTERM. The exit
// code is the program's.
#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "sdl_events.h"
#include "shell/main_window.h"
#include "shell/winmain.h"

namespace {

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void ActAsPlayer() {
    if (!WaitFor([] { return HasPresentedFrontEndFrame(); }, std::chrono::seconds(30))) {
        std::fprintf(stderr, "harness: the front end never showed a frame\n");
    } else {
        e2e::PressKey(SDLK_F11);
        if (!WaitFor([] { return std::filesystem::exists("Screenshots/ScreenSave00001.bmp"); },
                     std::chrono::seconds(10)))
            std::fprintf(stderr, "harness: no screenshot was written\n");
    }
    std::raise(SIGTERM);
}

}  // namespace

int main() {
    std::thread player(ActAsPlayer);
    const int code = WinMain();
    player.join();
    return code;
}
