// The functions the page script calls: a viewer made once, page bytes
// copied into its buffer, played all at once or up to a byte, and the
// picture of the page area and its text read back through their address
// in memory.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>

#include "platform/png.h"
#include "render/page_rect.h"
#include "web_viewer.h"

using quarmel::web::WebViewer;

extern "C" {

EMSCRIPTEN_KEEPALIVE WebViewer* qm_new() { return new WebViewer(); }

EMSCRIPTEN_KEEPALIVE std::uint8_t* qm_buffer(WebViewer* v, std::size_t size) {
  return v->buffer(size);
}

EMSCRIPTEN_KEEPALIVE void qm_load(WebViewer* v) { v->load(); }

EMSCRIPTEN_KEEPALIVE std::size_t qm_play(WebViewer* v, std::size_t count) {
  return v->play(count);
}

EMSCRIPTEN_KEEPALIVE int qm_finished(WebViewer* v) { return v->finished() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int qm_eight_bit_percent(WebViewer* v) { return v->eight_bit_percent(); }

EMSCRIPTEN_KEEPALIVE void qm_set_grey(WebViewer* v, int grey) { v->set_grey(grey != 0); }

EMSCRIPTEN_KEEPALIVE const std::uint8_t* qm_picture(WebViewer* v, int scale) {
  return v->picture(scale);
}

// The page's text, UTF-8 ended by a NUL byte (it holds no other).
EMSCRIPTEN_KEEPALIVE const char* qm_text(WebViewer* v) { return v->text().c_str(); }

// The size of the page area the pictures show, at scale 1.
EMSCRIPTEN_KEEPALIVE int qm_width() { return quarmel::render::kPageAreaRect.width; }
EMSCRIPTEN_KEEPALIVE int qm_height() { return quarmel::render::kPageAreaRect.height; }
EMSCRIPTEN_KEEPALIVE int qm_max_scale() { return WebViewer::kMaxScale; }

}  // extern "C"
