#pragma once
// The 640 x 480 screen as colour numbers 0..15, one byte a pixel.

#include <array>
#include <cstdint>
#include <string>

namespace quarmel::platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

struct Framebuffer {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};

  static constexpr bool inside(int x, int y) {
    return static_cast<unsigned>(x) < static_cast<unsigned>(kScreenWidth) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(kScreenHeight);
  }
  // Colour of (x, y); 0 outside the screen.
  std::uint8_t at(int x, int y) const { return inside(x, y) ? pixels[index(x, y)] : 0; }
  void set(int x, int y, std::uint8_t c) {
    if (inside(x, y)) pixels[index(x, y)] = c;
  }
  static constexpr std::size_t index(int x, int y) {
    return static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x);
  }
  bool operator==(const Framebuffer&) const = default;
};

// A compact text picture of a rectangle, one hex digit a pixel, one line a
// row: what a failing test prints to show where the pixels differ.
std::string dump(const Framebuffer& fb, int left, int top, int right, int bottom);

}  // namespace quarmel::platform
