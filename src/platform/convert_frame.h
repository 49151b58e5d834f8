#pragma once
// Turning the screen of colour numbers into host pixels: what a window
// shows for a frame. The palette and registers are applied here, when the
// frame is shown, so a palette change recolours the whole screen at once.

#include <cstdint>

#include "platform/framebuffer.h"
#include "platform/letterbox.h"
#include "platform/palette.h"

namespace quarmel::platform {

// One 0xAARRGGBB pixel (alpha 0xFF) for each pixel of `fb`, row by row:
// `argb` must hold kScreenWidth * kScreenHeight values.
void convert_frame(const Framebuffer& fb, const PaletteState& palette, std::uint32_t* argb);

// The same for the pixels of `area` only (clipped to the screen), into
// their places of a screen-sized `argb`.
void convert_area(const Framebuffer& fb, const PaletteState& palette, const Rect& area,
                  std::uint32_t* argb);

// The smallest rectangle holding every pixel that differs between `before`
// and `after`; empty when none does. What a window has to send again.
Rect changed_area(const Framebuffer& before, const Framebuffer& after);

// The 0xAARRGGBB value colour number c shows as.
std::uint32_t argb_of(const PaletteState& palette, int c);

}  // namespace quarmel::platform
