#include "videotex/macbinary.h"

namespace quarmel::videotex {

namespace {

// CRC-16 with the polynomial 0x1021 from 0, most significant bit first,
// as MacBinary II computes it.
std::uint16_t crc16(const std::uint8_t* bytes, std::size_t n) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < n; ++i) {
    crc = static_cast<std::uint16_t>(crc ^ (bytes[i] << 8));
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
  }
  return crc;
}

std::uint32_t big_endian(const std::uint8_t* b, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b[i];
  return v;
}

}  // namespace

std::optional<std::uint32_t> macbinary_data_length(const std::uint8_t* header) {
  if (header[0] != 0 || header[1] < 1 || header[1] > 63) return std::nullopt;
  if (crc16(header, 124) != big_endian(header + 124, 2)) return std::nullopt;
  return big_endian(header + 83, 4);
}

}  // namespace quarmel::videotex
