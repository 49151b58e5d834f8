/*
 * Turns an SDL key press into the KeyEvent that the window backend passes to key_bytes. The key's
 * position is looked up first, and only a key the table does not name is then tried as a letter by
 * its layout symbol. Nothing is kept between calls.
 */
#include "platform/sdl/sdl_keys.h"

namespace quarmel::platform::sdl {
namespace {

// Keys named by their place on the keyboard, whatever the layout.
KeyId key_of(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_RETURN: return KeyId::Enter;
    case SDL_SCANCODE_RETURN2: return KeyId::Enter;
    case SDL_SCANCODE_ESCAPE: return KeyId::Escape;
    case SDL_SCANCODE_BACKSPACE: return KeyId::Backspace;
    case SDL_SCANCODE_TAB: return KeyId::Tab;
    case SDL_SCANCODE_F1: return KeyId::F1;
    case SDL_SCANCODE_F2: return KeyId::F2;
    case SDL_SCANCODE_F3: return KeyId::F3;
    case SDL_SCANCODE_F4: return KeyId::F4;
    case SDL_SCANCODE_F5: return KeyId::F5;
    case SDL_SCANCODE_F6: return KeyId::F6;
    case SDL_SCANCODE_F7: return KeyId::F7;
    case SDL_SCANCODE_F8: return KeyId::F8;
    case SDL_SCANCODE_F9: return KeyId::F9;
    case SDL_SCANCODE_F10: return KeyId::F10;
    case SDL_SCANCODE_F11: return KeyId::F11;
    case SDL_SCANCODE_F12: return KeyId::F12;
    case SDL_SCANCODE_HOME: return KeyId::Home;
    case SDL_SCANCODE_UP: return KeyId::Up;
    case SDL_SCANCODE_PAGEUP: return KeyId::PgUp;
    case SDL_SCANCODE_LEFT: return KeyId::Left;
    case SDL_SCANCODE_RIGHT: return KeyId::Right;
    case SDL_SCANCODE_END: return KeyId::End;
    case SDL_SCANCODE_DOWN: return KeyId::Down;
    case SDL_SCANCODE_PAGEDOWN: return KeyId::PgDn;
    case SDL_SCANCODE_INSERT: return KeyId::Insert;
    case SDL_SCANCODE_DELETE: return KeyId::Delete;
    // Keypad scancodes are the same with Num Lock on or off, so the choice between digit and
    // cursor key is left open here; num_lock goes along in the modifiers.
    case SDL_SCANCODE_KP_0: return KeyId::Keypad0;
    case SDL_SCANCODE_KP_1: return KeyId::Keypad1;
    case SDL_SCANCODE_KP_2: return KeyId::Keypad2;
    case SDL_SCANCODE_KP_3: return KeyId::Keypad3;
    case SDL_SCANCODE_KP_4: return KeyId::Keypad4;
    case SDL_SCANCODE_KP_5: return KeyId::Keypad5;
    case SDL_SCANCODE_KP_6: return KeyId::Keypad6;
    case SDL_SCANCODE_KP_7: return KeyId::Keypad7;
    case SDL_SCANCODE_KP_8: return KeyId::Keypad8;
    case SDL_SCANCODE_KP_9: return KeyId::Keypad9;
    case SDL_SCANCODE_KP_PERIOD: return KeyId::KeypadPeriod;
    case SDL_SCANCODE_KP_ENTER: return KeyId::KeypadEnter;
    // Letters land here too, and key_event looks for a letter only after Other: one given its own
    // case above would no longer become KeyId::Letter.
    default: return KeyId::Other;
  }
}

}  // namespace

KeyEvent key_event(const SDL_Keysym& keysym) {
  Modifiers m;
  // The Shift, Ctrl and Alt masks each hold a left and a right bit, so nonzero means either key.
  m.shift = (keysym.mod & KMOD_SHIFT) != 0;
  m.ctrl = (keysym.mod & KMOD_CTRL) != 0;
  m.alt = (keysym.mod & KMOD_ALT) != 0;
  m.num_lock = (keysym.mod & KMOD_NUM) != 0;
  KeyEvent e = KeyEvent::pressed(key_of(keysym.scancode), m);
  // Letters by what the layout puts on the key, for Ctrl+letter.
  if (e.key == KeyId::Other && keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
    e.key = KeyId::Letter;
    // SDLK_a to SDLK_z are lowercase ASCII, so the cast loses nothing: the Q position on a French
    // layout gives 'a', and Shift shows only in m.shift.
    e.letter = static_cast<char>(keysym.sym);
  }
  return e;
}

}  // namespace quarmel::platform::sdl
