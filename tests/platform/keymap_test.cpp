/*
 * Drives key_bytes with a table of key events and compares the bytes that come back with those DOS
 * programs expect. An event is either a pressed key with its modifiers, built by KeyEvent::pressed
 * or by letter, or typed text in UTF-8, built by KeyEvent::typed. The two kinds share the work: a
 * plain letter or a keypad digit under Num Lock gives nothing as a key, because its character
 * arrives as a separate text event.
 */
#include "platform/keymap.h"

#include <gtest/gtest.h>

namespace quarmel::platform {
namespace {

// An extended key is two bytes, a zero and then the code. The braces matter: in parentheses the
// same arguments would mean zero copies of a character, an empty string.
std::string ext(int code) { return std::string{'\0', static_cast<char>(code)}; }

KeyEvent letter(char c, Modifiers m) {
  KeyEvent e = KeyEvent::pressed(KeyId::Letter, m);
  e.letter = c;
  return e;
}

TEST(Keymap, KeysGiveTheBytesDosGives) {
  // The flags stand in the order Shift, Ctrl, Alt, Num Lock; the AltGr row below spells out Ctrl
  // and Alt together in the same order.
  const Modifiers none{}, shift{true, false, false, false}, ctrl{false, true, false, false},
      alt{false, false, true, false}, num{false, false, false, true};
  struct Case {
    const char* name;
    KeyEvent event;
    // A std::string and not a C string, since extended codes begin with a zero byte that would end
    // the text at once. Empty means the event gives no bytes.
    std::string bytes;
  };
  const Case cases[] = {
      {"Enter", KeyEvent::pressed(KeyId::Enter), "\r"},
      {"keypad Enter", KeyEvent::pressed(KeyId::KeypadEnter, num), "\r"},
      {"Escape", KeyEvent::pressed(KeyId::Escape), "\x1B"},
      {"Backspace", KeyEvent::pressed(KeyId::Backspace), "\b"},
      {"Tab", KeyEvent::pressed(KeyId::Tab), "\t"},
      {"Shift+Tab", KeyEvent::pressed(KeyId::Tab, shift), ext(15)},
      {"F1", KeyEvent::pressed(KeyId::F1), ext(59)},
      {"F2", KeyEvent::pressed(KeyId::F2), ext(60)},
      {"F3", KeyEvent::pressed(KeyId::F3), ext(61)},
      {"F10", KeyEvent::pressed(KeyId::F10), ext(68)},
      {"F11", KeyEvent::pressed(KeyId::F11), ext(133)},
      {"F12", KeyEvent::pressed(KeyId::F12), ext(134)},
      {"Shift+F1", KeyEvent::pressed(KeyId::F1, shift), ext(84)},
      {"Ctrl+F2", KeyEvent::pressed(KeyId::F2, ctrl), ext(95)},
      {"Alt+F10", KeyEvent::pressed(KeyId::F10, alt), ext(113)},
      {"Shift+F12", KeyEvent::pressed(KeyId::F12, shift), ext(136)},
      {"Home", KeyEvent::pressed(KeyId::Home), ext(71)},
      {"Up", KeyEvent::pressed(KeyId::Up), ext(72)},
      {"PgUp", KeyEvent::pressed(KeyId::PgUp), ext(73)},
      {"Left", KeyEvent::pressed(KeyId::Left), ext(75)},
      {"Right", KeyEvent::pressed(KeyId::Right), ext(77)},
      {"End", KeyEvent::pressed(KeyId::End), ext(79)},
      {"Down", KeyEvent::pressed(KeyId::Down), ext(80)},
      {"PgDn", KeyEvent::pressed(KeyId::PgDn), ext(81)},
      {"Insert", KeyEvent::pressed(KeyId::Insert), ext(82)},
      {"Delete", KeyEvent::pressed(KeyId::Delete), ext(83)},
      {"Shift+Left is Left", KeyEvent::pressed(KeyId::Left, shift), ext(75)},
      {"Ctrl+Left", KeyEvent::pressed(KeyId::Left, ctrl), ext(115)},
      {"Ctrl+PgDn", KeyEvent::pressed(KeyId::PgDn, ctrl), ext(118)},
      {"keypad 7 without Num Lock", KeyEvent::pressed(KeyId::Keypad7), ext(71)},
      {"keypad 8 without Num Lock", KeyEvent::pressed(KeyId::Keypad8), ext(72)},
      {"keypad 3 without Num Lock", KeyEvent::pressed(KeyId::Keypad3), ext(81)},
      {"keypad 0 without Num Lock", KeyEvent::pressed(KeyId::Keypad0), ext(82)},
      {"keypad . without Num Lock", KeyEvent::pressed(KeyId::KeypadPeriod), ext(83)},
      {"keypad 5 without Num Lock", KeyEvent::pressed(KeyId::Keypad5), ""},
      {"keypad 7 with Num Lock (digit comes as text)", KeyEvent::pressed(KeyId::Keypad7, num), ""},
      {"letter alone (comes as text)", letter('a', none), ""},
      {"Ctrl+A", letter('a', ctrl), "\x01"},
      {"Ctrl+Z", letter('z', ctrl), "\x1A"},
      {"Ctrl+Alt+A (AltGr)", letter('a', {false, true, true, false}), ""},
      {"other key", KeyEvent::pressed(KeyId::Other), ""},
      {"text", KeyEvent::typed("a"), "a"},
      {"text space", KeyEvent::typed(" "), " "},
      {"text é", KeyEvent::typed("é"), "\x82"},
      {"text several", KeyEvent::typed("*.vdt"), "*.vdt"},
      {"text cp437 lacks is dropped", KeyEvent::typed("€"), ""},
      {"text partly mappable", KeyEvent::typed("a€ç"), "a\x87"},
      {"text question mark kept", KeyEvent::typed("?"), "?"},
      {"text NUL dropped", KeyEvent::typed(std::string(1, '\0')), ""},
      {"text invalid UTF-8 dropped", KeyEvent::typed("\xFF"), ""},
  };
  // A mismatch doesn't stop the loop, so one run reports each failing row by its name.
  for (const Case& c : cases) {
    EXPECT_EQ(key_bytes(c.event), c.bytes) << c.name;
  }
}

}  // namespace
}  // namespace quarmel::platform
