#pragma once
// A page that shows the whole character set, drawn the way a page stream
// would have it drawn: every G0 code, the G2 glyphs after SS2, accented
// letters as SS2 + accent + letter, double sizes and mosaics.

#include "render/renderer.h"

namespace quarmel::render::testing {

void draw_charset_sheet(Renderer& renderer);

}  // namespace quarmel::render::testing
