/*
 * Turns colour numbers into ARGB pixels through look-up tables built from the palette on each
 * call, for the whole screen or for a clipped rectangle, and finds the rectangle where two frames
 * differ. The result of changed_area can go straight to convert_area, which writes to the same
 * places of a screen-sized buffer as convert_frame does. Nothing is kept between calls.
 */
#include "platform/convert_frame.h"

#include <array>
#include <cstring>

namespace quarmel::platform {

std::uint32_t argb_of(const PaletteState& palette, int c) {
  const std::array<std::uint8_t, 3> rgb = palette.rgb8(c);
  return 0xFF000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
}

// Two pixels at a time through a table of the 256 pairs of colour numbers:
// half the look-ups of one table per pixel.
void convert_frame(const Framebuffer& fb, const PaletteState& palette, std::uint32_t* argb) {
  std::array<std::uint32_t, 16> one{};
  for (int c = 0; c < 16; ++c) one[static_cast<std::size_t>(c)] = argb_of(palette, c);
  std::array<std::array<std::uint32_t, 2>, 256> two{};
  // The low four bits of k are the left pixel and the high four the right: colour 3 followed by 5
  // gives k = 0x53, whose entry is {one[3], one[5]}.
  for (std::size_t k = 0; k < two.size(); ++k) two[k] = {one[k & 15u], one[k >> 4]};
  const std::uint8_t* src = fb.pixels.data();
  static_assert(Framebuffer{}.pixels.size() % 2 == 0);
  for (std::size_t i = 0; i < fb.pixels.size(); i += 2) {
    const unsigned k = (src[i] & 15u) | (src[i + 1] & 15u) << 4;
    std::memcpy(argb + i, two[k].data(), sizeof two[k]);
  }
}

void convert_area(const Framebuffer& fb, const PaletteState& palette, const Rect& area,
                  std::uint32_t* argb) {
  const Rect r = intersect(area, {0, 0, kScreenWidth, kScreenHeight});
  if (r.empty()) return;
  std::array<std::uint32_t, 16> one{};
  for (int c = 0; c < 16; ++c) one[static_cast<std::size_t>(c)] = argb_of(palette, c);
  for (int y = r.y; y < r.y + r.h; ++y) {
    const std::uint8_t* src = &fb.pixels[Framebuffer::index(r.x, y)];
    std::uint32_t* dst = argb + Framebuffer::index(r.x, y);
    for (int x = 0; x < r.w; ++x) dst[x] = one[src[x] & 15u];
  }
}

Rect changed_area(const Framebuffer& before, const Framebuffer& after) {
  auto row = [](const Framebuffer& fb, int y) { return &fb.pixels[Framebuffer::index(0, y)]; };
  auto same_row = [&](int y) { return std::memcmp(row(before, y), row(after, y), kScreenWidth) == 0; };
  int top = 0;
  while (top < kScreenHeight && same_row(top)) ++top;
  if (top == kScreenHeight) return {};
  // At least one row differs here, so the upward search stops by itself without a bound.
  int bottom = kScreenHeight - 1;
  while (same_row(bottom)) --bottom;
  int left = kScreenWidth, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* a = row(before, y);
    const std::uint8_t* b = row(after, y);
    // Only columns outside the span found so far are compared: with left at 10, an identical row
    // stops at x = 10 and z = right and changes nothing.
    int x = 0;
    while (x < left && a[x] == b[x]) ++x;
    if (x == kScreenWidth) continue;  // this row is the same
    left = std::min(left, x);
    int z = kScreenWidth - 1;
    while (z > right && a[z] == b[z]) --z;
    right = std::max(right, z);
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace quarmel::platform
