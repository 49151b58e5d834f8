#pragma once
// Key translation: from a key event of the window (described here without
// any toolkit's types) to the bytes the program reads with getch, as a PC
// keyboard gives them under DOS.

#include <cstdint>
#include <string>

namespace quarmel::platform {

// The keys that give bytes of their own when pressed. Printable characters
// come as text instead, so that the keyboard layout decides what they are.
enum class KeyId : std::uint8_t {
  Other,  // gives nothing when pressed
  Enter, Escape, Backspace, Tab,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home, Up, PgUp, Left, Right, End, Down, PgDn, Insert, Delete,
  // The keypad: with Num Lock on its digits come as text; with it off they
  // are the cursor keys printed on them.
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod, KeypadEnter,
  Letter,  // a letter key, which gives a control code with Ctrl
};

struct Modifiers {
  bool shift = false, ctrl = false, alt = false, num_lock = false;
};

struct KeyEvent {
  enum class Kind : std::uint8_t { Key, Text };
  Kind kind = Kind::Key;
  KeyId key = KeyId::Other;  // Kind::Key: the key pressed (or repeated)
  char letter = 0;           // KeyId::Letter: 'a'..'z'
  Modifiers mods{};          // Kind::Key
  std::string text;          // Kind::Text: the characters typed, UTF-8

  static KeyEvent pressed(KeyId k, Modifiers m = {}) { return {Kind::Key, k, 0, m, {}}; }
  static KeyEvent typed(std::string utf8) { return {Kind::Text, KeyId::Other, 0, {}, utf8}; }
};

// The bytes `event` gives, possibly none: text as code page 437 codes
// (characters code page 437 lacks are dropped), Enter 13, Escape 27,
// Backspace 8, Tab 9, Ctrl+letter 1..26, other keys 0 and their scan code.
std::string key_bytes(const KeyEvent& event);

}  // namespace quarmel::platform
