// The player's input as the harnesses push it: SDL events, the way the
// keyboard's and the mouse's reach the window procedure.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace e2e {

// A key event (SDL_KEYDOWN or SDL_KEYUP) of the key.
inline void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
}

// A key pressed and let go.
inline void PressKey(SDL_Keycode key) {
    PushKey(SDL_KEYDOWN, key);
    PushKey(SDL_KEYUP, key);
}

// A letter key typed: down, the character it types (letters reach the
// game as typed characters, the way SDL's text input gives them) and up.
inline void TypeLetter(char letter) {
    const SDL_Keycode key = static_cast<SDL_Keycode>(letter);
    PushKey(SDL_KEYDOWN, key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.text[0] = letter;
    SDL_PushEvent(&text);
    PushKey(SDL_KEYUP, key);
}

// A button event (SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP) of the mouse
// button (SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT) at a window point.
inline void PushButton(Uint32 type, Uint8 button, std::int32_t x, std::int32_t y) {
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// A left-button event at a window point.
inline void PushLeftButton(Uint32 type, std::int32_t x, std::int32_t y) { PushButton(type, SDL_BUTTON_LEFT, x, y); }

}  // namespace e2e
