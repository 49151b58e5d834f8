#pragma once
// SDL's key events in the keyboard-neutral description of keymap.h.

#include <SDL.h>

#include "platform/keymap.h"

namespace quarmel::platform::sdl {

// The key of a key-down event (first press or repeat).
KeyEvent key_event(const SDL_Keysym& keysym);

}  // namespace quarmel::platform::sdl
