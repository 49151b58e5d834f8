#pragma once
// The page area as the rectangle the picture encoders take.

#include "platform/png.h"
#include "render/renderer.h"

namespace quarmel::render {

inline constexpr platform::PngRect kPageAreaRect{kPageArea.left, kPageArea.top, kPageArea.width,
                                                 kPageArea.height};

}  // namespace quarmel::render
