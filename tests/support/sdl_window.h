// A window under SDL's dummy driver whose events the tests push into SDL's
// own queue, and the window messages they become.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/window.h"

namespace test {

// Each input helper zero-fills an SDL_Event, sets the fields a test cares about and pushes it.
// Nothing becomes a window message until Messages() pulls the queue through window.NextMessage.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Create("Vastmere", 80, 60, false));
        // Drops whatever creating the window queued, so that the first Messages() starts from the
        // test's own events.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { window.Destroy(); }

    void Key(SDL_EventType type, SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window.Handle());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The zeroed event and the size less one keep the text terminated. Longer input is cut at
        // that byte, even inside a UTF-8 character.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    void Button(SDL_EventType type, Uint8 button, Uint8 clicks, Sint32 x, Sint32 y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void Wheel(float notches, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseY = notches;
        // The cast drops the fraction: 0.5 notches give preciseY 0.5 and y 0, and -1.5 gives y -1.
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.direction = direction;
        e.wheel.mouseX = 30;
        e.wheel.mouseY = 40;
        SDL_PushEvent(&e);
    }
    // Drains the queue, so a second call answers only what was pushed since. Activation,
    // deactivation and move messages are left out, as they are not input a test pushed.
    std::vector<platform::WindowMessage> Messages() {
        std::vector<platform::WindowMessage> messages;
        platform::WindowMessage m;
        while (window.NextMessage(m))
            if (m.kind != platform::MessageKind::Activate && m.kind != platform::MessageKind::Deactivate &&
                m.kind != platform::MessageKind::Moved)
                messages.push_back(m);
        return messages;
    }

    platform::Window window;
};

}  // namespace test
