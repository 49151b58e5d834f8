#pragma once
// Macintosh captures of pages may start with a 128-byte MacBinary header,
// which is not part of the page.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quarmel::videotex {

constexpr std::size_t kMacBinaryHeader = 128;

// The length of the data fork when `header` (128 bytes) is a MacBinary
// header: a file name of 1..63 bytes after a zero byte, and the CRC of
// bytes 0..123 in bytes 124..125. Anything else is no header.
std::optional<std::uint32_t> macbinary_data_length(const std::uint8_t* header);

}  // namespace quarmel::videotex
