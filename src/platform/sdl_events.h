// Inside the platform layer only: SDL's events turned into window messages.
#pragma once

#include <SDL.h>

#include <deque>

#include "platform/input.h"

namespace platform {

class Window;

// Appends the messages an SDL event makes (none, one, or several for typed
// text) to the queue. Positions are mapped through the window's picture.
void TranslateSdlEvent(const SDL_Event& event, const Window& window,
                       std::deque<WindowMessage>& out);

}  // namespace platform
