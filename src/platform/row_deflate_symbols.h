#pragma once
// The deflate alphabet: the symbols of repeat lengths and distances, with
// the extra bits that follow each, and the tokens the row deflater makes
// before it codes them.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace quarmel::platform::row_deflate {

constexpr std::size_t kMinMatch = 3, kMaxMatch = 258, kWindow = 32768;
constexpr int kLiteralSymbols = 286, kDistanceSymbols = 30, kLengthSymbols = 19;
constexpr int kEndOfBlock = 256;

struct Code {
  std::uint16_t base;
  std::uint8_t extra;  // bits that follow the symbol
};

inline constexpr std::array<Code, 29> kLengthCodes{{
    {3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 0},
    {11, 1},  {13, 1},  {15, 1},  {17, 1},  {19, 2},  {23, 2},  {27, 2},  {31, 2},
    {35, 3},  {43, 3},  {51, 3},  {59, 3},  {67, 4},  {83, 4},  {99, 4},  {115, 4},
    {131, 5}, {163, 5}, {195, 5}, {227, 5}, {258, 0},
}};

inline constexpr std::array<Code, 30> kDistanceCodes{{
    {1, 0},     {2, 0},     {3, 0},     {4, 0},     {5, 1},     {7, 1},     {9, 2},
    {13, 2},    {17, 3},    {25, 3},    {33, 4},    {49, 4},    {65, 5},    {97, 5},
    {129, 6},   {193, 6},   {257, 7},   {385, 7},   {513, 8},   {769, 8},   {1025, 9},
    {1537, 9},  {2049, 10}, {3073, 10}, {4097, 11}, {6145, 11}, {8193, 12}, {12289, 12},
    {16385, 13}, {24577, 13},
}};

// The length code of each match length.
inline constexpr std::array<std::uint8_t, kMaxMatch + 1> kLengthSlot = [] {
  std::array<std::uint8_t, kMaxMatch + 1> slot{};
  std::size_t c = 0;
  for (std::size_t len = kMinMatch; len <= kMaxMatch; ++len) {
    while (c + 1 < kLengthCodes.size() && kLengthCodes[c + 1].base <= len) ++c;
    slot[len] = static_cast<std::uint8_t>(c);
  }
  return slot;
}();

// The distance code of a distance 1..32768: two codes for each power of
// two above 4, told apart by the bit below the highest of distance - 1.
// Both answers are made and one is chosen, with no branch to mispredict
// between the near and the far distances.
inline int distance_slot(std::size_t distance) {
  const std::size_t d = distance - 1;
  const int high = std::bit_width(d) - 1;
  const int far = 2 * high + static_cast<int>((d >> std::max(high - 1, 0)) & 1);
  return d < 4 ? static_cast<int>(d) : far;
}

// The distance symbol of a literal: one past the last real one, which the
// writer sends as nothing, so that literals and repeats go out the same way.
constexpr int kNoDistance = kDistanceSymbols;

// A literal byte or a repeat, as it will be sent: its symbol of the literal
// and length alphabet (9 bits), the length's extra bits (5), its distance
// symbol (5; `kNoDistance` for a literal) and the distance's extra bits
// (13), in one word, so that writing it needs no test of its kind.
struct Token {
  std::uint32_t packed;

  static constexpr Token literal(std::uint8_t byte) {
    return {byte | static_cast<std::uint32_t>(kNoDistance) << 14};
  }
  static constexpr Token repeat(std::uint32_t length_symbol, std::uint32_t length_extra,
                                std::uint32_t distance_symbol, std::uint32_t distance_extra) {
    return {length_symbol | length_extra << 9 | distance_symbol << 14 | distance_extra << 19};
  }
  constexpr std::size_t symbol() const { return packed & 511; }
  constexpr std::uint32_t length_extra() const { return packed >> 9 & 31; }
  constexpr std::size_t distance_symbol() const { return packed >> 14 & 31; }
  constexpr std::uint32_t distance_extra() const { return packed >> 19; }
};

// Each repeat length's symbol (257 + its length code) and extra bits,
// as a token holds them: symbol | extra << 9.
inline constexpr std::array<std::uint16_t, kMaxMatch + 1> kLengthToken = [] {
  std::array<std::uint16_t, kMaxMatch + 1> token{};
  for (std::size_t len = kMinMatch; len <= kMaxMatch; ++len) {
    const std::size_t slot = kLengthSlot[len];
    token[len] = static_cast<std::uint16_t>((257 + slot) | (len - kLengthCodes[slot].base) << 9);
  }
  return token;
}();

// How often each symbol of a block is used: literals, lengths and the end
// in one alphabet, distances in the other.
struct SymbolCounts {
  std::array<std::uint32_t, kLiteralSymbols> literals{};
  std::array<std::uint32_t, kDistanceSymbols> distances{};
};

}  // namespace quarmel::platform::row_deflate
