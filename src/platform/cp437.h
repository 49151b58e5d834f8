#pragma once
// Code page 437, the character set the screen draws, and Unicode.

#include <cstdint>
#include <optional>
#include <string>

namespace quarmel::platform {

char32_t cp437_to_unicode(std::uint8_t code);
std::optional<std::uint8_t> unicode_to_cp437(char32_t c);

// UTF-8 text as code page 437 bytes: each character that code page 437
// has becomes its code (é gives 0x82); other characters, and bytes that
// are not valid UTF-8, become `stand_in`.
std::string utf8_to_cp437(const std::string& text, char stand_in = '?');
// Code page 437 bytes as UTF-8 (▀ is 0xDF).
std::string cp437_to_utf8(const std::string& text);

}  // namespace quarmel::platform
