#include "platform/keymap.h"

#include <array>

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace quarmel::platform {
namespace {

std::string extended(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

// Scan codes of a key alone and with Shift, Ctrl and Alt held (0: none).
struct Scan {
  std::uint8_t plain, shift, ctrl, alt;
};

// F1..F10 follow one pattern, F11 and F12 another (the enhanced keyboard's).
Scan function_key(int n) {
  if (n <= 10) {
    const auto base = static_cast<std::uint8_t>(key::F1 + n - 1);
    return {base, static_cast<std::uint8_t>(84 + n - 1), static_cast<std::uint8_t>(94 + n - 1),
            static_cast<std::uint8_t>(104 + n - 1)};
  }
  const auto k = static_cast<std::uint8_t>(n - 11);
  return {static_cast<std::uint8_t>(key::F11 + k), static_cast<std::uint8_t>(135 + k),
          static_cast<std::uint8_t>(137 + k), static_cast<std::uint8_t>(139 + k)};
}

// The cursor keys (Shift makes no difference to them).
Scan cursor_key(KeyId id) {
  switch (id) {
    case KeyId::Home: return {key::Home, key::Home, 119, 151};
    case KeyId::Up: return {key::Up, key::Up, 141, 152};
    case KeyId::PgUp: return {key::PgUp, key::PgUp, 132, 153};
    case KeyId::Left: return {key::Left, key::Left, 115, 155};
    case KeyId::Right: return {key::Right, key::Right, 116, 157};
    case KeyId::End: return {key::End, key::End, 117, 159};
    case KeyId::Down: return {key::Down, key::Down, 145, 160};
    case KeyId::PgDn: return {key::PgDn, key::PgDn, 118, 161};
    case KeyId::Insert: return {key::Insert, key::Insert, 146, 162};
    case KeyId::Delete: return {key::Delete, key::Delete, 147, 163};
    default: return {0, 0, 0, 0};
  }
}

// Keypad keys with Num Lock off are the cursor keys printed on them; the
// keypad 5 then gives nothing.
KeyId keypad_cursor(KeyId id) {
  static constexpr std::array<KeyId, 11> kCursor = {
      KeyId::Insert, KeyId::End,  KeyId::Down, KeyId::PgDn, KeyId::Left, KeyId::Other,
      KeyId::Right,  KeyId::Home, KeyId::Up,   KeyId::PgUp, KeyId::Delete};
  return kCursor[static_cast<std::size_t>(id) - static_cast<std::size_t>(KeyId::Keypad0)];
}

std::string scan_bytes(const Scan& s, const Modifiers& m) {
  const std::uint8_t code = m.alt ? s.alt : m.ctrl ? s.ctrl : m.shift ? s.shift : s.plain;
  return code == 0 ? std::string{} : extended(code);
}

std::string key_down_bytes(const KeyEvent& e) {
  const KeyId id = e.key;
  switch (id) {
    case KeyId::Enter:
    case KeyId::KeypadEnter: return std::string(1, static_cast<char>(key::Enter));
    case KeyId::Escape: return std::string(1, static_cast<char>(key::Escape));
    case KeyId::Backspace: return std::string(1, static_cast<char>(key::Backspace));
    case KeyId::Tab: return e.mods.shift ? extended(15) : std::string(1, '\t');
    case KeyId::Letter:
      if (e.mods.ctrl && !e.mods.alt && e.letter >= 'a' && e.letter <= 'z') {
        return std::string(1, static_cast<char>(e.letter - 'a' + 1));
      }
      return {};
    case KeyId::Other: return {};
    default: break;
  }
  if (id >= KeyId::F1 && id <= KeyId::F12) {
    return scan_bytes(function_key(static_cast<int>(id) - static_cast<int>(KeyId::F1) + 1), e.mods);
  }
  if (id >= KeyId::Keypad0 && id <= KeyId::KeypadPeriod) {
    if (e.mods.num_lock) return {};  // the digit arrives as text
    return scan_bytes(cursor_key(keypad_cursor(id)), e.mods);
  }
  return scan_bytes(cursor_key(id), e.mods);
}

// Typed characters as code page 437 codes; characters it lacks give
// nothing, and neither does a 0 byte, which would read as the start of an
// extended key.
std::string text_bytes(const std::string& utf8) {
  std::string out = utf8_to_cp437(utf8, '\0');
  std::erase(out, '\0');
  return out;
}

}  // namespace

std::string key_bytes(const KeyEvent& event) {
  return event.kind == KeyEvent::Kind::Text ? text_bytes(event.text) : key_down_bytes(event);
}

}  // namespace quarmel::platform
